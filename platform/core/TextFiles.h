#pragma once

// The two list files of the topic-tree course program, in 8-bit Windows-1251 text:
// the topic tree ("it.dat", one topic per line, nesting by leading tabs) and the test list
// ("comit.bin", one name per line). Both are read and written here by one set of rules, so
// that what the program writes is read back the same at the next start.
//
// Reading: the whole file is one text; a NUL byte ends it; lines end at CR LF, CR or LF; a
// last line without a line end counts. Writing: every line followed by CR LF, the file
// replaced whole (a new file takes the place of the old one only when complete). A
// character that Windows-1251 cannot hold is refused with a PlatformError before anything
// is written.

#include <QByteArray>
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

// Windows-1251 conversions. Decoding never fails (the byte 0x98, which the code page leaves
// unassigned, becomes U+0098 and is written back as the same byte). Encoding raises
// "Cannot write file "<file>". The character ... " for a character the code page lacks.
QString DecodeWin1251(const QByteArray &bytes);
QByteArray EncodeWin1251(const QString &text, const QString &file);

// The position of the first character of the text that Windows-1251 cannot hold, or -1.
qsizetype FirstNonWin1251(const QString &text);

// The lines of a text by the reading rules above (text up to the first NUL).
QStringList SplitTextLines(const QString &text);

// The whole file as bytes. A file that cannot be opened or read raises
// "Cannot open file "<path>". <system's reason>".
QByteArray ReadWholeFile(const QString &path);
// Replaces the file whole with these bytes: they go to a new file beside it (unnamed where the
// file system allows it, else the file's name, a dot and six letters), which takes the old
// one's place and permission bits only when complete; no other file is touched. A link is
// followed only to an existing file inside the folder that holds the link (links resolved on
// both sides); a link that leads out of it or to no file is refused. "Cannot create file
// "<path>". <reason>" (the system's reason where the system refused) when the file cannot be
// made, written or put in place; the old file then stays as it was. Where the folder may not
// be written but the file may, the file is instead truncated and written in place, and a
// failure while writing leaves it as far as it got.
void WriteWholeFile(const QString &path, const QByteArray &bytes);

// The test list: every line of the file, empty ones and leading blanks included, unchanged.
QStringList LoadStringList(const QString &path);
// Every item followed by CR LF, in list order; an empty list gives an empty file.
void SaveStringList(const QString &path, const QStringList &items);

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
