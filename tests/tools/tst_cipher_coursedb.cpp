// The course-database command making larkon's "Ado.mdb": where its key comes from (the
// environment, a prompt on a terminal, larkon's default; an empty key), the prompt's terminal
// after an interruption, and the result opened read-only by the SQLCipher build of the data
// layer, as larkon opens it.
#include "platform/db/Db.h"
#include "tests/common/ErrorOf.h"
#include "tests/common/EndsBySignal.h"
#include "tests/common/TempDir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kDefaultKey = QStringLiteral("гюрпэ");

const QByteArray kCourse =
    "CREATE TABLE \"Деректер базасы\" (Vopros TEXT, Otv1 TEXT, Otv2 TEXT, Otv3 TEXT, Otv4 TEXT, Otv5 TEXT, prav TEXT);"
    "INSERT INTO \"Деректер базасы\" VALUES ('Кестенің бір жолы?', 'Өріс', 'Жазба', 'Кілт', 'Индекс', 'Бет', 'B');"
    "CREATE TABLE Oc (udo INTEGER, hor INTEGER, otl INTEGER);"
    "INSERT INTO Oc VALUES (3, 4, 5);";

// Opens "Ado.mdb" of the current directory with `key` as larkon does and reads a test row and
// the grades row, or returns the error.
QString readWithKey(const QString &key, QString *row = nullptr)
{
    return errorOf([&] {
        TADOConnection c(nullptr, QStringLiteral("ADOConnection1"));
        c.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + QDir::currentPath() +
                             QStringLiteral("\\Ado.mdb;Persist Security Info=False;Jet OLEDB:Database Password=") + key;
        c.ReadOnly = true;
        c.Open();
        TADOTable test(nullptr, QStringLiteral("DBtest"));
        test.Connection = &c;
        test.SetTableName(QStringLiteral("Деректер базасы"));
        test.Open();
        TADOTable oc(nullptr, QStringLiteral("ADOTable1"));
        oc.Connection = &c;
        oc.SetTableName(QStringLiteral("Oc"));
        oc.Open();
        if (row)
            *row = test.FieldByName(QStringLiteral("Otv2")).AsString() + QLatin1Char('|') +
                   test.FieldByName(QStringLiteral("prav")).AsString() + QLatin1Char('|') +
                   oc.FieldByName(QStringLiteral("hor")).AsString();
    });
}

struct Run {
    int status = -1;
    QString err;
    QString out;
};

// Runs the command on kCourse into "Ado.mdb" of the current directory. `variable` is the
// value of LARKON_DB_PASSWORD (a null text: not set). With `typed`, standard input is a
// terminal on which those lines are typed; otherwise it is not a terminal.
Run makeAdo(const QString &variable, const QStringList &typed = {}, bool terminal = false)
{
    QFile sql(QStringLiteral("course.sql"));
    if (!sql.open(QIODevice::WriteOnly) || sql.write(kCourse) != kCourse.size())
        return {};
    sql.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LARKON_DB_PASSWORD"));
    if (!variable.isNull())
        env.insert(QStringLiteral("LARKON_DB_PASSWORD"), variable);
    p.setProcessEnvironment(env);

    int master = -1;
    QByteArray slave;
    if (terminal) {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return {};
        slave = ptsname(master);
        p.setChildProcessModifier([slave] {
            const int fd = ::open(slave.constData(), O_RDWR | O_NOCTTY);
            if (fd >= 0)
                ::dup2(fd, STDIN_FILENO);
        });
    } else {
        p.setStandardInputFile(QProcess::nullDevice());
    }
    p.start(QStringLiteral(DORVAL_COURSEDB),
            {QStringLiteral("larkon"), QStringLiteral("Ado.mdb"), QStringLiteral("course.sql")});
    if (terminal) {
        const QByteArray lines = typed.join(QLatin1Char('\n')).toUtf8() + '\n';
        if (::write(master, lines.constData(), size_t(lines.size())) != lines.size())
            return {};
    }
    const bool finished = p.waitForFinished(60000);
    if (master >= 0)
        ::close(master);
    if (!finished || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()), QString::fromUtf8(p.readAllStandardOutput())};
}

}  // namespace

class CipherCourseDbTest : public QObject {
    Q_OBJECT

private slots:
    void keySources_data()
    {
        QTest::addColumn<QString>("variable");  // null: LARKON_DB_PASSWORD not set
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("key");  // the key that opens the result

        QTest::newRow("variable") << QStringLiteral("ключ 2") << false << QStringList() << QStringLiteral("ключ 2");
        QTest::newRow("variable wins over the terminal")
            << QStringLiteral("k3") << true << QStringList{"typed", "typed"} << QStringLiteral("k3");
        QTest::newRow("neither: the default") << QString() << false << QStringList() << kDefaultKey;
        QTest::newRow("typed twice") << QString() << true << QStringList{"пароль 7", "пароль 7"}
                                     << QStringLiteral("пароль 7");
        QTest::newRow("typed empty: the default") << QString() << true << QStringList{"", ""} << kDefaultKey;
    }
    void keySources()
    {
        QFETCH(QString, variable);
        QFETCH(bool, terminal);
        QFETCH(QStringList, typed);
        QFETCH(QString, key);

        TempCourseDir dir;
        const Run run = makeAdo(variable, typed, terminal);
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // A key is asked for only on a terminal and only without the variable.
        QCOMPARE(run.err.contains(QLatin1String("Key for the larkon database")), terminal && variable.isNull());
        QVERIFY2(!run.err.contains(key), "the key is never shown");

        QString row;
        QCOMPARE(readWithKey(key, &row), QString());
        QCOMPARE(row, QStringLiteral("Жазба|B|4"));
        // Encrypted: neither another key nor no key opens it.
        QVERIFY(!readWithKey(key + QLatin1Char('x')).isEmpty());
        QVERIFY(!readWithKey(QString()).isEmpty());
    }

    // The variable set but empty makes a file without encryption, and says so; larkon opens it
    // with the same setting.
    void emptyKeyMakesAPlainFile()
    {
        TempCourseDir dir;
        const Run run = makeAdo(QStringLiteral(""));
        QVERIFY2(run.status == 0, qPrintable(run.err));
        QCOMPARE(run.out,
                 QStringLiteral("dorval-coursedb: made Ado.mdb for larkon, not encrypted: the key is empty\n"));
        QFile file(QStringLiteral("Ado.mdb"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(16), QByteArray("SQLite format 3", 16));
        QString row;
        QCOMPARE(readWithKey(QString(), &row), QString());
        QCOMPARE(row, QStringLiteral("Жазба|B|4"));
    }

    // Ctrl-C at the key prompt gives the terminal its echo back and makes nothing.
    void interruptedPromptGivesTheEchoBack()
    {
        TempCourseDir dir;
        QFile sql(QStringLiteral("course.sql"));
        QVERIFY(sql.open(QIODevice::WriteOnly) && sql.write(kCourse) == kCourse.size());
        sql.close();
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        QVERIFY(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0);
        const QByteArray name = ptsname(master);
        const int terminal = ::open(name.constData(), O_RDWR | O_NOCTTY);
        QVERIFY(terminal >= 0);
        termios settings{};
        QVERIFY(tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ECHO));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("LARKON_DB_PASSWORD"));
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([name] {
            ::signal(SIGINT, SIG_DFL);
            const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY);
            if (fd >= 0)
                ::dup2(fd, STDIN_FILENO);
        });
        p.start(QStringLiteral(DORVAL_COURSEDB),
                {QStringLiteral("larkon"), QStringLiteral("Ado.mdb"), QStringLiteral("course.sql")});
        QVERIFY(p.waitForStarted());
        // The prompt is up once the terminal no longer echoes.
        QDeadlineTimer deadline(60000);
        while (tcgetattr(terminal, &settings) == 0 && (settings.c_lflag & ECHO) && !deadline.hasExpired())
            QThread::msleep(10);
        QVERIFY(!(settings.c_lflag & ECHO));
        QVERIFY(EndsBySignal(p, SIGINT));
        QVERIFY(tcgetattr(terminal, &settings) == 0);
        QVERIFY2(settings.c_lflag & ECHO, "the terminal echoes again");
        ::close(terminal);
        ::close(master);
        QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{"course.sql"});
    }

    void differentTypedKeysMakeNothing()
    {
        TempCourseDir dir;
        const Run run = makeAdo(QString(), {QStringLiteral("один"), QStringLiteral("одна")}, true);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QLatin1String("the two keys differ")), qPrintable(run.err));
        QCOMPARE(QDir::current().entryList(QDir::Files), QStringList{"course.sql"});
    }
};

QTEST_GUILESS_MAIN(CipherCourseDbTest)
#include "tst_cipher_coursedb.moc"
