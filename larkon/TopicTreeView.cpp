#include "TopicTreeView.h"

#include <QTreeWidget>

namespace {

void addItems(QTreeWidgetItem *parent, QTreeWidget *view, const TopicTree &list, const QIcon &icon)
{
    for (const TopicNode &node : list) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
        item->setText(0, node.caption);
        item->setIcon(0, icon);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        addItems(item, view, node.children, icon);
    }
}

TopicNode nodeOf(const QTreeWidgetItem *item)
{
    TopicNode node{item->text(0), {}};
    for (int i = 0; i < item->childCount(); ++i)
        node.children.push_back(nodeOf(item->child(i)));
    return node;
}

}  // namespace

void FillTreeView(QTreeWidget *view, const TopicTree &tree, const QIcon &icon)
{
    view->clear();
    addItems(nullptr, view, tree, icon);
}

TopicTree TreeViewTopics(const QTreeWidget *view)
{
    TopicTree tree;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        tree.push_back(nodeOf(view->topLevelItem(i)));
    return tree;
}

void LoadTreeViewFromFile(QTreeWidget *view, const QString &path, const QIcon &icon)
{
    view->clear();
    TopicTree tree;
    try {
        LoadTopicTree(path, tree);
    } catch (...) {
        FillTreeView(view, tree, icon);
        throw;
    }
    FillTreeView(view, tree, icon);
}

void SaveTreeViewToFile(const QTreeWidget *view, const QString &path)
{
    SaveTopicTree(path, TreeViewTopics(view));
}
