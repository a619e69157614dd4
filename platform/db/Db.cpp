/*
 * Implements the SQLite connection, the data sets, fields, parameters and queries on top of it.
 * TADOConnection opens an existing database file, keyed when built for it, and runs statements.
 * TDataSet prepares its select, reads every row into a compact Store, and serves moves, the filter
 * and field values from that snapshot; it writes the current row back inside a WriteTransaction,
 * finding the row by its rowid and by every value as it was read. Helpers in the anonymous
 * namespace convert between QVariant and engine values, bind parameters by position or by name,
 * and parse connection strings. TParameters scans the query text for :name markers, and TADOQuery
 * closes and rescans whenever its SQL changes.
 */
#include "Db.h"

#include "Paths.h"

#ifdef PLATFORM_SQLCIPHER
#include <sqlcipher/sqlite3.h>
#else
#include <sqlite3.h>
#endif

#include <QDir>
#include <QRegularExpression>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

namespace {

// Raised by locateRowid when no row of the table still holds every value as it was read.
const char *const kRowMissing =
    "Row cannot be located for updating. Some values may have been changed since it was last read.";
// Raised when a filter expression cannot be parsed or names no column.
const char *const kBadFilter =
    "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.";

// How long a second program waits for a file that another one is writing.
constexpr int kBusyTimeoutMs = 5000;

// Takes the message of the last failing call on this handle, so it must be built before the handle
// is closed, as Open does.
PlatformError engineError(sqlite3 *db)
{
    return PlatformError(QString::fromUtf8(sqlite3_errmsg(db)));
}

// Owns one prepared statement and finalizes it when it goes out of scope, exceptions included;
// copying is deleted so the statement is finalized once, and finalizing a null pointer does
// nothing.
class Stmt {
public:
    Stmt() = default;
    Stmt(const Stmt &) = delete;
    Stmt &operator=(const Stmt &) = delete;
    ~Stmt() { sqlite3_finalize(p); }
    // The implicit conversion lets a Stmt be passed straight to the sqlite3_* calls.
    operator sqlite3_stmt *() const { return p; }
    sqlite3_stmt *p = nullptr;
};

// Compiles only the first statement of the text; the rest is ignored. A text of only blanks or
// comments succeeds and leaves st.p null, which readRows checks.
void prepare(sqlite3 *db, const QString &sql, Stmt &st)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st.p, nullptr) != SQLITE_OK)
        throw engineError(db);
}

// Doubles each double quote and wraps the result in quotes: a"b becomes "a""b".
QString quoteIdent(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Both an invalid QVariant and a typed null count as Null.
bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Bool is not counted as an integer here; bindValue binds it as 0 or 1 on its own.
bool isIntegerType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isUnsignedType(int type)
{
    return type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::ULong ||
           type == QMetaType::UShort || type == QMetaType::UChar;
}

bool isNumber(const QVariant &v)
{
    const int t = v.typeId();
    return isIntegerType(t) || t == QMetaType::Double || t == QMetaType::Float;
}

// Maps a QVariant to the engine type: Null, a 64-bit integer, a real, a blob, or UTF-8 text for
// every other type.
void bindValue(sqlite3_stmt *st, int index, const QVariant &v)
{
    if (isNull(v)) {
        sqlite3_bind_null(st, index);
        return;
    }
    const int type = v.typeId();
    if (isIntegerType(type)) {
        // The engine's integer is signed 64-bit, so an unsigned value above qint64's maximum is
        // bound as a real; 18446744073709551615 becomes about 1.8e19.
        if (isUnsignedType(type) && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            sqlite3_bind_double(st, index, double(v.toULongLong()));
        else
            sqlite3_bind_int64(st, index, isUnsignedType(type) ? qint64(v.toULongLong()) : v.toLongLong());
        return;
    }
    switch (type) {
    case QMetaType::Bool:
        sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, index, v.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because the local
        // QByteArray is freed on return.
        sqlite3_bind_blob(st, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    // QString and any other type go in as the UTF-8 of toString().
    default: {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    }
}

// Binds the ":name" parameters of a statement by name, letter case ignored; a parameter
// without a value stays Null.
void bindNamed(sqlite3_stmt *st, const QVector<QPair<QString, QVariant>> &params)
{
    // The engine numbers parameters from 1 to the count, and each is matched against the list by
    // name.
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
        const char *raw = sqlite3_bind_parameter_name(st, i);
        // Parameters written as ?N, @name or $name have no ':' in front and are left unbound here.
        if (!raw || raw[0] != ':')
            continue;
        const QString name = QString::fromUtf8(raw + 1);
        // The first pair with the name wins. A parameter with no pair stays unbound, and the
        // engine reads an unbound parameter as NULL.
        for (const auto &p : params) {
            if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
                bindValue(st, i, p.second);
                break;
            }
        }
    }
}

// Turns the engine's storage class into a QVariant: INTEGER into qint64, FLOAT into double, TEXT
// into QString, BLOB into QByteArray, anything else into Null.
QVariant columnValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(st, i)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(st, i));
        return QVariant(QByteArray(data, sqlite3_column_bytes(st, i)));
    }
    default:
        return QVariant();
    }
}

// A write of one row: one transaction, so that finding the row, changing it and reading it
// back see the file in one state. Rolled back unless committed.
class WriteTransaction {
public:
    // Inside an open transaction (autocommit off) the write nests as a savepoint. Otherwise BEGIN
    // IMMEDIATE takes the write lock before anything is read, so another writer cannot come
    // between locating the row and changing it; a busy file is waited for up to the busy timeout.
    explicit WriteTransaction(sqlite3 *db) : db_(db), nested_(!sqlite3_get_autocommit(db))
    {
        run(nested_ ? "SAVEPOINT platform_row_write" : "BEGIN IMMEDIATE");
    }
    // Without a commit the write is undone. For a savepoint, ROLLBACK TO undoes it and RELEASE
    // then removes it, leaving the outer transaction as it was. Errors are ignored because a
    // destructor must not throw.
    ~WriteTransaction()
    {
        if (!done_) {
            if (nested_) {
                sqlite3_exec(db_, "ROLLBACK TO platform_row_write", nullptr, nullptr, nullptr);
                sqlite3_exec(db_, "RELEASE platform_row_write", nullptr, nullptr, nullptr);
            } else {
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
    }
    void commit()
    {
        // done_ is set only after the commit succeeds, so a failed COMMIT or RELEASE still rolls
        // back in the destructor.
        run(nested_ ? "RELEASE platform_row_write" : "COMMIT");
        done_ = true;
    }

private:
    void run(const char *sql)
    {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw engineError(db_);
    }
    sqlite3 *db_;
    bool nested_;
    bool done_ = false;
};

// Runs the statement to completion and discards any rows it yields; any result other than
// SQLITE_DONE raises.
void step(sqlite3 *db, sqlite3_stmt *st)
{
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw engineError(db);
}

// "key=value;key=value", values optionally in double or single quotes (a quote doubled inside).
QVector<QPair<QString, QString>> connectionPairs(const QString &cs)
{
    // "A=1; Data Source='x;y.db'" gives ("A", "1") and ("Data Source", "x;y.db"): inside quotes
    // ';' does not end the value.
    QVector<QPair<QString, QString>> pairs;
    const qsizetype n = cs.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype eq = cs.indexOf(QLatin1Char('='), pos);
        const qsizetype semi = cs.indexOf(QLatin1Char(';'), pos);
        // A segment with no '=' before the next ';' is skipped whole.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            pos = semi < 0 ? n : semi + 1;
            continue;
        }
        const QString key = cs.mid(pos, eq - pos).trimmed();
        pos = eq + 1;
        while (pos < n && cs[pos].isSpace())
            ++pos;
        QString value;
        if (pos < n && (cs[pos] == QLatin1Char('"') || cs[pos] == QLatin1Char('\''))) {
            const QChar quote = cs[pos++];
            while (pos < n) {
                if (cs[pos] == quote) {
                    if (pos + 1 < n && cs[pos + 1] == quote) {
                        value += quote;
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                value += cs[pos++];
            }
            // Whatever follows the closing quote up to the next ';' is dropped.
            const qsizetype next = cs.indexOf(QLatin1Char(';'), pos);
            pos = next < 0 ? n : next + 1;
        } else {
            const qsizetype next = cs.indexOf(QLatin1Char(';'), pos);
            // An unquoted value runs to the next ';' and is trimmed.
            value = cs.mid(pos, (next < 0 ? n : next) - pos).trimmed();
            pos = next < 0 ? n : next + 1;
        }
        pairs.append({key, value});
    }
    return pairs;
}

// Returns the value of the first key that matches, ignoring letter case, or an empty string when
// none does.
QString connectionValue(const QString &cs, const QString &key)
{
    for (const auto &p : connectionPairs(cs)) {
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return p.second;
    }
    return QString();
}

// Whole numbers below 1e15 print as integers and the rest with 15 significant digits: 3.0 gives
// "3", 2.5 gives "2.5", 1e20 gives "1e+20".
QString formatDouble(double d)
{
    // The trunc test and the 1e15 bound keep the cast to qint64 exact and in range.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// "select * from X", optionally followed by a where or order clause: the rows of one table.
QString singleTableOf(const QString &sql)
{
    // Accepts the table name quoted in double quotes, brackets or backquotes, or bare, optionally
    // followed by ';' or a where or order clause. select * from "My ""T""" gives My "T"; joins,
    // column lists and any other shape give an empty string.
    static const QRegularExpression re(
        QStringLiteral(R"re(^\s*select\s+\*\s+from\s+(?:"((?:[^"]|"")+)"|\[([^\]]+)\]|`((?:[^`]|``)+)`|([\w$]+)))re"
                       R"re((?:\s*;?\s*|\s+(?:where|order)\b.*)$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
            QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return QString();
    if (m.capturedLength(1))
        return m.captured(1).replace(QLatin1String("\"\""), QLatin1String("\""));
    if (m.capturedLength(2))
        return m.captured(2);
    if (m.capturedLength(3))
        return m.captured(3).replace(QLatin1String("``"), QLatin1String("`"));
    return m.captured(4);
}

// Null equals only Null. Two numbers compare by value, so qint64 3 equals double 3.0. Otherwise
// the text forms are compared, so the text "3" equals the integer 3.
bool sameValue(const QVariant &cell, const QVariant &v)
{
    if (isNull(cell) || isNull(v))
        return isNull(cell) && isNull(v);
    if (isNumber(cell) && isNumber(v)) {
        // When the second value is unsigned both sides are compared as reals, so a value above
        // qint64's maximum is not read as a negative 64-bit integer.
        if (isIntegerType(cell.typeId()) && isIntegerType(v.typeId()) && !isUnsignedType(v.typeId()))
            return cell.toLongLong() == v.toLongLong();
        return cell.toDouble() == v.toDouble();
    }
    return VarToStr(cell) == VarToStr(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TADOConnection

TADOConnection::TADOConnection(QObject *owner, const QString &name) : QObject(owner), Name(name)
{
    // The object name matches the component name.
    setObjectName(name);
}

// Closing on destruction releases the engine handle.
TADOConnection::~TADOConnection() { Close(); }

QString TADOConnection::dataSource() const
{
    // A string with '=' is read as key=value pairs; without one the whole trimmed string is the
    // file name.
    QString file = ConnectionString.contains(QLatin1Char('='))
                       ? connectionValue(ConnectionString, QStringLiteral("Data Source"))
                       : ConnectionString.trimmed();
    if (file.isEmpty())
        return file;
    // Backslashes become slashes, and a relative name is taken from the current directory.
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Course folders come from a system whose file names ignore letter case.
    return ResolvePath(QDir::cleanPath(QDir::current().absoluteFilePath(file)));
}

// The value of this key becomes the database key when the build uses SQLCipher.
QString TADOConnection::password() const
{
    return connectionValue(ConnectionString, QStringLiteral("Jet OLEDB:Database Password"));
}

void TADOConnection::Open()
{
    // Opening an open connection does nothing.
    if (db_)
        return;
    const QString file = dataSource();
    // An empty name would make the engine open a private temporary database.
    if (file.isEmpty())
        throw PlatformError(QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
    // Either the ReadOnly property or the read mode opens the file read-only.
    const bool readOnly = ReadOnly || Mode == TConnectMode::cmRead;
    // Never SQLITE_OPEN_CREATE: the file must exist.
    // One thread uses a connection: the engine need not lock it on every call.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    sqlite3 *db = nullptr;
    const QByteArray path = file.toUtf8();
    // The engine may hand back a handle even when opening fails; it is used for the message and
    // then closed, and closing a null handle does nothing.
    if (sqlite3_open_v2(path.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const PlatformError error = db ? engineError(db) : PlatformError(QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
        sqlite3_close(db);
        throw error;
    }
#ifdef PLATFORM_SQLCIPHER
    // The key must be applied before the first read of the file.
    const QByteArray key = password().toUtf8();
    if (!key.isEmpty() && sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK) {
        const PlatformError error = engineError(db);
        sqlite3_close(db);
        throw error;
    }
#endif
    // Without the timeout, a file locked by another program fails at once with a busy error.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A file that is not a database, or a wrong key, shows only when the schema is read.
    {
        Stmt st;
        const int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st.p, nullptr);
        if (rc != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
            const PlatformError error = engineError(db);
            // The statement is finalized and nulled before the close, so no statement is left open
            // on the handle and Stmt's destructor finalizes nothing.
            sqlite3_finalize(st.p);
            st.p = nullptr;
            sqlite3_close(db);
            throw error;
        }
    }
    // db_ is set only after every check has passed, so a failure anywhere above leaves the
    // connection closed.
    db_ = db;
    // The engine may open a file read-only even when writing was asked for, for example when it
    // cannot write the file; that also counts as read-only.
    readOnlyOpen_ = readOnly || sqlite3_db_readonly(db, "main") == 1;
}

void TADOConnection::Close()
{
    if (!db_)
        return;
    // close_v2 defers the close until any statement still open on the handle is finalized.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    readOnlyOpen_ = false;
}

// Runs each statement of the text in turn, all with the same named parameters, and adds up
// sqlite3_changes after each. No transaction surrounds them, so statements that ran before a
// failing one keep their effect.
int TADOConnection::Execute(const QString &sql, const QVector<QPair<QString, QVariant>> &params)
{
    Open();
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = utf8.constData();
    const char *const end = tail + utf8.size();
    int changes = 0;
    while (tail < end) {
        Stmt st;
        const char *next = nullptr;
        if (sqlite3_prepare_v2(db_, tail, int(end - tail), &st.p, &next) != SQLITE_OK)
            throw engineError(db_);
        if (!st.p)
            break;  // only blanks or comments remain
        // tail moves to where the engine stopped, so the next pass compiles the next statement.
        tail = next;
        bindNamed(st, params);
        step(db_, st);
        changes += sqlite3_changes(db_);
    }
    return changes;
}

// ---------------------------------------------------------------------------------------
// TField

QString TField::FieldName() const { return ds_->columns_.value(index_); }

QVariant TField::Value() const
{
    // An index out of range reads as Null rather than raising.
    if (index_ < 0 || index_ >= ds_->FieldCount())
        return QVariant();
    return ds_->value(index_);
}

bool TField::IsNull() const
{
    if (index_ < 0 || index_ >= ds_->FieldCount())
        return true;
    return isNull(ds_->value(index_));
}

QString TField::AsString() const
{
    if (index_ < 0 || index_ >= ds_->FieldCount())
        return QString();
    return ds_->text(index_);
}

// Refuses on a closed data set, then outside edit or insert, then for a bad index, in that order.
// The value goes into pending_ and its column is marked as given, so Post writes it.
void TField::SetValue(const QVariant &v)
{
    ds_->checkActive();
    if (ds_->state_ != TDataSetState::dsEdit && ds_->state_ != TDataSetState::dsInsert)
        throw dataSetError(ds_->Name, QStringLiteral("Dataset not in edit or insert mode"));
    if (index_ < 0 || index_ >= ds_->FieldCount())
        throw PlatformError(QStringLiteral("List index out of bounds (%1)").arg(index_));
    ds_->pending_[index_] = v;
    ds_->assigned_[index_] = true;
    // The signal comes at once, so bound controls show the pending value before it is posted.
    emit ds_->fieldChanged(index_);
}

// ---------------------------------------------------------------------------------------
// The rows of a data set, kept so that reading a large table costs no allocation per value:
// per value one type byte and eight bytes (the integer, the bits of the real, or where a
// text or blob lies), texts and blobs as the engine gives them (UTF-8) in large blocks that
// never move. A value becomes a QString or QVariant only when it is asked for. Rows are only
// ever appended; `order` holds them in the data set's order. Clearing keeps the memory, so
// that reopening a data set (the forms do it after every command) does not fetch it anew.

// A growing array of plain values. It grows with realloc, which for large arrays moves no
// bytes (the pages are remapped), and clearing it keeps its memory.
template <class T>
class PodArray {
    // The array is grown with realloc and shifted with memmove, so T must be trivially copyable.
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(const PodArray &) = delete;
    PodArray &operator=(const PodArray &) = delete;
    ~PodArray() { std::free(items_); }

    size_t size() const { return size_; }
    // Clearing keeps the capacity for the next fill.
    void clear() { size_ = 0; }
    T &operator[](size_t i) { return items_[i]; }
    const T &operator[](size_t i) const { return items_[i]; }
    void push_back(T v)
    {
        if (size_ == capacity_)
            grow(size_ + 1);
        items_[size_++] = v;
    }
    // push_back adds one slot, then memmove shifts the items from at up by one. With 3 items and
    // at 1, two items move from slots 1-2 to 2-3 and v lands in slot 1. at must not exceed the
    // size.
    void insert(size_t at, T v)
    {
        push_back(v);
        std::memmove(items_ + at + 1, items_ + at, (size_ - 1 - at) * sizeof(T));
        items_[at] = v;
    }
    void erase(size_t at)
    {
        // at must lie below the size; the items behind it shift down one slot.
        std::memmove(items_ + at, items_ + at + 1, (size_ - 1 - at) * sizeof(T));
        --size_;
    }

private:
    void grow(size_t need)
    {
        // Capacity starts at 256 and doubles, 0 to 256 to 512, and keeps doubling until need fits.
        size_t capacity = qMax<size_t>(capacity_ * 2, 256);
        while (capacity < need)
            capacity *= 2;
        // realloc keeps the contents; if it fails the old block stays owned here and bad_alloc is
        // thrown.
        T *items = static_cast<T *>(std::realloc(items_, capacity * sizeof(T)));
        if (!items)
            throw std::bad_alloc();
        items_ = items;
        capacity_ = capacity;
    }
    T *items_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

struct TDataSet::Store {
    // One byte per cell tells how its eight data bytes are read.
    enum Type : quint8 { Null, Integer, Real, Text, Blob };

    void reset(int ncol)
    {
        columns = ncol;
        types.clear();
        data.clear();
        order.clear();
        // Keep the standard blocks, drop the ones made for single large values.
        std::erase_if(blocks, [](const Block &b) { return b.size != kBlockSize; });
        // Filling restarts at the first block.
        block = 0;
        used = 0;
    }

    int rowCount() const { return int(order.size()); }

    // order maps a row to its storage slot, and the cell sits at slot times columns plus the
    // column: with 3 columns and order[2] = 5, column 1 is cell 16.
    size_t cellIndex(int r, int c) const { return size_t(order[size_t(r)]) * size_t(columns) + size_t(c); }

    // Stores len bytes behind a four-byte length; returns where (block << 32 | offset).
    qint64 putBytes(const char *bytes, qsizetype len)
    {
        // A value takes 4 bytes of length plus its own bytes: a 10-byte text needs 14.
        const size_t need = sizeof(quint32) + size_t(len);
        // When the block being filled cannot hold the value, filling moves to the next block.
        if (blocks.empty() || used + need > blocks[block].size) {
            if (!blocks.empty())
                ++block;
            // Blocks behind the one being filled are empty standard ones kept from before.
            if (need > kBlockSize)
                blocks.insert(blocks.begin() + qsizetype(block), Block(need));
            else if (block == blocks.size())
                blocks.emplace_back(kBlockSize);
            used = 0;
        }
        char *at = blocks[block].bytes.get() + used;
        const quint32 n = quint32(len);
        std::memcpy(at, &n, sizeof n);
        if (len)
            std::memcpy(at + sizeof n, bytes, size_t(len));
        // The block index goes in the high 32 bits and the offset in the low ones: block 2, offset
        // 100 gives 8589934692.
        const qint64 where = (qint64(block) << 32) | qint64(used);
        used += need;
        return where;
    }

    QByteArrayView bytesAt(qint64 where) const
    {
        // Splits where back into block and offset and reads the length stored in front of the
        // bytes.
        const char *at = blocks[size_t(where >> 32)].bytes.get() + (where & 0xffffffff);
        quint32 n;
        std::memcpy(&n, at, sizeof n);
        return QByteArrayView(at + sizeof n, n);
    }

    void appendCell(Type type, qint64 value)
    {
        types.push_back(type);
        data.push_back(value);
    }

    // The value is read through its sqlite3_value, which is valid until the next step; the
    // connection is used by one thread only.
    void appendCell(sqlite3_stmt *st, int i)
    {
        sqlite3_value *v = sqlite3_column_value(st, i);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            appendCell(Integer, sqlite3_value_int64(v));
            return;
        case SQLITE_FLOAT:
            // A real is kept as its bit pattern in the eight data bytes.
            appendCell(Real, realBits(sqlite3_value_double(v)));
            return;
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
            // Text and blob bytes are copied into the blocks, so they outlive the statement.
            appendCell(Text, putBytes(text, sqlite3_value_bytes(v)));
            return;
        }
        case SQLITE_BLOB: {
            const auto *blob = static_cast<const char *>(sqlite3_value_blob(v));
            appendCell(Blob, putBytes(blob, sqlite3_value_bytes(v)));
            return;
        }
        default:
            appendCell(Null, 0);
        }
    }

    // The values that readBack() gives: Null, qint64, double, QString, QByteArray.
    void appendCell(const QVariant &v)
    {
        // Any null QVariant, typed or not, is stored as Null.
        if (isNull(v)) {
            appendCell(Null, 0);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::LongLong:
            appendCell(Integer, v.toLongLong());
            return;
        case QMetaType::Double:
            appendCell(Real, realBits(v.toDouble()));
            return;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            appendCell(Blob, putBytes(b.constData(), b.size()));
            return;
        }
        // Any other type is stored as text through VarToStr; a bool true becomes "True".
        default: {
            const QByteArray t = VarToStr(v).toUtf8();
            appendCell(Text, putBytes(t.constData(), t.size()));
        }
        }
    }

    // The new row's slot is the number of cells so far divided by the column count, which must be
    // above zero; readRows refuses a select without columns.
    void appendRow(sqlite3_stmt *st)
    {
        order.push_back(int(types.size() / size_t(columns)));
        for (int i = 0; i < columns; ++i)
            appendCell(st, i);
    }

    // Values stay in their compact form until asked for, and each read builds a new QVariant.
    QVariant value(int r, int c) const
    {
        const size_t k = cellIndex(r, c);
        switch (types[k]) {
        case Integer:
            return QVariant(data[k]);
        case Real:
            return QVariant(realOf(data[k]));
        case Text:
            return QVariant(QString::fromUtf8(bytesAt(data[k])));
        case Blob:
            return QVariant(bytesAt(data[k]).toByteArray());
        default:
            return QVariant();
        }
    }

    // The text form of VarToStr.
    QString text(int r, int c) const
    {
        const size_t k = cellIndex(r, c);
        switch (types[k]) {
        case Integer:
            return QString::number(data[k]);
        case Real:
            return formatDouble(realOf(data[k]));
        case Text:
        case Blob:
            return QString::fromUtf8(bytesAt(data[k]));
        default:
            return QString();
        }
    }

    bool isNullAt(int r, int c) const { return types[cellIndex(r, c)] == Null; }

    Row row(int r) const
    {
        Row values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c)
            values.append(value(r, c));
        return values;
    }

    // The cells are appended at the end and only order grows in the middle: with order [0,1,2],
    // insertRow(1, ...) gives [0,3,1,2].
    void insertRow(int r, const Row &values)
    {
        order.insert(size_t(r), int(types.size() / size_t(columns)));
        for (int c = 0; c < columns; ++c)
            appendCell(values.value(c));
    }

    // The new values go behind the others; the row then refers to them.
    void setRow(int r, const Row &values)
    {
        order[size_t(r)] = int(types.size() / size_t(columns));
        for (int c = 0; c < columns; ++c)
            appendCell(values.value(c));
    }

    // Only the order entry goes; the cells stay until reset.
    void removeRow(int r) { order.erase(size_t(r)); }

    // memcpy copies the bits without breaking aliasing rules.
    static qint64 realBits(double d)
    {
        qint64 bits;
        std::memcpy(&bits, &d, sizeof d);
        return bits;
    }
    static double realOf(qint64 bits)
    {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    struct Block {
        explicit Block(size_t n) : bytes(new char[n]), size(n) {}
        std::unique_ptr<char[]> bytes;
        size_t size;
    };
    // 1 MiB per standard block.
    static constexpr size_t kBlockSize = 1 << 20;

    int columns = 0;
    PodArray<quint8> types;
    PodArray<qint64> data;
    PodArray<int> order;
    std::vector<Block> blocks;
    size_t block = 0;  // the block being filled
    size_t used = 0;   // bytes used in it
};

// ---------------------------------------------------------------------------------------
// TDataSet

TDataSet::TDataSet(QObject *owner, const QString &name) : QObject(owner), Name(name)
{
    setObjectName(name);
}

TDataSet::~TDataSet() = default;

TADOConnection *TDataSet::connectionForUse()
{
    // A data set without a connection refuses every use that needs one; with one, the connection
    // is opened if it is closed.
    if (!Connection)
        throw dataSetError(Name, QStringLiteral("Missing Connection or ConnectionString"));
    Connection->Open();
    return Connection;
}

void TDataSet::Open()
{
    // Opening an open data set does nothing, and checkCanOpen runs before anything is prepared.
    if (Active())
        return;
    checkCanOpen();
    readRows(false);
}

// Prepares the select, takes the column names, decides whether rows can be written back, reads
// every row, applies the filter in force, and only then puts the new rows, columns and write
// target in place.
void TDataSet::readRows(bool keepPosition)
{
    sqlite3 *db = connectionForUse()->handle();
    Stmt st;
    prepare(db, selectText(), st);
    // An empty text or one of only comments leaves no statement and counts as zero columns.
    const int ncol = st.p ? sqlite3_column_count(st) : 0;
    if (ncol == 0)
        throw dataSetError(Name, QStringLiteral("CommandText does not return a result set"));
    // Parameters are bound after the column check and before the first step.
    bindNamed(st, selectParams());

    QStringList columns;
    columns.reserve(ncol);
    for (int i = 0; i < ncol; ++i)
        columns.append(QString::fromUtf8(sqlite3_column_name(st, i)));

    // Write-back needs every column to come straight from the one base table, and a rowid.
    bool modifiable = false;
    QString writeDb, writeTable, rowidName;
    const QString base = baseTable();
    // The engine gives the source table and database of a result column; for a column computed by
    // an expression they are null.
    const char *table0 = sqlite3_column_table_name(st, 0);
    const char *db0 = sqlite3_column_database_name(st, 0);
    // The first column must come from the table baseTable() names, letter case ignored.
    if (!base.isEmpty() && table0 && db0 && QString::fromUtf8(table0).compare(base, Qt::CaseInsensitive) == 0) {
        modifiable = true;
        for (int i = 0; i < ncol && modifiable; ++i) {
            const char *t = sqlite3_column_table_name(st, i);
            const char *d = sqlite3_column_database_name(st, i);
            const char *o = sqlite3_column_origin_name(st, i);
            // Each column must come from that same table and database and carry its source name
            // unchanged; "SELECT a AS b FROM T" fails because the origin a differs from the name
            // b.
            modifiable = t && d && o && qstrcmp(t, table0) == 0 && qstrcmp(d, db0) == 0 &&
                         qstrcmp(o, sqlite3_column_name(st, i)) == 0;
        }
        if (modifiable) {
            writeDb = QString::fromUtf8(db0);
            writeTable = QString::fromUtf8(table0);
            modifiable = false;
            // The first of the engine's three rowid names that no result column already uses; a
            // table with columns named rowid, _rowid_ and oid gets none, and its rows cannot be
            // written back.
            for (const char *candidate : {"rowid", "_rowid_", "oid"}) {
                const QString name = QString::fromLatin1(candidate);
                if (!columns.contains(name, Qt::CaseInsensitive)) {
                    rowidName = name;
                    break;
                }
            }
            if (!rowidName.isEmpty()) {
                // A table without rowid cannot be written back.
                Stmt probe;
                // The probe is only prepared, never stepped, so it reads no row.
                const QByteArray sql = QStringLiteral("SELECT %1 FROM %2.%3 LIMIT 0")
                                           .arg(rowidName, quoteIdent(writeDb), quoteIdent(writeTable))
                                           .toUtf8();
                modifiable = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &probe.p, nullptr) == SQLITE_OK;
            }
        }
    }

    // Opening refills the rows kept from the last opening; a reread builds new ones, so that
    // the rows on show stay if it fails.
    std::unique_ptr<Store> store = !keepPosition && store_ ? std::move(store_) : std::make_unique<Store>();
    // The store is emptied and takes the new column count before any row goes in.
    store->reset(ncol);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        store->appendRow(st);
    // A failing step raises before the new rows or columns are put in place.
    if (rc != SQLITE_DONE)
        throw engineError(db);

    // The filter in force applies to the new columns; one that cannot apply refuses the read.
    const QStringList oldColumns = columns_;
    columns_ = columns;
    FilterExpr filter;
    if (filtered_) {
        filter = parseFilter(Filter);
        if (!filter.valid) {
            columns_ = oldColumns;
            throw PlatformError(QString::fromLatin1(kBadFilter));
        }
    }

    // The position is saved before rebuildVisible makes the first row current.
    const int oldPosition = current_;
    store_ = std::move(store);
    filter_ = filter;
    canModify_ = modifiable;
    writeDb_ = writeDb;
    writeTable_ = writeTable;
    rowidName_ = rowidName;
    // A reread drops any pending row.
    pending_.clear();
    assigned_.clear();
    insertAt_ = -1;
    rebuildVisible(filter_);
    // A kept position is clamped to the new rows: position 7 with 5 visible rows becomes 4.
    if (keepPosition && !visible_.isEmpty()) {
        current_ = qBound(0, oldPosition, int(visible_.size()) - 1);
        bof_ = eof_ = false;
    }
    setState(TDataSetState::dsBrowse);
    emit dataChanged();
    emit currentChanged();
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // Columns, rows, position and write-back are dropped, while the store keeps its memory.
    columns_.clear();
    if (store_)
        store_->reset(0);  // the memory stays for the next opening
    visible_.clear();
    pending_.clear();
    assigned_.clear();
    insertAt_ = -1;
    current_ = -1;
    bof_ = eof_ = true;
    canModify_ = false;
    setState(TDataSetState::dsInactive);
    emit dataChanged();
    emit currentChanged();
}

// Goes through Open and Close, so setting the state it already has does nothing.
void TDataSet::SetActive(bool on) { on ? Open() : Close(); }

void TDataSet::setState(TDataSetState s)
{
    // stateChanged is emitted only when the state really changes.
    if (state_ == s)
        return;
    state_ = s;
    emit stateChanged();
}

// Raised by every operation that needs an open data set.
void TDataSet::checkActive() const
{
    if (!Active())
        throw dataSetError(Name, QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::checkModify() const
{
    // CanModify also needs the connection to be writable at this moment.
    if (!CanModify())
        throw dataSetError(Name, QStringLiteral("Cannot modify a read-only dataset"));
}

// A pending row with any value given is posted, otherwise it is dropped. If Post raises, the row
// stays in edit or insert and the caller's move does not happen.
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
    // currentChanged is emitted only when the row really changes.
    if (visibleRow == current_)
        return;
    current_ = visibleRow;
    emit currentChanged();
}

void TDataSet::First()
{
    checkActive();
    checkBrowse();
    // On an empty data set there is no current row (-1), and both Bof and Eof are set.
    setCurrent(visible_.isEmpty() ? -1 : 0);
    bof_ = true;
    eof_ = visible_.isEmpty();
}

void TDataSet::Next()
{
    checkActive();
    checkBrowse();
    // At the last row Next only sets Eof; the current row stays.
    if (current_ + 1 < visible_.size()) {
        setCurrent(current_ + 1);
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void TDataSet::Prior()
{
    checkActive();
    checkBrowse();
    // At the first row Prior only sets Bof.
    if (current_ > 0) {
        setCurrent(current_ - 1);
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

void TDataSet::Last()
{
    checkActive();
    checkBrowse();
    // On an empty data set current becomes -1 and both flags are set.
    setCurrent(int(visible_.size()) - 1);
    eof_ = true;
    bof_ = visible_.isEmpty();
}

int TDataSet::RecordCount() const { return Active() ? int(visible_.size()) : 0; }

// During an insert the pending row's position is reported, not the row it was inserted in front
// of.
int TDataSet::RecNo() const { return state_ == TDataSetState::dsInsert ? insertAt_ : current_; }

void TDataSet::MoveTo(int visibleRow)
{
    checkActive();
    if (state_ == TDataSetState::dsInsert) {
        // Moving onto the pending row itself does nothing.
        if (visibleRow == insertAt_)
            return;
        // A new row without values is dropped, and the rows behind it move up.
        const bool posting = assigned_.contains(true);
        const int at = insertAt_;
        checkBrowse();
        // A dropped empty row takes its slot with it: with the new row at 2, a move to 4 lands on
        // what is now position 3. A posted row keeps its slot, so the number stays.
        if (!posting && visibleRow > at)
            --visibleRow;
    } else if (state_ == TDataSetState::dsEdit) {
        if (visibleRow == current_)
            return;
        checkBrowse();
    }
    // With no rows there is nothing to move to, and the flags stay as they were.
    if (visible_.isEmpty())
        return;
    // Out-of-range positions are clamped: -3 gives 0, and 99 gives the last row.
    setCurrent(qBound(0, visibleRow, int(visible_.size()) - 1));
    bof_ = eof_ = false;
}

TField TDataSet::Fields(int index)
{
    // Raised before any TField is made for a bad index.
    if (index < 0 || index >= FieldCount())
        throw PlatformError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return TField(this, index);
}

int TDataSet::FindField(const QString &name) const
{
    // The name as the engine spells it is the usual case, and the cheapest to compare.
    for (int i = 0; i < columns_.size(); ++i) {
        // With columns "Id" and "ID", "ID" finds the second by exact spelling, while "id" finds
        // the first through the case-blind pass.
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

QVariant TDataSet::FieldValues(const QString &name) { return FieldByName(name).Value(); }

QVariant TDataSet::value(int column) const
{
    // While editing or inserting, values come from the pending row, including the ones no one set.
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return pending_[column];
    // No current row reads as Null.
    if (current_ < 0)
        return QVariant();
    return store_->value(visible_[current_], column);
}

QString TDataSet::text(int column) const
{
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return VarToStr(pending_[column]);
    // No current row gives an empty string.
    if (current_ < 0)
        return QString();
    return store_->text(visible_[current_], column);
}

// ---- filter and locate

TDataSet::FilterExpr TDataSet::parseFilter(const QString &expr) const
{
    // The whole text must be consumed for the expression to be valid; an empty or blank text is
    // valid and lets every row through.
    FilterExpr f;
    const qsizetype n = expr.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && expr[i].isSpace())
            ++i;
    };
    skipBlanks();
    if (i == n) {
        f.valid = true;  // no expression: every row passes
        return f;
    }
    QString field;
    if (expr[i] == QLatin1Char('[')) {
        const qsizetype close = expr.indexOf(QLatin1Char(']'), i + 1);
        if (close < 0)
            return f;
        field = expr.mid(i + 1, close - i - 1);
        i = close + 1;
    } else {
        const qsizetype start = i;
        while (i < n && !expr[i].isSpace() && expr[i] != QLatin1Char('=') && expr[i] != QLatin1Char('\''))
            ++i;
        field = expr.mid(start, i - start);
    }
    skipBlanks();
    if (field.isEmpty() || i == n || expr[i] != QLatin1Char('='))
        return f;
    ++i;
    skipBlanks();
    if (i == n || expr[i] != QLatin1Char('\''))
        return f;
    ++i;
    QString value;
    bool closed = false;
    while (i < n) {
        if (expr[i] == QLatin1Char('\'')) {
            if (i + 1 < n && expr[i + 1] == QLatin1Char('\'')) {
                value += QLatin1Char('\'');
                i += 2;
                continue;
            }
            ++i;
            closed = true;
            break;
        }
        value += expr[i++];
    }
    // Blanks after the closing quote are allowed; anything else refuses the expression.
    skipBlanks();
    if (!closed || i != n)
        return f;
    f.column = FindField(field);
    if (f.column < 0)
        return f;
    f.value = value;
    f.valid = true;
    return f;
}

bool TDataSet::rowMatches(int row, const FilterExpr &f) const
{
    if (f.column < 0)
        return true;
    // Null never passes, and the text form is compared exactly, letter case included.
    return !store_->isNullAt(row, f.column) && store_->text(row, f.column) == f.value;
}

void TDataSet::rebuildVisible(const FilterExpr &f)
{
    visible_.clear();
    const int count = store_ ? store_->rowCount() : 0;
    visible_.reserve(count);
    // Visible rows keep the store's order; with the filter off every row is visible.
    for (int i = 0; i < count; ++i) {
        if (!filtered_ || rowMatches(i, f))
            visible_.append(i);
    }
    current_ = visible_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.isEmpty();
}

void TDataSet::SetFilter(const QString &expr)
{
    // On a closed data set, or while the filter is off, the text is only stored; it is parsed when
    // the filter is switched on or the rows are read.
    if (!Active() || !filtered_) {
        Filter = expr;
        return;
    }
    // The expression is parsed before checkBrowse, so a refused one leaves a pending edit
    // untouched.
    const FilterExpr f = parseFilter(expr);
    if (!f.valid)
        throw PlatformError(QString::fromLatin1(kBadFilter));
    checkBrowse();
    Filter = expr;
    filter_ = f;
    rebuildVisible(filter_);
    emit dataChanged();
    emit currentChanged();
}

void TDataSet::SetFiltered(bool on)
{
    if (on == filtered_)
        return;
    if (!Active()) {
        filtered_ = on;
        return;
    }
    // Switching the filter off leaves f empty, so every row passes.
    FilterExpr f;
    if (on) {
        f = parseFilter(Filter);
        if (!f.valid)
            throw PlatformError(QString::fromLatin1(kBadFilter));
    }
    checkBrowse();
    filtered_ = on;
    filter_ = f;
    rebuildVisible(filter_);
    emit dataChanged();
    emit currentChanged();
}

bool TDataSet::Locate(const QString &field, const QVariant &value)
{
    checkActive();
    // The field is looked up first, so an unknown name raises before any pending edit is posted.
    const int column = FieldByName(field).Index();
    checkBrowse();
    for (int i = 0; i < visible_.size(); ++i) {
        // Numbers match by value and other values by their text forms, through sameValue.
        if (sameValue(store_->value(visible_[i], column), value)) {
            setCurrent(i);
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

// ---- write-back

void TDataSet::Edit()
{
    checkActive();
    // Already editing or inserting: nothing to do.
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    checkModify();
    // With no visible row, Edit starts an insert at position 0.
    if (visible_.isEmpty()) {
        startInsert(0);
        return;
    }
    // The pending row starts as a copy of the current one, so columns no one sets still show the
    // values read.
    pending_ = store_->row(visible_[current_]);
    assigned_.fill(false, FieldCount());
    setState(TDataSetState::dsEdit);
}

void TDataSet::startInsert(int at)
{
    pending_ = Row(FieldCount());
    assigned_.fill(false, FieldCount());
    insertAt_ = at;
    // The pending row is current, so neither Bof nor Eof holds.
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
    // The new row goes in front of the current one, or at 0 with none current.
    startInsert(current_ < 0 ? 0 : current_);
}

void TDataSet::Append()
{
    checkActive();
    checkModify();
    checkBrowse();
    // The position after the last visible row.
    startInsert(int(visible_.size()));
}

// Writes an insert, or an update when a value was given; an edit with nothing given writes nothing
// and just returns to browse.
void TDataSet::Post()
{
    checkActive();
    // Even an insert with no value set is written (as DEFAULT VALUES), so the connection is
    // checked for it too.
    if (state_ == TDataSetState::dsInsert || (state_ == TDataSetState::dsEdit && assigned_.contains(true)))
        checkModify();  // the connection may have been closed since the edit began
    if (state_ == TDataSetState::dsInsert) {
        writeInsert();
        setState(TDataSetState::dsBrowse);
        emit dataChanged();
        emit currentChanged();
    } else if (state_ == TDataSetState::dsEdit) {
        // Row values are compared before and after the write, so fieldChanged fires for each
        // column whose stored value changed, including ones the engine changed when storing.
        const Row before = store_->row(visible_[current_]);
        if (assigned_.contains(true))
            writeUpdate();
        pending_.clear();
        assigned_.clear();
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
        // Dropping an inserted row brings back the row that was current before the insert.
        pending_.clear();
        assigned_.clear();
        insertAt_ = -1;
        // Bof holds when no rows remain or the first row is current.
        bof_ = visible_.isEmpty() || current_ == 0;
        eof_ = visible_.isEmpty();
        setState(TDataSetState::dsBrowse);
        emit dataChanged();
        emit currentChanged();
    } else if (state_ == TDataSetState::dsEdit) {
        // The flags are copied before clearing, so each column that was set is signalled again and
        // bound controls show the stored value.
        const QVector<bool> assigned = assigned_;
        pending_.clear();
        assigned_.clear();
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
    // Deleting the unsaved new row only drops it.
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    checkModify();
    // A pending edit is dropped, and the stored row is then deleted.
    if (state_ == TDataSetState::dsEdit)
        Cancel();
    if (visible_.isEmpty())
        throw dataSetError(Name, QStringLiteral("Cannot perform this operation on an empty dataset"));
    // removed is the row's index in the store, not its visible position.
    const int removed = visible_[current_];
    writeDelete(store_->row(removed));
    store_->removeRow(removed);
    visible_.removeAt(current_);
    // Store indexes above the removed one move down by one: visible [0,2,5], deleting position 1
    // (store row 2) gives [0,4].
    for (int &v : visible_) {
        if (v > removed)
            --v;
    }
    // Deleting the last row makes the one before it current.
    if (current_ >= visible_.size())
        current_ = int(visible_.size()) - 1;
    bof_ = eof_ = visible_.isEmpty();
    emit dataChanged();
    emit currentChanged();
}

void TDataSet::Refresh()
{
    checkActive();
    // A pending row is posted or dropped before the rows are read again.
    checkBrowse();
    readRows(true);
}

QVariant TDataSet::cell(int visibleRow, int column) const
{
    if (column < 0 || column >= FieldCount())
        return QVariant();
    // During an insert the pending row sits at insertAt_ and the rows behind it shift: with
    // insertAt_ 1, row 2 shows visible row 1.
    if (state_ == TDataSetState::dsInsert) {
        if (visibleRow == insertAt_)
            return pending_[column];
        if (visibleRow > insertAt_)
            --visibleRow;
    }
    if (visibleRow < 0 || visibleRow >= visible_.size())
        return QVariant();
    // The row under edit shows its pending values.
    if (state_ == TDataSetState::dsEdit && visibleRow == current_)
        return pending_[column];
    return store_->value(visible_[visibleRow], column);
}

bool TDataSet::isPendingRow(int visibleRow) const
{
    return state_ == TDataSetState::dsInsert && visibleRow == insertAt_;
}

int TDataSet::rowCountWithPending() const
{
    // The pending row counts as one more row while an insert is under way.
    return int(visible_.size()) + (state_ == TDataSetState::dsInsert ? 1 : 0);
}

// Database and table are both quoted, as in "main"."T".
QString TDataSet::writeTarget() const { return quoteIdent(writeDb_) + QLatin1Char('.') + quoteIdent(writeTable_); }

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
    // The rowid of the row that still holds every value as it was read.
    if (rc == SQLITE_ROW)
        return sqlite3_column_int64(st, 0);
    if (rc != SQLITE_DONE)
        throw engineError(db);
    // No such row: it was changed or removed since it was read.
    throw PlatformError(QString::fromLatin1(kRowMissing));
}

// The row as the engine stored it (defaults, conversions of the column types).
TDataSet::Row TDataSet::readBack(qint64 rowid)
{
    sqlite3 *db = Connection->handle();
    Stmt st;
    prepare(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1").arg(writeTarget(), rowidName_), st);
    sqlite3_bind_int64(st, 1, rowid);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE)
        return pending_;  // removed again at once (a trigger): show what was written
    if (rc != SQLITE_ROW)
        throw engineError(db);
    Row row;
    // At most FieldCount() columns are taken, and missing ones are padded with Null by the resize.
    const int ncol = qMin(sqlite3_column_count(st), FieldCount());
    row.reserve(FieldCount());
    for (int i = 0; i < ncol; ++i)
        row.append(columnValue(st, i));
    row.resize(FieldCount());
    return row;
}

// Only columns given a value are named, so the others take their defaults: with columns 0 and 2
// given, INSERT INTO "main"."T" ("a","c") VALUES (?1,?2). With none given it is DEFAULT VALUES.
void TDataSet::writeInsert()
{
    sqlite3 *db = Connection->handle();
    QStringList names, marks;
    QVector<QVariant> values;
    for (int i = 0; i < FieldCount(); ++i) {
        if (!assigned_[i])
            continue;
        names.append(quoteIdent(columns_[i]));
        values.append(pending_[i]);
        marks.append(QStringLiteral("?%1").arg(values.size()));
    }
    const QString sql = names.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(writeTarget())
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(writeTarget(), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // The insert and the read-back run in one transaction, committed only after both succeed.
    WriteTransaction txn(db);
    Stmt st;
    prepare(db, sql, st);
    for (int i = 0; i < values.size(); ++i)
        bindValue(st, i + 1, values[i]);
    step(db, st);
    // The rowid this connection inserted last, that is, the new row.
    const Row stored = readBack(sqlite3_last_insert_rowid(db));
    txn.commit();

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
    // The new row becomes current, and the pending state is cleared.
    current_ = insertAt_;
    insertAt_ = -1;
    pending_.clear();
    assigned_.clear();
    bof_ = eof_ = false;
}

// Only columns given a value are set; the rowid parameter follows the values, so two values give
// WHERE rowid = ?3.
void TDataSet::writeUpdate()
{
    sqlite3 *db = Connection->handle();
    const int row = visible_[current_];
    QStringList sets;
    QVector<QVariant> values;
    for (int i = 0; i < FieldCount(); ++i) {
        if (!assigned_[i])
            continue;
        values.append(pending_[i]);
        sets.append(QStringLiteral("%1 = ?%2").arg(quoteIdent(columns_[i])).arg(values.size()));
    }
    WriteTransaction txn(db);
    // The row is located inside the transaction, so no other writer can change it before the
    // update.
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
    const Row stored = readBack(rowid);
    txn.commit();
    // The store is updated only after the commit, so a refused write leaves the rows as they were
    // read.
    store_->setRow(row, stored);
}

void TDataSet::writeDelete(const Row &row)
{
    sqlite3 *db = Connection->handle();
    WriteTransaction txn(db);
    // Locating first refuses a row changed or removed since it was read.
    const qint64 rowid = locateRowid(row);
    Stmt st;
    prepare(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(writeTarget(), rowidName_), st);
    sqlite3_bind_int64(st, 1, rowid);
    step(db, st);
    txn.commit();
}

// ---------------------------------------------------------------------------------------
// Parameters

TParameter *TParameters::FindParam(const QString &name)
{
    // The first parameter with the name, letter case ignored, or null.
    for (TParameter &p : list_) {
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

TParameter *TParameters::ParamByName(const QString &name)
{
    if (TParameter *p = FindParam(name))
        return p;
    // The message names the owning data set when there is one.
    throw dataSetError(owner_ ? owner_->Name : QString(), QStringLiteral("Parameter '%1' not found").arg(name));
}

// Collects each :name outside quoted strings, bracketed names and comments, once, in order of
// first appearance. A parameter keeps its earlier value when its name survives, while names no
// longer in the text are dropped. "a = :X and b = :x" gives one parameter, X.
void TParameters::parseFrom(const QString &sql)
{
    // A name is what the engine takes as one: letters, digits, "_", "$" and any character
    // beyond ASCII.
    const auto nameChar = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x80 || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'_' || u == u'$';
    };
    QVector<TParameter> found;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // A doubled quote stays inside the string; an unclosed string runs to the end of the text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = sql.indexOf(QLatin1Char(']'), i + 1);
            i = close < 0 ? n : close + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype eol = sql.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char(':')) {
            qsizetype j = i + 1;
            while (j < n && nameChar(sql[j]))
                ++j;
            // A ':' with no name after it is skipped.
            if (j > i + 1) {
                const QString name = sql.mid(i + 1, j - i - 1);
                const bool known = std::any_of(found.begin(), found.end(), [&name](const TParameter &p) {
                    return p.Name.compare(name, Qt::CaseInsensitive) == 0;
                });
                if (!known) {
                    TParameter p;
                    p.Name = name;
                    if (const TParameter *old = FindParam(name))
                        p.Value = old->Value;
                    found.append(p);
                }
            }
            i = j;
        } else {
            ++i;
        }
    }
    list_ = found;
}

// Name and value pairs in text order, as bindNamed and Execute expect them.
QVector<QPair<QString, QVariant>> TParameters::bound() const
{
    QVector<QPair<QString, QVariant>> out;
    out.reserve(list_.size());
    for (const TParameter &p : list_)
        out.append({p.Name, p.Value});
    return out;
}

// ---------------------------------------------------------------------------------------
// TADOQuery

TADOQuery::TADOQuery(QObject *owner, const QString &name) : TDataSet(owner, name) {}

void TADOQuery::SqlLines::Clear()
{
    // Each change to the SQL goes through sqlChanged, which closes the query and rescans its
    // parameters.
    lines_.Clear();
    q_->sqlChanged();
}

void TADOQuery::SqlLines::Add(const QString &line)
{
    lines_.Add(line);
    q_->sqlChanged();
}

void TADOQuery::SqlLines::SetText(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    // Any line-break style splits lines: "a\r\nb\n" gives "a" and "b".
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // a break after the last line ends it, it starts no new one
    lines_.setItems(lines);
    q_->sqlChanged();
}

void TADOQuery::sqlChanged()
{
    // The old rows belong to the old text, so the query closes before its parameters are
    // rescanned.
    Close();
    Parameters.parseFrom(SQL.Text());
}

// Every statement in the text runs, each with the same parameter values.
void TADOQuery::ExecSQL() { connectionForUse()->Execute(SQL.Text(), Parameters.bound()); }

QString TADOQuery::selectText() const { return SQL.Text(); }

QVector<QPair<QString, QVariant>> TADOQuery::selectParams() const { return Parameters.bound(); }

// Empty unless the text is a plain select of one table, so any other query opens read-only.
QString TADOQuery::baseTable() const { return singleTableOf(SQL.Text()); }

// ---------------------------------------------------------------------------------------
// TADOTable

TADOTable::TADOTable(QObject *owner, const QString &name) : TDataSet(owner, name) {}

void TADOTable::SetTableName(const QString &name)
{
    // Setting the same name is allowed even while open.
    if (name == table_)
        return;
    if (Active())
        throw dataSetError(Name, QStringLiteral("Cannot perform this operation on an open dataset"));
    table_ = name;
}

void TADOTable::checkCanOpen() const
{
    if (table_.isEmpty())
        throw dataSetError(Name, QStringLiteral("Missing TableName property"));
}

// The name is quoted, so a table name with blanks or quotes still works.
QString TADOTable::selectText() const { return QStringLiteral("SELECT * FROM ") + quoteIdent(table_); }

// ---------------------------------------------------------------------------------------
// Variants as text

QString VarToStr(const QVariant &v)
{
    // Null gives an empty string, a bool "True" or "False", and reals go through formatDouble, so
    // 3.0 gives "3".
    if (isNull(v))
        return QString();
    const int type = v.typeId();
    if (type == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    if (isIntegerType(type))
        return isUnsignedType(type) ? QString::number(v.toULongLong()) : QString::number(v.toLongLong());
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatDouble(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

QString VarToStrStrict(const QVariant &v)
{
    // Unlike VarToStr, Null raises instead of giving an empty string.
    if (isNull(v))
        throw PlatformError(QStringLiteral("Could not convert variant of type (Null) into type (String)"));
    return VarToStr(v);
}
