#pragma once

// The topic tree file of the topic-tree course program ("it.dat"): one topic per line, its
// nesting given by leading tabs, read and written as a list of lines by the rules of
// StringListFile.h.

#include <QString>
#include <QStringList>

#include <vector>

// One topic of the tree: its caption and its subtopics in their order.
struct TopicNode {
    QString caption;
    std::vector<TopicNode> children;

    bool operator==(const TopicNode &other) const = default;
};
using TopicTree = std::vector<TopicNode>;

// Builds the tree from lines: a line's level is the number of TAB and blank characters at its
// start (each one level); the rest, untrimmed, is the caption. The first line is a top-level
// topic whatever its level; a line may go at most one level deeper than the line before it,
// else "Invalid level (<level>) for item "<caption>"" is raised and `tree` keeps the topics
// made before that line. `tree` is emptied first.
void ParseTopicLines(const QStringList &lines, TopicTree &tree);
// The file form of a tree: one line per topic in pre-order, as many TABs as its depth, then
// its caption.
QStringList TopicTreeLines(const TopicTree &tree);

// Reads the topic tree file into `tree` (emptied first; on an invalid level it keeps the
// topics read before the bad line, and the error goes on to the caller).
void LoadTopicTree(const QString &path, TopicTree &tree);
// Writes the tree by the writing rules; an empty tree gives an empty file.
void SaveTopicTree(const QString &path, const TopicTree &tree);
