#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/TableKey.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

struct sqlite3_stmt;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// A data set: the rows of its last opening, read whole into a snapshot, with a current
// row, a filter and write-back of the current row under optimistic locking.
//
// Open prepares the select (a missing table or column, or a text that gives no rows, fails
// there) and learns the columns, but reads no row: the snapshot is read whole the first time
// a row is needed (a move, Eof, RecordCount, a value, Locate, the filter, a write, a bound
// control that shows rows), with the parameter values of the opening. No statement stays open
// after Open or after that read. A read that fails closes the data set and raises.
//
// Moves (First, Next, Prior, Last, MoveTo, Locate) and Refresh first store a pending edit
// or insert (Post), or drop it when no value was set. Bof is set by First and by Prior on
// the first row; Eof by Next on the last row and by Last; both are set on an empty or closed
// data set. A refused write (an engine error, or a row changed or removed by someone else
// since it was read) raises and leaves the row in edit or insert.
class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject *owner, const QString &name);
    ~TDataSet() override;

    QString Name;  // the component name, put in front of the data set's own refusals
    TADOConnection *Connection = nullptr;

    // Opens the connection if it is closed; opening an open data set does nothing.
    void Open();
    void Close();  // drops the rows and any pending edit; closing a closed one does nothing
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    void SetActive(bool on);
    TDataSetState State() const { return state_; }

    // On a closed data set: "Cannot perform this operation on a closed dataset".
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const
    {
        needRows();
        return eof_;
    }
    bool Bof() const
    {
        needRows();
        return bof_;
    }
    int RecordCount() const;  // visible rows (the filter applies); 0 when closed
    // 0-based position among the visible rows of the current row (the pending row during an
    // insert), -1 without a row.
    int RecNo() const;
    void MoveTo(int visibleRow);  // clamped to the visible rows

    int FieldCount() const { return int(columns_.size()); }
    QStringList FieldNames() const { return columns_; }
    TField Fields(int index);                  // "List index out of bounds (%d)"
    TField FieldByName(const QString &name);   // "Field '%s' not found"
    int FindField(const QString &name) const;  // -1 when absent; letter case is ignored
    // The value of a column of the current row; Null without a current row.
    QVariant FieldValues(const QString &name);

    // Filter: "Column = 'text'" with apostrophes inside the text doubled. A row passes when
    // the text form of its value equals the text exactly; Null never passes. An empty
    // expression lets every row through. SetFilter applies the expression at once while the
    // filter is on, and refuses one it cannot apply, leaving everything as it was.
    QString Filter() const { return filterText_; }
    bool Filtered() const { return filtered_; }
    // Switching the filter on or off shows the rows it lets through with the first current.
    void SetFiltered(bool on);
    void SetFilter(const QString &expr);
    // The first visible row whose value equals `value` (numbers by value, otherwise the text
    // forms, exactly) becomes current; with none the current row stays.
    bool Locate(const QString &field, const QVariant &value);

    // Write-back of the current row.
    void Edit();    // on an empty data set this is Insert
    void Insert();  // a new empty row at the current position
    void Append();  // a new empty row after the last
    // Writes the pending row: an insert names only the columns given a value; an update sets
    // the columns given a value on the row that still holds every value read. The row is then
    // read back as the engine stored it. A text given to a column declared as a number must
    // be one: a column of integer affinity takes what StrToInt takes, stored as an integer
    // ("'%s' is not a valid integer value" otherwise), a column of real or numeric affinity
    // a decimal number ("'%s' is not a valid floating point value"); an empty text is stored
    // as Null there. Text, blob and untyped columns take any text. A refused value stores
    // nothing and leaves the row in edit or insert with the text given.
    void Post();
    void Cancel();
    void Delete();   // removes the current row from the table at once
    void Refresh();  // reads the rows again, keeping the position
    // The rows come from one table that can be written: "select * from X [where ...]" or a
    // table by name, on a connection not opened read-only.
    bool CanModify() const { return canModify_ && Connection && Connection->writable(); }

    // Whether the rows of the opening have been read (see Open); false when closed.
    bool rowsRead() const { return rowsRead_; }

    // Raw access for bound controls. The rows counted here are the visible rows plus the
    // pending row while an insert is under way (at RecNo()); a row under edit shows its
    // pending values.
    QVariant cell(int visibleRow, int column) const;
    bool isPendingRow(int visibleRow) const;
    int rowCountWithPending() const;

signals:
    void dataChanged();             // opened, closed, reread, filtered, rows added or removed
    void currentChanged();          // another row became current
    void stateChanged();            // browse, edit, insert, inactive
    void fieldChanged(int column);  // a value of the current row changed (set, posted, cancelled)

protected:
    // The select text and its bound parameters for Open.
    virtual QString selectText() const = 0;
    virtual QVector<QPair<QString, QVariant>> selectParams() const { return {}; }
    // The single table the rows come from, if any (write-back needs it).
    virtual QString baseTable() const = 0;
    // "Missing TableName property" and the like, raised before anything is read.
    virtual void checkCanOpen() const {}
    TADOConnection *connectionForUse();  // opened if closed; "Missing Connection ..." without

private:
    using Row = QVector<QVariant>;
    struct Store;  // the rows read (RowStore.h)
    struct FilterExpr {
        bool valid = false;
        int column = -1;  // -1: every row passes
        QString value;
    };
    struct Shape;  // the columns of a prepared select and how rows are written back
    void setState(TDataSetState s);
    Shape describe(sqlite3_stmt *st) const;
    // Reads the snapshot: the first read after Open, or a reread keeping the position.
    void readRows(bool keepPosition);
    // Reads the snapshot if it has not been read since Open.
    void needRows() const
    {
        if (!rowsRead_ && state_ != TDataSetState::dsInactive)
            const_cast<TDataSet *>(this)->firstRead();
    }
    void firstRead();
    QVector<QVariant> typedValues() const;  // the values to write, converted for their columns
    FilterExpr parseFilter(const QString &expr) const;
    FilterExpr validFilter(const QString &expr) const;  // raises on one that cannot apply
    // Takes the columns of a new reading and returns the filter in force parsed for them; a
    // filter that cannot apply raises, and the columns stay as they were.
    FilterExpr takeColumns(const QStringList &columns);
    void showFiltered(const FilterExpr &f);
    void rebuildVisible();  // the rows filter_ lets through, the first current
    bool rowMatches(int row) const;
    void checkActive() const;
    void checkBrowse();
    void checkModify() const;
    void setCurrent(int visibleRow);
    void moveBy(int step);
    void startInsert(int at);
    void dropPending();  // forgets the row under edit or insert
    QVariant value(int column) const;
    QString text(int column) const;
    QString writeTarget() const;
    // A row of the table by its key (TTableKey): the row id, or the primary key's values.
    using Key = QVector<QVariant>;
    QString keyCondition(int firstParameter) const;  // "k1 = ?n AND k2 = ?n+1 ..."
    void bindKey(sqlite3_stmt *st, int firstParameter, const Key &key) const;
    Key locateKey(const Row &original);
    int readBack(const Key &key);
    Key writtenKey(const QVector<QVariant> &typed, const Key &old) const;
    void writeInsert();
    void writeUpdate();
    void writeDelete(const Row &row);

    QStringList columns_;
    std::unique_ptr<Store> store_;
    QVector<int> visible_;  // indexes of the rows in store_
    int current_ = -1;      // index into visible_
    bool eof_ = true;
    bool bof_ = true;
    bool filtered_ = false;
    QString filterText_;  // the expression as set
    FilterExpr filter_;   // the expression in force while filtered_
    TDataSetState state_ = TDataSetState::dsInactive;
    Row pending_;             // the row under edit or insert
    QVector<bool> assigned_;  // the columns of pending_ given a value
    int insertAt_ = -1;       // visible position of an inserted row
    bool canModify_ = false;
    QString writeDb_, writeTable_;
    TTableKey key_;             // how written rows are found in writeTable_
    QVector<quint8> affinity_;  // the type affinity of each column's declared type
    bool rowsRead_ = false;
    QVector<QPair<QString, QVariant>> openParams_;  // the parameter values at Open

    friend class TField;
};
