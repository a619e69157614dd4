#include "platform/core/TopicTreeFile.h"

#include "platform/core/Error.h"
#include "platform/core/StringListFile.h"

void ParseTopicLines(const QStringList &lines, TopicTree &tree)
{
    tree.clear();
    // lists[d] is the list that holds the topic at depth d on the path to the last topic made.
    // A list stays in place while topics are added to it or below it, so the pointers hold.
    std::vector<TopicTree *> lists;
    for (const QString &line : lines) {
        int level = 0;
        while (level < line.size() && (line[level] == QLatin1Char('\t') || line[level] == QLatin1Char(' ')))
            ++level;
        const QString caption = line.mid(level);

        if (lists.empty()) {
            lists.push_back(&tree);
        } else {
            const int depth = int(lists.size()) - 1;
            if (level > depth + 1)
                throw PlatformError(
                    QStringLiteral("Invalid level (%1) for item \"%2\"").arg(QString::number(level), caption));
            if (level == depth + 1)
                lists.push_back(&lists.back()->back().children);
            else
                lists.resize(size_t(level) + 1);
        }
        lists.back()->push_back(TopicNode{caption, {}});
    }
}

namespace {
void appendLines(const TopicTree &list, int depth, QStringList &out)
{
    for (const TopicNode &node : list) {
        out.append(QString(depth, QLatin1Char('\t')) + node.caption);
        appendLines(node.children, depth + 1, out);
    }
}
}  // namespace

QStringList TopicTreeLines(const TopicTree &tree)
{
    QStringList lines;
    appendLines(tree, 0, lines);
    return lines;
}

void LoadTopicTree(const QString &path, TopicTree &tree)
{
    tree.clear();
    ParseTopicLines(LoadStringList(path), tree);
}

void SaveTopicTree(const QString &path, const TopicTree &tree)
{
    SaveStringList(path, TopicTreeLines(tree));
}
