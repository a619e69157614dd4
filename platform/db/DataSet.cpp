#include "platform/db/DataSet.h"

#include "platform/db/RowStore.h"
#include "platform/db/VariantText.h"

using namespace dbengine;

TDataSet::TDataSet(QObject *owner, const QString &name) : QObject(owner), Name(name)
{
    setObjectName(name);
}

TDataSet::~TDataSet() = default;

TADOConnection *TDataSet::connectionForUse()
{
    if (!Connection)
        throw dataSetError(Name, QStringLiteral("Missing Connection or ConnectionString"));
    Connection->Open();
    return Connection;
}

struct TDataSet::Shape {
    QStringList columns;
    QVector<quint8> affinity;
    bool modifiable = false;
    QString writeDb, writeTable;
    TTableKey key;
};

void TDataSet::Open()
{
    if (Active())
        return;
    checkCanOpen();
    sqlite3 *db = connectionForUse()->handle();
    // The statement is checked against the schema as the file holds it now: the engine
    // would otherwise prepare it against the schema it read last, and a table removed or
    // renamed since by another program would show only at the first read.
    {
        Stmt version;
        prepare(db, QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"), version);
        step(db, version);
    }
    Stmt st;
    prepare(db, selectText(), st);
    Shape shape = describe(st);

    // The filter in force applies to the columns; one that cannot apply refuses the opening.
    filter_ = takeColumns(shape.columns);
    affinity_ = shape.affinity;
    canModify_ = shape.modifiable;
    writeDb_ = shape.writeDb;
    writeTable_ = shape.writeTable;
    key_ = shape.key;
    openParams_ = selectParams();
    rowsRead_ = false;
    dropPending();
    visible_.clear();
    current_ = -1;
    bof_ = eof_ = true;
    setState(TDataSetState::dsBrowse);
    emit dataChanged();
    emit currentChanged();
}

TDataSet::Shape TDataSet::describe(sqlite3_stmt *st) const
{
    sqlite3 *db = sqlite3_db_handle(st);
    Shape shape;
    const int ncol = st ? sqlite3_column_count(st) : 0;
    if (ncol == 0)
        throw dataSetError(Name, QStringLiteral("CommandText does not return a result set"));
    shape.columns.reserve(ncol);
    shape.affinity.reserve(ncol);
    for (int i = 0; i < ncol; ++i) {
        shape.columns.append(QString::fromUtf8(sqlite3_column_name(st, i)));
        shape.affinity.append(affinityOf(sqlite3_column_decltype(st, i)));
    }

    // Write-back needs every column to come straight from the one base table, and a key.
    const QString base = baseTable();
    const char *table0 = sqlite3_column_table_name(st, 0);
    const char *db0 = sqlite3_column_database_name(st, 0);
    if (base.isEmpty() || !table0 || !db0 || QString::fromUtf8(table0).compare(base, Qt::CaseInsensitive) != 0)
        return shape;
    for (int i = 0; i < ncol; ++i) {
        const char *t = sqlite3_column_table_name(st, i);
        const char *d = sqlite3_column_database_name(st, i);
        const char *o = sqlite3_column_origin_name(st, i);
        if (!(t && d && o && qstrcmp(t, table0) == 0 && qstrcmp(d, db0) == 0 &&
              qstrcmp(o, sqlite3_column_name(st, i)) == 0))
            return shape;
    }
    shape.writeDb = QString::fromUtf8(db0);
    shape.writeTable = QString::fromUtf8(table0);
    // Rows are written back by their row id or, in a table without one, by its primary key.
    shape.key = tableKey(db, shape.writeDb, shape.writeTable);
    shape.modifiable = shape.key.kind != TTableKey::None;
    return shape;
}

void TDataSet::firstRead()
{
    try {
        readRows(false);
    } catch (...) {
        Close();
        throw;
    }
}

void TDataSet::readRows(bool keepPosition)
{
    sqlite3 *db = connectionForUse()->handle();
    Stmt st;
    prepare(db, selectText(), st);
    Shape shape = describe(st);
    // The first read takes the parameter values of the opening, a reread the ones now given.
    bindNamed(st, keepPosition ? selectParams() : openParams_);

    // The first read refills the store kept from the last opening; a reread fills a new one,
    // so that the rows on show stay if it fails. Either takes again the values that have not
    // changed.
    std::unique_ptr<Store> store;
    if (!keepPosition && store_) {
        store = std::move(store_);
    } else {
        store = std::make_unique<Store>();
        if (store_)
            store->keepFrom(*store_);
    }
    store->reset(int(shape.columns.size()));
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        store->appendRow(st);
    if (rc != SQLITE_DONE)
        throw engineError(db);
    store->finish();

    // The filter in force applies to the columns read (the table may have changed since
    // Open); one that cannot apply refuses the read.
    const QStringList oldColumns = columns_;
    const FilterExpr filter = takeColumns(shape.columns);

    const int oldPosition = current_;
    store_ = std::move(store);
    filter_ = filter;
    affinity_ = shape.affinity;
    canModify_ = shape.modifiable;
    writeDb_ = shape.writeDb;
    writeTable_ = shape.writeTable;
    key_ = shape.key;
    rowsRead_ = true;
    dropPending();
    rebuildVisible();
    if (keepPosition && !visible_.isEmpty()) {
        current_ = qBound(0, oldPosition, int(visible_.size()) - 1);
        bof_ = eof_ = false;
    }
    if (keepPosition) {
        setState(TDataSetState::dsBrowse);
        emit dataChanged();
        emit currentChanged();
    } else if (columns_ != oldColumns) {
        // The table changed between Open and this read: the bound controls learn the new
        // columns once the event that asked for the rows is over.
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit dataChanged();
                emit currentChanged();
            },
            Qt::QueuedConnection);
    }
}

void TDataSet::Close()
{
    if (!Active())
        return;
    columns_.clear();
    if (store_)
        store_->reset(0);  // the memory and the values stay for the next opening
    visible_.clear();
    dropPending();
    current_ = -1;
    bof_ = eof_ = true;
    canModify_ = false;
    rowsRead_ = false;
    openParams_.clear();
    setState(TDataSetState::dsInactive);
    emit dataChanged();
    emit currentChanged();
}

void TDataSet::SetActive(bool on)
{
    on ? Open() : Close();
}

void TDataSet::setState(TDataSetState s)
{
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

void TDataSet::checkActive() const
{
    if (!Active())
        throw dataSetError(Name, QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::checkModify() const
{
    if (!CanModify())
        throw dataSetError(Name, QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::checkBrowse()
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    if (assigned_.contains(true))
        Post();
    else
        Cancel();
}

void TDataSet::setCurrent(int visibleRow)
{
    if (visibleRow == current_)
        return;
    current_ = visibleRow;
    emit currentChanged();
}

void TDataSet::First()
{
    checkActive();
    checkBrowse();
    needRows();
    setCurrent(visible_.isEmpty() ? -1 : 0);
    bof_ = true;
    eof_ = visible_.isEmpty();
}

void TDataSet::Next()
{
    moveBy(1);
}

void TDataSet::Prior()
{
    moveBy(-1);
}

// One row forward or back; past the last row sets Eof, before the first Bof.
void TDataSet::moveBy(int step)
{
    checkActive();
    checkBrowse();
    needRows();
    const int to = current_ + step;
    if (to >= 0 && to < visible_.size()) {
        setCurrent(to);
        bof_ = eof_ = false;
    } else {
        (step > 0 ? eof_ : bof_) = true;
    }
}

void TDataSet::Last()
{
    checkActive();
    checkBrowse();
    needRows();
    setCurrent(int(visible_.size()) - 1);
    eof_ = true;
    bof_ = visible_.isEmpty();
}

int TDataSet::RecordCount() const
{
    needRows();
    return Active() ? int(visible_.size()) : 0;
}

int TDataSet::RecNo() const
{
    needRows();
    return state_ == TDataSetState::dsInsert ? insertAt_ : current_;
}

void TDataSet::MoveTo(int visibleRow)
{
    checkActive();
    needRows();
    if (state_ == TDataSetState::dsInsert) {
        if (visibleRow == insertAt_)
            return;
        // A new row without values is dropped, and the rows behind it move up.
        const bool posting = assigned_.contains(true);
        const int at = insertAt_;
        checkBrowse();
        if (!posting && visibleRow > at)
            --visibleRow;
    } else if (state_ == TDataSetState::dsEdit) {
        if (visibleRow == current_)
            return;
        checkBrowse();
    }
    if (visible_.isEmpty())
        return;
    setCurrent(qBound(0, visibleRow, int(visible_.size()) - 1));
    bof_ = eof_ = false;
}

TField TDataSet::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        throw PlatformError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return TField(this, index);
}

int TDataSet::FindField(const QString &name) const
{
    // The name as the engine spells it is the usual case, and the cheapest to compare.
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i] == name)
            return i;
    }
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TField TDataSet::FieldByName(const QString &name)
{
    const int index = FindField(name);
    if (index < 0)
        throw dataSetError(Name, QStringLiteral("Field '%1' not found").arg(name));
    return TField(this, index);
}

QVariant TDataSet::FieldValues(const QString &name)
{
    return FieldByName(name).Value();
}

QVariant TDataSet::value(int column) const
{
    needRows();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return pending_[column];
    if (current_ < 0)
        return QVariant();
    return store_->value(visible_[current_], column);
}

QString TDataSet::text(int column) const
{
    needRows();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return VarToStr(pending_[column]);
    if (current_ < 0)
        return QString();
    return store_->text(visible_[current_], column);
}

void TDataSet::Refresh()
{
    checkActive();
    checkBrowse();
    readRows(true);
}

QVariant TDataSet::cell(int visibleRow, int column) const
{
    needRows();
    if (column < 0 || column >= FieldCount())
        return QVariant();
    if (state_ == TDataSetState::dsInsert) {
        if (visibleRow == insertAt_)
            return pending_[column];
        if (visibleRow > insertAt_)
            --visibleRow;
    }
    if (visibleRow < 0 || visibleRow >= visible_.size())
        return QVariant();
    if (state_ == TDataSetState::dsEdit && visibleRow == current_)
        return pending_[column];
    return store_->value(visible_[visibleRow], column);
}

bool TDataSet::isPendingRow(int visibleRow) const
{
    needRows();
    return state_ == TDataSetState::dsInsert && visibleRow == insertAt_;
}

int TDataSet::rowCountWithPending() const
{
    needRows();
    return int(visible_.size()) + (state_ == TDataSetState::dsInsert ? 1 : 0);
}
