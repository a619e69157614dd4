#include "platform/db/DataSet.h"
#include "platform/db/RowStore.h"
#include "platform/db/Transaction.h"

using namespace dbengine;

namespace {

const char *const kRowMissing =
    "Row cannot be located for updating. Some values may have been changed since it was last read.";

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

// The rowid of a row of the table that still holds every value as it was read; the values
// are compared exactly (no collation of the column applies).
qint64 TDataSet::locateRowid(const Row &original)
{
    sqlite3 *db = Connection->handle();
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(rowidName_, writeTarget());
    for (int i = 0; i < columns_.size(); ++i) {
        if (i)
            sql += QLatin1String(" AND ");
        sql += QStringLiteral("%1 IS ?%2 COLLATE BINARY").arg(quoteIdent(columns_[i])).arg(i + 1);
    }
    sql += QLatin1String(" LIMIT 1");
    Stmt st;
    prepare(db, sql, st);
    for (int i = 0; i < original.size(); ++i)
        bindValue(st, i + 1, original[i]);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        return sqlite3_column_int64(st, 0);
    if (rc != SQLITE_DONE)
        throw engineError(db);
    throw PlatformError(QString::fromLatin1(kRowMissing));
}

// The row as the engine stored it (defaults, conversions of the column types), put behind the
// rows of the store; returns where it lies there.
int TDataSet::readBack(qint64 rowid)
{
    sqlite3 *db = Connection->handle();
    Stmt st;
    prepare(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1").arg(writeTarget(), rowidName_), st);
    sqlite3_bind_int64(st, 1, rowid);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE)
        return store_->appendCells(pending_);  // removed again at once (a trigger): show what was written
    if (rc != SQLITE_ROW)
        throw engineError(db);
    return store_->appendCells(st);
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
    const int stored = readBack(sqlite3_last_insert_rowid(db));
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
        sets.append(QStringLiteral("%1 = ?%2").arg(quoteIdent(columns_[i])).arg(values.size()));
    }
    TTransaction txn(Connection);
    const qint64 rowid = locateRowid(store_->row(row));
    Stmt st;
    prepare(db,
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                .arg(writeTarget(), sets.join(QLatin1String(", ")), rowidName_)
                .arg(values.size() + 1),
            st);
    for (int i = 0; i < values.size(); ++i)
        bindValue(st, i + 1, values[i]);
    sqlite3_bind_int64(st, int(values.size()) + 1, rowid);
    step(db, st);
    const int stored = readBack(rowid);
    txn.Commit();
    store_->setRow(row, stored);
}

void TDataSet::writeDelete(const Row &row)
{
    sqlite3 *db = Connection->handle();
    TTransaction txn(Connection);
    const qint64 rowid = locateRowid(row);
    Stmt st;
    prepare(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(writeTarget(), rowidName_), st);
    sqlite3_bind_int64(st, 1, rowid);
    step(db, st);
    txn.Commit();
}
