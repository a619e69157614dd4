// The data set layer over real SQLite files: connection, queries and parameters, reading,
// navigation, filter and locate, table names, and write-back under optimistic locking.
#include "platform/db/Db.h"
#include "tests/common/ErrorOf.h"
#include "tests/common/RawDb.h"
#include "tests/common/TempDir.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The data source is a bare relative name, so it is resolved against the current directory, where
// init puts db.mdb.
const QString kConnection =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db.mdb;Persist Security Info=False");
// The text a write-back raises when no row in the file still holds the values the data set read,
// whether that row was changed or removed.
const QString kRowMissing =
    QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read.");

// Runs statements on a file with the engine's own calls (creating the file).
void rawExec(const QString &file, const QStringList &statements)
{
    // Create mode is also used on files that already exist, to add rows to the schema made in
    // init.
    RawDb db(file, RawDb::Create);
    // Each statement runs separately; a failing one records the failure and returns, so the
    // statements after it are not run.
    for (const QString &sql : statements) {
        const QString error = db.run(sql);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
}

// The rows of a select, each as its values joined by "|" (NULL as "<null>").
QStringList rawRows(const QString &file, const QString &sql)
{
    // The raw connection is a temporary, closed at the end of the statement, so it holds no lock
    // that later steps of a test could meet.
    return RawDb(file, RawDb::ReadOnly).rows(sql);
}

// The values of one column over all rows, walked with First/Next.
QStringList column(TDataSet &ds, const QString &field)
{
    // The walk starts with First, so it moves the data set: afterwards it stands at the end, and
    // with a filter on it sees only the rows the filter lets through.
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.FieldByName(field).AsString();
    return out;
}

// Пусто stays empty. Знач has one column with no type, so values keep the storage type they were
// written with. Умолч has column defaults, and Вид is a view. The users include a doubled
// apostrophe, an empty login, a NULL group and an empty group, which the filter and locate cases
// tell apart.
const QStringList kSchema = {
    QStringLiteral("CREATE TABLE Пользователи (Логин TEXT, Пароль TEXT, Группа TEXT)"),
    QStringLiteral("CREATE TABLE Тесты (Пользователь TEXT, Верно INTEGER)"),
    QStringLiteral("CREATE TABLE БДТест (Вопрос TEXT, Ответ1 TEXT, ОтветПр TEXT)"),
    QStringLiteral("CREATE TABLE Пусто (Vopros TEXT, prav TEXT)"),
    QStringLiteral("CREATE TABLE Oc (udo INTEGER, hor INTEGER, otl INTEGER)"),
    QStringLiteral("CREATE TABLE Знач (v)"),
    QStringLiteral("CREATE TABLE Умолч (a TEXT, b TEXT DEFAULT 'нет', c INTEGER DEFAULT 7)"),
    QStringLiteral("CREATE VIEW Вид AS SELECT * FROM Пользователи"),
    QStringLiteral("INSERT INTO Пользователи VALUES ('Vardo', 'adm', ''), ('ivan', '1', 'П-1'), "
                   "('it''s', 'q', NULL), ('', 'e', 'x'), ('petr', '2', 'П-2')"),
    QStringLiteral("INSERT INTO Тесты VALUES ('ivan', 12), ('petr', 30)"),
};

}  // namespace

// init gives each test a new db.mdb built from kSchema and an open connection conn_. cleanup
// closes that connection before it removes the folder.
class TestDb : public QObject {
    Q_OBJECT

    std::unique_ptr<TempCourseDir> dir_;
    // The shared connection all helper-made data sets use; it is opened in init, and some tests
    // close it on purpose.
    std::unique_ptr<TADOConnection> conn_;
    // The full path of db.mdb, for raw engine access and for connections given a bare file name.
    QString file_;

    // An empty text leaves the query with no SQL lines, so a test can add its lines itself. The
    // name becomes the prefix of the query's error texts, as in "ADOQuery1: Parameter 'a' not
    // found".
    TADOQuery *query(const QString &sql, const QString &name = QStringLiteral("ADOQuery1"))
    {
        auto *q = new TADOQuery(conn_.get(), name);
        q->Connection = conn_.get();
        if (!sql.isEmpty())
            q->SQL.Add(sql);
        return q;
    }

    // The default name DBtest is the prefix the table's error texts are checked against, for
    // example "DBtest: Field 'Нет' not found".
    TADOTable *table(const QString &tableName, const QString &name = QStringLiteral("DBtest"))
    {
        auto *t = new TADOTable(conn_.get(), name);
        t->Connection = conn_.get();
        t->SetTableName(tableName);
        return t;
    }

private slots:
    void init()
    {
        dir_ = std::make_unique<TempCourseDir>();
        file_ = dir_->file(QStringLiteral("db.mdb"));
        // The file is written through the engine before the connection opens, so the connection
        // sees the whole schema.
        rawExec(file_, kSchema);
        conn_ = std::make_unique<TADOConnection>(nullptr, QStringLiteral("ADOConnection1"));
        conn_->ConnectionString = kConnection;
        conn_->Open();
    }

    void cleanup()
    {
        // The connection is closed first so the file is no longer open when the folder is removed.
        conn_.reset();
        dir_.reset();
    }

    // ---- connection

    void connectionOpensTheNamedFile_data()
    {
        // The path is relative to the temporary folder and may include a subfolder, which is
        // created first.
        QTest::addColumn<QString>("fileOnDisk");
        QTest::addColumn<QString>("connectionString");
        // The same file is reached through the full connection string, through a bare file name,
        // and through a quoted Data Source with a backslash.
        QTest::newRow("relative data source") << "db.mdb" << kConnection;
        QTest::newRow("plain file name") << "db.mdb"
                                         << "db.mdb";
        QTest::newRow("other letter case on disk") << "DB.MDB" << kConnection;
        QTest::newRow("backslash, quoted value")
            << "sub/Ado.mdb"
            << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"sub\\Ado.mdb\";Persist Security Info=False";
    }
    void connectionOpensTheNamedFile()
    {
        QFETCH(QString, fileOnDisk);
        QFETCH(QString, connectionString);
        TempCourseDir dir;
        // mkpath makes the sub folder for the backslash case and does nothing for the others.
        QDir().mkpath(QFileInfo(dir.file(fileOnDisk)).path());
        rawExec(dir.file(fileOnDisk), kSchema);
        TADOConnection c(nullptr, QStringLiteral("c"));
        c.ConnectionString = connectionString;
        c.Open();
        QVERIFY(c.Connected());
        TADOTable t(nullptr, QStringLiteral("t"));
        t.Connection = &c;
        t.SetTableName(QStringLiteral("Тесты"));
        t.Open();
        // Тесты holds the two rows kSchema inserts, so the count shows the named file's contents
        // were actually read.
        QCOMPARE(t.RecordCount(), 2);
    }

    void connectionFailsWithTheEngineMessage_data()
    {
        QTest::addColumn<QByteArray>("content");  // what lies in db.mdb; "-" for no file
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << QByteArray("-") << kConnection << "unable to open database file";
        // 4096 bytes of one repeated letter have no valid database header.
        QTest::newRow("not a database") << QByteArray(4096, 'x') << kConnection << "file is not a database";
        // A connection string with no Data Source fails like a missing file.
        QTest::newRow("no data source") << QByteArray("-")
                                        << "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False"
                                        << "unable to open database file";
    }
    void connectionFailsWithTheEngineMessage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, connectionString);
        QFETCH(QString, message);
        TempCourseDir dir;
        // "-" stands for no file at all; any other content is written as db.mdb.
        if (content != "-") {
            QFile f(dir.file(QStringLiteral("db.mdb")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        TADOConnection c(nullptr, QStringLiteral("c"));
        c.ConnectionString = connectionString;
        // The engine's message reaches the caller as it is, with no prefix.
        QCOMPARE(errorOf([&] { c.Open(); }), message);
        QVERIFY(!c.Connected());
        // Nothing was created in the folder, and a file that was there is unchanged.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files);
        // A failed open must create no file, not even a journal, and must leave an existing file
        // in place.
        QCOMPARE(left, content == "-" ? QStringList() : QStringList{QStringLiteral("db.mdb")});
        if (content != "-") {
            QFile f(dir.file(QStringLiteral("db.mdb")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
    }

    void dataSetOpensItsClosedConnection()
    {
        // The data set finds its connection closed and opens it by itself.
        conn_->Close();
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select * from Тесты")));
        q->Open();
        QVERIFY(conn_->Connected());
        QCOMPARE(q->RecordCount(), 2);
    }

    // A second program waits for a file that another is writing instead of failing.
    void secondConnectionWaitsForAWriter()
    {
        // The flag is set only after BEGIN IMMEDIATE has taken the write lock, and the main thread
        // spins until then, so the insert below is sure to meet the lock.
        std::atomic<bool> locked{false};
        std::thread writer([&] {
            RawDb db(file_);
            db.run(QStringLiteral("BEGIN IMMEDIATE; INSERT INTO Тесты VALUES ('w', 1)"));
            locked = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            // The writer keeps its lock for 300 ms, so the insert has to wait for the commit
            // rather than fail with "database is locked".
            db.run(QStringLiteral("COMMIT"));
        });
        while (!locked)
            std::this_thread::yield();
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("Insert into Тесты(Пользователь,Верно)")));
        q->SQL.Add(QStringLiteral("values(:a1,:a2)"));
        q->ParamByName(QStringLiteral("a1"))->SetValue(QStringLiteral("r"));
        // A byte-sized integer, of the kind the program passes as a count.
        q->ParamByName(QStringLiteral("a2"))->SetValue(quint8(2));
        const QString error = errorOf([&] { q->ExecSQL(); });
        // The thread is joined before the checks, so the writer has surely committed.
        writer.join();
        QCOMPARE(error, QString());
        // mid(2) skips the two rows from kSchema. Seeing w before r shows that the insert ran
        // after the writer's commit.
        QCOMPARE(rawRows(file_, QStringLiteral("select * from Тесты")).mid(2), (QStringList{"w|1", "r|2"}));
    }

    // ---- queries and parameters

    void parametersAreFoundInTheText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        // Names keep the order they first appear in the text.
        QTest::newRow("two") << "insert into Пользователи(Логин, Пароль, Группа) values (:a1,:a2,:a3 )"
                             << QStringList{"a1", "a2", "a3"};
        // :a and :A are one parameter, kept under its first spelling, while :a1 is a separate
        // name.
        QTest::newRow("repeated, any letter case") << "where a = :a or b = :A or c = :a1" << QStringList{"a", "a1"};
        // A colon inside single quotes, double quotes or square brackets does not start a
        // parameter.
        QTest::newRow("not inside quotes") << "select ':x', \"c:y\", [d:z] from t where e = :e" << QStringList{"e"};
        // The doubled apostrophe stays inside the text, so the parser must not end the quote
        // there.
        QTest::newRow("doubled quote inside text") << "select 'it'':s' where v = :v" << QStringList{"v"};
        // Both line comments up to the line break and block comments are skipped.
        QTest::newRow("not in comments") << "select 1 -- :c\r\n/* :d */ where x = :x" << QStringList{"x"};
        QTest::newRow("cyrillic name") << "where Логин = :логин" << QStringList{"логин"};
        // A colon followed by a blank is not a parameter.
        QTest::newRow("colon alone") << "select 1 : 2" << QStringList{};
    }
    void parametersAreFoundInTheText()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        TParameters params;
        params.parseFrom(sql);
        QStringList found;
        // bound() gives pairs whose first member is the name.
        for (const auto &p : params.bound())
            found << p.first;
        QCOMPARE(found, names);
    }

    void parameterErrorsAndKeptValues()
    {
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select * from Тесты")));
        // Asking for an unknown parameter raises, with the query's name in front.
        QCOMPARE(errorOf([&] { q->ParamByName(QStringLiteral("a")); }),
                 QStringLiteral("ADOQuery1: Parameter 'a' not found"));
        q->SQL.Add(QStringLiteral("where Пользователь= :a"));
        // Adding a line parses the text again, and the lookup ignores letter case.
        q->ParamByName(QStringLiteral("A"))->SetValue(QStringLiteral("petr"));
        q->SQL.Add(QStringLiteral("and Верно = :b"));  // a stays, with its value
        // Parsing again after another line keeps a parameter that is still in the text, along with
        // its value.
        QCOMPARE(q->ParamByName(QStringLiteral("a"))->Value.toString(), QStringLiteral("petr"));
        q->Parameters.Clear();
        // Clear empties the parameter list without touching the SQL.
        QCOMPARE(q->Parameters.Count(), 0);
    }

    void sqlLinesAreJoinedByLineBreaks()
    {
        // The line break alone separates the table name from the "where" of the next line.
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select * from Тесты")));
        q->SQL.Add(QStringLiteral("where Пользователь= :a"));
        // Every line ends with CR LF, the last one included.
        QCOMPARE(q->SQL.Text(), QStringLiteral("select * from Тесты\r\nwhere Пользователь= :a\r\n"));
        q->ParamByName(QStringLiteral("a"))->SetValue(QStringLiteral("petr"));
        q->Open();
        // The parameter is bound as text, so only petr's row is returned.
        QCOMPARE(column(*q, QStringLiteral("Верно")), QStringList{"30"});
        // A change of the SQL closes the query.
        q->SQL.Clear();
        // Any change to the SQL closes an open query.
        QVERIFY(!q->Active());
        q->SQL.SetText(QStringLiteral("select 1\nfrom Тесты\r\n"));
        // SetText splits on LF as well as on CR LF, and Text writes CR LF after each line again.
        QCOMPARE(q->SQL.Count(), 2);
        QCOMPARE(q->SQL.Text(), QStringLiteral("select 1\r\nfrom Тесты\r\n"));
    }

    // One call makes the query anew: closed, the given lines, and parameters without the values
    // that same-named parameters of the old text held.
    void newSqlStartsTheQueryAnew()
    {
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select * from Тесты")));
        q->SQL.Add(QStringLiteral("where Пользователь= :a"));
        q->ParamByName(QStringLiteral("a"))->SetValue(QStringLiteral("petr"));
        q->Open();
        QVERIFY(q->Active());

        // NewSQL sets the lines, closes the query and rebuilds the parameters in a single call.
        q->NewSQL({QStringLiteral("select Верно from Тесты"), QStringLiteral("where Пользователь= :a or Верно = :b")});
        QVERIFY(!q->Active());
        QCOMPARE(q->SQL.Count(), 2);
        QCOMPARE(q->SQL.Text(), QStringLiteral("select Верно from Тесты\r\nwhere Пользователь= :a or Верно = :b\r\n"));
        QCOMPARE(q->Parameters.Count(), 2);
        // Unlike SQL.Add, NewSQL does not carry over the value of a same-named parameter, so a
        // stale value cannot leak into the new text.
        QVERIFY(!q->ParamByName(QStringLiteral("a"))->Value.isValid());
        QVERIFY(!q->ParamByName(QStringLiteral("b"))->Value.isValid());
        q->ParamByName(QStringLiteral("a"))->SetValue(QStringLiteral("petr"));
        // No row has Верно = -1, so the result comes only from the condition on a.
        q->ParamByName(QStringLiteral("b"))->SetValue(-1);
        q->Open();
        QCOMPARE(column(*q, QStringLiteral("Верно")), QStringList{"30"});

        // An empty list leaves a closed query with no lines and no parameters.
        q->NewSQL({});
        QVERIFY(!q->Active());
        QCOMPARE(q->SQL.Count(), 0);
        QCOMPARE(q->Parameters.Count(), 0);
    }

    void textsTravelOnlyAsParameters()
    {
        // A text with an apostrophe (and SQL in it) is stored and found unchanged.
        const QString tricky = QStringLiteral("it's'); DROP TABLE Тесты; --");
        std::unique_ptr<TADOQuery> cmd(query(QStringLiteral("Insert into Тесты(Пользователь,Верно)")));
        cmd->SQL.Add(QStringLiteral("values(:a1,:a2)"));
        cmd->ParamByName(QStringLiteral("a1"))->SetValue(tricky);
        cmd->ParamByName(QStringLiteral("a2"))->SetValue(quint8(17));
        // The text is bound as a parameter and never spliced into the statement.
        cmd->ExecSQL();
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select * from Тесты")));
        q->SQL.Add(QStringLiteral("where Пользователь= :a"));
        q->ParamByName(QStringLiteral("a"))->SetValue(tricky);
        q->Open();
        // Finding exactly one row by the same text shows it was stored unchanged and the table
        // still exists.
        QCOMPARE(q->RecordCount(), 1);
        QCOMPARE(q->FieldByName(QStringLiteral("Пользователь")).AsString(), tricky);
        // The count of a byte parameter is stored as a number, not as text.
        QCOMPARE(rawRows(file_, QStringLiteral("select typeof(Верно), Верно from Тесты where Верно = 17")),
                 QStringList{"integer|17"});
    }

    void parameterValueTypes_data()
    {
        // Each row pairs a parameter value with the engine's storage type and value after the
        // insert.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");  // typeof|value
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << "text|abc";
        // A null QString is bound as empty text, not as NULL.
        QTest::newRow("empty text is not Null") << QVariant(QString()) << "text|";
        QTest::newRow("unsigned byte") << QVariant::fromValue(quint8(200)) << "integer|200";
        QTest::newRow("int") << QVariant(-5) << "integer|-5";
        // Only an invalid QVariant becomes NULL.
        QTest::newRow("Null") << QVariant() << "null|<null>";
        QTest::newRow("real") << QVariant(2.5) << "real|2.5";
    }
    void parameterValueTypes()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        // Execute on the connection takes the parameter values in a list of name and value pairs
        // and needs no query object.
        conn_->Execute(QStringLiteral("insert into Знач values (:v)"), {{QStringLiteral("v"), value}});
        QCOMPARE(rawRows(file_, QStringLiteral("select typeof(v), v from Знач")), QStringList{stored});
    }

    void engineErrorsReachTheCaller()
    {
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select * from Нет")));
        // The engine's text comes through unchanged, and the query stays closed with no fields.
        QCOMPARE(errorOf([&] { q->Open(); }), QStringLiteral("no such table: Нет"));
        QVERIFY(!q->Active());
        QCOMPARE(q->FieldCount(), 0);
        q->SQL.Clear();
        q->SQL.Add(QStringLiteral("delete from Нет"));
        // ExecSQL passes the engine's errors up the same way.
        QCOMPARE(errorOf([&] { q->ExecSQL(); }), QStringLiteral("no such table: Нет"));
        // A command that gives no rows is not run by Open.
        q->SQL.SetText(QStringLiteral("delete from Тесты"));
        // Open refuses a statement that yields no columns, before running it.
        QCOMPARE(errorOf([&] { q->Open(); }), QStringLiteral("ADOQuery1: CommandText does not return a result set"));
        // The count is still 2, so the refused delete never ran.
        QCOMPARE(rawRows(file_, QStringLiteral("select count(*) from Тесты")), QStringList{"2"});
    }

    // ---- reading

    void valuesAsText_data()
    {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("integer") << "42"
                                 << "42" << false;
        QTest::newRow("negative") << "-7"
                                  << "-7" << false;
        // A real with no fractional part shows without a decimal point.
        QTest::newRow("whole real") << "3.0"
                                    << "3" << false;
        QTest::newRow("real") << "2.5"
                              << "2.5" << false;
        QTest::newRow("text") << "'Ответ'"
                              << "Ответ" << false;
        QTest::newRow("empty text") << "''"
                                    << "" << false;
        // The CR LF written by the engine survives the read.
        QTest::newRow("line breaks kept") << "'a' || char(13,10) || 'b'"
                                          << "a\r\nb" << false;
        // NULL shows as empty text but still reports IsNull.
        QTest::newRow("missing value") << "NULL"
                                       << "" << true;
    }
    void valuesAsText()
    {
        QFETCH(QString, literal);
        QFETCH(QString, text);
        QFETCH(bool, isNull);
        // The row is written through the engine, so the data set reads a storage type it did not
        // choose itself.
        rawExec(file_, {QStringLiteral("INSERT INTO Знач VALUES (%1)").arg(literal)});
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Знач")));
        t->Open();
        QCOMPARE(t->FieldByName(QStringLiteral("v")).AsString(), text);
        // VarToStr gives the same text as AsString, including empty text for NULL.
        QCOMPARE(VarToStr(t->FieldValues(QStringLiteral("v"))), text);
        QCOMPARE(t->FieldByName(QStringLiteral("v")).IsNull(), isNull);
        // VarToStrStrict raises only on a NULL value.
        const QString strict = errorOf([&] { VarToStrStrict(t->FieldValues(QStringLiteral("v"))); });
        QCOMPARE(strict,
                 isNull ? QStringLiteral("Could not convert variant of type (Null) into type (String)") : QString());
    }

    void emptyTableOpensAtItsEnd()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Пусто")));
        t->SetActive(true);
        // An empty data set stands at both ends at once and reports no current row, as RecNo -1.
        QVERIFY(t->Eof());
        QVERIFY(t->Bof());
        QCOMPARE(t->RecordCount(), 0);
        QCOMPARE(t->RecNo(), -1);
        // The column names are known even when there are no rows.
        QCOMPARE(t->FieldNames(), (QStringList{"Vopros", "prav"}));
        // With no current row every value is Null.
        QVERIFY(!t->FieldValues(QStringLiteral("Vopros")).isValid());
        QCOMPARE(t->FieldByName(QStringLiteral("prav")).AsString(), QString());
        // Next and First on an empty data set do not raise and leave it at the end.
        t->Next();
        t->First();
        QVERIFY(t->Eof());
    }

    void oneColumnSelectsPairByPosition()
    {
        // Rows removed and added leave gaps; every one-column select still gives the same order.
        rawExec(file_, {QStringLiteral("INSERT INTO БДТест VALUES ('q1','a1','1'), ('q2','a2','2'), ('q3','a3','3')"),
                        QStringLiteral("DELETE FROM БДТест WHERE Вопрос = 'q2'"),
                        QStringLiteral("INSERT INTO БДТест VALUES ('q4','a4',NULL), ('q5','a5','5')"),
                        QStringLiteral("UPDATE БДТест SET Вопрос = 'q0' WHERE Вопрос = 'q1'")});
        std::unique_ptr<TADOQuery> q1(query(QStringLiteral("select Вопрос from БДТест"), QStringLiteral("ADOQuery1")));
        std::unique_ptr<TADOQuery> q2(query(QStringLiteral("select Ответ1 from БДТест"), QStringLiteral("ADOQuery2")));
        std::unique_ptr<TADOQuery> q7(query(QStringLiteral("select ОтветПр from БДТест"), QStringLiteral("ADOQuery7")));
        q1->Open();
        q2->Open();
        q7->Open();
        QCOMPARE(column(*q1, QStringLiteral("Вопрос")), (QStringList{"q0", "q3", "q4", "q5"}));
        QCOMPARE(column(*q2, QStringLiteral("Ответ1")), (QStringList{"a1", "a3", "a4", "a5"}));
        // The NULL in ОтветПр shows as empty text.
        QCOMPARE(column(*q7, QStringLiteral("ОтветПр")), (QStringList{"1", "3", "", "5"}));
    }

    // Reading a data set again (Refresh, or opening it after closing) after the file changed
    // shows what a data set opened afresh shows, whatever was read from it before; a text
    // taken before keeps its value.
    void rereadShowsTheValuesAsTheyAreNow_data()
    {
        // Each row gives the value row 2 holds before a change made through the engine and the
        // value it holds after.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("unchanged") << "'Вопрос номер 1'"
                                   << "'Вопрос номер 1'";
        QTest::newRow("one letter, same length") << "'Ответ'"
                                                 << "'Отвед'";
        QTest::newRow("last ASCII letter") << "'answer 1'"
                                           << "'answer 2'";
        QTest::newRow("longer") << "'Ответ'"
                                << "'Ответы'";
        QTest::newRow("empty") << "'Ответ'"
                               << "''";
        QTest::newRow("Null") << "'Ответ'"
                              << "NULL";
        QTest::newRow("number") << "'42'"
                                << "42";
        QTest::newRow("three-byte letters") << "'a—b'"
                                            << "'a–b'";
        QTest::newRow("four-byte letters") << "'a😀'"
                                           << "'a😁'";
        QTest::newRow("byte order mark in front") << "'abc'"
                                                  << "CAST(X'EFBBBF616263' AS TEXT)";
        QTest::newRow("second mark in front") << "CAST(X'EFBBBFEFBBBF616263' AS TEXT)"
                                              << "CAST(X'EFBBBF616263' AS TEXT)";
        QTest::newRow("malformed bytes") << "CAST(X'61C3' AS TEXT)"
                                         << "CAST(X'61C328' AS TEXT)";
        QTest::newRow("overlong two-byte form") << "'a/'"
                                                << "CAST(X'61C0AF' AS TEXT)";
        QTest::newRow("overlong three-byte form") << "'a/'"
                                                  << "CAST(X'61E080AF' AS TEXT)";
        QTest::newRow("surrogates spelled one by one") << "'a😀'"
                                                       << "CAST(X'61EDA0BDEDB880' AS TEXT)";
        QTest::newRow("malformed bytes and their replacement") << "CAST(X'EDA080' AS TEXT)"
                                                               << "CAST(X'EFBFBDEFBFBDEFBFBD' AS TEXT)";
    }
    void rereadShowsTheValuesAsTheyAreNow()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        // Знач is empty in the new file, so 'first' and the tested value get row ids 1 and 2, and
        // set targets rowid 2.
        rawExec(file_, {QStringLiteral("INSERT INTO Знач VALUES ('first'), (%1)").arg(before)});
        const QString v = QStringLiteral("v");
        // Last is used on both data sets, so row 2 is compared by type, by value, as text and by
        // its null flag.
        const auto sameAsFresh = [&](TADOTable &t) {
            std::unique_ptr<TADOTable> fresh(table(QStringLiteral("Знач"), QStringLiteral("Fresh")));
            fresh->Open();
            fresh->Last();
            t.Last();
            QCOMPARE(t.FieldValues(v).typeId(), fresh->FieldValues(v).typeId());
            QCOMPARE(t.FieldValues(v), fresh->FieldValues(v));
            QCOMPARE(t.FieldByName(v).AsString(), fresh->FieldByName(v).AsString());
            QCOMPARE(t.FieldByName(v).IsNull(), fresh->FieldByName(v).IsNull());
        };
        // The change goes through the engine on its own connection, out of the data set's sight.
        const auto set = [&](const QString &literal) {
            rawExec(file_, {QStringLiteral("UPDATE Знач SET v = %1 WHERE rowid = 2").arg(literal)});
        };

        std::unique_ptr<TADOTable> t(table(QStringLiteral("Знач")));
        t->Open();
        t->Last();
        const QString taken = t->FieldByName(v).AsString();
        // The copy is built from the raw characters, so it owns its own data and cannot change
        // with any data the reread reuses.
        const QString kept(taken.constData(), taken.size());  // a copy of its own
        set(after);
        t->Refresh();
        sameAsFresh(*t);
        // A failed QCOMPARE inside the lambda returns only from the lambda, so the test has to
        // stop here itself.
        if (QTest::currentTestFailed())
            return;
        // Text taken before the refresh must keep the value it had.
        QCOMPARE(taken, kept);
        // And back, the other way of reading again.
        t->FieldByName(v).AsString();
        set(before);
        t->Close();
        t->Open();
        sameAsFresh(*t);
    }

    void rereadAfterRowsMoved()
    {
        rawExec(file_, {QStringLiteral("INSERT INTO БДТест VALUES ('q1','a1','1'), ('q2','a2','2'), ('q3','a3','3')")});
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select Вопрос from БДТест")));
        q->Open();
        QCOMPARE(column(*q, QStringLiteral("Вопрос")), (QStringList{"q1", "q2", "q3"}));
        rawExec(file_, {QStringLiteral("DELETE FROM БДТест WHERE Вопрос = 'q1'")});
        // Close and Open read again after the delete, so the removed row is gone.
        q->Close();
        q->Open();
        QCOMPARE(column(*q, QStringLiteral("Вопрос")), (QStringList{"q2", "q3"}));
        rawExec(file_, {QStringLiteral("INSERT INTO БДТест VALUES ('q4','a4','4'), ('q5','a5','5')")});
        // Refresh also picks up rows added after the last read.
        q->Refresh();
        QCOMPARE(column(*q, QStringLiteral("Вопрос")), (QStringList{"q2", "q3", "q4", "q5"}));
    }

    void navigation()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Пользователи")));
        t->Open();
        QCOMPARE(t->RecordCount(), 5);
        // Right after Open the first row is current and Bof is set.
        QVERIFY(t->Bof());
        QVERIFY(!t->Eof());
        // The column is asked for in capitals; the name lookup ignores letter case.
        QCOMPARE(t->FieldByName(QStringLiteral("ЛОГИН")).AsString(), QStringLiteral("Vardo"));  // letter case ignored
        // Prior at the first row stays there, and RecNo counts from 0.
        t->Prior();
        QVERIFY(t->Bof());
        QCOMPARE(t->RecNo(), 0);
        for (int i = 0; i < 4; ++i)
            t->Next();
        QVERIFY(!t->Eof());
        QCOMPARE(t->FieldValues(QStringLiteral("Логин")).toString(), QStringLiteral("petr"));
        // Next at the last row sets the end flag and keeps the last row.
        t->Next();
        QVERIFY(t->Eof());
        QCOMPARE(t->FieldValues(QStringLiteral("Логин")).toString(), QStringLiteral("petr"));
        t->First();
        QCOMPARE(t->RecNo(), 0);
        // Last sets Eof as well and puts the last row, index 4, as current.
        t->Last();
        QVERIFY(t->Eof());
        QCOMPARE(t->RecNo(), 4);
        // MoveTo takes a 0-based row index.
        t->MoveTo(2);
        QCOMPARE(t->FieldValues(QStringLiteral("Логин")).toString(), QStringLiteral("it's"));
        // cell takes a row and then a column, and does not move the current row.
        QCOMPARE(t->cell(1, 0).toString(), QStringLiteral("ivan"));
        QCOMPARE(t->rowCountWithPending(), 5);
        QCOMPARE(t->Fields(1).FieldName(), QStringLiteral("Пароль"));
        // An index past the last column raises with the index in the text.
        QCOMPARE(errorOf([&] { t->Fields(3); }), QStringLiteral("List index out of bounds (3)"));
        QCOMPARE(errorOf([&] { t->FieldByName(QStringLiteral("Нет")); }),
                 QStringLiteral("DBtest: Field 'Нет' not found"));
    }

    void openAndCloseAreIdempotent()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Тесты")));
        t->Open();
        t->Next();
        rawExec(file_, {QStringLiteral("INSERT INTO Тесты VALUES ('new', 1)")});
        // A second Open is ignored, so the row added through the engine is not seen yet.
        t->Open();  // already open: no reread, the row stays
        QCOMPARE(t->RecordCount(), 2);
        QCOMPARE(t->RecNo(), 1);
        t->Close();
        // Close on a closed data set is harmless.
        t->Close();
        t->Open();
        // Opening after a Close reads the file again and finds the new row.
        QCOMPARE(t->RecordCount(), 3);
    }

    void closedDataSetRefuses()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Тесты")));
        const QString closed = QStringLiteral("DBtest: Cannot perform this operation on a closed dataset");
        // Moving, editing and locating on a closed data set all raise the same text, prefixed with
        // its name.
        QCOMPARE(errorOf([&] { t->Next(); }), closed);
        QCOMPARE(errorOf([&] { t->First(); }), closed);
        QCOMPARE(errorOf([&] { t->Edit(); }), closed);
        QCOMPARE(errorOf([&] { t->Locate(QStringLiteral("Верно"), 1); }), closed);
        // A closed data set has no columns.
        QCOMPARE(t->FieldCount(), 0);
        QCOMPARE(errorOf([&] { t->FieldByName(QStringLiteral("prav")); }),
                 QStringLiteral("DBtest: Field 'prav' not found"));
        QCOMPARE(errorOf([&] { t->FieldValues(QStringLiteral("prav")); }),
                 QStringLiteral("DBtest: Field 'prav' not found"));
        // RecordCount and Eof answer without raising, as if the data set were empty.
        QCOMPARE(t->RecordCount(), 0);
        QVERIFY(t->Eof());
    }

    void tableNameRules()
    {
        std::unique_ptr<TADOTable> t(table(QString()));
        // Open without a table name raises before any SQL is run.
        QCOMPARE(errorOf([&] { t->Open(); }), QStringLiteral("DBtest: Missing TableName property"));
        t->SetTableName(QStringLiteral("Тесты"));
        t->Open();
        t->Next();
        // Setting the same name on an open table keeps it open and keeps its position.
        t->SetTableName(QStringLiteral("Тесты"));  // the same name changes nothing
        QVERIFY(t->Active());
        QCOMPARE(t->RecNo(), 1);
        // A different name is refused while the table is open, and the old name stays.
        QCOMPARE(errorOf([&] { t->SetTableName(QStringLiteral("Oc")); }),
                 QStringLiteral("DBtest: Cannot perform this operation on an open dataset"));
        QCOMPARE(t->TableName(), QStringLiteral("Тесты"));
        QVERIFY(t->Active());
        t->Close();
        t->SetTableName(QStringLiteral("Oc"));
        t->Open();
        QCOMPARE(t->FieldNames(), (QStringList{"udo", "hor", "otl"}));
    }

    void tableNameIsOneIdentifier_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        // The whole name is quoted as one identifier, so even a blank name becomes a lookup for a
        // table of that name.
        QTest::newRow("blank") << " "
                               << "no such table:  ";
        // The quote and statement inside the name stay part of the name, and the error repeats the
        // name whole.
        QTest::newRow("statement in the name") << "Oc\"; DROP TABLE Тесты; --"
                                               << "no such table: Oc\"; DROP TABLE Тесты; --";
        QTest::newRow("condition in the name") << "Тесты where 0"
                                               << "no such table: Тесты where 0";
    }
    void tableNameIsOneIdentifier()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        std::unique_ptr<TADOTable> t(table(name));
        QCOMPARE(errorOf([&] { t->Open(); }), error);
        QVERIFY(!t->Active());
        // Тесты still has its two rows, so nothing in the name was run as SQL.
        QCOMPARE(rawRows(file_, QStringLiteral("select count(*) from Тесты")), QStringList{"2"});
    }

    void tableNameWithBlanksAndQuotes()
    {
        // The table name contains a blank and double quotes, which the SQL writes doubled.
        rawExec(file_, {QStringLiteral("CREATE TABLE \"тест 1 \"\"a\"\"\" (Vopros TEXT)"),
                        QStringLiteral("INSERT INTO \"тест 1 \"\"a\"\"\" VALUES ('q')")});
        // SetTableName takes the plain name, and the data set quotes it itself.
        std::unique_ptr<TADOTable> t(table(QStringLiteral("тест 1 \"a\"")));
        t->Open();
        QCOMPARE(t->FieldValues(QStringLiteral("vopros")).toString(), QStringLiteral("q"));
    }

    // ---- filter and locate

    void filter_data()
    {
        QTest::addColumn<QString>("expr");
        // Each row gives a filter text, the logins it must show, and whether SetFilter refuses it.
        QTest::addColumn<QStringList>("logins");  // empty list with error set: refused
        QTest::addColumn<bool>("refused");
        QTest::newRow("one login") << "Логин = 'ivan'" << QStringList{"ivan"} << false;
        // A doubled apostrophe in the value stands for one apostrophe.
        QTest::newRow("doubled apostrophe") << "Логин = 'it''s'" << QStringList{"it's"} << false;
        QTest::newRow("empty login") << "Логин = ''" << QStringList{""} << false;
        QTest::newRow("no match") << "Логин = 'nobody'" << QStringList{} << false;
        // The value is compared with exact letter case, while the column name ignores letter case.
        QTest::newRow("exact letter case") << "Логин = 'VARDO'" << QStringList{} << false;
        QTest::newRow("no blanks, column case") << "логин='petr'" << QStringList{"petr"} << false;
        // A NULL group does not match '', so only Vardo's empty group does.
        QTest::newRow("Null never matches") << "Группа = ''" << QStringList{"Vardo"} << false;
        // Only one column compared with one quoted text is accepted; any other form is refused.
        QTest::newRow("unquoted value") << "Логин = ivan" << QStringList{} << true;
        QTest::newRow("open quote") << "Логин = 'ivan" << QStringList{} << true;
        QTest::newRow("unknown column") << "Нет = 'ivan'" << QStringList{} << true;
        QTest::newRow("other operator") << "Логин like 'ivan'" << QStringList{} << true;
        QTest::newRow("trailing condition") << "Логин = 'a' or 1=1" << QStringList{} << true;
    }
    void filter()
    {
        QFETCH(QString, expr);
        QFETCH(QStringList, logins);
        QFETCH(bool, refused);
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Пользователи"), QStringLiteral("ADOTable1")));
        t->Open();
        t->SetFilter(QStringLiteral("Логин = 'petr'"));
        t->SetFiltered(true);
        // The filter is already in force before the expression under test is set.
        QCOMPARE(column(*t, QStringLiteral("Логин")), QStringList{"petr"});
        // The spy shows whether SetFilter makes the data set announce new rows.
        QSignalSpy changed(t.get(), &TDataSet::dataChanged);
        const QString error = errorOf([&] { t->SetFilter(expr); });
        if (refused) {
            // A refused filter raises this fixed text, keeps the old filter and its rows, and
            // announces nothing.
            QCOMPARE(error, QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                                           "conflict with one another."));
            QCOMPARE(t->Filter(), QStringLiteral("Логин = 'petr'"));
            QCOMPARE(column(*t, QStringLiteral("Логин")), QStringList{"petr"});
            QCOMPARE(changed.count(), 0);
            return;
        }
        QCOMPARE(error, QString());
        // With the filter on, RecordCount counts only the rows that pass.
        QCOMPARE(t->RecordCount(), logins.size());
        QCOMPARE(column(*t, QStringLiteral("Логин")), logins);
        // The filter stays in force over a reopening; switching it off shows every row with
        // the first one current.
        t->Close();
        t->Open();
        QCOMPARE(column(*t, QStringLiteral("Логин")), logins);
        t->SetFiltered(false);
        // All five rows come back with the first one current.
        QCOMPARE(t->RecordCount(), 5);
        QCOMPARE(t->RecNo(), 0);
    }

    void locate()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Пользователи")));
        t->Open();
        // Locate moves to the matching row, here index 2.
        QVERIFY(t->Locate(QStringLiteral("Логин"), QStringLiteral("it's")));
        QCOMPARE(t->RecNo(), 2);
        // No match: the current row stays. Exact comparison, no partial key.
        QVERIFY(!t->Locate(QStringLiteral("Логин"), QStringLiteral("IVAN")));
        QVERIFY(!t->Locate(QStringLiteral("Логин"), QStringLiteral("iv")));
        QCOMPARE(t->RecNo(), 2);
        // A null QString matches the row whose login is empty text.
        QVERIFY(t->Locate(QStringLiteral("Логин"), QString()));
        QCOMPARE(t->RecNo(), 3);
        // Numbers by value, and only among the rows the filter lets through.
        std::unique_ptr<TADOTable> r(table(QStringLiteral("Тесты"), QStringLiteral("r")));
        r->Open();
        // An integer is matched against the integer column by value.
        QVERIFY(r->Locate(QStringLiteral("Верно"), 30));
        // The text "12" also matches the integer 12, and the field name ignores letter case.
        QVERIFY(r->Locate(QStringLiteral("верно"), QStringLiteral("12")));
        QCOMPARE(r->RecNo(), 0);
        r->SetFilter(QStringLiteral("Пользователь = 'ivan'"));
        r->SetFiltered(true);
        // petr's 30 is not found because the filter hides petr's row.
        QVERIFY(!r->Locate(QStringLiteral("Верно"), 30));
        // An unknown field raises even when Locate would otherwise find nothing.
        QCOMPARE(errorOf([&] { r->Locate(QStringLiteral("Нет"), 1); }), QStringLiteral("r: Field 'Нет' not found"));
    }

    // ---- write-back

    void canModify_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("canModify");
        // Only "select *" from one table can be written back, with or without where, order or a
        // quoted name.
        QTest::newRow("whole table") << "select * from Тесты" << true;
        QTest::newRow("with where, on lines") << "select * from Тесты\r\nwhere Пользователь= :a\r\n" << true;
        QTest::newRow("quoted name") << "SELECT * FROM \"Тесты\" ORDER BY Верно" << true;
        QTest::newRow("some columns") << "select Пользователь from Тесты" << false;
        QTest::newRow("expression") << "select count(*) from Тесты" << false;
        // Two tables, a join or a view make the data set read-only.
        QTest::newRow("two tables") << "select * from Тесты, Oc" << false;
        QTest::newRow("join") << "select * from Тесты join Oc on 1" << false;
        QTest::newRow("view") << "select * from Вид" << false;
    }
    void canModify()
    {
        QFETCH(QString, sql);
        QFETCH(bool, canModify);
        std::unique_ptr<TADOQuery> q(query(sql));
        // Before Open no query can be modified, whatever its text.
        QVERIFY(!q->CanModify());
        q->Open();
        QCOMPARE(q->CanModify(), canModify);
        if (!canModify)
            QCOMPARE(errorOf([&] { q->Edit(); }), QStringLiteral("ADOQuery1: Cannot modify a read-only dataset"));
    }

    void editPostWritesTheRow()
    {
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select * from Пользователи")));
        q->Open();
        q->Next();
        QSignalSpy state(q.get(), &TDataSet::stateChanged);
        QSignalSpy field(q.get(), &TDataSet::fieldChanged);
        q->Edit();
        QCOMPARE(q->State(), TDataSetState::dsEdit);
        // The value contains an apostrophe, which must reach the file unchanged.
        q->FieldByName(QStringLiteral("Пароль")).SetAsString(QStringLiteral("new'pw"));
        // One change to one field sends fieldChanged once.
        QCOMPARE(field.count(), 1);
        QCOMPARE(field.at(0).at(0).toInt(), 1);
        // Before Post, cell already shows the edited value.
        QCOMPARE(q->cell(1, 1).toString(), QStringLiteral("new'pw"));  // the grid shows the edit
        q->Post();
        QCOMPARE(q->State(), TDataSetState::dsBrowse);
        // Two state changes: into edit and back to browse.
        QCOMPARE(state.count(), 2);
        QCOMPARE(rawRows(file_, QStringLiteral("select * from Пользователи where Логин = 'ivan'")),
                 QStringList{"ivan|new'pw|П-1"});
        // Written again from what was posted: a second edit finds the row.
        q->Edit();
        // An invalid QVariant writes NULL.
        q->FieldByName(QStringLiteral("Группа")).SetValue(QVariant());
        q->Post();
        QCOMPARE(rawRows(file_, QStringLiteral("select * from Пользователи where Логин = 'ivan'")),
                 QStringList{"ivan|new'pw|<null>"});
        // Post updated the row in place and inserted nothing.
        QCOMPARE(rawRows(file_, QStringLiteral("select count(*) from Пользователи")), QStringList{"5"});
    }

    void fieldsAreSetOnlyInEditOrInsert()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Тесты")));
        t->Open();
        // A field can be set only after Edit, Insert or Append.
        QCOMPARE(errorOf([&] { t->FieldByName(QStringLiteral("Верно")).SetValue(1); }),
                 QStringLiteral("DBtest: Dataset not in edit or insert mode"));
    }

    void cancelDropsTheEdit()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Тесты")));
        t->Open();
        t->Edit();
        t->FieldByName(QStringLiteral("Верно")).SetValue(29);
        // Cancel puts back the value that was read.
        t->Cancel();
        QCOMPARE(t->FieldByName(QStringLiteral("Верно")).AsString(), QStringLiteral("12"));
        t->Edit();
        t->FieldByName(QStringLiteral("Верно")).SetValue(28);
        // Closing with an edit pending drops it without writing.
        t->Close();  // closing drops it too
        // Neither edit reached the file.
        QCOMPARE(rawRows(file_, QStringLiteral("select Верно from Тесты")), (QStringList{"12", "30"}));
    }

    void movingStoresAPendingEdit()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Тесты")));
        t->Open();
        t->Edit();
        t->FieldByName(QStringLiteral("Верно")).SetValue(13);
        // Moving to another row posts the pending edit first and returns to browse.
        t->Next();
        QCOMPARE(t->State(), TDataSetState::dsBrowse);
        QCOMPARE(t->RecNo(), 1);
        // The moved-away edit is in the file.
        QCOMPARE(rawRows(file_, QStringLiteral("select Верно from Тесты")), (QStringList{"13", "30"}));
        // An edit without a value set writes nothing.
        t->Edit();
        t->Prior();
        // An Edit with no value set ends on the move without writing.
        QCOMPARE(t->State(), TDataSetState::dsBrowse);
    }

    void insertWritesOnlyGivenColumns()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Умолч")));
        t->Open();
        // Append on an empty table adds a pending row at index 0, counted only by
        // rowCountWithPending.
        t->Append();
        QCOMPARE(t->State(), TDataSetState::dsInsert);
        QVERIFY(t->isPendingRow(0));
        QCOMPARE(t->rowCountWithPending(), 1);
        t->FieldByName(QStringLiteral("a")).SetAsString(QStringLiteral("x"));
        // Only column a is written, so b and c take their column defaults.
        t->Post();
        // The row reads back as the engine stored it, defaults included.
        QCOMPARE(t->FieldByName(QStringLiteral("b")).AsString(), QStringLiteral("нет"));
        QCOMPARE(t->FieldByName(QStringLiteral("c")).AsString(), QStringLiteral("7"));
        t->Append();
        // With nothing given, the whole row is made of defaults and a stays NULL.
        t->Post();  // nothing given: every column takes its default
        QCOMPARE(rawRows(file_, QStringLiteral("select * from Умолч")), (QStringList{"x|нет|7", "<null>|нет|7"}));
        QCOMPARE(t->RecordCount(), 2);
        // The appended row stays current after Post, as the second of two.
        QCOMPARE(t->RecNo(), 1);
    }

    void insertStandsAtTheCurrentPosition()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Пользователи")));
        t->Open();
        t->MoveTo(1);
        QSignalSpy data(t.get(), &TDataSet::dataChanged);
        // Insert places a pending row at the current index and announces the change once.
        t->Insert();
        QCOMPARE(data.count(), 1);
        QCOMPARE(t->RecNo(), 1);
        QVERIFY(t->isPendingRow(1));
        // The row that was at 1 now sits at 2.
        QCOMPARE(t->cell(2, 0).toString(), QStringLiteral("ivan"));
        // The new row starts with all values NULL.
        QVERIFY(!t->FieldValues(QStringLiteral("Логин")).isValid());
        t->FieldByName(QStringLiteral("Логин")).SetAsString(QStringLiteral("new"));
        t->Post();
        // The posted row stays where it was inserted.
        QCOMPARE(column(*t, QStringLiteral("Логин")), (QStringList{"Vardo", "new", "ivan", "it's", "", "petr"}));
        // An insert given no value is dropped by a move (the rows behind it move up); a
        // cancelled one writes nothing.
        t->MoveTo(3);
        // This pending row gets no value, so the move drops it.
        t->Insert();
        // Index 6 counts the pending row, so it is petr; once the row is dropped, petr stays
        // current.
        t->MoveTo(6);
        QCOMPARE(t->State(), TDataSetState::dsBrowse);
        QCOMPARE(t->FieldValues(QStringLiteral("Логин")).toString(), QStringLiteral("petr"));
        t->Insert();
        t->FieldByName(QStringLiteral("Логин")).SetAsString(QStringLiteral("dropped"));
        t->Cancel();
        // Neither the dropped insert nor the cancelled one added a row.
        QCOMPARE(t->RecordCount(), 6);
        QCOMPARE(rawRows(file_, QStringLiteral("select count(*) from Пользователи")), QStringList{"6"});
    }

    void deleteRemovesTheRowAtOnce()
    {
        // The where clause leaves out it's, whose group is NULL, so this query sees four rows.
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select * from Пользователи where Группа is not null")));
        q->Open();
        q->MoveTo(1);
        // Delete removes the row from the file straight away, without Post.
        q->Delete();
        QCOMPARE(column(*q, QStringLiteral("Логин")), (QStringList{"Vardo", "", "petr"}));
        // it's, outside the query, stays in the file.
        QCOMPARE(rawRows(file_, QStringLiteral("select Логин from Пользователи")),
                 (QStringList{"Vardo", "it's", "", "petr"}));
        q->Last();
        q->Delete();
        // Deleting the last row makes the row before it current.
        QCOMPARE(q->RecNo(), 1);
        QCOMPARE(q->FieldValues(QStringLiteral("Логин")).toString(), QString());
        std::unique_ptr<TADOTable> empty(table(QStringLiteral("Пусто")));
        empty->Open();
        // Delete on an empty data set raises.
        QCOMPARE(errorOf([&] { empty->Delete(); }),
                 QStringLiteral("DBtest: Cannot perform this operation on an empty dataset"));
    }

    // Another program changed or removed the row since it was read: the write is refused and
    // nothing is overwritten.
    void writeBackUnderOptimisticLocking_data()
    {
        // The statement another connection runs after the data set has read the last row.
        QTest::addColumn<QString>("behindTheBack");
        QTest::addColumn<bool>("deleteInstead");
        QTest::newRow("changed, then edited") << "UPDATE Тесты SET Верно = 5 WHERE Пользователь = 'petr'" << false;
        QTest::newRow("removed, then edited") << "DELETE FROM Тесты WHERE Пользователь = 'petr'" << false;
        QTest::newRow("changed, then deleted") << "UPDATE Тесты SET Пользователь = 'x' WHERE Верно = 30" << true;
        QTest::newRow("removed, then deleted") << "DELETE FROM Тесты WHERE Верно = 30" << true;
    }
    void writeBackUnderOptimisticLocking()
    {
        QFETCH(QString, behindTheBack);
        QFETCH(bool, deleteInstead);
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Тесты")));
        t->Open();
        // petr's row, the one each statement touches, is made current.
        t->Last();
        TADOConnection other(nullptr, QStringLiteral("other"));
        // A bare file path is enough as a connection string, and Execute connects by itself.
        other.ConnectionString = file_;
        other.Execute(behindTheBack);
        // The file as the other program left it, to show the refused write changes nothing.
        const QStringList before = rawRows(file_, QStringLiteral("select * from Тесты"));
        if (deleteInstead) {
            QCOMPARE(errorOf([&] { t->Delete(); }), kRowMissing);
            // The refused delete keeps the row in the data set.
            QCOMPARE(t->RecordCount(), 2);
        } else {
            t->Edit();
            t->FieldByName(QStringLiteral("Верно")).SetValue(0);
            QCOMPARE(errorOf([&] { t->Post(); }), kRowMissing);
            // The edit stays pending, so the user can keep it or cancel it.
            QCOMPARE(t->State(), TDataSetState::dsEdit);  // the edit stays for the user
            t->Cancel();
        }
        QCOMPARE(rawRows(file_, QStringLiteral("select * from Тесты")), before);
        // After a reread the row as it now is can be written.
        t->Refresh();
        // After the reread the row can be deleted, if it still exists; a removed row leaves one
        // record and the delete is skipped.
        if (t->RecordCount() == 2) {
            t->Last();
            t->Delete();
            QCOMPARE(rawRows(file_, QStringLiteral("select count(*) from Тесты")), QStringList{"1"});
        }
    }

    void duplicateRowsWriteOneRow()
    {
        // This row is identical in every value to the first one.
        rawExec(file_, {QStringLiteral("INSERT INTO Тесты VALUES ('ivan', 12)")});
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Тесты")));
        t->Open();
        t->Delete();
        // Only the first of the two identical rows is gone, so the delete targets one row and not
        // every row with the same values.
        QCOMPARE(rawRows(file_, QStringLiteral("select * from Тесты")), (QStringList{"petr|30", "ivan|12"}));
    }

    // How a table keeps its rows: the row id under a name no column takes, or the primary key
    // of a table without row id, with the collation and direction of its index.
    void tableKey_data()
    {
        // Each row gives a table definition, the expected key kind, the key columns and the ORDER
        // BY text built from them.
        QTest::addColumn<QString>("create");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("order");
        // An ordinary table is keyed by its row id under the name rowid.
        QTest::newRow("row id") << "CREATE TABLE K (a TEXT, b TEXT)" << int(TTableKey::RowId) << QStringList{"rowid"}
                                << "rowid";
        // An INTEGER PRIMARY KEY or a text primary key still leaves the row id as the key.
        QTest::newRow("integer primary key") << "CREATE TABLE K (a INTEGER PRIMARY KEY, b TEXT)"
                                             << int(TTableKey::RowId) << QStringList{"rowid"} << "rowid";
        QTest::newRow("text primary key with row id") << "CREATE TABLE K (a TEXT PRIMARY KEY, b TEXT)"
                                                      << int(TTableKey::RowId) << QStringList{"rowid"} << "rowid";
        // A column named RowId, in any letter case, takes the name rowid, so the next alias
        // _rowid_ is used.
        QTest::newRow("a column named rowid")
            << "CREATE TABLE K (RowId TEXT, b TEXT)" << int(TTableKey::RowId) << QStringList{"_rowid_"} << "_rowid_";
        // With rowid, _rowid_ and oid all taken by columns, no name reaches the row id and there
        // is no key.
        QTest::newRow("every name of the row id taken") << "CREATE TABLE K (rowid TEXT, _rowid_ TEXT, oid TEXT, b TEXT)"
                                                        << int(TTableKey::None) << QStringList() << "";
        QTest::newRow("without row id") << "CREATE TABLE K (a TEXT PRIMARY KEY, b TEXT) WITHOUT ROWID"
                                        << int(TTableKey::PrimaryKey) << QStringList{"a"} << "\"a\" COLLATE \"BINARY\"";
        // The key columns follow the PRIMARY KEY order, with each column's collation and
        // direction.
        QTest::newRow("without row id, key of two columns")
            << "CREATE TABLE K (a TEXT COLLATE NOCASE, \"b c\" INTEGER, b, PRIMARY KEY (\"b c\" DESC, a)) WITHOUT ROWID"
            << int(TTableKey::PrimaryKey) << QStringList{"b c", "a"}
            << "\"b c\" COLLATE \"BINARY\" DESC, \"a\" COLLATE \"NOCASE\"";
        // A collation written in the key overrides the column's own.
        QTest::newRow("without row id, collation in the key")
            << "CREATE TABLE K (a TEXT, b TEXT, PRIMARY KEY (b COLLATE NOCASE)) WITHOUT ROWID"
            << int(TTableKey::PrimaryKey) << QStringList{"b"} << "\"b\" COLLATE \"NOCASE\"";
        // A missing table gives the row id key by default, and only the select fails.
        QTest::newRow("no such table") << QString() << int(TTableKey::RowId) << QStringList{"rowid"} << "rowid";
    }
    void tableKey()
    {
        QFETCH(QString, create);
        QFETCH(int, kind);
        QFETCH(QStringList, columns);
        QFETCH(QString, order);
        if (!create.isEmpty())
            rawExec(file_, {create, QStringLiteral("CREATE INDEX KOther ON K(b)")});
        conn_->Close();  // the schema as the file now holds it
        const TTableKey key = TableKey(conn_.get(), QStringLiteral("K"));
        QCOMPARE(int(key.kind), kind);
        QCOMPARE(key.columns, columns);
        QCOMPARE(key.order, order);
        // A select in that order runs; a missing table fails there with the engine's message. The
        // rows are written back by the key; a row id that no name reaches leaves them read-only.
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select * from K") + key.orderBy()));
        if (create.isEmpty()) {
            QCOMPARE(errorOf([&] { q->Open(); }), QStringLiteral("no such table: K"));
            return;
        }
        q->Open();
        // Only a table with no reachable key is read-only.
        QCOMPARE(q->CanModify(), kind != TTableKey::None);
    }

    // Rows are written back by their row id or, in a table without one, by its primary key:
    // an edit, an edit of the key itself and then another edit of that row, an insert, a delete,
    // and a row changed behind the data set's back.
    void writeBackByKey_data()
    {
        QTest::addColumn<QString>("create");
        // Each row gives the definition and the name of the value column.
        QTest::addColumn<QString>("value");  // the name of column v
        QTest::newRow("row id") << "CREATE TABLE K (k TEXT, n INTEGER, v TEXT)"
                                << "v";
        // The name holds %1, so a column name spliced into a text later formatted with arg would
        // be changed.
        QTest::newRow("row id, a name holding %1") << "CREATE TABLE K (k TEXT, n INTEGER, v TEXT)"
                                                   << "v%1";
        QTest::newRow("without row id, text key")
            << "CREATE TABLE K (k TEXT PRIMARY KEY, n INTEGER, v TEXT) WITHOUT ROWID"
            << "v";
        QTest::newRow("without row id, a name holding %1")
            << "CREATE TABLE K (k TEXT PRIMARY KEY, n INTEGER, v TEXT) WITHOUT ROWID"
            << "v%1";
        QTest::newRow("without row id, integer key")
            << "CREATE TABLE K (k TEXT, n INTEGER PRIMARY KEY, v TEXT) WITHOUT ROWID"
            << "v";
        // The key is n descending then k, and k ignores letter case.
        QTest::newRow("without row id, two columns, descending, letter case ignored")
            << "CREATE TABLE K (k TEXT COLLATE NOCASE, n INTEGER, v TEXT, PRIMARY KEY (n DESC, k)) WITHOUT ROWID"
            << "v";
    }
    void writeBackByKey()
    {
        QFETCH(QString, create);
        QFETCH(QString, value);
        // The name is quoted for the raw SQL, because of the %.
        const QString v = QLatin1Char('"') + value + QLatin1Char('"');
        rawExec(file_, {create.replace(QStringLiteral(" v TEXT"), QLatin1Char(' ') + v + QStringLiteral(" TEXT")),
                        QStringLiteral("INSERT INTO K VALUES ('a', 1, 'x'), ('b', 2, 'y'), ('c', 3, 'z')")});
        // Sorting by k with binary collation gives a fixed order for the raw checks, whatever the
        // table's key.
        const QString stored = QStringLiteral("select k, n, typeof(n), %1 from K order by k collate binary").arg(v);
        std::unique_ptr<TADOTable> t(table(QStringLiteral("K")));
        t->Open();
        QVERIFY(t->CanModify());

        QVERIFY(t->Locate(QStringLiteral("k"), QStringLiteral("b")));
        t->Edit();
        t->FieldByName(value).SetAsString(QStringLiteral("changed"));
        t->Post();
        // Only row b changed, and n keeps integer storage.
        QCOMPARE(rawRows(file_, stored), (QStringList{"a|1|integer|x", "b|2|integer|changed", "c|3|integer|z"}));

        t->Edit();
        t->FieldByName(QStringLiteral("k")).SetAsString(QStringLiteral("B2"));
        t->FieldByName(QStringLiteral("n")).SetAsString(QStringLiteral("20"));
        // The key itself changes, and the text "20" is stored as the integer 20.
        t->Post();
        // After Post the row shows the value as stored, an integer and no longer the typed text.
        QCOMPARE(t->FieldValues(QStringLiteral("n")), QVariant(qint64(20)));  // as stored
        t->Edit();
        t->FieldByName(value).SetAsString(QStringLiteral("again"));
        // This Post finds the row under its new key.
        t->Post();
        QCOMPARE(rawRows(file_, stored), (QStringList{"B2|20|integer|again", "a|1|integer|x", "c|3|integer|z"}));

        t->Append();
        t->FieldByName(QStringLiteral("k")).SetAsString(QStringLiteral("d"));
        t->FieldByName(QStringLiteral("n")).SetAsString(QStringLiteral("4"));
        t->Post();
        // The appended row also reads back as stored.
        QCOMPARE(t->FieldValues(QStringLiteral("n")), QVariant(qint64(4)));
        t->Edit();
        t->FieldByName(value).SetAsString(QStringLiteral("new"));
        // The appended row can be edited at once, because its key is known after Post.
        t->Post();
        QCOMPARE(t->RecordCount(), 4);

        QVERIFY(t->Locate(QStringLiteral("k"), QStringLiteral("B2")));
        t->Delete();
        // B2 is gone and only B2.
        QCOMPARE(rawRows(file_, stored), (QStringList{"a|1|integer|x", "c|3|integer|z", "d|4|integer|new"}));

        // Another program changed the row since it was read: nothing is overwritten.
        rawExec(file_, {QStringLiteral("UPDATE K SET %1 = 'theirs' WHERE k = 'a'").arg(v)});
        QVERIFY(t->Locate(QStringLiteral("k"), QStringLiteral("a")));
        t->Edit();
        t->FieldByName(value).SetAsString(QStringLiteral("mine"));
        QCOMPARE(errorOf([&] { t->Post(); }), kRowMissing);
        t->Cancel();
        // Delete is refused for the same reason as Post.
        QCOMPARE(errorOf([&] { t->Delete(); }), kRowMissing);
        // The other program's value is kept.
        QCOMPARE(rawRows(file_, stored), (QStringList{"a|1|integer|theirs", "c|3|integer|z", "d|4|integer|new"}));
    }

    void twoConnectionsOnOneFile()
    {
        TADOConnection other(nullptr, QStringLiteral("other"));
        other.ConnectionString = kConnection;
        // Two connections are open on the same file at once.
        other.Open();
        std::unique_ptr<TADOTable> mine(table(QStringLiteral("Тесты")));
        mine->Open();
        mine->First();  // the rows are read when first needed
        TADOQuery cmd(nullptr, QStringLiteral("cmd"));
        cmd.Connection = &other;
        cmd.SQL.Add(QStringLiteral("delete from Тесты "));
        cmd.SQL.Add(QStringLiteral("where Пользователь= :a1 "));
        cmd.ParamByName(QStringLiteral("a1"))->SetValue(QStringLiteral("ivan"));
        // The delete runs through the other connection.
        cmd.ExecSQL();
        // A snapshot: the change shows only after the data set is opened again.
        QCOMPARE(mine->RecordCount(), 2);
        mine->Close();
        mine->Open();
        QCOMPARE(column(*mine, QStringLiteral("Пользователь")), QStringList{"petr"});
    }

    // A data set holds the rows it read in its snapshot; the connection does not keep the
    // pages of a table read whole beside them.
    void tableReadWholeIsHeldOnce()
    {
        // 40000 rows with 200-digit texts make a file over 8 MB.
        rawExec(file_,
                {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                                "INSERT INTO БДТест SELECT printf('%0200d', i), 'ответ', '1' FROM n")});
        const qint64 fileSize = QFileInfo(file_).size();
        QVERIFY(fileSize > 8000000);
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select * from БДТест")));
        q->Open();
        QCOMPARE(q->RecordCount(), 40000);
        q->Last();
        // The last row is 40000 padded with zeros to 200 digits, so all rows were read.
        QCOMPARE(q->FieldByName(QStringLiteral("Вопрос")).AsString(),
                 QStringLiteral("%1").arg(40000, 200, 10, QLatin1Char('0')));
        int cacheUsed = 0, highwater = 0;
        // The number of bytes the connection's page cache uses right now.
        QCOMPARE(sqlite3_db_status(conn_->handle(), SQLITE_DBSTATUS_CACHE_USED, &cacheUsed, &highwater, 0), SQLITE_OK);
        // The connection must hold less than a quarter of the file's size in cached pages after a
        // whole read.
        QVERIFY2(
            cacheUsed < fileSize / 4,
            qPrintable(
                QStringLiteral("the connection keeps %1 bytes of pages of a file of %2").arg(cacheUsed).arg(fileSize)));
    }

    // ---- when rows are read

    // Open checks the select but reads no row; the first thing that needs a row reads the
    // snapshot whole, and from then on it holds. No statement or lock stays behind either way.
    void rowsAreReadWhenFirstNeeded_data()
    {
        // Each row names one call that needs rows, tested on its own.
        QTest::addColumn<QString>("need");
        for (const char *need : {"First", "Last", "Eof", "RecordCount", "RecNo", "FieldValues", "AsString", "Locate",
                                 "Filtered", "MoveTo", "Edit", "Append", "Delete"})
            QTest::newRow(need) << QString::fromLatin1(need);
    }
    void rowsAreReadWhenFirstNeeded()
    {
        QFETCH(QString, need);
        // Another connection can take an exclusive lock only if this one holds no read, statement
        // or lock on the file.
        const auto noLockHeld = [&] { rawExec(file_, {"BEGIN EXCLUSIVE", "COMMIT"}); };
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Тесты")));
        // The filter is set but not switched on; only the Filtered case switches it on.
        t->SetFilter(QStringLiteral("Пользователь = 'anna'"));
        t->Open();
        // Open leaves no lock behind.
        noLockHeld();
        // The row added after Open is seen, so Open read no rows.
        rawExec(file_, {QStringLiteral("INSERT INTO Тесты VALUES ('anna', 20)")});
        const QString user = QStringLiteral("Пользователь");
        if (need == "First")
            t->First();
        else if (need == "Last")
            t->Last();
        else if (need == "Eof")
            QVERIFY(!t->Eof());
        else if (need == "RecordCount")
            QCOMPARE(t->RecordCount(), 3);
        else if (need == "RecNo")
            QCOMPARE(t->RecNo(), 0);
        else if (need == "FieldValues")
            QCOMPARE(t->FieldValues(user).toString(), QStringLiteral("ivan"));
        else if (need == "AsString")
            QCOMPARE(t->FieldByName(QStringLiteral("Верно")).AsString(), QStringLiteral("12"));
        else if (need == "Locate")
            QVERIFY(t->Locate(user, QStringLiteral("anna")));
        else if (need == "Filtered")
            t->SetFiltered(true);
        else if (need == "MoveTo")
            t->MoveTo(2);
        else if (need == "Edit")
            t->Edit();
        else if (need == "Append")
            t->Append();
        else if (need == "Delete")
            t->Delete();
        // The read leaves no lock behind either.
        noLockHeld();
        // Changes made after that read show only after a reopening.
        rawExec(file_, {QStringLiteral("INSERT INTO Тесты VALUES ('anna', 21)")});
        // Cancel drops the pending Edit or Append; in browse it does nothing.
        t->Cancel();
        t->SetFiltered(false);
        QStringList expected{"ivan", "petr", "anna"};
        // The Delete case removed ivan, the first row.
        if (need == "Delete")
            expected.removeFirst();
        QCOMPARE(column(*t, user), expected);
        t->Close();
        t->Open();
        // The reopening reads the second anna row as well.
        QCOMPARE(t->RecordCount(), expected.size() + 1);
    }

    // The parameters count with the values they had at Open; a reopening takes the new ones.
    void parametersCountAsAtOpen()
    {
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select Верно from Тесты where Пользователь = :a")));
        q->ParamByName(QStringLiteral("a"))->SetValue(QStringLiteral("ivan"));
        q->Open();
        // The new value is not used until the next Open.
        q->ParamByName(QStringLiteral("a"))->SetValue(QStringLiteral("petr"));
        // The result is ivan's, from the value bound at Open.
        QCOMPARE(column(*q, QStringLiteral("Верно")), QStringList{"12"});
        q->Close();
        q->Open();
        QCOMPARE(column(*q, QStringLiteral("Верно")), QStringList{"30"});
        // A new text closes the query; opening prepares the new one.
        q->SQL.SetText(QStringLiteral("select Пользователь from Тесты where Верно > :a"));
        // A new text closes the query, and opening prepares it again with its columns.
        QVERIFY(!q->Active());
        q->ParamByName(QStringLiteral("a"))->SetValue(20);
        q->Open();
        QCOMPARE(column(*q, QStringLiteral("Пользователь")), QStringList{"petr"});
        QCOMPARE(q->FieldNames(), QStringList{"Пользователь"});
    }

    // A table gone between Open and the first read: the read raises and closes the data set;
    // opening again gives the error of a missing table at Open.
    void failedFirstReadClosesTheDataSet()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Тесты")));
        t->Open();
        // Open has read the columns but no rows.
        QCOMPARE(t->FieldNames(), (QStringList{"Пользователь", "Верно"}));
        rawExec(file_, {QStringLiteral("DROP TABLE Тесты")});
        QSignalSpy closed(t.get(), &TDataSet::stateChanged);
        // The first read after the drop raises with the table's name in the text.
        QVERIFY(errorOf([&] { t->First(); }).contains(QStringLiteral("Тесты")));
        QVERIFY(!t->Active());
        // The forced close sends one state change.
        QCOMPARE(closed.count(), 1);
        // The closed data set counts no rows and stands at the end.
        QCOMPARE(t->RecordCount(), 0);
        QVERIFY(t->Eof());
        QCOMPARE(errorOf([&] { t->Open(); }), QStringLiteral("no such table: Тесты"));
    }

    // Open checks the select against the tables as the file holds them now, not as this
    // connection last saw them.
    void openSeesATableRenamedByAnotherProgram()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Тесты")));
        t->Open();
        QCOMPARE(t->RecordCount(), 2);
        t->Close();
        // The rename happens in the file while this data set is closed.
        rawExec(file_, {QStringLiteral("ALTER TABLE Тесты RENAME TO Старые")});
        // Open checks against the renamed table and fails like a missing table.
        QCOMPARE(errorOf([&] { t->Open(); }), QStringLiteral("no such table: Тесты"));
        QVERIFY(!t->Active());
    }

    // ---- values a column cannot hold

    void typedTextsAreCheckedForTheirColumn_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        // value|type as the engine gives them; an empty text means refused.
        QTest::addColumn<QString>("stored");  // value|type as the engine gives them; empty: refused
        QTest::addColumn<QString>("error");
        const QString notInteger = QStringLiteral("'%1' is not a valid integer value");
        const QString notReal = QStringLiteral("'%1' is not a valid floating point value");
        QTest::newRow("integer") << "i"
                                 << "12"
                                 << "12|integer"
                                 << "";
        QTest::newRow("negative integer") << "i"
                                          << "-3"
                                          << "-3|integer"
                                          << "";
        QTest::newRow("blanks in front") << "i"
                                         << " 7"
                                         << "7|integer"
                                         << "";
        // $ marks a hexadecimal integer.
        QTest::newRow("hexadecimal") << "i"
                                     << "$1F"
                                     << "31|integer"
                                     << "";
        QTest::newRow("letters for an integer") << "i"
                                                << "abc"
                                                << "" << notInteger.arg("abc");
        QTest::newRow("decimal for an integer") << "i"
                                                << "1.5"
                                                << "" << notInteger.arg("1.5");
        // Blanks in front are accepted, but a blank behind is not.
        QTest::newRow("blank behind an integer") << "i"
                                                 << "7 "
                                                 << "" << notInteger.arg("7 ");
        // Integers must fit in 32 bits.
        QTest::newRow("beyond 32 bits") << "i"
                                        << "3000000000"
                                        << "" << notInteger.arg("3000000000");
        // Empty text becomes NULL in any numeric column.
        QTest::newRow("empty for an integer") << "i"
                                              << ""
                                              << "<null>|null"
                                              << "";
        // A type name containing INT gets integer handling under the SQLite type rules.
        QTest::newRow("INT in another type name") << "f"
                                                  << "1.5"
                                                  << "" << notInteger.arg("1.5");
        QTest::newRow("real") << "r"
                              << "1.5"
                              << "1.5|real"
                              << "";
        // A whole number in a REAL column is stored as a real.
        QTest::newRow("whole number for a real") << "r"
                                                 << "12"
                                                 << "12.0|real"
                                                 << "";
        QTest::newRow("exponent") << "d"
                                  << "-1e3"
                                  << "-1000.0|real"
                                  << "";
        QTest::newRow("blanks around a real") << "r"
                                              << " 2.5 "
                                              << "2.5|real"
                                              << "";
        // Blanks around a real are accepted, but a line break behind one is not.
        QTest::newRow("line break behind a real") << "r"
                                                  << "10\n"
                                                  << "" << notReal.arg("10\n");
        QTest::newRow("line break behind a numeric") << "n"
                                                     << "10\n"
                                                     << "" << notReal.arg("10\n");
        // Overflow is refused rather than stored as infinity.
        QTest::newRow("beyond the range of a real") << "r"
                                                    << "1e999"
                                                    << "" << notReal.arg("1e999");
        QTest::newRow("beyond the range of a numeric") << "n"
                                                       << "-1e999"
                                                       << "" << notReal.arg("-1e999");
        QTest::newRow("letters for a real") << "r"
                                            << "abc"
                                            << "" << notReal.arg("abc");
        // Only a decimal point is accepted, not a comma.
        QTest::newRow("decimal comma") << "r"
                                       << "1,5"
                                       << "" << notReal.arg("1,5");
        QTest::newRow("empty for a real") << "r"
                                          << ""
                                          << "<null>|null"
                                          << "";
        QTest::newRow("numeric, whole") << "n"
                                        << "12"
                                        << "12|integer"
                                        << "";
        // NUMERIC stores a whole number as an integer and a decimal as a real.
        QTest::newRow("numeric, decimal") << "n"
                                          << ".25"
                                          << "0.25|real"
                                          << "";
        QTest::newRow("letters for a numeric") << "n"
                                               << "x1"
                                               << "" << notReal.arg("x1");
        QTest::newRow("text") << "t"
                              << "abc"
                              << "abc|text"
                              << "";
        // A TEXT column keeps the leading zero.
        QTest::newRow("digits for a text") << "t"
                                           << "012"
                                           << "012|text"
                                           << "";
        QTest::newRow("empty for a text") << "t"
                                          << ""
                                          << "|text"
                                          << "";
        QTest::newRow("varchar") << "v"
                                 << "1.5"
                                 << "1.5|text"
                                 << "";
        // Columns with no type or of type BLOB store typed text as text.
        QTest::newRow("untyped") << "u"
                                 << "abc"
                                 << "abc|text"
                                 << "";
        QTest::newRow("blob") << "b"
                              << "abc"
                              << "abc|text"
                              << "";
    }
    void typedTextsAreCheckedForTheirColumn()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, error);
        // The table is new each time, because init makes a new file for each row.
        rawExec(file_, {QStringLiteral("CREATE TABLE Типы (i INTEGER, f FLOATING POINT, r REAL, d DOUBLE, n NUMERIC, "
                                       "t TEXT, v VARCHAR(10), u, b BLOB)"),
                        QStringLiteral("INSERT INTO Типы VALUES (1, 1, 1.0, 1.0, 1, 'x', 'y', 'z', 'w')")});
        const QString raw = QStringLiteral("select %1, typeof(%1) from Типы").arg(column);
        const QStringList before = rawRows(file_, raw);
        // The first pass edits the existing row; the second appends a new one.
        for (const bool insert : {false, true}) {
            std::unique_ptr<TADOTable> t(table(QStringLiteral("Типы")));
            t->Open();
            insert ? t->Append() : t->Edit();
            t->FieldByName(column).SetAsString(typed);
            QCOMPARE(errorOf([&] { t->Post(); }), error);
            // A refused value raises on Post with its text.
            if (!error.isEmpty()) {
                // Nothing is stored; the row stays in edit with the text typed.
                QCOMPARE(t->State(), insert ? TDataSetState::dsInsert : TDataSetState::dsEdit);
                QCOMPARE(t->FieldByName(column).AsString(), typed);
                QCOMPARE(rawRows(file_, raw), before);
                t->Cancel();
                continue;
            }
            // The edited row is first and the appended one second.
            QCOMPARE(rawRows(file_, raw).value(insert ? 1 : 0), stored);
            // The row shows the value as stored, as a data set opened afresh does.
            std::unique_ptr<TADOTable> fresh(table(QStringLiteral("Типы"), QStringLiteral("Fresh")));
            fresh->Open();
            insert ? fresh->Last() : fresh->First();
            // The posted row shows the value as stored, by both type and value, as a freshly
            // opened data set does.
            QCOMPARE(t->FieldValues(column), fresh->FieldValues(column));
            QCOMPARE(t->FieldValues(column).typeId(), fresh->FieldValues(column).typeId());
        }
    }

    void refreshKeepsThePosition()
    {
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Пользователи")));
        t->Open();
        // Row 3 is the empty login, the row the update changes.
        t->MoveTo(3);
        rawExec(file_, {QStringLiteral("UPDATE Пользователи SET Группа = 'G' WHERE Логин = ''")});
        QSignalSpy data(t.get(), &TDataSet::dataChanged);
        t->Refresh();
        // Refresh announces new data once.
        QCOMPARE(data.count(), 1);
        // Refresh keeps the current index.
        QCOMPARE(t->RecNo(), 3);
        QCOMPARE(t->FieldValues(QStringLiteral("Группа")).toString(), QStringLiteral("G"));
    }

    // ---- transactions

    // What a scope does with the commands run inside it: kept on Commit, undone when it ends
    // without one, whether it ends normally or through an error a command raised.
    void transactionKeepsOrUndoes_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::addColumn<bool>("failInside");
        QTest::addColumn<QStringList>("after");
        // The rows the file holds before the scope, which are also what an undone scope leaves.
        const QStringList before{"ivan|12", "petr|30"};
        QTest::newRow("committed") << true << false << (before + QStringList{"anna|20", "oleg|21"});
        QTest::newRow("left without commit") << false << false << before;
        QTest::newRow("left by an engine error") << true << true << before;
    }

    void transactionKeepsOrUndoes()
    {
        QFETCH(bool, commit);
        QFETCH(bool, failInside);
        QFETCH(QStringList, after);
        // The scope is destroyed as the error leaves it, so undoing on an error is tested too.
        const QString error = errorOf([&] {
            TTransaction txn(conn_.get());
            conn_->Execute(QStringLiteral("INSERT INTO Тесты VALUES (:a, 20)"), {{QStringLiteral("a"), "anna"}});
            // Another program sees nothing of it while it is open.
            QCOMPARE(rawRows(file_, QStringLiteral("select count(*) from Тесты")), QStringList{"2"});
            // The failing insert raises before oleg is added.
            if (failInside)
                conn_->Execute(QStringLiteral("INSERT INTO Нет VALUES (1)"));
            conn_->Execute(QStringLiteral("INSERT INTO Тесты VALUES ('oleg', 21)"));
            if (commit)
                txn.Commit();
        });
        // The engine's message leaves the scope unchanged.
        QCOMPARE(error, failInside ? QStringLiteral("no such table: Нет") : QString());
        QCOMPARE(rawRows(file_, QStringLiteral("select * from Тесты")), after);
        // The connection is back outside any transaction: the next command stands at once.
        conn_->Execute(QStringLiteral("DELETE FROM Тесты WHERE Пользователь = 'ivan'"));
        QCOMPARE(rawRows(file_, QStringLiteral("select count(*) from Тесты")),
                 QStringList{QString::number(after.size() - 1)});
    }

    // A scope opened inside another is a savepoint: undoing it keeps what the outer scope did,
    // committing it leaves the outer scope to decide. Row writes of data sets nest the same way.
    void transactionsNest()
    {
        {
            TTransaction outer(conn_.get());
            conn_->Execute(QStringLiteral("INSERT INTO Тесты VALUES ('a', 1)"));
            {
                TTransaction undone(conn_.get());
                // This inner scope ends without Commit, so only b is undone.
                conn_->Execute(QStringLiteral("INSERT INTO Тесты VALUES ('b', 2)"));
            }
            {
                TTransaction kept(conn_.get());
                conn_->Execute(QStringLiteral("INSERT INTO Тесты VALUES ('c', 3)"));
                {
                    TTransaction inner(conn_.get());
                    conn_->Execute(QStringLiteral("INSERT INTO Тесты VALUES ('d', 4)"));
                    // The inner Commit releases into kept, which commits in turn, and outer
                    // decides for all of them.
                    inner.Commit();
                }
                kept.Commit();
            }
            outer.Commit();
        }
        // a, c and d are kept; b is not.
        QCOMPARE(rawRows(file_, QStringLiteral("select * from Тесты")).mid(2), (QStringList{"a|1", "c|3", "d|4"}));

        {
            TTransaction outer(conn_.get());
            std::unique_ptr<TADOTable> t(table(QStringLiteral("Тесты")));
            t->Open();
            t->Edit();
            t->FieldByName(QStringLiteral("Верно")).SetValue(99);
            // The data set's Post runs inside outer.
            t->Post();
            t->Append();
            t->FieldByName(QStringLiteral("Пользователь")).SetValue(QStringLiteral("e"));
            t->Post();
            {
                TTransaction inner(conn_.get());
                // A committed inner scope does not commit outer.
                inner.Commit();
            }
            // ivan's edit and the appended e count inside the scope, making six rows.
            QCOMPARE(t->RecordCount(), 6);
        }
        // outer ends without Commit, so the edit and the append are both undone.
        QCOMPARE(rawRows(file_, QStringLiteral("select * from Тесты")),
                 (QStringList{"ivan|12", "petr|30", "a|1", "c|3", "d|4"}));
    }

    // Data sets opened inside a scope read through it: they see its rows before the commit.
    void dataSetsInsideATransactionSeeItsRows()
    {
        conn_->Close();
        // The scope opens the closed connection itself.
        TTransaction txn(conn_.get());  // opens the closed connection
        QVERIFY(conn_->Connected());
        conn_->Execute(QStringLiteral("DELETE FROM Тесты WHERE Пользователь = 'ivan'"));
        conn_->Execute(QStringLiteral("INSERT INTO Тесты VALUES ('it''s', 7)"));
        std::unique_ptr<TADOQuery> q(query(QStringLiteral("select * from Тесты")));
        q->Open();
        // The query sees the uncommitted delete and insert, which shows it reads through the
        // scope.
        QCOMPARE(column(*q, QStringLiteral("Пользователь")), (QStringList{"petr", "it's"}));
        std::unique_ptr<TADOTable> t(table(QStringLiteral("Тесты")));
        t->Open();
        QVERIFY(t->Locate(QStringLiteral("Верно"), 7));
        // Locate finds the uncommitted row at index 1.
        QCOMPARE(t->RecNo(), 1);
        txn.Commit();
        // After Commit the raw connection sees the changes.
        QCOMPARE(rawRows(file_, QStringLiteral("select * from Тесты")), (QStringList{"petr|30", "it's|7"}));
    }

    // The engine's refusals raise with its message: a start while another program writes,
    // and a commit it turns down, which leaves the transaction to be undone by its scope.
    void transactionErrors()
    {
        {
            RawDb writer(file_);
            // The raw connection holds the write lock until its block ends.
            writer.exec(QStringLiteral("BEGIN IMMEDIATE"));
            conn_->Execute(QStringLiteral("PRAGMA busy_timeout = 0"));  // refused at once, not after a wait
            // The scope's start is refused while another connection writes, so the write lock is
            // taken at the start and not at the first write.
            QCOMPARE(errorOf([&] { TTransaction txn(conn_.get()); }), QStringLiteral("database is locked"));
        }

        // The deferred foreign key is checked only at commit.
        rawExec(file_, {QStringLiteral("CREATE TABLE Группы (Имя TEXT PRIMARY KEY)"),
                        QStringLiteral("CREATE TABLE Члены (Логин TEXT, Группа TEXT REFERENCES Группы(Имя) "
                                       "DEFERRABLE INITIALLY DEFERRED)")});
        conn_->Execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        {
            TTransaction txn(conn_.get());
            conn_->Execute(QStringLiteral("INSERT INTO Члены VALUES ('ivan', 'нет такой')"));
            // Commit raises the engine's refusal; the scope then undoes the insert as it ends.
            QCOMPARE(errorOf([&] { txn.Commit(); }), QStringLiteral("FOREIGN KEY constraint failed"));
        }
        // The failed commit left nothing behind.
        QCOMPARE(rawRows(file_, QStringLiteral("select count(*) from Члены")), QStringList{"0"});

        // Closing the connection ends the transaction, undone; there is nothing left to commit.
        {
            TTransaction txn(conn_.get());
            conn_->Execute(QStringLiteral("INSERT INTO Члены VALUES ('petr', NULL)"));
            // Closing the connection ends the open transaction, undone.
            conn_->Close();
            // With no transaction left, Commit raises the engine's message.
            QCOMPARE(errorOf([&] { txn.Commit(); }), QStringLiteral("cannot commit - no transaction is active"));
        }
        QCOMPARE(rawRows(file_, QStringLiteral("select count(*) from Члены")), QStringList{"0"});
        // The connection reopens for the next command and works as usual.
        conn_->Execute(QStringLiteral("INSERT INTO Группы VALUES ('П-1')"));
        QCOMPARE(rawRows(file_, QStringLiteral("select * from Группы")), QStringList{"П-1"});
    }
};

QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
