#pragma once

// A file read whole, and a file replaced whole or not at all.

#include <QByteArray>
#include <QString>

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
