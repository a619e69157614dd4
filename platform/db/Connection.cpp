#include "platform/db/Connection.h"

#include "platform/db/CipherKey.h"
#include "platform/db/DbEngine.h"

#include "platform/core/Paths.h"

#include <QDir>
#include <QFileInfo>

using namespace dbengine;

namespace {

// How long a second program waits for a file that another one is writing.
constexpr int kBusyTimeoutMs = 5000;

// "key=value;key=value", values optionally in double or single quotes (a quote doubled inside).
QVector<QPair<QString, QString>> connectionPairs(const QString &cs)
{
    QVector<QPair<QString, QString>> pairs;
    const qsizetype n = cs.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype eq = cs.indexOf(QLatin1Char('='), pos);
        const qsizetype semi = cs.indexOf(QLatin1Char(';'), pos);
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
            const qsizetype next = cs.indexOf(QLatin1Char(';'), pos);
            pos = next < 0 ? n : next + 1;
        } else {
            const qsizetype next = cs.indexOf(QLatin1Char(';'), pos);
            value = cs.mid(pos, (next < 0 ? n : next) - pos).trimmed();
            pos = next < 0 ? n : next + 1;
        }
        pairs.append({key, value});
    }
    return pairs;
}

QString connectionValue(const QString &cs, const QString &key)
{
    for (const auto &p : connectionPairs(cs)) {
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return p.second;
    }
    return QString();
}

PlatformError cannotOpen()
{
    return PlatformError(QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)));
}

// The engine's message about a connection that failed to open; the connection is closed.
PlatformError closedWithError(sqlite3 *db)
{
    const PlatformError error = db ? engineError(db) : cannotOpen();
    sqlite3_close(db);
    return error;
}

}  // namespace

QString ConnectionStringValue(const QString &value)
{
    const bool quoted = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')) ||
                        value.contains(QLatin1Char('\'')) ||
                        (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quoted)
        return value;
    QString inner = value;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

TADOConnection::TADOConnection(QObject *owner, const QString &name) : QObject(owner), Name(name)
{
    setObjectName(name);
}

TADOConnection::~TADOConnection()
{
    Close();
}

QString TADOConnection::dataSource() const
{
    QString file = ConnectionString.contains(QLatin1Char('='))
                       ? connectionValue(ConnectionString, QStringLiteral("Data Source"))
                       : ConnectionString.trimmed();
    if (file.isEmpty())
        return file;
    // Course folders come from a system whose file names ignore letter case.
    const QString spelled = ResolvePath(QDir::cleanPath(QDir::current().absoluteFilePath(file)));
    if (!file.contains(QLatin1Char('\\')) || QFileInfo::exists(spelled))
        return spelled;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ResolvePath(QDir::cleanPath(QDir::current().absoluteFilePath(file)));
}

QString TADOConnection::password() const
{
    return connectionValue(ConnectionString, QStringLiteral("Jet OLEDB:Database Password"));
}

void TADOConnection::Open()
{
    if (db_)
        return;
    const QString file = dataSource();
    // An empty name would make the engine open a private temporary database.
    if (file.isEmpty())
        throw cannotOpen();
    const bool readOnly = ReadOnly || Mode == TConnectMode::cmRead;
    // Never SQLITE_OPEN_CREATE: the file must exist.
    // One thread uses a connection: the engine need not lock it on every call.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    sqlite3 *db = nullptr;
    const QByteArray path = file.toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, flags, nullptr) != SQLITE_OK)
        throw closedWithError(db);
#ifdef PLATFORM_SQLCIPHER
    if (KeyConnection(db, password().toUtf8()) != SQLITE_OK)
        throw closedWithError(db);
#endif
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // A file that is not a database, or a wrong key, shows only when the schema is read.
    {
        Stmt st;
        const int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st.p, nullptr);
        if (rc != SQLITE_OK || sqlite3_step(st) != SQLITE_ROW) {
            const PlatformError error = engineError(db);  // before the statement goes
            sqlite3_finalize(st.p);
            st.p = nullptr;
            sqlite3_close(db);
            throw error;
        }
    }
    // The connection keeps the engine's own page cache (about 2 MB): a data set holds the rows
    // it read in its snapshot, and a larger cache would hold a table read whole a second time.
    db_ = db;
    readOnlyOpen_ = readOnly || sqlite3_db_readonly(db, "main") == 1;
}

void TADOConnection::Close()
{
    if (!db_)
        return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    readOnlyOpen_ = false;
}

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
        tail = next;
        bindNamed(st, params);
        step(db_, st);
        changes += sqlite3_changes(db_);
    }
    return changes;
}
