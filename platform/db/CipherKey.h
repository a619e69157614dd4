#pragma once

// Keying an encrypted course database (SQLCipher). Encrypted course databases are kept in the
// file format of SQLCipher 3.x: the 4.x libraries default to a format of their own that cannot
// read such a file, so a connection on a 4.x library is set to the 3.x format after its key,
// before anything is read. Everything that keys a course database goes through KeyConnection,
// so that a file made by one of them is read by all of them on any library.

#include <QByteArray>

struct sqlite3;

// Whether a SQLCipher library that reports `version` (its "PRAGMA cipher_version", such as
// "3.4.1" or "4.6.1 community") must be set to the 3.x format: a library of major version 4
// or later. A text without a version number (plain SQLite reports none) needs nothing.
bool CipherNeedsCompatibility(const QByteArray &version);

#ifdef SQLITE_HAS_CODEC
// The version that the SQLCipher library of `db` reports, empty when it reports none.
QByteArray CipherVersion(sqlite3 *db);

// Keys `db` with `key` (its bytes as given) and, where the library needs it, sets the 3.x
// format ("PRAGMA cipher_compatibility = 3"). An empty key keys nothing: the file is a plain
// database. Returns the engine's result code; on failure sqlite3_errmsg(db) tells why.
int KeyConnection(sqlite3 *db, const QByteArray &key);
#endif
