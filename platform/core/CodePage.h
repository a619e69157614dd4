#pragma once

// The Windows-1251 code page of the course files, converted with iconv.

#include <QByteArray>
#include <QString>

// Decoding never fails (the byte 0x98, which the code page leaves unassigned, becomes U+0098
// and is written back as the same byte). Encoding raises "Cannot write file "<file>". The
// character ... " for a character the code page lacks.
QString DecodeWin1251(const QByteArray &bytes);
QByteArray EncodeWin1251(const QString &text, const QString &file);

// The position of the first character of the text that Windows-1251 cannot hold, or -1.
qsizetype FirstNonWin1251(const QString &text);
