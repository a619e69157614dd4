#pragma once

// The topic tree control and the topic tree file: the tree control reads and writes the file
// through the widget-free tree of TopicTreeFile.h, by the same rules.

#include "platform/core/TopicTreeFile.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>

class TImageList;

// A topic of the tree control. The tree asks the form for the node's image each time it
// draws it: ImageIndex for the node, SelectedIndex for the node while it is selected.
class TTreeNode : public QTreeWidgetItem {
public:
    explicit TTreeNode(QTreeWidget *view) : QTreeWidgetItem(view) { setFlags(flags() | Qt::ItemIsEditable); }
    explicit TTreeNode(QTreeWidgetItem *parent) : QTreeWidgetItem(parent) { setFlags(flags() | Qt::ItemIsEditable); }

    // Set by the form's image events while the tree draws the node.
    mutable int ImageIndex = -1;
    mutable int SelectedIndex = -1;

    QVariant data(int column, int role) const override;
};

// The tree control of the topic page: nodes of TTreeNode, images from an image list chosen
// through the two image events, and a double click reported wherever it falls on the tree.
// A caption is edited in place; it cannot be made to begin with a blank or a tab, which the
// topic tree file would read as depth.
class TTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TTreeView(QWidget *parent = nullptr, const QString &name = QString());

    TImageList *Images = nullptr;
    std::function<void(TTreeNode *)> OnGetImageIndex;
    std::function<void(TTreeNode *)> OnGetSelectedIndex;

    // The selected topic, or none.
    QTreeWidgetItem *Selected() const;
    // Adds a top-level topic after the last one.
    TTreeNode *AddTopic(const QString &caption);
    // The icon the tree draws for the node, as the image events choose it.
    QVariant NodeImage(const TTreeNode *node) const;

    // Whether a caption can stand in the topic tree file as it is.
    static bool CaptionKeepsDepth(const QString &caption);

signals:
    void DblClick();
    // A caption was changed in place and taken (after the editor's checks). Emitted while the
    // editor commits: a receiver that may show a window takes it queued.
    void Edited();

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
};

// Replaces the items of the control with the tree.
void FillTreeView(QTreeWidget *view, const TopicTree &tree);
// The topics of the control, with their captions as they stand now.
TopicTree TreeViewTopics(const QTreeWidget *view);

// Empties the control and fills it from the topic tree file. A line too deep stops the
// reading: the control keeps the topics read before it and the error goes on to the caller.
void LoadTreeViewFromFile(QTreeWidget *view, const QString &path);
// Writes the control's topics to the topic tree file (replaced whole).
void SaveTreeViewToFile(const QTreeWidget *view, const QString &path);
