// The course-database command making morvik's "db.mdb": run as a teacher runs it, on SQL
// written by the test, and the result opened by the data layer morvik links.
#include "platform/db/Db.h"
#include "platform/core/Password.h"
#include "tests/common/TempDir.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run coursedb(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LARKON_DB_PASSWORD"));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QStringLiteral(DORVAL_COURSEDB), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A hash string made at the lowest cost: the command must keep it as it is.
QString cheapHash(const char *password)
{
    char out[crypto_pwhash_STRBYTES];
    if (sodium_init() < 0 || crypto_pwhash_str(out, password, std::strlen(password), crypto_pwhash_OPSLIMIT_MIN,
                                               crypto_pwhash_MEMLIMIT_MIN) != 0)
        return QString();
    return QString::fromLatin1(out);
}

// The rows of a select through morvik's data layer, opened as morvik opens "db.mdb"; each
// row's columns joined by "|", a missing value as "<null>".
QStringList morvikRows(const QString &sql)
{
    TADOConnection c(nullptr, QStringLiteral("ADOConnection1"));
    c.ConnectionString =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db.mdb;Persist Security Info=False");
    c.Open();
    TADOQuery q(nullptr, QStringLiteral("ADOQuery1"));
    q.Connection = &c;
    q.SQL.Add(sql);
    q.Open();
    QStringList rows;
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

class CourseDbTest : public QObject {
    Q_OBJECT

private slots:
    // The teacher's route: the printed layout, then the course's rows with passwords in clear.
    void makesADatabaseMorvikOpens()
    {
        TempCourseDir dir;
        const Run schema = coursedb({QStringLiteral("--schema"), QStringLiteral("morvik")});
        QCOMPARE(schema.status, 0);
        QCOMPARE(schema.out.toUtf8(), readFile(QStringLiteral(DORVAL_SOURCE_DIR "/courses/sql/morvik-schema.sql")));
        writeFile(dir.file(QStringLiteral("schema.sql")), schema.out.toUtf8());

        const QString kept = cheapHash("kept1");
        writeFile(dir.file(QStringLiteral("course.sql")),
                  QStringLiteral("INSERT INTO Пользователи VALUES ('Vardo', 'секрет 1', 'Преподаватель'),"
                                 " ('hashed', '%1', 'ИС-21'), ('none', NULL, 'ИС-21'), ('empty', '', 'ИС-22');"
                                 "INSERT INTO БДТест VALUES ('Вопрос', 'а', 'б', 'в', 'г', 'д', '3');"
                                 "INSERT INTO Тесты VALUES ('hashed', 17);")
                      .arg(kept)
                      .toUtf8());

        const Run made = coursedb({QStringLiteral("morvik"), dir.file(QStringLiteral("db.mdb")),
                                   dir.file(QStringLiteral("schema.sql")), dir.file(QStringLiteral("course.sql"))});
        QCOMPARE(made.status, 0);
        QVERIFY2(made.out.contains(QLatin1String("2 password(s)")), qPrintable(made.out));

        const QStringList users =
            morvikRows(QStringLiteral("select Логин, Пароль, Группа from Пользователи order by rowid"));
        QCOMPARE(users.size(), 4);
        const QStringList vardo = users[0].split(QLatin1Char('|'));
        QCOMPARE(vardo[0], QStringLiteral("Vardo"));
        QVERIFY(IsPasswordHash(vardo[1]));
        QVERIFY(PasswordMatches(QStringLiteral("секрет 1"), vardo[1]));
        // Stored at the programs' full cost, whatever a test executable may lower for itself.
        QCOMPARE(crypto_pwhash_str_needs_rehash(vardo[1].toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                crypto_pwhash_MEMLIMIT_INTERACTIVE),
                 0);
        QVERIFY(!PasswordMatches(QStringLiteral("секрет"), vardo[1]));
        QCOMPARE(users[1], QStringLiteral("hashed|%1|ИС-21").arg(kept));
        QCOMPARE(users[2], QStringLiteral("none|<null>|ИС-21"));
        const QString empty = users[3].section(QLatin1Char('|'), 1, 1);
        QVERIFY(IsPasswordHash(empty));
        QVERIFY(PasswordMatches(QString(), empty));

        QCOMPARE(morvikRows(QStringLiteral("select Вопрос, ОтветПр from БДТест")), QStringList{"Вопрос|3"});
        QCOMPARE(morvikRows(QStringLiteral("select Пользователь, Верно from Тесты")), QStringList{"hashed|17"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);  // no temporary file left
    }

    // Nothing is made, and an existing file is left as it was.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");  // "OUT" and "SQL" stand for the files of the test
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<bool>("outExists");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");

        const QByteArray users = "CREATE TABLE Пользователи (Логин TEXT, Пароль TEXT, Группа TEXT);";
        QTest::newRow("existing output") << QStringList{"morvik", "OUT", "SQL"} << users << true << 1
                                         << "exists; remove it first";
        QTest::newRow("failing script") << QStringList{"morvik", "OUT", "SQL"} << users + "INSERT INTO Нет VALUES (1);"
                                        << false << 1 << "no such table: Нет";
        QTest::newRow("no accounts table")
            << QStringList{"morvik", "OUT", "SQL"} << QByteArray("CREATE TABLE БДТест (Вопрос TEXT);") << false << 1
            << "no table Пользователи";
        QTest::newRow("missing script") << QStringList{"morvik", "OUT", "missing.sql"} << users << false << 1
                                        << "cannot read";
        QTest::newRow("missing folder") << QStringList{"morvik", "no/such/db.mdb", "SQL"} << users << false << 1
                                        << "cannot create";
        QTest::newRow("key on the command line")
            << QStringList{"--key", "secret", "larkon", "OUT", "SQL"} << users << false << 2 << "unknown option --key";
        QTest::newRow("unknown program") << QStringList{"moodle", "OUT", "SQL"} << users << false << 2
                                         << "morvik or larkon";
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
        for (QString &a : args) {
            if (a == QLatin1String("OUT"))
                a = out;
            else if (a == QLatin1String("SQL"))
                a = dir.file(QStringLiteral("course.sql"));
        }
        const Run run = coursedb(args);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
        if (outExists)
            QCOMPARE(readFile(out), QByteArray("old course"));
        else
            QVERIFY(!QFile::exists(out));
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left.size(), outExists ? 2 : 1);  // course.sql (and the old file): nothing else
    }

    void helpAndSchemas()
    {
        const Run help = coursedb({QStringLiteral("--help")});
        QCOMPARE(help.status, 0);
        for (const char *word : {"morvik", "larkon", "LARKON_DB_PASSWORD", "--schema", "never replaced"})
            QVERIFY2(help.out.contains(QLatin1String(word)), word);
        const Run larkon = coursedb({QStringLiteral("--schema"), QStringLiteral("larkon")});
        QCOMPARE(larkon.status, 0);
        QCOMPARE(larkon.out.toUtf8(), readFile(QStringLiteral(DORVAL_SOURCE_DIR "/courses/sql/larkon-schema.sql")));
    }
};

QTEST_GUILESS_MAIN(CourseDbTest)
#include "tst_coursedb.moc"
