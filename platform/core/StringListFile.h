#pragma once

// A list of lines in an 8-bit Windows-1251 text file, as the topic-tree course program keeps
// its test list ("comit.bin", one name per line) and, through TopicTreeFile.h, its topic tree.
// One set of rules reads and writes it, so that what the program writes is read back the same
// at the next start.
//
// Reading: the whole file is one text; a NUL byte ends it; lines end at CR LF, CR or LF; a
// last line without a line end counts. Writing: every line followed by CR LF, the file
// replaced whole (a new file takes the place of the old one only when complete). A
// character that Windows-1251 cannot hold is refused with a PlatformError before anything
// is written.

#include <QString>
#include <QStringList>

// The lines of a text by the reading rules above (text up to the first NUL).
QStringList SplitTextLines(const QString &text);

// Every line of the file, empty ones and leading blanks included, unchanged.
QStringList LoadStringList(const QString &path);
// Every item followed by CR LF, in list order; an empty list gives an empty file.
void SaveStringList(const QString &path, const QStringList &items);
