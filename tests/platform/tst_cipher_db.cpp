// The data set layer built against SQLCipher: an encrypted course database opened with its
// key, read-only, as larkon opens "Ado.mdb".
#include "tests/common/ErrorOf.h"
#include "platform/db/CipherKey.h"
#include "platform/db/Db.h"
#include "tests/common/TempDir.h"

#include "tests/common/RawDb.h"

#include <QFile>
#include <QtTest>

namespace {

// The key Ado.mdb is encrypted with in init. Every open that is meant to succeed passes it, and
// the failing cases pass it with one extra character appended or pass no key at all.
const QString kKey = QStringLiteral("гюрпэ");

// "Provider=...;Data Source=<folder>\Ado.mdb;...;Jet OLEDB:Database Password=<key>", as the
// main window builds it.
QString connectionString(const QString &key)
{
    // The tests read and remove Ado.mdb by its bare name, so they rely on the current directory
    // being the folder the file is made in. The key is appended last and unquoted, so a null key
    // leaves the password value empty.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + QDir::currentPath() +
           QStringLiteral("\\Ado.mdb;Persist Security Info=False;Jet OLEDB:Database Password=") + key;
}

void makeEncrypted(const QString &file, const QString &key)
{
    // A new file written through the engine's own calls with the key set, so the data set layer
    // meets a file it did not make itself.
    RawDb db(file, RawDb::Create, key);
    // Two rows in test1 and one in Oc. That is enough for the record count, the first-row and
    // second-row checks, and the refused writes on Oc below.
    const char *sql =
        "CREATE TABLE test1 (Vopros TEXT, Otv1 TEXT, Otv2 TEXT, Otv3 TEXT, Otv4 TEXT, Otv5 TEXT, prav TEXT);"
        "INSERT INTO test1 VALUES ('Вопрос 1', 'а', 'б', 'в', 'г', 'д', 'A'), ('Вопрос 2', '1', '2', '3', '4', '5', "
        "'C');"
        "CREATE TABLE Oc (udo INTEGER, hor INTEGER, otl INTEGER);"
        "INSERT INTO Oc VALUES (2, 3, 4);";
    // run gives back the engine's message, which is empty on success.
    const QString error = db.run(QString::fromUtf8(sql));
    // A failed QVERIFY2 here returns only from this helper, so init carries on and the test itself
    // then fails on its own checks.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

}  // namespace

// init gives each test a new temporary folder holding a freshly encrypted Ado.mdb, and cleanup
// drops it again, so no test sees the file another test left behind.
class TestCipherDb : public QObject {
    Q_OBJECT

    std::unique_ptr<TempCourseDir> dir_;

private slots:
    void init()
    {
        dir_ = std::make_unique<TempCourseDir>();
        makeEncrypted(dir_->file(QStringLiteral("Ado.mdb")), kKey);
    }
    // The folder goes only after the test's own connections, which are locals, have already
    // closed.
    void cleanup() { dir_.reset(); }

    void opensWithTheRightKey()
    {
        // The connection and the data sets are built by hand with the names the main window gives
        // them, because those names prefix the error texts checked below.
        TADOConnection c(nullptr, QStringLiteral("ADOConnection1"));
        c.ConnectionString = connectionString(kKey);
        // Read-only is set before Open, which is where it takes effect.
        c.ReadOnly = true;
        c.Open();
        TADOTable t(nullptr, QStringLiteral("DBtest"));
        t.Connection = &c;
        t.SetTableName(QStringLiteral("test1"));
        // Opening the table reads through the keyed connection, so a wrong key would already fail
        // here.
        t.Open();
        QCOMPARE(t.RecordCount(), 2);
        // The field is asked for as VOPROS while the column is Vopros, so this also checks that
        // field names ignore letter case.
        QCOMPARE(t.FieldValues(QStringLiteral("VOPROS")).toString(), QStringLiteral("Вопрос 1"));
        t.Next();
        // After Next the second row is current, and its prav holds 'C'.
        QCOMPARE(t.FieldByName(QStringLiteral("prav")).AsString(), QStringLiteral("C"));
    }

    void failsWithoutTheRightKey_data()
    {
        QTest::addColumn<QString>("key");
        // The wrong key differs only by a trailing character, so a key is not accepted for merely
        // sharing a prefix with the right one.
        QTest::newRow("wrong key") << QStringLiteral("гюрпэ1");
        QTest::newRow("no key") << QString();
    }
    void failsWithoutTheRightKey()
    {
        QFETCH(QString, key);
        // The bytes are taken before any open so the end of the test can show that a failed keyed
        // open leaves the file exactly as it was.
        const QByteArray before = [] {
            QFile f(QStringLiteral("Ado.mdb"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        TADOConnection c(nullptr, QStringLiteral("ADOConnection1"));
        c.ConnectionString = connectionString(key);
        c.ReadOnly = true;
        // The engine's own text for a key that does not decrypt the file is passed up unchanged.
        QCOMPARE(errorOf([&] { c.Open(); }), QStringLiteral("file is encrypted or is not a database"));
        // A failed Open leaves the connection closed rather than half-connected.
        QVERIFY(!c.Connected());
        // A data set on it tries to connect again, and fails the same way.
        TADOTable t(nullptr, QStringLiteral("DBtest"));
        t.Connection = &c;
        t.SetTableName(QStringLiteral("test1"));
        QCOMPARE(errorOf([&] { t.Open(); }), QStringLiteral("file is encrypted or is not a database"));
        QFile f(QStringLiteral("Ado.mdb"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file must be byte-for-byte the same after the failed opens.
        QCOMPARE(f.readAll(), before);
    }

    void missingFileIsNotCreated()
    {
        // With the file gone, a read-only open must fail instead of creating an empty database in
        // its place.
        QFile::remove(QStringLiteral("Ado.mdb"));
        TADOConnection c(nullptr, QStringLiteral("ADOConnection1"));
        c.ConnectionString = connectionString(kKey);
        c.ReadOnly = true;
        QCOMPARE(errorOf([&] { c.Open(); }), QStringLiteral("unable to open database file"));
        // Nothing may be left on disk after the failed open.
        QVERIFY(!QFile::exists(QStringLiteral("Ado.mdb")));
    }

    // A SQLCipher 4 library reads and writes its own format by default, in which a course made
    // on a 3.x library does not open: from version 4 on, connections are set to the 3.x format.
    void formatDecision_data()
    {
        // Only the leading major number decides: below 4 gives false, 4 or more gives true, blanks
        // around it and text behind it are ignored, and an empty string or a string without a
        // leading number gives false.
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<bool>("compatibility");
        QTest::newRow("3.4.1 (Debian 12)") << QByteArray("3.4.1") << false;
        QTest::newRow("last 3.x") << QByteArray("3.4.2") << false;
        QTest::newRow("4.0.0") << QByteArray("4.0.0") << true;
        QTest::newRow("4.x community edition") << QByteArray("4.6.1 community") << true;
        QTest::newRow("two-digit major") << QByteArray("10.0.0") << true;
        QTest::newRow("blanks around") << QByteArray(" 4.5.0\n") << true;
        QTest::newRow("none (plain SQLite)") << QByteArray() << false;
        QTest::newRow("no number") << QByteArray("community") << false;
    }
    void formatDecision()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, compatibility);
        // The decision is checked on plain strings, so it is tested whatever SQLCipher build the
        // test runs against.
        QCOMPARE(CipherNeedsCompatibility(version), compatibility);
    }

    // Whatever the library, larkon's connection uses the 3.x format: 1024-byte pages and 64000
    // rounds of key derivation (4.x defaults to 4096 and 256000).
    void keyedConnectionUsesThe3xFormat()
    {
        TADOConnection c(nullptr, QStringLiteral("ADOConnection1"));
        c.ConnectionString = connectionString(kKey);
        c.ReadOnly = true;
        c.Open();
        // The version is read from the open handle, that is, from the library actually linked.
        const QByteArray version = CipherVersion(c.handle());
        qInfo("SQLCipher %s: the 3.x format %s", version.constData(),
              CipherNeedsCompatibility(version) ? "is set (PRAGMA cipher_compatibility = 3)" : "is the library's own");
        // An empty version would mean plain SQLite without encryption, and then the format checks
        // below would mean nothing.
        QVERIFY(!version.isEmpty());
        // The lambda returns the first column of the first row as text, or an empty array if the
        // statement fails to prepare or gives no row. The statement is finalized on every path,
        // and SQLite treats finalizing a null statement as a no-op.
        const auto value = [&](const char *sql) {
            sqlite3_stmt *st = nullptr;
            QByteArray text;
            if (sqlite3_prepare_v2(c.handle(), sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
            return text;
        };
        // The page size and the iteration count are read back from the live connection, so the
        // test checks what the connection uses and not what was requested.
        QCOMPARE(value("PRAGMA cipher_page_size"), QByteArray("1024"));
        QCOMPARE(value("PRAGMA kdf_iter"), QByteArray("64000"));
    }

    void readOnlyConnectionRefusesWrites()
    {
        TADOConnection c(nullptr, QStringLiteral("ADOConnection1"));
        c.ConnectionString = connectionString(kKey);
        c.ReadOnly = true;
        c.Open();
        // The engine itself refuses the write, so read-only is enforced on the connection and not
        // just by the data sets.
        QCOMPARE(errorOf([&] { c.Execute(QStringLiteral("DELETE FROM Oc")); }),
                 QStringLiteral("attempt to write a readonly database"));
        TADOTable t(nullptr, QStringLiteral("ADOTable1"));
        t.Connection = &c;
        t.SetTableName(QStringLiteral("Oc"));
        t.Open();
        // The data set reports itself unmodifiable because its connection is read-only.
        QVERIFY(!t.CanModify());
        // Edit and Delete are refused by the data set before any SQL runs, with its own name as
        // the prefix.
        QCOMPARE(errorOf([&] { t.Edit(); }), QStringLiteral("ADOTable1: Cannot modify a read-only dataset"));
        QCOMPARE(errorOf([&] { t.Delete(); }), QStringLiteral("ADOTable1: Cannot modify a read-only dataset"));
        // After the refusals the row is still there and still current, with hor at 3.
        QCOMPARE(t.FieldByName(QStringLiteral("hor")).AsString(), QStringLiteral("3"));
    }

    // A table without row id is read in the order of its primary key, which the engine of this
    // build finds as the other build does.
    void tableWithoutRowIdIsRead()
    {
        {
            // RawDb opens the file read-write with the key in its own block, so it is closed
            // before the read-only connection opens.
            RawDb db(QStringLiteral("Ado.mdb"), RawDb::ReadWrite, kKey);
            // The rows go in out of key order, so reading 'Вопрос 1' first can only come from the
            // primary key order.
            db.exec(
                QStringLiteral("CREATE TABLE test2 (Vopros TEXT PRIMARY KEY, prav TEXT) WITHOUT ROWID;"
                               "INSERT INTO test2 VALUES ('Вопрос 2', 'B'), ('Вопрос 1', 'A');"));
        }
        TADOConnection c(nullptr, QStringLiteral("ADOConnection1"));
        c.ConnectionString = connectionString(kKey);
        c.ReadOnly = true;
        // TableKey is called before the connection has been opened, and it still finds the key of
        // a table without row id.
        const TTableKey key = TableKey(&c, QStringLiteral("test2"));
        QCOMPARE(int(key.kind), int(TTableKey::PrimaryKey));
        QCOMPARE(key.columns, QStringList{"Vopros"});
        TADOTable t(nullptr, QStringLiteral("DBtest"));
        t.Connection = &c;
        t.SetTableName(QStringLiteral("test2"));
        t.Open();
        // A key is found, but the read-only connection still makes the data set unmodifiable.
        QVERIFY(!t.CanModify());
        QCOMPARE(t.RecordCount(), 2);
        // prav 'A' belongs to 'Вопрос 1', which was inserted second, so the first row follows the
        // key and not the insert order.
        QCOMPARE(t.FieldByName(QStringLiteral("prav")).AsString(), QStringLiteral("A"));
    }
};

QTEST_GUILESS_MAIN(TestCipherDb)
#include "tst_cipher_db.moc"
