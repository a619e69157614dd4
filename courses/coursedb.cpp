// dorval-coursedb: makes a new course database for morvik ("db.mdb") or larkon ("Ado.mdb")
// from SQL scripts. Built on SQLCipher: without a key the file is a plain SQLite database.
//
// The database is written under a temporary name beside the output and moved into place only
// when complete; an existing output file is never replaced, and an interrupted run (SIGINT,
// SIGTERM, SIGHUP) removes its temporary file. morvik's passwords may be written in clear:
// morvik's database is made in memory, each password is stored as the programs store it (a
// password hash), and only then is the file written, so no file ever holds a clear password.
// larkon's key comes from the environment, a prompt or larkon's default, never from the
// command line.

#include "courses/CourseDatabase.h"

#include "platform/core/Error.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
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
    "order given (UTF-8 text, a byte-order mark allowed; statements separated by semicolons).\n"
    "OUT must not exist: an existing file is refused, never replaced (remove it first to make\n"
    "it anew). If a script fails, nothing is left at OUT and the message names the script and\n"
    "the line of the statement. A database that the program will not fully work with (a table\n"
    "it opens is missing, for one) is made with a warning.\n"
    "\n"
    "morvik   OUT is the course folder's db.mdb, a plain SQLite database. Write passwords in\n"
    "         clear in the column Пароль of the table Пользователи: every value there that\n"
    "         is not already a password hash is stored as its hash, as morvik stores it; no\n"
    "         file holds them in clear. The scripts must make the table Пользователи.\n"
    "larkon   OUT is the course folder's Ado.mdb, encrypted (SQLCipher 3 format) with a key\n"
    "         taken from\n"
    "           1. the environment variable LARKON_DB_PASSWORD, if it is set (set but empty:\n"
    "              the file is not encrypted);\n"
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

// ---- what a signal undoes -----------------------------------------------------------------
//
// SIGINT, SIGTERM and SIGHUP end the command as they would without a handler, but first give
// the terminal its echo back (when the key prompt turned it off) and remove the unfinished
// database file. The handler only reads what was set up before it was armed.

termios savedTerminal{};
volatile sig_atomic_t terminalQuiet = 0;

// The temporary file and the files the engine may keep beside it.
std::string partFiles[4];
volatile sig_atomic_t partExists = 0;

extern "C" void onEndingSignal(int sig)
{
    if (terminalQuiet)
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    if (partExists) {
        for (const std::string &file : partFiles)
            ::unlink(file.c_str());
    }
    // The handler was reset to the default action on entry: the signal ends the process as
    // soon as the handler returns.
    ::raise(sig);
}

void handleEndingSignals()
{
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, sig);
    action.sa_flags = SA_RESETHAND;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal that the command was started to ignore (nohup) stays ignored.
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        sigaction(sig, &action, nullptr);
    }
}

// ---- the key ------------------------------------------------------------------------------

// One line from the terminal on standard input, not echoed.
QByteArray readHidden(const char *prompt)
{
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    termios old{};
    const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        savedTerminal = old;
        terminalQuiet = 1;
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        line.push_back(char(c));
    if (tty) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        terminalQuiet = 0;
    }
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

// ---- the output file ----------------------------------------------------------------------

// The temporary file beside the output: removed unless it was moved into place.
class PartFile {
public:
    explicit PartFile(const QString &out) : path_(out + QStringLiteral(".part-") + QString::number(qint64(::getpid())))
    {
        QFile f(path_);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            fail(QStringLiteral("cannot create %1: %2").arg(path_, f.errorString()));
        const std::string file = QFile::encodeName(path_).toStdString();
        partFiles[0] = file;
        partFiles[1] = file + "-journal";
        partFiles[2] = file + "-wal";
        partFiles[3] = file + "-shm";
        partExists = 1;
    }
    ~PartFile()
    {
        if (!partExists)
            return;
        partExists = 0;
        for (const std::string &file : partFiles)
            ::unlink(file.c_str());
    }
    PartFile(const PartFile &) = delete;
    PartFile &operator=(const PartFile &) = delete;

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
        partExists = 0;
    }

private:
    QString path_;
};

// ---- making a database --------------------------------------------------------------------

void warn(const QString &text)
{
    std::fprintf(stderr, "%s: warning: %s\n", kName, qPrintable(text));
}

// What keeps morvik from working fully with a database that it can open.
QStringList morvikWarnings(CourseDatabase &db)
{
    QStringList warnings;
    QStringList missing;
    for (const char *table : {"БДТест", "Тесты", "Лекции", "Лабы", "Видео"}) {
        if (!db.hasTable(QString::fromUtf8(table)))
            missing << QString::fromUtf8(table);
    }
    if (!missing.isEmpty())
        warnings << QStringLiteral(
                        "the scripts make no table %1, which morvik opens at start: morvik will not "
                        "start (see dorval-coursedb --schema morvik)")
                        .arg(missing.join(QLatin1String(", ")));
    if (!db.hasRow("SELECT 1 FROM Пользователи WHERE Логин = 'Vardo' COLLATE BINARY"))
        warnings << QStringLiteral(
            "Пользователи holds no account Vardo: no one can maintain the course from morvik (its accounts, "
            "materials and tests)");
    return warnings;
}

QStringList larkonWarnings(CourseDatabase &db)
{
    if (db.hasTable(QStringLiteral("Oc")))
        return {};
    return {
        QStringLiteral("the scripts make no table Oc: larkon cannot grade a test that is handed in "
                       "(see dorval-coursedb --schema larkon)")};
}

int make(const QString &program, const QString &out, const QStringList &scriptFiles, bool mayPrompt)
{
    if (QFileInfo::exists(out) || QFileInfo(out).isSymLink())
        fail(QStringLiteral("%1 exists; remove it first to make the database anew").arg(out));
    QList<CourseScript> scripts;
    for (const QString &file : scriptFiles)
        scripts << ReadCourseScript(file);

    const QByteArray outName = QFile::encodeName(out);
    QStringList warnings;
    if (program == QLatin1String("morvik")) {
        CourseDatabase db = CourseDatabase::inMemory();
        for (const CourseScript &script : scripts)
            db.run(script);
        if (!db.hasTable(QStringLiteral("Пользователи")))
            fail(
                QStringLiteral("the scripts make no table Пользователи, which morvik needs "
                               "(see dorval-coursedb --schema morvik)"));
        warnings = morvikWarnings(db);
        const int hashed = db.hashPasswords();
        PartFile part(out);
        db.saveTo(part.path());
        part.moveTo(out);
        std::printf("%s: made %s for morvik, %d password(s) stored as hashes\n", kName, outName.constData(), hashed);
    } else {
        const QByteArray key = larkonKey(mayPrompt);
        PartFile part(out);
        {
            CourseDatabase db(part.path(), key);
            for (const CourseScript &script : scripts)
                db.run(script);
            warnings = larkonWarnings(db);
        }
        part.moveTo(out);
        std::printf("%s: made %s for larkon, %s\n", kName, outName.constData(),
                    key.isEmpty() ? "not encrypted: the key is empty" : "encrypted");
    }
    std::fflush(stdout);
    for (const QString &warning : warnings)
        warn(warning);
    return 0;
}

int printSchema(const QString &program)
{
    QFile f(QStringLiteral(":/schema/%1-schema.sql").arg(program));
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read the %1 layout: %2").arg(program, f.errorString()));
    const QByteArray schema = f.readAll();
    std::fwrite(schema.constData(), 1, size_t(schema.size()), stdout);
    return 0;
}

int usage(const QString &message)
{
    std::fprintf(stderr, "%s: %s\nTry 'dorval-coursedb --help'.\n", kName, qPrintable(message));
    return 2;
}

bool isProgram(const QString &name)
{
    return name == QLatin1String("morvik") || name == QLatin1String("larkon");
}

// An option as it may be named in a message: without a value given with it ("--key=..."
// or "-k...").
QString optionName(const QString &arg)
{
    return arg.startsWith(QLatin1String("--")) ? arg.section(QLatin1Char('='), 0, 0) : arg.left(2);
}

}  // namespace

int main(int argc, char **argv)
{
    handleEndingSignals();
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
                return usage(QStringLiteral("--schema takes morvik or larkon"));
            return printSchema(args.at(1));
        }
        for (const QString &arg : args)
            if (arg.startsWith(QLatin1Char('-')))
                return usage(QStringLiteral("unknown option %1").arg(optionName(arg)));
        if (args.isEmpty())
            return usage(QStringLiteral("no program given"));
        if (!isProgram(args.first()))
            return usage(QStringLiteral("the first argument is morvik or larkon"));
        if (args.size() < 3)
            return usage(QStringLiteral("give the output file and at least one SQL script"));
        return make(args.first(), args.at(1), args.mid(2), mayPrompt);
    } catch (const CourseDbFailure &e) {
        std::fprintf(stderr, "%s: %s\n", kName, e.what());
    } catch (const PlatformError &e) {
        std::fprintf(stderr, "%s: %s\n", kName, qPrintable(e.message()));
    }
    return 1;
}
