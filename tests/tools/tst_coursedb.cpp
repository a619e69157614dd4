// The course-database command making morvik's "db.mdb": run as a teacher runs it, on SQL
// written by the test, and the result opened by the data layer morvik links. What holds for
// both programs (scripts, warnings, interruptions, usage) is tried here for larkon too.
#include "platform/db/Db.h"
#include "platform/core/Password.h"
#include "tests/common/EndsBySignal.h"
#include "tests/common/TempDir.h"

#include <sodium.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

// A default Run, with status -1 and empty texts, is what coursedb gives when the command does not
// end normally, so a check of status against 0, 1 or 2 fails then.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The command's environment: larkon's key variable not set, standard input not a terminal,
// and the ending signals at their default action whatever the test runner set.
void setUp(QProcess &p)
{
    // The runner's environment is copied and only the key variable is removed, so a key set in the
    // shell that runs the tests cannot change what larkon's database gets.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LARKON_DB_PASSWORD"));
    p.setProcessEnvironment(env);
    // With the null device as standard input, the command does not see a terminal, so no key
    // prompt can hold a run up.
    p.setStandardInputFile(QProcess::nullDevice());
    // The modifier runs in the child between fork and exec; ignored signals stay ignored across
    // exec, so without this reset a runner that ignores SIGINT, SIGTERM or SIGHUP would keep
    // interruptedRunLeavesNothing from ending the command.
    p.setChildProcessModifier([] {
        for (const int sig : {SIGINT, SIGTERM, SIGHUP})
            ::signal(sig, SIG_DFL);
    });
}

// Runs the built command with args and waits up to a minute; a timeout, a crash or a death by
// signal gives the default Run, and otherwise it gives the exit code with standard output and
// standard error decoded as UTF-8.
Run coursedb(const QStringList &args)
{
    QProcess p;
    setUp(p);
    p.start(QStringLiteral(DORVAL_COURSEDB), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// QVERIFY here returns only from this helper, so a failed open records a failure but the calling
// test goes on and fails on its own checks.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A missing or unreadable file gives an empty array, so a comparison against it fails instead of
// stopping the test.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The processor time that a running process has used so far, in clock ticks (-1: unknown).
qint64 processorTicks(qint64 pid)
{
    // Linux's per-process stat file; once the process has ended and been reaped there is none, and
    // -1 comes back.
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The fields after the command's name in parentheses, from the third on: user and system
    // time are the 14th and 15th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // The name is skipped from its last ')', so a name with spaces or parentheses cannot shift the
    // fields; index 0 is then field 3, so indexes 11 and 12 hold fields 14 and 15, and fewer than
    // 13 fields gives -1.
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// For example "morvik" reads courses/sql/morvik-schema.sql from the source tree; a missing file
// gives an empty text.
QString schema(const char *program)
{
    return QString::fromUtf8(readFile(QStringLiteral(DORVAL_SOURCE_DIR "/courses/sql/%1-schema.sql").arg(program)));
}

// A hash string made at the lowest cost: the command must keep it as it is.
QString cheapHash(const char *password)
{
    // crypto_pwhash_STRBYTES is the size crypto_pwhash_str needs for its NUL-terminated text; a
    // failed init or hash gives a null QString.
    char out[crypto_pwhash_STRBYTES];
    // The minimal limits make the hash quick to compute and differ from the interactive cost the
    // command uses, so a command that hashed it again would be caught when the row is compared.
    if (sodium_init() < 0 || crypto_pwhash_str(out, password, std::strlen(password), crypto_pwhash_OPSLIMIT_MIN,
                                               crypto_pwhash_MEMLIMIT_MIN) != 0)
        return QString();
    return QString::fromLatin1(out);
}

// The rows of a select through morvik's data layer, opened as morvik opens "db.mdb"; each
// row's columns joined by "|", a missing value as "<null>".
QStringList morvikRows(const QString &sql)
{
    // The relative data source names db.mdb of the current directory, so the test's output must be
    // there when this is called.
    TADOConnection c(nullptr, QStringLiteral("ADOConnection1"));
    c.ConnectionString =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db.mdb;Persist Security Info=False");
    c.Open();
    TADOQuery q(nullptr, QStringLiteral("ADOQuery1"));
    q.Connection = &c;
    q.SQL.Add(sql);
    q.Open();
    QStringList rows;
    // Each column goes through AsString unless it is null, so an empty text (nothing between the
    // bars) and a missing value ("<null>") stay apart.
    for (; !q.Eof(); q.Next()) {
        QStringList cols;
        for (int i = 0; i < q.FieldCount(); ++i) {
            const TField f = q.Fields(i);
            cols << (f.IsNull() ? QStringLiteral("<null>") : f.AsString());
        }
        rows << cols.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

// Each slot runs the built command as a child process in a fresh temporary directory and checks
// its exit status, its two output channels and the files it leaves.
class CourseDbTest : public QObject {
    Q_OBJECT

private slots:
    // The teacher's route: the printed layout, then the course's rows with passwords in clear.
    void makesADatabaseMorvikOpens()
    {
        TempCourseDir dir;
        // The printed layout must match the checked-in layout file byte for byte; it is then
        // written out and given back as the first script, as a teacher would.
        const Run schema = coursedb({QStringLiteral("--schema"), QStringLiteral("morvik")});
        QCOMPARE(schema.status, 0);
        QCOMPARE(schema.out.toUtf8(), readFile(QStringLiteral(DORVAL_SOURCE_DIR "/courses/sql/morvik-schema.sql")));
        writeFile(dir.file(QStringLiteral("schema.sql")), schema.out.toUtf8());

        // A ready hash in the password column checks that the command keeps it; of the four
        // accounts only 'секрет 1' and '' are clear, hence "2 password(s)" below, while the hash
        // and the NULL are left out.
        const QString kept = cheapHash("kept1");
        writeFile(dir.file(QStringLiteral("course.sql")),
                  QStringLiteral("INSERT INTO Пользователи VALUES ('Vardo', 'секрет 1', 'Преподаватель'),"
                                 " ('hashed', '%1', 'ИС-21'), ('none', NULL, 'ИС-21'), ('empty', '', 'ИС-22');"
                                 "INSERT INTO БДТест VALUES ('Вопрос', 'а', 'б', 'в', 'г', 'д', '3');"
                                 "INSERT INTO Тесты VALUES ('hashed', 17);")
                      .arg(kept)
                      .toUtf8());

        // The scripts run in the order given: the layout, then the rows.
        const Run made = coursedb({QStringLiteral("morvik"), dir.file(QStringLiteral("db.mdb")),
                                   dir.file(QStringLiteral("schema.sql")), dir.file(QStringLiteral("course.sql"))});
        QCOMPARE(made.status, 0);
        QVERIFY2(made.out.contains(QLatin1String("2 password(s)")), qPrintable(made.out));

        const QStringList users =
            morvikRows(QStringLiteral("select Логин, Пароль, Группа from Пользователи order by rowid"));
        // Ordering by rowid returns the rows as inserted, so index 0 is Vardo and index 3 is the
        // empty password.
        QCOMPARE(users.size(), 4);
        const QStringList vardo = users[0].split(QLatin1Char('|'));
        QCOMPARE(vardo[0], QStringLiteral("Vardo"));
        QVERIFY(IsPasswordHash(vardo[1]));
        QVERIFY(PasswordMatches(QStringLiteral("секрет 1"), vardo[1]));
        // Stored at the programs' full cost, whatever a test executable may lower for itself.
        QCOMPARE(crypto_pwhash_str_needs_rehash(vardo[1].toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
                 0);
        // A prefix of the password must not match its hash.
        QVERIFY(!PasswordMatches(QStringLiteral("секрет"), vardo[1]));
        QCOMPARE(users[1], QStringLiteral("hashed|%1|ИС-21").arg(kept));
        QCOMPARE(users[2], QStringLiteral("none|<null>|ИС-21"));
        // section(…, 1, 1) takes the second column; an empty password is hashed like any other
        // rather than kept empty.
        const QString empty = users[3].section(QLatin1Char('|'), 1, 1);
        QVERIFY(IsPasswordHash(empty));
        QVERIFY(PasswordMatches(QString(), empty));

        QCOMPARE(morvikRows(QStringLiteral("select Вопрос, ОтветПр from БДТест")), QStringList{"Вопрос|3"});
        QCOMPARE(morvikRows(QStringLiteral("select Пользователь, Верно from Тесты")), QStringList{"hashed|17"});
        // schema.sql, course.sql and db.mdb make three; QDir::Hidden also counts dot-files, so a
        // leftover journal or temporary output would raise the count.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no temporary file left
    }

    // The clear passwords are gone from every byte of the file, whatever the engine or the
    // script leaves in freed space by default; a long one fills pages of its own.
    void noClearPasswordInTheFile()
    {
        TempCourseDir dir;
        // Each repetition is 28 bytes in UTF-8 (13 Cyrillic letters of two bytes, two spaces), so
        // 400 give 11,200 bytes, more than a default 4096-byte page, and the value spills onto
        // overflow pages.
        const QByteArray longPassword = QByteArray("длинный пароль ").repeated(400);
        // The script switches secure_delete off itself, so freed pages keep their old bytes unless
        // the command clears them.
        writeFile(dir.file(QStringLiteral("course.sql")),
                  schema("morvik").toUtf8() +
                      "PRAGMA secure_delete = OFF;"
                      "INSERT INTO Пользователи VALUES ('Vardo', 'секрет 1', ''), ('ivanov', '" +
                      longPassword + "', '');");
        const Run made = coursedb(
            {QStringLiteral("morvik"), dir.file(QStringLiteral("db.mdb")), dir.file(QStringLiteral("course.sql"))});
        QVERIFY2(made.status == 0, qPrintable(made.err));
        QVERIFY2(made.out.contains(QLatin1String("2 password(s)")), qPrintable(made.out));
        // The whole file is searched, freed pages included; the shorter "длинный пароль" finds any
        // page that still holds one repetition of the long password.
        const QByteArray file = readFile(dir.file(QStringLiteral("db.mdb")));
        QVERIFY(!file.contains("секрет 1"));
        QVERIFY(!file.contains("длинный пароль"));
        QCOMPARE(morvikRows(QStringLiteral("select Логин from Пользователи")), QStringList({"Vardo", "ivanov"}));
    }

    // The accounts table in the shapes a teacher's script may give it: every clear password is
    // hashed in its own row, whatever tells the rows apart.
    void passwordsHashedInEveryTableShape_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("row id") << "CREATE TABLE Пользователи (Логин TEXT, Пароль TEXT, Группа TEXT);";
        QTest::newRow("a column named rowid")
            << "CREATE TABLE Пользователи (rowid TEXT, Логин TEXT, Пароль TEXT, Группа TEXT);";
        QTest::newRow("without row id, keyed on the login")
            << "CREATE TABLE Пользователи (Логин TEXT PRIMARY KEY, Пароль TEXT, Группа TEXT) WITHOUT ROWID;";
        QTest::newRow("without row id, keyed on the password")
            << "CREATE TABLE Пользователи (Логин TEXT, Пароль TEXT PRIMARY KEY, Группа TEXT) WITHOUT ROWID;";
        QTest::newRow("without row id, two columns, one descending")
            << "CREATE TABLE Пользователи (Логин TEXT, Пароль TEXT, Группа TEXT,"
               " PRIMARY KEY (Группа DESC, Логин COLLATE NOCASE)) WITHOUT ROWID;";
    }
    void passwordsHashedInEveryTableShape()
    {
        QFETCH(QString, table);
        TempCourseDir dir;
        // This shape has its own column named rowid, which hides SQLite's row id, so its rows get
        // an extra first value.
        const bool rowidColumn = table.contains(QLatin1String("(rowid"));
        writeFile(dir.file(QStringLiteral("course.sql")),
                  (table + (rowidColumn ? QStringLiteral("INSERT INTO Пользователи VALUES ('r1', 'Vardo', 'один', 'А'),"
                                                         " ('r2', 'ivanov', 'два', 'Б');")
                                        : QStringLiteral("INSERT INTO Пользователи VALUES ('Vardo', 'один', 'А'),"
                                                         " ('ivanov', 'два', 'Б');")))
                      .toUtf8());
        const Run made = coursedb(
            {QStringLiteral("morvik"), dir.file(QStringLiteral("db.mdb")), dir.file(QStringLiteral("course.sql"))});
        QVERIFY2(made.status == 0, qPrintable(made.err));
        QVERIFY2(made.out.contains(QLatin1String("2 password(s)")), qPrintable(made.out));
        QStringList rows = morvikRows(QStringLiteral("select Логин, Пароль from Пользователи"));
        // The select has no order, so the rows are sorted; QString compares UTF-16 code units, and
        // 'V' (0x56) comes before 'i' (0x69).
        rows.sort();
        QCOMPARE(rows.size(), 2);
        const QStringList vardo = rows[0].split(QLatin1Char('|'));  // capitals sort first
        const QStringList ivanov = rows[1].split(QLatin1Char('|'));
        QCOMPARE(ivanov[0], QStringLiteral("ivanov"));
        QCOMPARE(vardo[0], QStringLiteral("Vardo"));
        QVERIFY(IsPasswordHash(ivanov[1]));
        QVERIFY(IsPasswordHash(vardo[1]));
        QVERIFY(PasswordMatches(QStringLiteral("два"), ivanov[1]));
        QVERIFY(PasswordMatches(QStringLiteral("один"), vardo[1]));
        // Each hash must match only its own row's password, which catches one hash written into
        // every row; in the table keyed on the password the hash also becomes the key.
        QVERIFY(!PasswordMatches(QStringLiteral("один"), ivanov[1]));
    }

    // Nothing is made, and an existing file is left as it was.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");  // "OUT" and "SQL" stand for the files of the test
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<bool>("outExists");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        // The accounts table alone; a row adds to it where its case needs more.
        const QByteArray users = "CREATE TABLE Пользователи (Логин TEXT, Пароль TEXT, Группа TEXT);";
        // This is the only row with an existing output, which must come through byte for byte.
        QTest::newRow("existing output") << QStringList{"morvik", "OUT", "SQL"} << users << true << 1
                                         << "exists; remove it first";
        QTest::newRow("failing script") << QStringList{"morvik", "OUT", "SQL"} << users + "INSERT INTO Нет VALUES (1);"
                                        << false << 1 << "course.sql, line 1: no such table: Нет";
        QTest::newRow("no accounts table")
            << QStringList{"morvik", "OUT", "SQL"} << QByteArray("CREATE TABLE БДТест (Вопрос TEXT);") << false << 1
            << "no table Пользователи";
        QTest::newRow("missing script") << QStringList{"morvik", "OUT", "missing.sql"} << users << false << 1
                                        << "cannot read";
        QTest::newRow("missing folder") << QStringList{"morvik", "no/such/db.mdb", "SQL"} << users << false << 1
                                        << "cannot create";
        // A key never comes from the command line: given apart, joined with "=" or as a short
        // option, it is a usage error with status 2, and refusals checks that "secret" never
        // appears in standard error.
        QTest::newRow("key on the command line")
            << QStringList{"--key", "secret", "larkon", "OUT", "SQL"} << users << false << 2 << "unknown option --key";
        QTest::newRow("key given with the option")
            << QStringList{"--key=secret", "larkon", "OUT", "SQL"} << users << false << 2 << "unknown option --key\n";
        QTest::newRow("key given with a short option")
            << QStringList{"-ksecret", "larkon", "OUT", "SQL"} << users << false << 2 << "unknown option -k\n";
        QTest::newRow("unknown program") << QStringList{"moodle", "OUT", "SQL"} << users << false << 2
                                         << "morvik or larkon";
        // Status 2 marks a wrong command line; status 1 marks a failure while making.
        QTest::newRow("no script") << QStringList{"morvik", "OUT"} << users << false << 2 << "at least one SQL script";
        QTest::newRow("schema of nothing") << QStringList{"--schema", "x"} << users << false << 2 << "--schema";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, sql);
        QFETCH(bool, outExists);
        QFETCH(int, status);
        QFETCH(QString, message);

        TempCourseDir dir;
        const QString out = dir.file(QStringLiteral("db.mdb"));
        writeFile(dir.file(QStringLiteral("course.sql")), sql);
        if (outExists)
            writeFile(out, "old course");
        // The placeholders become paths in the temporary directory, so every argument names only a
        // file of this test.
        for (QString &a : args) {
            if (a == QLatin1String("OUT"))
                a = out;
            else if (a == QLatin1String("SQL"))
                a = dir.file(QStringLiteral("course.sql"));
        }
        const Run run = coursedb(args);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(!run.err.contains(QLatin1String("secret")), "an option's value is never shown");
        // A refusal writes nothing to standard output; its message goes to standard error.
        QCOMPARE(run.out, QString());
        if (outExists)
            QCOMPARE(readFile(out), QByteArray("old course"));
        else
            QVERIFY(!QFile::exists(out));
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        // Without an old file only course.sql is left (1); with one, course.sql and the untouched
        // db.mdb (2).
        QCOMPARE(left.size(), outExists ? 2 : 1);  // course.sql (and the old file): nothing else
    }

    // Scripts as teachers' editors save them, and where a failing one is wrong.
    void scripts_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArrayList>("scripts");  // course.sql, then course2.sql
        QTest::addColumn<QString>("error");           // empty: made; "%1", "%2": the scripts' paths

        // The UTF-8 byte-order mark that some editors put at the start of a file.
        const QByteArray bom = "\xEF\xBB\xBF";
        const QByteArray users = "CREATE TABLE Пользователи (Логин TEXT, Пароль TEXT, Группа TEXT);\n";
        // "INSERT INTO Пользователи VALUES ('Vardo', NULL, 'Учитель');" in Windows-1251.
        const QByteArray cp1251 =
            "INSERT INTO \xCF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xE8 VALUES ('Vardo', NULL, "
            "'\xD3\xF7\xE8\xF2\xE5\xEB\xFC');\n";
        const QByteArray larkonTest = "CREATE TABLE \"Тест 1\" (Vopros TEXT, prav TEXT);\n";

        QTest::newRow("byte-order mark") << "morvik" << QByteArrayList{bom + users} << "";
        QTest::newRow("byte-order mark in each script")
            << "morvik" << QByteArrayList{bom + users, bom + "INSERT INTO Пользователи VALUES ('Vardo', NULL, '');"}
            << "";
        QTest::newRow("byte-order mark, larkon") << "larkon" << QByteArrayList{bom + larkonTest} << "";
        QTest::newRow("Windows-1251") << "morvik" << QByteArrayList{users + "\n" + cp1251}
                                      << "%1, line 3: not UTF-8 text";
        QTest::newRow("Windows-1251 in the second script")
            << "morvik" << QByteArrayList{users, "-- учётные записи\n" + cp1251} << "%2, line 2: not UTF-8 text";
        QTest::newRow("Windows-1251, larkon")
            << "larkon" << QByteArrayList{"CREATE TABLE \"\xD2\xE5\xF1\xF2 1\" (Vopros TEXT, prav TEXT);\n"}
            << "%1, line 1: not UTF-8 text";
        QTest::newRow("failing statement after comments and blank lines")
            << "morvik"
            << QByteArrayList{users + "\n-- the results\n/* none\n   yet */\n\nINSERT INTO Нет VALUES (1);\n"}
            << "%1, line 7: no such table: Нет";
        QTest::newRow("failing statement over several lines, after a BOM")
            << "morvik" << QByteArrayList{bom + users + "INSERT INTO Пользователи\nVALUES\n('a', 'b');\n"}
            << "%1, line 2: table Пользователи has 3 columns but 2 values were supplied";
        QTest::newRow("syntax error in the second script")
            << "morvik" << QByteArrayList{users, "\nCREATE TABEL Тесты (x);"}
            << "%2, line 2: near \"TABEL\": syntax error";
        QTest::newRow("failing statement, larkon")
            << "larkon" << QByteArrayList{larkonTest + "INSERT INTO \"Тест 2\" VALUES (1, 2);"}
            << "%1, line 2: no such table: Тест 2";
    }
    void scripts()
    {
        QFETCH(QString, program);
        QFETCH(QByteArrayList, scripts);
        QFETCH(QString, error);

        TempCourseDir dir;
        // args holds the program, db.mdb, then course.sql and, for a second script, course2.sql at
        // index 3.
        QStringList args{program, dir.file(QStringLiteral("db.mdb"))};
        for (int i = 0; i < scripts.size(); ++i) {
            args << dir.file(i == 0 ? QStringLiteral("course.sql") : QStringLiteral("course%1.sql").arg(i + 1));
            writeFile(args.last(), scripts[i]);
        }
        const Run run = coursedb(args);
        if (error.isEmpty()) {
            QVERIFY2(run.status == 0, qPrintable(run.err));
            if (program == QLatin1String("morvik"))
                QCOMPARE(morvikRows(QStringLiteral("select count(*) from Пользователи")).size(), 1);
            return;
        }
        QCOMPARE(run.status, 1);
        // With one script args.value(3) is empty; only rows with two scripts use "%2".
        const QString expected =
            QString(error).replace(QLatin1String("%1"), args[2]).replace(QLatin1String("%2"), args.value(3));
        // A failure message starts with "dorval-coursedb: ", then the script's path, its line and
        // the engine's own text.
        QVERIFY2(run.err.startsWith(QStringLiteral("dorval-coursedb: ") + expected), qPrintable(run.err));
        // A failing script leaves no output file.
        QVERIFY(!QFile::exists(args[1]));
    }

    // What keeps a program from working fully is told, and the database is made all the same.
    void warnings_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("warnings");  // a part of each warning, in order

        const QString morvik = schema("morvik");
        const QString vardo = QStringLiteral("INSERT INTO Пользователи VALUES ('Vardo', NULL, '');");
        QTest::newRow("morvik, complete") << "morvik" << morvik + vardo << QStringList();
        // The schema is cut just before CREATE TABLE Лекции, which drops that table and those
        // after it; the warning then names Лекции, Лабы and Видео.
        QTest::newRow("morvik, tables missing")
            << "morvik" << morvik.left(morvik.indexOf(QStringLiteral("CREATE TABLE Лекции"))) + vardo
            << QStringList{"no table Лекции, Лабы, Видео, which morvik opens at start"};
        QTest::newRow("morvik, only the accounts")
            << "morvik" << QStringLiteral("CREATE TABLE Пользователи (Логин TEXT, Пароль TEXT, Группа TEXT);") + vardo
            << QStringList{"no table БДТест, Тесты, Лекции, Лабы, Видео, which morvik opens at start"};
        QTest::newRow("morvik, no Vardo") << "morvik"
                                          << morvik + QStringLiteral(
                                                          "INSERT INTO Пользователи VALUES ('ivanov', "
                                                          "NULL, 'ИС-21');")
                                          << QStringList{"Пользователи holds no account Vardo"};
        // 'vardo' and ' Vardo' both count as no Vardo, so case and a leading space matter in the
        // match.
        QTest::newRow("morvik, Vardo in other letters")
            << "morvik"
            << morvik + QStringLiteral("INSERT INTO Пользователи VALUES ('vardo', NULL, ''), (' Vardo', NULL, '');")
            << QStringList{"Пользователи holds no account Vardo"};
        QTest::newRow("larkon, complete") << "larkon" << schema("larkon") << QStringList();
        QTest::newRow("larkon, no Oc") << "larkon" << QStringLiteral("CREATE TABLE \"Тест 1\" (Vopros TEXT);")
                                       << QStringList{"no table Oc"};
    }
    void warnings()
    {
        QFETCH(QString, program);
        QFETCH(QString, sql);
        QFETCH(QStringList, warnings);

        TempCourseDir dir;
        writeFile(dir.file(QStringLiteral("course.sql")), sql.toUtf8());
        const Run run = coursedb({program, dir.file(QStringLiteral("db.mdb")), dir.file(QStringLiteral("course.sql"))});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QLatin1String("made")));
        QVERIFY(QFile::exists(dir.file(QStringLiteral("db.mdb"))));
        // SkipEmptyParts drops the empty piece after the last newline, so an empty standard error
        // gives zero lines and matches an empty list.
        const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), warnings.size());
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY2(lines[i].startsWith(QLatin1String("dorval-coursedb: warning: ")), qPrintable(lines[i]));
            QVERIFY2(lines[i].contains(warnings[i]), qPrintable(lines[i]));
        }
    }

    // Interrupted while its scripts run, the command leaves no file behind: morvik's clear
    // passwords never reach one, and larkon's unfinished file goes.
    void interruptedRunLeavesNothing_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("signal");
        for (const char *program : {"morvik", "larkon"}) {
            // Each program meets each of the three signals: six rows.
            QTest::addRow("%s, SIGINT", program) << program << int(SIGINT);
            QTest::addRow("%s, SIGTERM", program) << program << int(SIGTERM);
            QTest::addRow("%s, SIGHUP", program) << program << int(SIGHUP);
        }
    }
    void interruptedRunLeavesNothing()
    {
        QFETCH(QString, program);
        QFETCH(int, signal);

        TempCourseDir dir;
        // The accounts with a clear password, then a statement that never ends.
        writeFile(dir.file(QStringLiteral("course.sql")),
                  "CREATE TABLE Пользователи (Логин TEXT, Пароль TEXT, Группа TEXT);"
                  "INSERT INTO Пользователи VALUES ('Vardo', 'clear secret', '');"
                  "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c;");
        QProcess p;
        setUp(p);
        // The paths are relative, so the command writes into the current directory, which the
        // final listing checks.
        p.start(QStringLiteral(DORVAL_COURSEDB), {program, QStringLiteral("db.mdb"), QStringLiteral("course.sql")});
        QVERIFY(p.waitForStarted());
        // Half a second of processor time is far more than the command needs before the
        // endless statement: it is running that statement then.
        const qint64 ticks = ::sysconf(_SC_CLK_TCK) / 2;
        QDeadlineTimer deadline(60000);
        // processorTicks gives -1 once the process is gone, which stays under the threshold, so
        // the loop then runs to the one-minute deadline; at 100 ticks a second the threshold is
        // 50.
        while (processorTicks(p.processId()) < ticks && !deadline.hasExpired())
            QThread::msleep(10);
        QVERIFY(EndsBySignal(p, signal));
        // Only course.sql may be left: no db.mdb, no journal and no temporary file.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"course.sql"});
    }

    void helpAndSchemas()
    {
        const Run help = coursedb({QStringLiteral("--help")});
        QCOMPARE(help.status, 0);
        // Each word must appear in the help; the word itself is the failure message, naming the
        // one that is missing.
        for (const char *word : {"morvik", "larkon", "LARKON_DB_PASSWORD", "--schema", "never replaced"})
            QVERIFY2(help.out.contains(QLatin1String(word)), word);
        const Run larkon = coursedb({QStringLiteral("--schema"), QStringLiteral("larkon")});
        QCOMPARE(larkon.status, 0);
        QCOMPARE(larkon.out.toUtf8(), readFile(QStringLiteral(DORVAL_SOURCE_DIR "/courses/sql/larkon-schema.sql")));
    }
};

// QTEST_GUILESS_MAIN gives a main with a QCoreApplication and no windows, enough for running
// processes and the data layer.
QTEST_GUILESS_MAIN(CourseDbTest)
#include "tst_coursedb.moc"
