// Start-up of the course program: what the splash and the main window load while they are
// built, and what each failure shows and leaves behind.
#include "tests/common/FormChild.h"
#include "tests/larkon/LarkonCourse.h"
#include "tests/common/TestMain.h"

#include "larkon/ActionManager.h"
#include "platform/db/Db.h"
#include "larkon/Image.h"
#include "platform/core/Paths.h"
#include "larkon/TopicTreeView.h"
#include "platform/widgets/WebBrowser.h"

#include <QComboBox>
#include <QProcess>
#include <QTreeWidget>

namespace {

// The tree control as "depth:caption" lines.
QStringList treeShape(const QTreeWidget *view)
{
    // Walks the topic list depth-first, each node's line before its children's lines, so a
    // top-level "A" holding "A1" gives "0:A" then "1:A1". The result is compared whole with the
    // expected lists, so both order and depth count.
    QStringList out;
    // The walker is a std::function rather than a plain lambda so that it can call itself by the
    // captured reference for each node's children.
    std::function<void(const TopicTree &, int)> walk = [&](const TopicTree &list, int depth) {
        for (const TopicNode &n : list) {
            out << QStringLiteral("%1:%2").arg(depth).arg(n.caption);
            walk(n.children, depth + 1);
        }
    };
    walk(TreeViewTopics(view), 0);
    return out;
}

// Item texts in index order; an empty box gives an empty list. Which item is current is not part
// of the result, so the tests check that separately.
QStringList comboItems(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Expected shape of the tree in the default course: two top-level topics, the first holding two
// chapters, the first of those holding one topic at depth 2.
const QStringList kFullTree{"0:Кіріспе", "1:Алгоритмдер", "2:Циклдер", "1:Массивтер", "0:Деректер базасы"};

// Each value names one way the course folder is damaged before the windows are built; the switch
// in failureChain turns each into a change to one file.
enum class Breakage {
    None,
    NoPicture,
    DamagedPicture,
    NoTree,
    TreeTooDeep,
    NoTestList,
    NoDatabase,
    WrongKey,
    NotADatabase
};

}  // namespace

// The metatype declaration lets Breakage serve as a QTest data column.
Q_DECLARE_METATYPE(Breakage)

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void failureChain_data()
    {
        QTest::addColumn<Breakage>("breakage");
        // The error box's text, "%1" standing for the course folder; empty for none.
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<bool>("startPage");
        QTest::addColumn<QStringList>("tests");
        QTest::addColumn<bool>("setUp");  // the connection got its settings
        QTest::addColumn<bool>("connected");

        // Rows where start-up stops before the course's test list is read expect the single item
        // "test1" in the list instead of the course's names.
        const QStringList loaded = LarkonCourse::testNames();
        const QStringList design{"test1"};
        QTest::newRow("complete course") << Breakage::None << "" << kFullTree << true << loaded << true << true;
        // A missing or damaged picture affects only the splash: the tree, the start page, the test
        // list and the connection all still come up.
        QTest::newRow("fon.jpg missing") << Breakage::NoPicture
                                         << "Cannot open file \"%1/fon.jpg\". No such file or directory" << kFullTree
                                         << true << loaded << true << true;
        QTest::newRow("fon.jpg damaged") << Breakage::DamagedPicture << "JPEG error:" << kFullTree << true << loaded
                                         << true << true;
        // Without "it.dat", start-up goes no further: no start page, no course test list, an empty
        // connection string and no connection.
        QTest::newRow("it.dat missing") << Breakage::NoTree
                                        << "Cannot open file \"%1/it.dat\". No such file or directory" << QStringList()
                                        << false << design << false << false;
        // The fourth line has two tabs under a top-level topic, one level too deep. The topics
        // read before it stay in the tree, and "C" after it is never added.
        QTest::newRow("it.dat with a line too deep")
            << Breakage::TreeTooDeep << "Invalid level (2) for item \"deep\"" << QStringList{"0:A", "1:A1", "0:B"}
            << false << design << false << false;
        // The tree and start page load, but the list and everything after it do not: the
        // connection string stays empty.
        QTest::newRow("comit.bin missing")
            << Breakage::NoTestList << "Cannot open file \"%1/comit.bin\". No such file or directory" << kFullTree
            << true << design << false << false;
        // The database rows get their settings and fail only at the connection. The wrong key and
        // the non-database file give the same text, so only the setup tells those two rows apart.
        QTest::newRow("Ado.mdb missing") << Breakage::NoDatabase << "unable to open database file" << kFullTree << true
                                         << loaded << true << false;
        QTest::newRow("wrong key") << Breakage::WrongKey << "file is encrypted or is not a database" << kFullTree
                                   << true << loaded << true << false;
        QTest::newRow("not a database") << Breakage::NotADatabase << "file is encrypted or is not a database"
                                        << kFullTree << true << loaded << true << false;
    }
    void failureChain()
    {
        QFETCH(Breakage, breakage);
        QFETCH(QString, error);
        QFETCH(QStringList, tree);
        QFETCH(bool, startPage);
        QFETCH(QStringList, tests);
        QFETCH(bool, setUp);
        QFETCH(bool, connected);

        // A fresh course folder for each row, so one row's breakage never reaches the next.
        LarkonCourse course;
        switch (breakage) {
            case Breakage::None:
                break;
            case Breakage::NoPicture:
                QFile::remove(course.path("fon.jpg"));
                break;
            case Breakage::DamagedPicture:
                // A few leading bytes followed by plain text: the file exists and opens, so the
                // box reports a decoding error rather than a missing file.
                course.put("fon.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a picture"));
                break;
            case Breakage::NoTree:
                QFile::remove(course.path("it.dat"));
                break;
            case Breakage::TreeTooDeep:
                // Each leading tab is one depth level; "\t\tdeep" follows the depth-0 "B", so it
                // jumps two levels.
                SaveStringList(course.path("it.dat"), {"A", "\tA1", "B", "\t\tdeep", "C"});
                break;
            case Breakage::NoTestList:
                QFile::remove(course.path("comit.bin"));
                break;
            case Breakage::NoDatabase:
                QFile::remove(course.path("Ado.mdb"));
                break;
            case Breakage::WrongKey:
                // The database file is made with a key other than the one the program uses, so
                // opening fails on the key.
                course.makeDatabase(QStringLiteral("another key"));
                break;
            case Breakage::NotADatabase:
                // A file of 4096 'x' bytes under the database's name: present, but not a database.
                course.put("Ado.mdb", QByteArray(4096, 'x'));
                break;
        }

        // Both windows are built here, and every box raised while they are built is recorded in
        // course.dialogs.
        course.createForms();

        const QStringList errors = course.dialogs.texts(Dialogs::Kind::Error);
        if (error.isEmpty()) {
            QCOMPARE(errors, QStringList());
        } else {
            QCOMPARE(errors.size(), 1);
            // "%1" becomes the course folder, and the box is matched by prefix only, so a system
            // detail after the text (as after "JPEG error:") does not matter.
            const QString expected = error.contains("%1") ? error.arg(course.dir.path()) : error;
            QVERIFY2(errors[0].startsWith(expected), qPrintable(errors[0]));
            QCOMPARE(course.dialogs.shown.first().caption, LarkonTitle());
        }
        // Equal counts mean that no box other than the expected error came up.
        QCOMPARE(course.dialogs.shown.size(), errors.size());
        // Every box came while the windows were built: none of them shows yet.
        QVERIFY(!Form3->isVisible());
        QVERIFY(!Form1->isVisible());
        QVERIFY(!Form2->isVisible());

        QCOMPARE(treeShape(child<TTreeView>(Form1, "TreeView1")), tree);
        // The start page is compared as a local file path; rows where start-up stopped early
        // expect an empty location.
        QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser1")->LocationURL(),
                 startPage ? course.path(QStringLiteral("Info/КІРІСПЕ.html")) : QString());
        QCOMPARE(comboItems(child<QComboBox>(Form1, "ComboBox1")), tests);
        // Even with items in the list, start-up chooses no test: index -1 and no text.
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentText(), QString());
        // setUp is only checked as "connection string present or not"; connectionSettings checks
        // its exact text.
        QCOMPARE(!Form1->ADOConnection1->ConnectionString.isEmpty(), setUp);
        QCOMPARE(Form1->ADOConnection1->Connected(), connected);
        // Neither dataset is opened at start-up, whatever the breakage.
        QVERIFY(!Form1->DBtest->Active());
        QVERIFY(!Form1->ADOTable1->Active());

        // The splash keeps its region only with a picture.
        const bool picture = breakage != Breakage::NoPicture && breakage != Breakage::DamagedPicture;
        // Only the two picture breakages lose both the splash's region and its image.
        QCOMPARE(Form3->HasRegion(), picture);
        QCOMPARE(child<TImage>(Form3, "Image1")->Empty(), !picture);
    }

    void connectionSettings()
    {
        LarkonCourse course;
        course.createForms();
        TADOConnection *c = Form1->ADOConnection1;
        // No login prompt and a share-deny-none mode are expected on the connection.
        QVERIFY(!c->LoginPrompt);
        QVERIFY(c->Mode == TConnectMode::cmShareDenyNone);
        QCOMPARE(c->Provider, QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
        // The data source is "Ado.mdb" inside CurrentDir(), so the path follows the folder that
        // start-up runs in.
        QCOMPARE(c->ConnectionString,
                 QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1/Ado.mdb;Persist Security Info=False;"
                                "Jet OLEDB:Database Password=гюрпэ")
                     .arg(CurrentDir()));
        // The program only reads the course database.
        QVERIFY(c->ReadOnly);
        // The update must end in a PlatformError; any other outcome leaves refused false and the
        // test fails.
        bool refused = false;
        try {
            c->Execute(QStringLiteral("UPDATE Oc SET udo = 0"));
        } catch (const PlatformError &) {
            refused = true;
        }
        QVERIFY(refused);
    }

    void keySetting_data()
    {
        // fileKey is the key the database file is made with; setting is what the environment
        // variable holds.
        QTest::addColumn<QString>("fileKey");
        QTest::addColumn<QString>("setting");  // empty: LARKON_DB_PASSWORD not set
        QTest::addColumn<bool>("connected");
        QTest::newRow("default key") << LarkonCourse::defaultKey() << "" << true;
        QTest::newRow("setting overrides the default") << "a key of our own"
                                                       << "a key of our own" << true;
        // A mismatch either way (a wrong setting, or a file made with another key and no setting)
        // leaves the connection closed.
        QTest::newRow("setting that does not fit the file") << LarkonCourse::defaultKey() << "another key" << false;
        QTest::newRow("file of another key without the setting") << "a key of our own"
                                                                 << "" << false;
    }
    void keySetting()
    {
        QFETCH(QString, fileKey);
        QFETCH(QString, setting);
        QFETCH(bool, connected);
        LarkonCourse course;
        course.makeDatabase(fileKey);
        if (!setting.isEmpty())
            qputenv("LARKON_DB_PASSWORD", setting.toUtf8());
        // The variable is set only for rows that give a setting, before the windows are built,
        // because start-up reads it while the connection is set up.
        course.createForms();
        QCOMPARE(Form1->ADOConnection1->Connected(), connected);
        // A failed connection gives exactly one error box with this text; a successful one gives
        // none.
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::Error),
                 connected ? QStringList() : QStringList{QStringLiteral("file is encrypted or is not a database")});
    }

    // A course folder's name and the key may hold anything a file name or a key may: the
    // course-database command makes the file, and larkon opens it with the same key.
    void awkwardFoldersAndKeys_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "курс"
                               << "ключ";
        QTest::newRow("folder with a semicolon") << "курс;2024"
                                                 << "ключ";
        QTest::newRow("folder with a backslash") << "курс\\2024"
                                                 << "ключ";
        QTest::newRow("folder with quotes and an equals sign") << "it's \"a=b\""
                                                               << "ключ";
        QTest::newRow("key with a semicolon") << "курс"
                                              << "a;b=c";
        QTest::newRow("key with a double quote") << "курс"
                                                 << "ab\"c";
        QTest::newRow("key in double quotes") << "курс"
                                              << "\"ключ\"";
        QTest::newRow("key starting with a single quote") << "курс"
                                                          << "'ключ";
        QTest::newRow("key with outer blanks") << "курс"
                                               << "  ключ ";
        QTest::newRow("both at once") << "a;b \\ \"c\""
                                      << " ;'\" ";
    }
    void awkwardFoldersAndKeys()
    {
        QFETCH(QString, folder);
        QFETCH(QString, key);
        // The course is made in a folder with the row's name.
        LarkonCourse course(true, folder);
        // The course's own database is removed so that the external command below creates the file
        // itself.
        QVERIFY(QFile::remove(course.path("Ado.mdb")));
        // The script makes a table named like the first test with one row, and the table Oc.
        const QByteArray sql =
            "CREATE TABLE \"Тест 1\" (Vopros TEXT, Otv1 TEXT, Otv2 TEXT, Otv3 TEXT, Otv4 TEXT, Otv5 TEXT, prav TEXT);"
            "INSERT INTO \"Тест 1\" VALUES ('Q', 'a1', 'a2', 'a3', 'a4', 'a5', 'A');"
            "CREATE TABLE Oc (udo INTEGER, hor INTEGER, otl INTEGER);";
        // The script is written into the course folder and its full write is checked, so a short
        // write cannot pass.
        QFile script(course.dir.file("course.sql"));
        QVERIFY(script.open(QIODevice::WriteOnly) && script.write(sql) == sql.size());
        script.close();

        QProcess command;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LARKON_DB_PASSWORD"), key);
        // The key reaches the command only through its environment, the same variable the program
        // reads.
        command.setProcessEnvironment(env);
        // Standard input is the null device, so the command cannot hang waiting for input.
        command.setStandardInputFile(QProcess::nullDevice());
        command.start(QStringLiteral(DORVAL_COURSEDB), {"larkon", "Ado.mdb", script.fileName()});
        // The command gets 60 seconds; a crash or a non-zero exit fails the test with the
        // command's standard error as the message.
        QVERIFY(command.waitForFinished(60000));
        QVERIFY2(command.exitStatus() == QProcess::NormalExit && command.exitCode() == 0,
                 command.readAllStandardError().constData());

        // The program is given the same key as the command, so a connection shows that both read
        // it the same way.
        qputenv("LARKON_DB_PASSWORD", key.toUtf8());
        course.createForms();
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::Error), QStringList());
        TADOConnection *c = Form1->ADOConnection1;
        QVERIFY(c->Connected());
        // The folder's name reached CurrentDir() unchanged, whatever semicolons, quotes or
        // backslashes it holds.
        QVERIFY(CurrentDir().endsWith(QLatin1Char('/') + folder));
        // Reading the data source and password back shows that they survived the connection string
        // intact, blanks and quotes included.
        QCOMPARE(c->dataSource(), CurrentDir() + QStringLiteral("/Ado.mdb"));
        QCOMPARE(c->password(), key);
        // The test list comes from "comit.bin", not from the database, so it matches the course's
        // names.
        QCOMPARE(comboItems(child<QComboBox>(Form1, "ComboBox1")), LarkonCourse::testNames());
    }

    void foldersAndNamesInOtherCase()
    {
        // A course copied from Windows: names spelled in another case than the program's.
        LarkonCourse course;
        // The folder is renamed first, so the page's path below is spelled with "INFO".
        QVERIFY(QDir(course.dir.path()).rename("Info", "INFO"));
        QVERIFY(QFile::rename(course.path("INFO/КІРІСПЕ.html"), course.path("INFO/кіріспе.HTML")));
        QVERIFY(QFile::rename(course.path("it.dat"), course.path("IT.DAT")));
        QVERIFY(QFile::rename(course.path("comit.bin"), course.path("Comit.Bin")));
        QVERIFY(QFile::rename(course.path("Ado.mdb"), course.path("ADO.MDB")));
        course.createForms();
        // No box at all: each file was found whatever the case of its name.
        QCOMPARE(course.dialogs.shown.size(), 0);
        QCOMPARE(treeShape(child<TTreeView>(Form1, "TreeView1")), kFullTree);
        // The start page's location uses the spelling found on disk, not the program's own.
        QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser1")->LocationURL(),
                 course.path(QStringLiteral("INFO/кіріспе.HTML")));
        QCOMPARE(comboItems(child<QComboBox>(Form1, "ComboBox1")), LarkonCourse::testNames());
        QVERIFY(Form1->ADOConnection1->Connected());
    }

    void demoCourseStartsCleanly()
    {
        // The course folder that the run command starts the program in.
        const QString folder = QStringLiteral(DORVAL_SOURCE_DIR "/courses/larkon");
        // QFile::copy does not overwrite an existing file, so these copies succeed only when the
        // folder does not already hold these files.
        LarkonCourse course(false);
        for (const QString name : {"fon.jpg", "it.dat", "comit.bin"})
            QVERIFY(QFile::copy(folder + "/" + name, course.path(name)));
        QVERIFY(QDir(course.dir.path()).mkdir("Info"));
        QVERIFY(QFile::copy(folder + "/Info/КІРІСПЕ.html", course.path("Info/КІРІСПЕ.html")));
        // Only the database is made by the test; the other files come from the shipped course.
        course.makeDatabase(LarkonCourse::defaultKey());
        course.createForms();
        QCOMPARE(course.dialogs.shown.size(), 0);
        QVERIFY(Form3->HasRegion());
        // The shipped picture is 640 by 480, and the splash keeps it at that size.
        QCOMPARE(child<TImage>(Form3, "Image1")->size(), QSize(640, 480));
        // Three levels, each topic with its page in "Info".
        const QStringList shape = treeShape(child<TTreeView>(Form1, "TreeView1"));
        // At least one topic at depth 2 shows the shipped tree uses three levels.
        QVERIFY(shape.filter(QRegularExpression("^2:")).size() > 0);
        // Each caption is checked against the shipped folder, not the copy, with the ".htm"
        // ending.
        for (const QString &line : shape) {
            const QString caption = line.section(':', 1);
            QVERIFY2(QFile::exists(folder + "/Info/" + caption + ".htm"), qPrintable(caption));
        }
        // Rewriting the files gives the same bytes.
        SaveTreeViewToFile(child<TTreeView>(Form1, "TreeView1"), course.path("it.dat"));
        // Writing the tree and list back and comparing bytes shows the shipped files are already
        // in the form the program writes, line ends and encoding included.
        SaveStringList(course.path("comit.bin"), comboItems(child<QComboBox>(Form1, "ComboBox1")));
        for (const QString name : {"it.dat", "comit.bin"}) {
            QFile a(folder + "/" + name), b(course.path(name));
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QCOMPARE(b.readAll(), a.readAll());
        }
    }
};

DORVAL_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
