#pragma once

// What the pieces of the database layer share about the engine: its header (SQLite or
// SQLCipher, see CMakeLists.txt), statements, bound values, identifiers and text forms. Not
// for use outside platform/db.

#include "platform/core/Error.h"

#ifdef PLATFORM_SQLCIPHER
#include <sqlcipher/sqlite3.h>
#else
#include <sqlite3.h>
#endif

#include <QString>
#include <QVariant>

namespace dbengine {

inline constexpr const char *kBadFilter =
    "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.";

PlatformError engineError(sqlite3 *db);

// A prepared statement, finalized when it goes.
class Stmt {
public:
    Stmt() = default;
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;
    ~Stmt() { sqlite3_finalize(p); }
    operator sqlite3_stmt *() const { return p; }
    sqlite3_stmt *p = nullptr;
};

void prepare(sqlite3 *db, const QString &sql, Stmt &st);
// Steps a statement to its end; an engine error raises.
void step(sqlite3 *db, sqlite3_stmt *st);

QString quoteIdent(const QString &name);

bool isNull(const QVariant &v);
bool isIntegerType(int type);
bool isUnsignedType(int type);
bool isNumber(const QVariant &v);
QString formatDouble(double d);
// Locate's equality: numbers by value, otherwise the text forms, exactly; Null only to Null.
bool sameValue(const QVariant &cell, const QVariant &v);

// The type affinity of a column, from its declared type by the engine's rules: "INT"
// anywhere gives integer; else "CHAR", "CLOB" or "TEXT" text; else "BLOB" or no type none;
// else "REAL", "FLOA" or "DOUB" real; else numeric.
enum Affinity : quint8 { AffinityNone, AffinityInteger, AffinityText, AffinityReal, AffinityNumeric };
quint8 affinityOf(const char *declaredType);
// A text given to a column as the column takes it: an integer or a real for a column declared
// as a number (an empty text is Null there), the text itself otherwise. A text that is no
// number raises "'%s' is not a valid integer value" or "'%s' is not a valid floating point
// value".
QVariant columnValue(quint8 affinity, const QString &text);

void bindValue(sqlite3_stmt *st, int index, const QVariant &v);
// Binds the ":name" parameters of a statement by name, letter case ignored; a parameter
// without a value stays Null.
void bindNamed(sqlite3_stmt *st, const QVector<QPair<QString, QVariant>> &params);

}  // namespace dbengine
