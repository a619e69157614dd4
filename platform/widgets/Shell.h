#pragma once

#include <QString>

#include <functional>

// The shell. Neither call looks at the result. A name that does not exist as spelled is
// matched without regard to letter case (ResolvePath).
// Opens a document with the program associated with it (a path relative to the current
// directory or a full one).
void ShellOpen(const QString &file);
// Starts a program (found in the current directory first, then on the search path).
void ShellStart(const QString &program);

// For tests: when set, the calls above only report (verb "open" or "start", and the
// target as found, spelled as given when no file matches) instead of opening or starting
// anything. nullptr removes it.
void SetShellRecorder(std::function<void(const QString &verb, const QString &target)> recorder);
