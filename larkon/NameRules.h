#pragma once

// What a new topic caption or test name must be for the files that keep it: the topic tree
// file and the test list file hold Windows-1251 text, one name a line; a topic caption also
// names its page in the folder "Info" and gives its depth by the blanks and tabs at its start.

#include <QString>

// Why the caption cannot be a topic's, as a message for the user; empty when it can.
QString TopicCaptionProblem(const QString &caption);
// Why the name cannot stand in the test list, as a message for the user; empty when it can.
QString TestNameProblem(const QString &name);
