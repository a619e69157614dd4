#include "platform/db/TableKey.h"

#include "platform/db/Connection.h"
#include "platform/db/DbEngine.h"

using namespace dbengine;

namespace {

// Whether the statement compiles; it is not run.
bool compiles(sqlite3 *db, const QString &sql)
{
    Stmt st;
    const QByteArray utf8 = sql.toUtf8();
    return sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st.p, nullptr) == SQLITE_OK && st.p;
}

QString textAt(sqlite3_stmt *st, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)));
}

// The primary key of a table without row id: the columns of the index that holds its rows,
// each with the collation and direction by which that index orders them.
TTableKey primaryKey(sqlite3 *db, const QString &database, const QString &table)
{
    TTableKey key;
    QString index;
    {
        Stmt st;
        prepare(db, QStringLiteral("PRAGMA %1.index_list(%2)").arg(quoteIdent(database), quoteIdent(table)), st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (textAt(st, 3) == QLatin1String("pk"))
                index = textAt(st, 1);
        }
        if (rc != SQLITE_DONE)
            throw engineError(db);
    }
    if (index.isEmpty())
        return key;  // a view, or a table the engine reads in a way of its own
    Stmt st;
    prepare(db, QStringLiteral("PRAGMA %1.index_xinfo(%2)").arg(quoteIdent(database), quoteIdent(index)), st);
    QStringList terms;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (sqlite3_column_int(st, 5) == 0 || sqlite3_column_int(st, 1) < 0)
            continue;  // the rest of the row, stored behind the key
        const QString name = textAt(st, 2);
        key.columns << name;
        terms << QStringLiteral("%1 COLLATE %2%3")
                     .arg(quoteIdent(name), quoteIdent(textAt(st, 4)),
                          sqlite3_column_int(st, 3) ? QStringLiteral(" DESC") : QString());
    }
    if (rc != SQLITE_DONE)
        throw engineError(db);
    if (key.columns.isEmpty())
        return key;
    key.kind = TTableKey::PrimaryKey;
    key.order = terms.join(QStringLiteral(", "));
    return key;
}

}  // namespace

QStringList TTableKey::sqlColumns() const
{
    if (kind != PrimaryKey)
        return columns;
    QStringList quoted;
    for (const QString &c : columns)
        quoted << quoteIdent(c);
    return quoted;
}

TTableKey dbengine::tableKey(sqlite3 *db, const QString &database, const QString &table)
{
    const QString schema = database.isEmpty() ? QStringLiteral("main") : database;
    const QString target = quoteIdent(schema) + QLatin1Char('.') + quoteIdent(table);
    Stmt all;
    const QByteArray sql = QStringLiteral("SELECT * FROM %1").arg(target).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &all.p, nullptr) != SQLITE_OK || !all.p) {
        TTableKey missing;
        missing.kind = TTableKey::RowId;
        missing.columns << QStringLiteral("rowid");
        missing.order = QStringLiteral("rowid");
        return missing;
    }
    QStringList names;
    for (int i = 0; i < sqlite3_column_count(all); ++i)
        names << QString::fromUtf8(sqlite3_column_name(all, i));

    // The first name of the row id that no column takes reaches it, where the table has one.
    for (const char *candidate : {"rowid", "_rowid_", "oid"}) {
        const QString name = QString::fromLatin1(candidate);
        if (names.contains(name, Qt::CaseInsensitive))
            continue;
        if (!compiles(db, QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(name, target)))
            return primaryKey(db, schema, table);
        TTableKey key;
        key.kind = TTableKey::RowId;
        key.columns << name;
        key.order = name;
        return key;
    }
    return TTableKey();
}

TTableKey TableKey(TADOConnection *connection, const QString &table)
{
    if (!connection)
        throw PlatformError(QStringLiteral("Missing Connection or ConnectionString"));
    connection->Open();
    return tableKey(connection->handle(), QString(), table);
}
