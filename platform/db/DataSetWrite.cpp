#include "platform/db/DataSet.h"
#include "platform/db/RowStore.h"
#include "platform/db/Transaction.h"

using namespace dbengine;

namespace {

const char *const kRowMissing =
    "Row cannot be located for updating. Some values may have been changed since it was last read.";

// A column of the current row of a statement, with the type the engine gives it.
QVariant columnVariant(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(st, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st, i));
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                     sqlite3_column_bytes(st, i));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
        default:
            return QVariant();
    }
}

}  // namespace

// Write-back of the current row. Each write is one transaction, so that finding the row,
// changing it and reading it back see the file in one state.

void TDataSet::dropPending()
{
    pending_.clear();
    assigned_.clear();
    insertAt_ = -1;
}

void TDataSet::Edit()
{
    checkActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    checkModify();
    needRows();
    if (visible_.isEmpty()) {
        startInsert(0);
        return;
    }
    pending_ = store_->row(visible_[current_]);
    assigned_.fill(false, FieldCount());
    setState(TDataSetState::dsEdit);
}

void TDataSet::startInsert(int at)
{
    pending_ = Row(FieldCount());
    assigned_.fill(false, FieldCount());
    insertAt_ = at;
    bof_ = eof_ = false;
    setState(TDataSetState::dsInsert);
    emit dataChanged();
    emit currentChanged();
}

void TDataSet::Insert()
{
    checkActive();
    checkModify();
    checkBrowse();
    needRows();
    startInsert(current_ < 0 ? 0 : current_);
}

void TDataSet::Append()
{
    checkActive();
    checkModify();
    checkBrowse();
    needRows();
    startInsert(int(visible_.size()));
}

void TDataSet::Post()
{
    checkActive();
    if (state_ == TDataSetState::dsInsert || (state_ == TDataSetState::dsEdit && assigned_.contains(true)))
        checkModify();  // the connection may have been closed since the edit began
    if (state_ == TDataSetState::dsInsert) {
        writeInsert();
        setState(TDataSetState::dsBrowse);
        emit dataChanged();
        emit currentChanged();
    } else if (state_ == TDataSetState::dsEdit) {
        const Row before = store_->row(visible_[current_]);
        if (assigned_.contains(true))
            writeUpdate();
        dropPending();
        setState(TDataSetState::dsBrowse);
        const Row after = store_->row(visible_[current_]);
        for (int i = 0; i < after.size(); ++i) {
            if (after[i] != before[i])
                emit fieldChanged(i);
        }
    }
}

void TDataSet::Cancel()
{
    if (state_ == TDataSetState::dsInsert) {
        dropPending();
        bof_ = visible_.isEmpty() || current_ == 0;
        eof_ = visible_.isEmpty();
        setState(TDataSetState::dsBrowse);
        emit dataChanged();
        emit currentChanged();
    } else if (state_ == TDataSetState::dsEdit) {
        const QVector<bool> assigned = assigned_;
        dropPending();
        setState(TDataSetState::dsBrowse);
        for (int i = 0; i < assigned.size(); ++i) {
            if (assigned[i])
                emit fieldChanged(i);
        }
    }
}

void TDataSet::Delete()
{
    checkActive();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    checkModify();
    needRows();
    if (state_ == TDataSetState::dsEdit)
        Cancel();
    if (visible_.isEmpty())
        throw dataSetError(Name, QStringLiteral("Cannot perform this operation on an empty dataset"));
    const int removed = visible_[current_];
    writeDelete(store_->row(removed));
    store_->removeRow(removed);
    visible_.removeAt(current_);
    for (int &v : visible_) {
        if (v > removed)
            --v;
    }
    if (current_ >= visible_.size())
        current_ = int(visible_.size()) - 1;
    bof_ = eof_ = visible_.isEmpty();
    emit dataChanged();
    emit currentChanged();
}

QString TDataSet::writeTarget() const
{
    return quoteIdent(writeDb_) + QLatin1Char('.') + quoteIdent(writeTable_);
}

// "k1 = ?n AND k2 = ?n+1 ...": the row of the key bound from parameter n on. Each column
// compares by its own collation, under which the key is unique.
QString TDataSet::keyCondition(int firstParameter) const
{
    QStringList terms;
    for (int i = 0; i < key_.columns.size(); ++i)
        terms << QStringLiteral("%1 = ?%2").arg(quoteIdent(key_.columns[i]), QString::number(firstParameter + i));
    return terms.join(QLatin1String(" AND "));
}

void TDataSet::bindKey(sqlite3_stmt *st, int firstParameter, const Key &key) const
{
    for (int i = 0; i < key.size(); ++i)
        bindValue(st, firstParameter + i, key[i]);
}

// The key of a row of the table that still holds every value as it was read; the values are
// compared exactly (no collation of the column applies).
TDataSet::Key TDataSet::locateKey(const Row &original)
{
    sqlite3 *db = Connection->handle();
    QString sql =
        QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(key_.sqlColumns().join(QLatin1Char(',')), writeTarget());
    for (int i = 0; i < columns_.size(); ++i) {
        if (i)
            sql += QLatin1String(" AND ");
        sql += QStringLiteral("%1 IS ?%2 COLLATE BINARY").arg(quoteIdent(columns_[i]), QString::number(i + 1));
    }
    sql += QLatin1String(" LIMIT 1");
    Stmt st;
    prepare(db, sql, st);
    for (int i = 0; i < original.size(); ++i)
        bindValue(st, i + 1, original[i]);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        Key key;
        for (int i = 0; i < key_.columns.size(); ++i)
            key << columnVariant(st, i);
        return key;
    }
    if (rc != SQLITE_DONE)
        throw engineError(db);
    throw PlatformError(QString::fromLatin1(kRowMissing));
}

// The row as the engine stored it (defaults, conversions of the column types), put behind the
// rows of the store; returns where it lies there.
int TDataSet::readBack(const Key &key)
{
    sqlite3 *db = Connection->handle();
    Stmt st;
    prepare(db, QStringLiteral("SELECT * FROM %1 WHERE %2").arg(writeTarget(), keyCondition(1)), st);
    bindKey(st, 1, key);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE)
        return store_->appendCells(pending_);  // removed again at once (a trigger): show what was written
    if (rc != SQLITE_ROW)
        throw engineError(db);
    return store_->appendCells(st);
}

// The key of the row just written: the primary key's columns that were given a value take it,
// the others keep `old` (Null for a new row: a column left to its default is not known here).
TDataSet::Key TDataSet::writtenKey(const QVector<QVariant> &typed, const Key &old) const
{
    Key key = old;
    key.resize(key_.columns.size());
    for (int k = 0; k < key_.columns.size(); ++k) {
        const int i = FindField(key_.columns[k]);
        if (i >= 0 && assigned_[i])
            key[k] = typed[i];
    }
    return key;
}

// The values given to the pending row, each text converted as its column takes it; raises on
// the first text a column cannot hold, before anything is written.
QVector<QVariant> TDataSet::typedValues() const
{
    QVector<QVariant> values(FieldCount());
    for (int i = 0; i < FieldCount(); ++i) {
        const QVariant &v = pending_[i];
        if (assigned_[i] && v.typeId() == QMetaType::QString)
            values[i] = columnValue(affinity_.value(i, AffinityNone), v.toString());
        else
            values[i] = v;
    }
    return values;
}

void TDataSet::writeInsert()
{
    sqlite3 *db = Connection->handle();
    const QVector<QVariant> typed = typedValues();
    QStringList names, marks;
    QVector<QVariant> values;
    for (int i = 0; i < FieldCount(); ++i) {
        if (!assigned_[i])
            continue;
        names.append(quoteIdent(columns_[i]));
        values.append(typed[i]);
        marks.append(QStringLiteral("?%1").arg(values.size()));
    }
    const QString sql = names.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(writeTarget())
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(writeTarget(), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    TTransaction txn(Connection);
    Stmt st;
    prepare(db, sql, st);
    for (int i = 0; i < values.size(); ++i)
        bindValue(st, i + 1, values[i]);
    step(db, st);
    const Key key =
        key_.kind == TTableKey::RowId ? Key{QVariant(qint64(sqlite3_last_insert_rowid(db)))} : writtenKey(typed, Key());
    const int stored = readBack(key);
    txn.Commit();

    // The new row stands where it was inserted, in front of the row that was there.
    int at = 0;
    if (insertAt_ < visible_.size())
        at = visible_[insertAt_];
    else if (!visible_.isEmpty())
        at = visible_.last() + 1;
    else
        at = store_->rowCount();
    store_->insertRow(at, stored);
    for (int &v : visible_) {
        if (v >= at)
            ++v;
    }
    visible_.insert(insertAt_, at);
    current_ = insertAt_;
    dropPending();
    bof_ = eof_ = false;
}

void TDataSet::writeUpdate()
{
    sqlite3 *db = Connection->handle();
    const int row = visible_[current_];
    const QVector<QVariant> typed = typedValues();
    QStringList sets;
    QVector<QVariant> values;
    for (int i = 0; i < FieldCount(); ++i) {
        if (!assigned_[i])
            continue;
        values.append(typed[i]);
        sets.append(QStringLiteral("%1 = ?%2").arg(quoteIdent(columns_[i]), QString::number(values.size())));
    }
    TTransaction txn(Connection);
    const Key key = locateKey(store_->row(row));
    Stmt st;
    prepare(db,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                .arg(writeTarget(), sets.join(QLatin1String(", ")), keyCondition(int(values.size()) + 1)),
            st);
    for (int i = 0; i < values.size(); ++i)
        bindValue(st, i + 1, values[i]);
    bindKey(st, int(values.size()) + 1, key);
    step(db, st);
    // A primary key changed by the update finds the row under its new values.
    const int stored = readBack(key_.kind == TTableKey::RowId ? key : writtenKey(typed, key));
    txn.Commit();
    store_->setRow(row, stored);
}

void TDataSet::writeDelete(const Row &row)
{
    sqlite3 *db = Connection->handle();
    TTransaction txn(Connection);
    const Key key = locateKey(row);
    Stmt st;
    prepare(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(writeTarget(), keyCondition(1)), st);
    bindKey(st, 1, key);
    step(db, st);
    txn.Commit();
}
