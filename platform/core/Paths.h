#pragma once

#include <QString>

// Paths of the course files. Everything is found relative to the current directory of the
// process, which the programs never change.

// The current directory as the system reports it: no trailing slash, except at the root.
QString CurrentDir();

// The current directory, a "/" and the rest of the name, joined without looking at the
// directory's last character (at the root the path starts with two slashes).
QString CurrentPath(const QString &rest);

// Course folders come from Windows, whose file names ignore letter case. When the path as
// spelled does not exist, each of its parts is matched against the entries of its folder
// without regard to case (Unicode case folding, so Cyrillic and Kazakh names match too).
// Returns the path that exists, or the spelled path unchanged when no such path is found.
QString ResolvePath(const QString &path);
