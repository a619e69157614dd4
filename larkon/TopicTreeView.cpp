/*
 * Shows the topic tree as a widget of TTreeNode items, edited in place through a delegate whose
 * validator and commit check refuse captions the topic tree file cannot hold. Icons are not
 * stored: each draw asks the view, which runs the form's image handlers and picks from the image
 * list. The free functions turn the widget into a TopicTree and back, node by node and
 * depth-first, and load or save it through the TopicTreeFile functions.
 */
#include "larkon/TopicTreeView.h"

#include "platform/widgets/Dialogs.h"
#include "larkon/ImageList.h"
#include "larkon/NameRules.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QValidator>

namespace {

// Refuses a caption that begins with a blank or a tab.
class CaptionValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Invalid rather than Intermediate makes the line edit reject any keystroke or paste that
        // would put a blank or tab first, so such text never reaches the editor; an empty text
        // stays acceptable.
        return TTreeView::CaptionKeepsDepth(input) ? Acceptable : Invalid;
    }
};

// In-place editing of a caption through a line edit with the validator above.
class CaptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only a line-edit editor gets the validator; any other editor is returned as created.
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setValidator(new CaptionValidator(edit));
        return editor;
    }
    // A caption that the topic tree file cannot hold, or that would lead the topic's page out
    // of its folder, is refused with a message; the topic keeps its caption. A caption taken
    // and changed is reported by the tree's Edited.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            const QString problem = TopicCaptionProblem(edit->text());
            if (!problem.isEmpty()) {
                // Shown once the editor has closed, so that the box takes no commit of its own.
                QMetaObject::invokeMethod(
                    qApp, [problem] { ShowMessage(problem); }, Qt::QueuedConnection);
                // Returning before the base call leaves the model untouched, so the item keeps its
                // old caption.
                return;
            }
        }
        // Comparing before and after means that committing unchanged text emits no Edited.
        const QVariant before = index.data(Qt::EditRole);
        QStyledItemDelegate::setModelData(editor, model, index);
        if (index.data(Qt::EditRole) != before) {
            // The delegate's parent is the view that created it in TTreeView's constructor.
            if (auto *view = qobject_cast<TTreeView *>(parent()))
                emit view->Edited();
        }
    }
};

// Creates one TTreeNode for each node, in order, at top level when parent is null; each node's
// children follow it depth-first.
void addItems(QTreeWidgetItem *parent, QTreeWidget *view, const TopicTree &list)
{
    for (const TopicNode &node : list) {
        auto *item = parent ? new TTreeNode(parent) : new TTreeNode(view);
        item->setText(0, node.caption);
        addItems(item, view, node.children);
    }
}

// The inverse of addItems: rebuilds the caption from column 0 and the children recursively.
TopicNode nodeOf(const QTreeWidgetItem *item)
{
    TopicNode node{item->text(0), {}};
    for (int i = 0; i < item->childCount(); ++i)
        node.children.push_back(nodeOf(item->child(i)));
    return node;
}

}  // namespace

QVariant TTreeNode::data(int column, int role) const
{
    // Only column 0's icon is computed, and it is computed on every request, so an image handler's
    // choice takes effect at the next draw.
    if (column == 0 && role == Qt::DecorationRole) {
        if (const auto *view = qobject_cast<const TTreeView *>(treeWidget()))
            return view->NodeImage(this);
    }
    return QTreeWidgetItem::data(column, role);
}

TTreeView::TTreeView(QWidget *parent, const QString &name) : QTreeWidget(parent)
{
    setObjectName(name);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new CaptionDelegate(this));
    // The selection is highlighted only while the tree holds the keyboard focus.
    QPalette p = palette();
    // The inactive highlight takes the normal background and text colours, so the selection looks
    // unselected once focus leaves.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Base));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
    setPalette(p);
}

QTreeWidgetItem *TTreeView::Selected() const
{
    const QList<QTreeWidgetItem *> items = selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

TTreeNode *TTreeView::AddTopic(const QString &caption)
{
    auto *node = new TTreeNode(this);
    node->setText(0, caption);
    return node;
}

QVariant TTreeView::NodeImage(const TTreeNode *node) const
{
    // With no image list, no handler runs and no icon is drawn.
    if (!Images)
        return QVariant();
    if (OnGetImageIndex)
        OnGetImageIndex(const_cast<TTreeNode *>(node));
    int index = node->ImageIndex;
    if (node->isSelected()) {
        if (OnGetSelectedIndex)
            OnGetSelectedIndex(const_cast<TTreeNode *>(node));
        // A selected node uses SelectedIndex and ignores ImageIndex, after both handlers have had
        // their chance to set it.
        index = node->SelectedIndex;
    }
    // The default -1, or any index past the list's end, draws no icon.
    if (index < 0 || index >= Images->Count())
        return QVariant();
    return Images->Icon(index);
}

bool TTreeView::CaptionKeepsDepth(const QString &caption)
{
    // An empty caption passes; only the first character is checked.
    return caption.isEmpty() || (caption.front() != QLatin1Char(' ') && caption.front() != QLatin1Char('\t'));
}

void TTreeView::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The base handling runs first, so any in-place edit or expansion it starts still happens;
    // only a left-button double click emits DblClick.
    QTreeWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        emit DblClick();
}

void FillTreeView(QTreeWidget *view, const TopicTree &tree)
{
    // Clearing first means the tree replaces the existing items instead of adding to them.
    view->clear();
    addItems(nullptr, view, tree);
}

TopicTree TreeViewTopics(const QTreeWidget *view)
{
    TopicTree tree;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        tree.push_back(nodeOf(view->topLevelItem(i)));
    return tree;
}

void LoadTreeViewFromFile(QTreeWidget *view, const QString &path)
{
    view->clear();
    TopicTree tree;
    try {
        LoadTopicTree(path, tree);
    } catch (...) {
        // Shows whatever LoadTopicTree had put into tree before it threw, then passes the error on
        // unchanged.
        FillTreeView(view, tree);
        throw;
    }
    FillTreeView(view, tree);
}

void SaveTreeViewToFile(const QTreeWidget *view, const QString &path)
{
    SaveTopicTree(path, TreeViewTopics(view));
}
