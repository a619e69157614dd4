// The busy cursor during the waits of the morvik windows: it stands while the command reads or
// writes the database, and it is gone when the command ends and whenever a box is up.

#include "tests/common/MorvikFixture.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/TestMain.h"
#include "tests/common/WidgetText.h"
#include "tests/common/FormChild.h"

#include "platform/core/Password.h"

#include "morvik/Unit1.h"
#include "morvik/Unit2.h"
#include "morvik/Unit4.h"
#include "morvik/Unit5.h"
#include "morvik/Unit6.h"
#include "morvik/Unit8.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// True only when an override cursor is set and its shape is the wait cursor; an override cursor of
// any other shape counts as not busy.
bool busy()
{
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Counts the statements the program's connection runs, and those run under the busy cursor.
struct StatementWatch {
    int statements = 0;
    int underBusyCursor = 0;

    // Called by SQLite for each statement on the traced connection, with the watch as the context
    // pointer given at registration; each call counts the statement, and counts it again as busy
    // when the wait cursor stands at that moment.
    static int traced(unsigned, void *self, void *, void *)
    {
        auto *w = static_cast<StatementWatch *>(self);
        ++w->statements;
        if (busy())
            ++w->underBusyCursor;
        return 0;
    }
    // SQLite keeps one trace callback per connection, so this replaces any earlier registration on
    // the program's connection and reports statement starts only.
    void start() { sqlite3_trace_v2(Form1->ADOConnection1->handle(), SQLITE_TRACE_STMT, &traced, this); }
    // A zero mask and null callback end the tracing; this must run before the watch goes out of
    // scope, since SQLite holds the watch's address until then.
    void stop() { sqlite3_trace_v2(Form1->ADOConnection1->handle(), 0, nullptr, nullptr); }
};

// Records whether a busy cursor stood while each box was up.
struct WatchingDialogs : ScriptedDialogs {
    // One entry per message or error box, in the order shown: true when the wait cursor stood
    // while that box was up.
    QList<bool> busyAtBox;
    void message(const QString &text) override
    {
        // The base records the box first; the cursor is read while the program's call that raised
        // the box has not yet returned.
        ScriptedDialogs::message(text);
        busyAtBox << busy();
    }
    void error(const QString &text) override
    {
        ScriptedDialogs::error(text);
        busyAtBox << busy();
    }
};

// Two questions and two rows of Тесты; the table-missing rows of the data drop one of these tables
// so the runner's or the reports' read fails.
const QString kCourse = QStringLiteral(
    "INSERT INTO БДТест VALUES('Что такое СУБД?', 'a', 'b', 'c', 'd', 'e', '1');"
    "INSERT INTO БДТест VALUES('Что такое индекс?', 'a', 'b', 'c', 'd', 'e', '2');"
    "INSERT INTO Тесты VALUES('ivanov', 21), ('Vardo', 5);");

// QVERIFY returns from this helper only, so a missing button fails the test but the caller's next
// steps still run.
void click(QAbstractButton *b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

void type(QLineEdit *e, const QString &text)
{
    // Clearing first makes the typed text replace whatever the form put in the field.
    e->clear();
    typeText(e, text);
}

}  // namespace

class BusyCursorTest : public QObject {
    Q_OBJECT

private slots:
    void cursorDuringTheWait_data();
    void cursorDuringTheWait();
};

// Each row names the command, optional SQL that breaks the course before the command, and whether
// the command ends in a box; only the table-missing rows expect one.
void BusyCursorTest::cursorDuringTheWait_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("sql");    // run on the course before the command
    QTest::addColumn<bool>("boxShown");  // the command ends with a box

    QTest::newRow("adding a user") << "add user" << QString() << false;
    QTest::newRow("password change") << "password change" << QString() << false;
    QTest::newRow("runner's set-up") << "runner" << QString() << false;
    QTest::newRow("runner's set-up, table missing") << "runner"
                                                    << "DROP TABLE БДТест;" << true;
    QTest::newRow("reports") << "reports" << QString() << false;
    QTest::newRow("reports, table missing") << "reports"
                                            << "DROP TABLE Тесты;" << true;
    QTest::newRow("editor's search") << "search" << QString() << false;
    QTest::newRow("editor's Все записи") << "all" << QString() << false;
}

void BusyCursorTest::cursorDuringTheWait()
{
    QFETCH(QString, command);
    QFETCH(QString, sql);
    QFETCH(bool, boxShown);
    WatchingDialogs dialogs;
    // The account's password is stored hashed, so the sign-in below and the password change's
    // old-password field can match it.
    MorvikCourse course(kCourse + QStringLiteral("INSERT INTO Пользователи VALUES('Vardo', '%1', '');")
                                      .arg(HashPassword(QStringLiteral("dorval"))));
    course.createForms();
    signInAs(QStringLiteral("Vardo"));
    // The breaking SQL runs after the forms are built and the user is signed in, so only the
    // command meets the missing table.
    if (!sql.isEmpty())
        course.exec(sql);

    // The windows open first; the watch covers the command alone.
    StatementWatch watch;
    // Each branch starts the watch just before the action that runs the command, leaving out the
    // statements run while opening the window; for the runner, showing Form2 is itself the
    // command, so the watch starts before Show.
    if (command == QLatin1String("add user")) {
        Form5->Show();
        type(child<TsEdit>(Form5, "sEdit2"), QStringLiteral("sidorov"));
        type(child<TsEdit>(Form5, "sEdit3"), QStringLiteral("s1"));
        watch.start();
        click(child<TsBitBtn>(Form5, "sBitBtn1"));
        // One stored row with the typed login shows that the add really ran under the watch.
        QCOMPARE(course.rows(QStringLiteral("select Логин from Пользователи where Логин = 'sidorov'")).size(), 1);
    } else if (command == QLatin1String("password change")) {
        Form5->Show();
        type(child<TsEdit>(Form5, "sEdit5"), QStringLiteral("dorval"));
        type(child<TsEdit>(Form5, "sEdit6"), QStringLiteral("new"));
        watch.start();
        click(child<TsBitBtn>(Form5, "sBitBtn3"));
        // The old-password field coming back empty is how the test sees the change went through.
        QVERIFY(child<TsEdit>(Form5, "sEdit5")->text().isEmpty());
    } else if (command == QLatin1String("runner")) {
        watch.start();
        Form2->Show();
    } else if (command == QLatin1String("reports")) {
        Form8->Show();
        watch.start();
        click(child<TsSpeedButton>(Form8, "sSpeedButton2"));
    } else {
        Form8->Show();
        click(child<TsSpeedButton>(Form8, "sSpeedButton3"));
        watch.start();
        click(command == QLatin1String("search") ? child<TsButton>(Form4, "sButton1")
                                                 : child<TsButton>(Form4, "sButton2"));
    }
    watch.stop();

    // Without a box at least one statement must have run, or the equality below would also hold
    // with nothing traced; with a box the read may fail before any statement starts.
    if (!boxShown)
        QVERIFY(watch.statements > 0);
    QCOMPARE(watch.underBusyCursor, watch.statements);
    // A failing command shows exactly one box, with the wait cursor gone by then; a command that
    // succeeds shows none.
    QCOMPARE(dialogs.busyAtBox, boxShown ? QList<bool>{false} : QList<bool>());
    // No override cursor at all may remain, not merely one of another shape.
    QVERIFY(!QApplication::overrideCursor());
}

DORVAL_TEST_MAIN(BusyCursorTest)
#include "tst_busycursor.moc"
