// The main menu: its exclusive main buttons, its menu commands, show-or-raise of the other
// windows, the end of the program, and start-up failures.
#include "tests/common/MorvikFixture.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/TestMain.h"
#include "tests/common/FormChild.h"
#include "tests/common/QuitRequests.h"

#include "morvik/Unit1.h"
#include "morvik/Unit2.h"
#include "morvik/Unit3.h"
#include "morvik/Unit5.h"
#include "morvik/Unit7.h"
#include "morvik/Unit8.h"
#include "morvik/Unit9.h"

#include <QFile>
#include <QTimer>
#include <QWindow>

class TestMainMenu : public QObject {
    Q_OBJECT

    static TsSpeedButton *button(int n)
    {
        return child<TsSpeedButton>(Form1, qPrintable(QStringLiteral("sSpeedButton%1").arg(n)));
    }
    static QString downButtons()
    {
        QString s;
        for (int n = 1; n <= 5; ++n)
            if (button(n)->Down())
                s += QString::number(n);
        return s;
    }

    // The statements that the connections opened while recording run, by their SQL text.
    static QStringList &recorded()
    {
        static QStringList texts;
        return texts;
    }
    // Those of them that walked a whole table.
    static QStringList &scanned()
    {
        static QStringList texts;
        return texts;
    }
    static int record(unsigned event, void *, void *stmt, void *sql)
    {
        auto *st = static_cast<sqlite3_stmt *>(stmt);
        if (event == SQLITE_TRACE_STMT)
            recorded() << QString::fromUtf8(static_cast<const char *>(sql));
        else if (sqlite3_stmt_status(st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0) > 0)
            scanned() << QString::fromUtf8(sqlite3_sql(st));
        return 0;
    }
    static int traceEveryStatement(sqlite3 *db, char **, const sqlite3_api_routines *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &record, nullptr);
        return SQLITE_OK;
    }

private slots:
    // Building the windows costs the same whatever the course holds: of the tables behind
    // these windows only the user table is read whole (the login window's lists); the test
    // runner reads the rows of its draw and no window reads the questions or the results.
    void startUpReadsNoWholeTableButTheUsers()
    {
        QString questions;
        for (int r = 0; r < 200; ++r)
            questions += QStringLiteral("INSERT INTO БДТест VALUES('Вопрос %1','a','b','c','d','e','1');").arg(r);
        MorvikCourse course(questions + QStringLiteral("INSERT INTO Тесты VALUES('ivanov', 3);"
                                                       "INSERT INTO Пользователи VALUES('ivanov', 'p', '');"));
        recorded().clear();
        scanned().clear();
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&traceEveryStatement));
        course.createForms();
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&traceEveryStatement));

        QStringList whole;
        for (const QString &sql : recorded()) {
            const bool users = sql.contains(QStringLiteral("Пользователи"));
            const bool loginLists = users && sql.contains(QStringLiteral("order by rowid"));
            const bool questionTable = sql.contains(QStringLiteral("БДТест"));
            const bool draw = questionTable && sql.contains(QStringLiteral("rowid"));
            if (sql.contains(QStringLiteral("Тесты")) || (users && !loginLists) || (questionTable && !draw))
                whole << sql;
        }
        QCOMPARE(whole, QStringList());
        // Of the statements on these windows' tables, only the login window's lists walk one.
        for (const QString &sql : scanned())
            QVERIFY2(sql.contains(QStringLiteral("from Пользователи order by rowid")) ||
                         !(sql.contains(QStringLiteral("БДТест")) || sql.contains(QStringLiteral("Тесты")) ||
                           sql.contains(QStringLiteral("Пользователи"))),
                     qPrintable(sql));
        QVERIFY(child<TDBListBox>(Form2, "DBListBox1")->Items.Count() > 0 &&
                child<TDBListBox>(Form2, "DBListBox1")->Items.Count() <= 30);
        QCOMPARE(child<TDBListBox>(Form3, "DBListBox1")->Items.Count(), 1);
    }

    void startsWithDesignState()
    {
        MorvikCourse course;
        course.createForms();
        Form1->Show();
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Электронный учебник по дисциплине \"Дорваль\""));
        QCOMPARE(child<TsPanel>(Form1, "sPanel1")->Caption(), QStringLiteral("ЭУ \"Дорваль\""));
        QCOMPARE(downButtons(), QString());
        QVERIFY(child<TsSpeedButton>(Form1, "sSpeedButton5")->isVisibleTo(Form1));
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(button(n)->focusPolicy(), Qt::NoFocus);
        // The about window and the forms of later steps exist from the start, hidden.
        QVERIFY(Form9 && !Form9->isVisible());
        QCOMPARE(Form9->windowTitle(), QStringLiteral("О программе"));
    }

    // Clicks on the main buttons (1..5) and what is down afterwards.
    void exclusiveGroup_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QString>("down");
        QTest::newRow("none") << QList<int>{} << QString();
        QTest::newRow("lectures") << QList<int>{1} << QStringLiteral("1");
        QTest::newRow("video after lectures") << QList<int>{1, 3} << QStringLiteral("3");
        QTest::newRow("video twice") << QList<int>{1, 3, 3} << QStringLiteral("3");
        QTest::newRow("tests then users") << QList<int>{4, 5} << QStringLiteral("5");
        QTest::newRow("back to exercises") << QList<int>{2, 4, 2} << QStringLiteral("2");
    }
    void exclusiveGroup()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QString, down);
        MorvikCourse course;
        course.createForms();
        Form1->Show();
        for (int n : clicks)
            QTest::mouseClick(button(n), Qt::LeftButton);
        QCOMPARE(downButtons(), down);
    }

    void buttonsAndCommandsOpenTheirWindows()
    {
        MorvikCourse course;
        course.createForms();
        Form1->Show();

        QTest::mouseClick(child<TsSpeedButton>(Form1, "sSpeedButton3"), Qt::LeftButton);
        QVERIFY(Form7->isVisible());
        Form7->Close();
        // Pressing the button that is down opens the browser again.
        QTest::mouseClick(child<TsSpeedButton>(Form1, "sSpeedButton3"), Qt::LeftButton);
        QVERIFY(Form7->isVisible());
        QCOMPARE(downButtons(), QStringLiteral("3"));

        // The menu command opens the test menu and leaves the buttons as they were.
        child<QAction>(Form1, "N6")->trigger();
        QVERIFY(Form8->isVisible());
        QCOMPARE(downButtons(), QStringLiteral("3"));
        Form8->Close();
        QTest::mouseClick(child<TsSpeedButton>(Form1, "sSpeedButton4"), Qt::LeftButton);
        QVERIFY(Form8->isVisible());
        QCOMPARE(downButtons(), QStringLiteral("4"));

        // User management: by the menu item for everyone, by the button too.
        child<QAction>(Form1, "N8")->trigger();
        QVERIFY(Form5->isVisible());
        Form5->Close();
        QTest::mouseClick(child<TsSpeedButton>(Form1, "sSpeedButton5"), Qt::LeftButton);
        QVERIFY(Form5->isVisible());
    }

    void aWindowOpenedTwiceIsOneWindow()
    {
        MorvikCourse course;
        course.createForms();
        Form1->Show();
        TForm9 *about = Form9;
        int shows = 0;
        connect(about, &TForm::shown, about, [&] { ++shows; });
        child<QAction>(Form1, "N10")->trigger();
        QVERIFY(about->isVisible());
        child<QAction>(Form1, "N10")->trigger();
        QCOMPARE(Form9, about);
        QVERIFY(about->isVisible());
        QCOMPARE(shows, 1);  // the second command only raised it
        about->Close();
        QVERIFY(!about->isVisible());
        child<QAction>(Form1, "N10")->trigger();
        QVERIFY(about->isVisible());
        QCOMPARE(shows, 2);
        QCOMPARE(about->size(), QSize(641, 457));
    }

    // "Выход" ends the program whatever windows are open; nothing of a running test is stored.
    void exitEndsTheProgram()
    {
        MorvikCourse course(QStringLiteral("insert into БДТест values ('q','a','b','c','d','e','1');"));
        ScriptedDialogs dialogs;
        QTimer::singleShot(0, [] {
            signInAs(QStringLiteral("ivanov"));
            Form8->Show();
            Form2->Show();
            child<QAction>(Form1, "N11")->trigger();
        });
        QCOMPARE(RunMorvik(*qApp), 0);
        QVERIFY(Form1 == nullptr);
        QCOMPARE(course.rows(QStringLiteral("select count(*) from Тесты")), QStringList{QStringLiteral("0")});
    }

    void closeBoxEndsTheProgram()
    {
        MorvikCourse course;
        ScriptedDialogs dialogs;
        QTimer::singleShot(0, [] { Form1->close(); });
        QCOMPARE(RunMorvik(*qApp), 0);
    }

    // Only the main menu ends the program: another window that the user closes while no other
    // shows is hidden, and the message loop goes on.
    void closingTheLastWindowShownIsNoEnd()
    {
        MorvikCourse course;
        ScriptedDialogs dialogs;
        QGuiApplication::setQuitOnLastWindowClosed(true);  // Qt's default, until the start-up
        QuitRequests quits;
        QTimer::singleShot(0, [] {
            // Nothing else on the screen: the windows that end the program are out of sight.
            Form3->hide();
            Form1->hide();
            Form9->Show();
            Form9->windowHandle()->close();
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(7); }, Qt::QueuedConnection);
        });
        QCOMPARE(RunMorvik(*qApp), 7);
        QCoreApplication::sendPostedEvents();  // a request still on its way
        QCOMPARE(quits.count, 0);
    }

    // A course folder the program cannot start on: one error box, status 1, no window.
    void startupFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing db.mdb") << QStringLiteral("remove") << QString();
        QTest::newRow("not a database") << QStringLiteral("garbage") << QStringLiteral("not a database");
        QTest::newRow("missing table") << QStringLiteral("drop") << QStringLiteral("Тесты");
        // The test runner's query checks the question columns when its form is built.
        QTest::newRow("missing question column")
            << QStringLiteral("ALTER TABLE БДТест DROP COLUMN ОтветПр;") << QStringLiteral("ОтветПр");
    }
    void startupFailures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        MorvikCourse course;
        const QString db = course.path(QStringLiteral("db.mdb"));
        if (setup == QLatin1String("remove")) {
            QFile::remove(db);
        } else if (setup == QLatin1String("garbage")) {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'x'));
        } else if (setup == QLatin1String("drop")) {
            course.exec(QStringLiteral("drop table Тесты;"));
        } else {
            course.exec(setup);
        }
        ScriptedDialogs dialogs;
        QTimer stop;  // a start-up that went on would otherwise hang here
        stop.setSingleShot(true);
        connect(&stop, &QTimer::timeout, qApp, &QCoreApplication::quit);
        stop.start(2000);
        QCOMPARE(RunMorvik(*qApp), 1);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].kind, Dialogs::Kind::Error);
        QVERIFY(!dialogs.shown[0].text.isEmpty());
        if (!message.isEmpty())
            QVERIFY2(dialogs.shown[0].text.contains(message), qPrintable(dialogs.shown[0].text));
        QVERIFY(Form1 == nullptr && Form9 == nullptr);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!w->isVisible());
        if (setup == QLatin1String("remove"))
            QVERIFY(!QFile::exists(db));  // never created
    }
};

DORVAL_TEST_MAIN(TestMainMenu)
#include "tst_mainmenu.moc"
