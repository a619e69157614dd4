#include "courses/CourseDatabase.h"

#include "platform/core/Password.h"
#include "platform/db/CipherKey.h"
#include "platform/db/TableKey.h"

#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QList>
#include <QPair>
#include <QStringDecoder>

namespace {

// The number of the first line of `text` that is not UTF-8, or 0 when all of them are. No byte
// of a character's UTF-8 form is a line break, so each line can be checked alone.
int firstLineNotUtf8(const QByteArray &text)
{
    int line = 1;
    for (qsizetype start = 0; start <= text.size(); ++line) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(QByteArrayView(text).sliced(start, end - start));
        Q_UNUSED(decoded);  // decoding is what finds an error
        if (decoder.hasError())
            return line;
        start = end + 1;
    }
    return 0;
}

// Where the statement that begins at or after `from` starts: blanks and comments skipped.
qsizetype statementStart(const QByteArray &sql, qsizetype from)
{
    const qsizetype n = sql.size();
    qsizetype i = from;
    while (i < n) {
        const char c = sql[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            i = end < 0 ? n : end;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const qsizetype end = sql.indexOf("*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// Line numbers of offsets in a text, the offsets asked for in increasing order.
class LineCounter {
public:
    explicit LineCounter(const QByteArray &text) : text_(text) {}
    int lineAt(qsizetype offset)
    {
        for (; counted_ < offset && counted_ < text_.size(); ++counted_) {
            if (text_[counted_] == '\n')
                ++line_;
        }
        return line_;
    }

private:
    const QByteArray &text_;
    qsizetype counted_ = 0;
    int line_ = 1;
};

// A prepared statement, finalized when it goes.
struct Statement {
    ~Statement() { sqlite3_finalize(p); }
    sqlite3_stmt *p = nullptr;
};

}  // namespace

void fail(const QString &message)
{
    throw CourseDbFailure(message.toStdString());
}

CourseScript ReadCourseScript(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(file, f.errorString()));
    QByteArray sql = f.readAll();
    // Editors on Windows start a UTF-8 file with a byte-order mark, which is no SQL.
    if (sql.startsWith("\xEF\xBB\xBF"))
        sql.remove(0, 3);
    if (const int line = firstLineNotUtf8(sql))
        fail(QStringLiteral("%1, line %2: not UTF-8 text; save the script as UTF-8").arg(file).arg(line));
    return {file, sql};
}

CourseDatabase CourseDatabase::inMemory()
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    CourseDatabase made(db);
    if (rc != SQLITE_OK)
        fail(QStringLiteral("cannot make a database in memory: %1").arg(made.error()));
    made.exec("PRAGMA secure_delete = ON; PRAGMA temp_store = MEMORY;");
    return made;
}

// Delegating first, so that the handle is closed when opening or keying fails.
CourseDatabase::CourseDatabase(const QString &path, const QByteArray &key) : CourseDatabase(nullptr)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot open %1: %2").arg(path, error()));
    if (KeyConnection(db_, key) != SQLITE_OK)
        fail(QStringLiteral("cannot set the key: %1").arg(error()));
    exec("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF;");
}

CourseDatabase::CourseDatabase(CourseDatabase &&other) noexcept : db_(other.db_)
{
    other.db_ = nullptr;
}

CourseDatabase::~CourseDatabase()
{
    sqlite3_close(db_);
}

void CourseDatabase::run(const CourseScript &script)
{
    const QByteArray &sql = script.sql;
    const char *const begin = sql.constData();
    const char *const end = begin + sql.size();
    LineCounter lines(sql);
    for (const char *tail = begin; tail < end;) {
        const qsizetype start = statementStart(sql, tail - begin);
        Statement st;
        const char *next = nullptr;
        int rc = sqlite3_prepare_v2(db_, tail, int(end - tail), &st.p, &next);
        if (rc == SQLITE_OK && !st.p)
            break;  // only blanks or comments remain
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(st.p)) == SQLITE_ROW) {
            }
        }
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            fail(QStringLiteral("%1, line %2: %3").arg(script.file).arg(lines.lineAt(start)).arg(error()));
        tail = next;
    }
}

bool CourseDatabase::hasTable(const QString &name)
{
    Statement st;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", -1,
                           &st.p, nullptr) != SQLITE_OK)
        fail(error());
    const QByteArray utf8 = name.toUtf8();
    sqlite3_bind_text(st.p, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return sqlite3_step(st.p) == SQLITE_ROW;
}

bool CourseDatabase::hasRow(const char *sql)
{
    Statement st;
    return sqlite3_prepare_v2(db_, sql, -1, &st.p, nullptr) == SQLITE_OK && st.p && sqlite3_step(st.p) == SQLITE_ROW;
}

int CourseDatabase::hashPasswords()
{
    // Whatever a script set: a replaced clear password leaves no trace in the freed space.
    exec("PRAGMA secure_delete = ON");
    // Rows are found again by the table's own key: its row id, or the primary key of a table
    // made without row id.
    const TTableKey key = dbengine::tableKey(db_, QString(), QStringLiteral("Пользователи"));
    if (key.kind == TTableKey::None)
        fail(QStringLiteral("the table Пользователи has no key to tell its rows apart"));
    const QStringList columns = key.sqlColumns();
    QStringList match;
    for (const QString &c : columns)
        match << c + QStringLiteral(" IS ?");
    const QByteArray select = QStringLiteral("SELECT Пароль, %1 FROM Пользователи WHERE Пароль IS NOT NULL")
                                  .arg(columns.join(u", "))
                                  .toUtf8();
    const QByteArray update =
        QStringLiteral("UPDATE Пользователи SET Пароль = ? WHERE %1").arg(match.join(u" AND ")).toUtf8();

    // The clear passwords and the key of each row, the key's values owned until the end.
    struct ClearRow {
        QString password;
        QList<sqlite3_value *> key;
    };
    struct ClearRows : QList<ClearRow> {
        ~ClearRows()
        {
            for (const ClearRow &row : *this)
                for (sqlite3_value *v : row.key)
                    sqlite3_value_free(v);
        }
    } clear;
    {
        Statement st;
        if (sqlite3_prepare_v2(db_, select.constData(), int(select.size()), &st.p, nullptr) != SQLITE_OK)
            fail(error());
        int rc;
        while ((rc = sqlite3_step(st.p)) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st.p, 0));
            const QString value = QString::fromUtf8(text, sqlite3_column_bytes(st.p, 0));
            if (IsPasswordHash(value))
                continue;
            ClearRow &row = clear.emplace_back(ClearRow{value, {}});
            for (int i = 0; i < columns.size(); ++i)
                row.key << sqlite3_value_dup(sqlite3_column_value(st.p, i + 1));
        }
        if (rc != SQLITE_DONE)
            fail(error());
    }
    exec("BEGIN");
    Statement st;
    if (sqlite3_prepare_v2(db_, update.constData(), int(update.size()), &st.p, nullptr) != SQLITE_OK)
        fail(error());
    for (const ClearRow &row : clear) {
        const QByteArray hash = HashPassword(row.password).toUtf8();
        sqlite3_bind_text(st.p, 1, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
        for (int i = 0; i < row.key.size(); ++i)
            sqlite3_bind_value(st.p, i + 2, row.key[i]);
        if (sqlite3_step(st.p) != SQLITE_DONE)
            fail(error());
        sqlite3_reset(st.p);
    }
    exec("COMMIT");
    return int(clear.size());
}

void CourseDatabase::saveTo(const QString &path)
{
    sqlite3 *file = nullptr;
    const auto failed = [&](const QString &what) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(file));
        sqlite3_close(file);
        fail(QStringLiteral("cannot write %1: %2").arg(what, message));
    };
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &file, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        failed(path);
    // The file is thrown away unless complete: no journal is needed.
    if (sqlite3_exec(file, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        failed(path);
    sqlite3_backup *copy = sqlite3_backup_init(file, "main", db_, "main");
    if (!copy)
        failed(path);
    sqlite3_backup_step(copy, -1);
    if (sqlite3_backup_finish(copy) != SQLITE_OK)
        failed(path);
    if (sqlite3_close(file) != SQLITE_OK)
        failed(path);
}

void CourseDatabase::exec(const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
        sqlite3_free(err);
        fail(message);
    }
}

QString CourseDatabase::error() const
{
    return QString::fromUtf8(sqlite3_errmsg(db_));
}
