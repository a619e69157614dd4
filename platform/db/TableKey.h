#pragma once

// How a table tells its rows apart and in which order it keeps them: by its row id, or, in a
// table made WITHOUT ROWID, by its primary key.

#include <QString>
#include <QStringList>

class TADOConnection;
struct sqlite3;

struct TTableKey {
    enum Kind {
        RowId,       // the row id, under the first of its names that no column takes
        PrimaryKey,  // a table without row id: its primary key
        None         // a row id that every one of its names hides (columns "rowid", "_rowid_", "oid")
    };
    Kind kind = None;
    // The key's columns by name: the row id's name, or the primary key's columns in the key's
    // order.
    QStringList columns;
    // The terms of an ORDER BY that reads the rows in the order the table keeps them: "rowid",
    // or each primary key column with its collation and direction. Empty for None.
    QString order;

    // " order by <order>", or the empty text where the table has no order of its own.
    QString orderBy() const { return order.isEmpty() ? QString() : QStringLiteral(" order by ") + order; }
    // The key's columns as they stand in SQL: the row id's name as it is, a primary key column
    // quoted as an identifier.
    QStringList sqlColumns() const;
};

// The key of a table of the connection, which is opened if it is closed. A table the
// connection does not hold is given the row id, so that a statement built on it fails with the
// engine's own message about the table. Only statements that read no row are run for a table
// with a row id.
TTableKey TableKey(TADOConnection *connection, const QString &table);

namespace dbengine {
// The same on an engine handle, for a table of a given database of it ("main" when empty).
TTableKey tableKey(sqlite3 *db, const QString &database, const QString &table);
}  // namespace dbengine
