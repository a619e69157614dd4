#pragma once

// The topic tree control and the topic tree file: the tree control reads and writes the file
// through the widget-free tree of TextFiles.h, by the same rules.

#include "TextFiles.h"

#include <QIcon>

class QTreeWidget;

// Replaces the items of the control with the tree; every topic shows `icon`.
void FillTreeView(QTreeWidget *view, const TopicTree &tree, const QIcon &icon);
// The topics of the control, with their captions as they stand now.
TopicTree TreeViewTopics(const QTreeWidget *view);

// Empties the control and fills it from the topic tree file. A line too deep stops the
// reading: the control keeps the topics read before it and the error goes on to the caller.
void LoadTreeViewFromFile(QTreeWidget *view, const QString &path, const QIcon &icon);
// Writes the control's topics to the topic tree file (replaced whole).
void SaveTreeViewToFile(const QTreeWidget *view, const QString &path);
