// dorval-coursedb: makes a new course database for morvik ("db.mdb") or larkon ("Ado.mdb")
// from SQL scripts. Built on SQLCipher: without a key the file is a plain SQLite database.
//
// The database is made under a temporary name beside the output and moved into place only
// when complete; an existing output file is never replaced. morvik's passwords may be written
// in clear: each one is stored as the programs store it (a password hash). larkon's key comes
// from the environment, a prompt or larkon's default, never from the command line.

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1  // declares sqlite3_key
#endif
#include <sqlcipher/sqlite3.h>

#include "platform/core/Error.h"
#include "platform/core/Password.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

const char kName[] = "dorval-coursedb";
const char kKeyVariable[] = "LARKON_DB_PASSWORD";
// The key larkon opens "Ado.mdb" with when LARKON_DB_PASSWORD is not set.
const char kLarkonDefaultKey[] = "гюрпэ";

const char kHelp[] =
    "Usage: dorval-coursedb morvik|larkon OUT SCRIPT.sql...\n"
    "       dorval-coursedb --schema morvik|larkon\n"
    "       dorval-coursedb --help\n"
    "\n"
    "Makes a new course database OUT for morvik or larkon by running the SQL scripts in the\n"
    "order given (UTF-8 text, statements separated by semicolons). OUT must not exist: an\n"
    "existing file is refused, never replaced (remove it first to make it anew). If a script\n"
    "fails, nothing is left at OUT.\n"
    "\n"
    "morvik   OUT is the course folder's db.mdb, a plain SQLite database. Write passwords in\n"
    "         clear in the column Пароль of the table Пользователи: every value there that\n"
    "         is not already a password hash is stored as its hash, as morvik stores it.\n"
    "         The scripts must make the table Пользователи.\n"
    "larkon   OUT is the course folder's Ado.mdb, encrypted with a key taken from\n"
    "           1. the environment variable LARKON_DB_PASSWORD, if it is set;\n"
    "           2. otherwise, when standard input is a terminal, a key typed at a prompt\n"
    "              (not shown; typed twice; an empty answer takes larkon's default key);\n"
    "           3. otherwise larkon's default key.\n"
    "         larkon opens the file with the same variable, or its default key when the\n"
    "         variable is not set. The key is never given on the command line.\n"
    "\n"
    "Options:\n"
    "  --schema morvik|larkon  print the table layout of that program's database as SQL\n"
    "                          (a start for a course's script) and exit\n"
    "  --no-prompt             never ask for a key (larkon: the variable or the default)\n"
    "  -h, --help              print this help and exit\n"
    "\n"
    "Exit status: 0 the database was made; 1 an error (the message says which);\n"
    "2 wrong usage.\n";

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString &message)
{
    throw Failure(message.toStdString());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

// One line from the terminal on standard input, not echoed.
QByteArray readHidden(const char *prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios old{};
    const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(char(c));
    if (tty)
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
    if (c == EOF && line.empty())
        fail(QStringLiteral("no key was typed"));
    return QByteArray::fromStdString(line);
}

// larkon's key, as UTF-8 bytes, the way larkon hands it to the engine.
QByteArray larkonKey(bool mayPrompt)
{
    if (qEnvironmentVariableIsSet(kKeyVariable))
        return qEnvironmentVariable(kKeyVariable).toUtf8();
    if (mayPrompt && isatty(STDIN_FILENO)) {
        const QByteArray first = readHidden("Key for the larkon database (Enter: larkon's default key): ");
        const QByteArray second = readHidden("Type the key again: ");
        if (first != second)
            fail(QStringLiteral("the two keys differ; nothing was made"));
        if (!first.isEmpty())
            return QString::fromLocal8Bit(first).toUtf8();
    }
    return QByteArray(kLarkonDefaultKey);
}

class Database {
public:
    Database(const QString &path, const QByteArray &key)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot open %1: %2").arg(path, error()));
        if (!key.isEmpty() && sqlite3_key(db_, key.constData(), int(key.size())) != SQLITE_OK)
            fail(QStringLiteral("cannot set the key: %1").arg(error()));
        // A file being made is thrown away on any failure: no journal or sync is needed
        // until it is complete.
        exec("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;");
    }
    ~Database() { sqlite3_close(db_); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void exec(const QByteArray &sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString message = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
            sqlite3_free(err);
            fail(message);
        }
    }

    bool hasTable(const QString &name)
    {
        sqlite3_stmt *st = prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE");
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        return found;
    }

    // Stores every password of Пользователи that is not yet a hash as its hash.
    int hashPasswords()
    {
        QList<QPair<sqlite3_int64, QString>> clear;
        sqlite3_stmt *st = prepare("SELECT rowid, Пароль FROM Пользователи WHERE Пароль IS NOT NULL");
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
            const QString value = QString::fromUtf8(text, sqlite3_column_bytes(st, 1));
            if (!IsPasswordHash(value))
                clear.append({sqlite3_column_int64(st, 0), value});
        }
        const int rc = sqlite3_finalize(st);
        if (rc != SQLITE_OK)
            fail(error());
        exec("BEGIN");
        st = prepare("UPDATE Пользователи SET Пароль=? WHERE rowid=?");
        for (const auto &[rowid, password] : clear) {
            const QByteArray hash = HashPassword(password).toUtf8();
            sqlite3_bind_text(st, 1, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(st, 2, rowid);
            if (sqlite3_step(st) != SQLITE_DONE) {
                const QString message = error();
                sqlite3_finalize(st);
                fail(message);
            }
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec("COMMIT");
        return int(clear.size());
    }

private:
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            fail(error());
        return st;
    }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

    sqlite3 *db_ = nullptr;
};

// The temporary file beside the output: removed unless it was moved into place.
class PartFile {
public:
    explicit PartFile(const QString &out) : path_(out + QStringLiteral(".part-") + QString::number(qint64(::getpid())))
    {
        QFile f(path_);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            fail(QStringLiteral("cannot create %1: %2").arg(path_, f.errorString()));
        created_ = true;
    }
    ~PartFile()
    {
        if (created_)
            QFile::remove(path_);
    }
    const QString &path() const { return path_; }

    void moveTo(const QString &out)
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        // The move fails if the output appeared meanwhile: an existing file is never replaced.
        QFile part(path_);
        if (!part.rename(out))
            fail(QStringLiteral("cannot create %1: %2").arg(out, part.errorString()));
        created_ = false;
    }

private:
    QString path_;
    bool created_ = false;
};

int make(const QString &program, const QString &out, const QStringList &scripts, bool mayPrompt)
{
    if (QFileInfo::exists(out) || QFileInfo(out).isSymLink())
        fail(QStringLiteral("%1 exists; remove it first to make the database anew").arg(out));
    QByteArray sql;
    for (const QString &script : scripts)
        sql += readFile(script) + '\n';

    const bool larkon = program == QLatin1String("larkon");
    const QByteArray key = larkon ? larkonKey(mayPrompt) : QByteArray();

    PartFile part(out);
    int hashed = 0;
    {
        Database db(part.path(), key);
        db.exec(sql);
        if (!larkon) {
            if (!db.hasTable(QStringLiteral("Пользователи")))
                fail(
                    QStringLiteral("the scripts make no table Пользователи, which morvik needs "
                                   "(see dorval-coursedb --schema morvik)"));
            hashed = db.hashPasswords();
        }
    }
    part.moveTo(out);
    if (larkon)
        std::printf("%s: made %s for larkon, encrypted\n", kName, QFile::encodeName(out).constData());
    else
        std::printf("%s: made %s for morvik, %d password(s) stored as hashes\n", kName,
                    QFile::encodeName(out).constData(), hashed);
    return 0;
}

int printSchema(const QString &program)
{
    const QByteArray schema = readFile(QStringLiteral(":/schema/%1-schema.sql").arg(program));
    std::fwrite(schema.constData(), 1, size_t(schema.size()), stdout);
    return 0;
}

int usage(const char *message)
{
    std::fprintf(stderr, "%s: %s\nTry 'dorval-coursedb --help'.\n", kName, message);
    return 2;
}

bool isProgram(const QString &name)
{
    return name == QLatin1String("morvik") || name == QLatin1String("larkon");
}

}  // namespace

int main(int argc, char **argv)
{
    QStringList args;
    bool mayPrompt = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg == QLatin1String("--no-prompt"))
            mayPrompt = false;
        else
            args << arg;
    }
    try {
        if (!args.isEmpty() && args.first() == QLatin1String("--schema")) {
            if (args.size() != 2 || !isProgram(args.at(1)))
                return usage("--schema takes morvik or larkon");
            return printSchema(args.at(1));
        }
        for (const QString &arg : args)
            if (arg.startsWith(QLatin1Char('-')))
                return usage(qPrintable(QStringLiteral("unknown option %1").arg(arg)));
        if (args.isEmpty())
            return usage("no program given");
        if (!isProgram(args.first()))
            return usage("the first argument is morvik or larkon");
        if (args.size() < 3)
            return usage("give the output file and at least one SQL script");
        return make(args.first(), args.at(1), args.mid(2), mayPrompt);
    } catch (const Failure &e) {
        std::fprintf(stderr, "%s: %s\n", kName, e.what());
    } catch (const PlatformError &e) {
        std::fprintf(stderr, "%s: %s\n", kName, qPrintable(e.message()));
    }
    return 1;
}
