// The test menu and the results window, driven through the real windows on a temporary course.

#include "tests/common/MorvikFixture.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/TestMain.h"
#include "tests/common/WidgetText.h"
#include "tests/common/FormChild.h"

#include "morvik/Unit1.h"
#include "morvik/Unit2.h"
#include "morvik/Unit4.h"
#include "morvik/Unit6.h"
#include "morvik/Unit8.h"

#include <QLineEdit>

namespace {

using Kind = Dialogs::Kind;

// Drives the test menu (Form8) and the results window (Form6) through their real widgets. Buttons
// 1 and 2 open the runner and the results, and button 3 opens Form4; it is shown only when the
// login matches the privileged one exactly. The tests check that the menu's header and buttons are
// set again each time the window is shown from hidden. They also check that the results query
// lists every row or only the user's own rows, and that the grid can be edited only by the
// privileged login. A failing query must leave the results hidden. Six result rows follow,
// including two for one login, a lower-case login, and 'o''brien', which SQL stores as o'brien.
const QString kResults = QStringLiteral(
    "INSERT INTO Тесты VALUES('ivanov', 21), ('petrova', 26), ('ivanov', 24), ('vardo', 5),"
    " ('уехавший', 10), ('o''brien', 7);");

void signIn(const QString &login)
{
    // A local name for the shared sign-in helper.
    signInAs(login);
}

void click(QAbstractButton *b)
{
    // A failing QVERIFY here returns only from this helper. The calling test is still marked
    // failed.
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// What the results grid shows: the column titles, then each row's cells joined by "|".
QStringList gridTitles()
{
    // Calls the shared helper on Form6's grid; its zero-argument name here is only a local
    // shortcut.
    return ::gridTitles(child<TDBGrid>(Form6, "DBGrid1"));
}

QStringList gridRows()
{
    QStringList rows = ::gridRows(child<TDBGrid>(Form6, "DBGrid1"));
    // Sorting makes the comparisons independent of the order the grid shows rows in.
    rows.sort();
    return rows;
}

// Takes the list by value, so the caller's list is left unsorted.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

}  // namespace

class TestMenuTest : public QObject {
    Q_OBJECT

private slots:
    void setUpAtCreation();
    void setUpFollowsTheCurrentLogin_data();
    void setUpFollowsTheCurrentLogin();
    void setUpRunsOnEveryShowing();
    void buttonsOpenTheirWindows();
    void reports_data();
    void reports();
    void resultsGridEditing_data();
    void resultsGridEditing();
    void reportsRefreshesTheOpenResults();
    void reportsErrorLeavesTheResultsHidden();
    void dialogsHaveAFixedBorder_data();
    void dialogsHaveAFixedBorder();
};

void TestMenuTest::setUpAtCreation()
{
    ScriptedDialogs dialogs;
    MorvikCourse course;
    course.createForms();
    // Nobody has signed in yet: the header holds the title panel's own caption.
    QCOMPARE(child<TsPanel>(Form8, "sPanel1")->Caption(), child<TsPanel>(Form1, "sPanel1")->Caption());
    // `isVisibleTo(Form8)` shows that the editor button is hidden by the set-up itself, not just
    // because the menu is not on screen.
    QVERIFY(!child<TsSpeedButton>(Form8, "sSpeedButton3")->isVisibleTo(Form8));
    QVERIFY(!Form8->isVisible());
    QCOMPARE(Form8->windowTitle(), QStringLiteral("Тестирование"));
    QCOMPARE(Form8->size(), QSize(321, 450));
    for (TsSpeedButton *b : {child<TsSpeedButton>(Form8, "sSpeedButton1"), child<TsSpeedButton>(Form8, "sSpeedButton2"),
                             child<TsSpeedButton>(Form8, "sSpeedButton3")}) {
        // All three buttons share group index 1, and each carries a 32×32 icon.
        QCOMPARE(b->GroupIndex(), 1);
        QVERIFY(!b->icon().isNull());
        QCOMPARE(b->icon().availableSizes().value(0), QSize(32, 32));
    }
    QVERIFY(dialogs.shown.isEmpty());
}

void TestMenuTest::setUpFollowsTheCurrentLogin_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("editor");
    // Only the exact spelling counts: lower case, upper case and a trailing blank all get the
    // student menu.
    QTest::newRow("privileged") << "Vardo" << true;
    QTest::newRow("student") << "ivanov" << false;
    QTest::newRow("lower case") << "vardo" << false;
    QTest::newRow("upper case") << "VARDO" << false;
    QTest::newRow("trailing blank") << "Vardo " << false;
}

void TestMenuTest::setUpFollowsTheCurrentLogin()
{
    QFETCH(QString, login);
    QFETCH(bool, editor);
    ScriptedDialogs dialogs;
    MorvikCourse course;
    course.createForms();
    signIn(login);
    // Shown after the sign-in, because the header and the editor button are set when the window is
    // shown.
    Form8->Show();
    QCOMPARE(child<TsPanel>(Form8, "sPanel1")->Caption(), login);
    QCOMPARE(child<TsSpeedButton>(Form8, "sSpeedButton3")->isVisible(), editor);
    QVERIFY(child<TsSpeedButton>(Form8, "sSpeedButton1")->isVisible());
    QVERIFY(child<TsSpeedButton>(Form8, "sSpeedButton2")->isVisible());
}

void TestMenuTest::setUpRunsOnEveryShowing()
{
    ScriptedDialogs dialogs;
    MorvikCourse course;
    course.createForms();
    signIn(QStringLiteral("Vardo"));
    Form8->Show();
    QVERIFY(child<TsSpeedButton>(Form8, "sSpeedButton3")->isVisible());

    // Showing the visible window only brings it forward.
    signIn(QStringLiteral("ivanov"));
    Form8->Show();
    QCOMPARE(child<TsPanel>(Form8, "sPanel1")->Caption(), QStringLiteral("Vardo"));

    // Closing and showing again runs the set-up with the new login, which hides the editor button.
    Form8->close();
    Form8->Show();
    QCOMPARE(child<TsPanel>(Form8, "sPanel1")->Caption(), QStringLiteral("ivanov"));
    QVERIFY(!child<TsSpeedButton>(Form8, "sSpeedButton3")->isVisible());
}

void TestMenuTest::buttonsOpenTheirWindows()
{
    ScriptedDialogs dialogs;
    MorvikCourse course;
    course.createForms();
    signIn(QStringLiteral("Vardo"));
    Form8->Show();

    click(child<TsSpeedButton>(Form8, "sSpeedButton1"));
    QVERIFY(Form2->isVisible());
    // The runner opened from the menu shows the signed-in login.
    QCOMPARE(child<QLabel>(Form2, "Label1")->text(), QStringLiteral("Vardo"));

    click(child<TsSpeedButton>(Form8, "sSpeedButton3"));
    QVERIFY(Form4->isVisible());

    click(child<TsSpeedButton>(Form8, "sSpeedButton2"));
    QVERIFY(Form6->isVisible());

    // One exclusive group: the last button pressed stays down.
    QVERIFY(child<TsSpeedButton>(Form8, "sSpeedButton2")->Down());
    QVERIFY(!child<TsSpeedButton>(Form8, "sSpeedButton1")->Down());
    QVERIFY(!child<TsSpeedButton>(Form8, "sSpeedButton3")->Down());
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
}

void TestMenuTest::reports_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("editable");

    // Both query texts end lines with CRLF. The own-rows query binds the login to `:a`, so an
    // apostrophe matches exactly and SQL-like text matches no row.
    const QString all = QStringLiteral("select * from Тесты\r\n");
    const QString own = QStringLiteral("select * from Тесты\r\nwhere Пользователь= :a\r\n");
    QTest::newRow("privileged sees every row")
        << "Vardo" << sorted({"ivanov|21", "petrova|26", "ivanov|24", "vardo|5", "уехавший|10", "o'brien|7"}) << all
        << true;
    QTest::newRow("student sees own rows") << "ivanov" << sorted({"ivanov|21", "ivanov|24"}) << own << false;
    // The lower-case login sees only its own row, even though it matches the privileged login
    // apart from case.
    QTest::newRow("privileged login in lower case is a student") << "vardo" << QStringList{"vardo|5"} << own << false;
    QTest::newRow("user without results") << "sidorov" << QStringList() << own << false;
    QTest::newRow("apostrophe in the login") << "o'brien" << QStringList{"o'brien|7"} << own << false;
    QTest::newRow("login that reads as sql") << "x' or '1'='1" << QStringList() << own << false;
}

void TestMenuTest::reports()
{
    QFETCH(QString, login);
    QFETCH(QStringList, rows);
    QFETCH(QString, sql);
    QFETCH(bool, editable);
    ScriptedDialogs dialogs;
    MorvikCourse course(kResults);
    course.createForms();
    signIn(login);
    Form8->Show();

    click(child<TsSpeedButton>(Form8, "sSpeedButton2"));

    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
    QVERIFY(Form6->isVisible());
    // Compares the whole query text, line ends included.
    QCOMPARE(Form6->ADOQuery1->SQL.Text(), sql);
    QCOMPARE(gridTitles(), (QStringList{QStringLiteral("Пользователь"), QStringLiteral("Верно")}));
    QCOMPARE(gridRows(), rows);
    // The grid is read-only exactly when the login may not edit.
    QCOMPARE(child<TDBGrid>(Form6, "DBGrid1")->ReadOnly(), !editable);
}

void TestMenuTest::resultsGridEditing_data()
{
    QTest::addColumn<QString>("table");  // how the results table is made; empty: as the schema does
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("editable");
    // The score is part of the key: the edit changes the key of its row.
    const QString withoutRowId =
        QStringLiteral("(Пользователь TEXT, Верно INTEGER, PRIMARY KEY (Пользователь, Верно)) WITHOUT ROWID");
    QTest::newRow("privileged") << QString() << "Vardo" << true;
    QTest::newRow("student") << QString() << "ivanov" << false;
    QTest::newRow("privileged login in lower case") << QString() << "vardo" << false;
    QTest::newRow("privileged, table without row id") << withoutRowId << "Vardo" << true;
    QTest::newRow("student, table without row id") << withoutRowId << "ivanov" << false;
}

// The user types a new score into the first row, leaves the row, then deletes a row with
// Ctrl+Delete (confirmed) and appends one with Insert.
void TestMenuTest::resultsGridEditing()
{
    QFETCH(QString, table);
    QFETCH(QString, login);
    QFETCH(bool, editable);
    ScriptedDialogs dialogs;
    // With a layout given, the results table is rebuilt before the three rows go in. Here the
    // score is part of the key.
    const QString remake =
        table.isEmpty() ? QString() : QStringLiteral("DROP TABLE Тесты; CREATE TABLE Тесты %1;").arg(table);
    // The login is pasted into the SQL, which suits these logins because none holds an apostrophe.
    MorvikCourse course(remake + QStringLiteral("INSERT INTO Тесты VALUES('%1', 3), ('%1', 4), ('%1', 5);").arg(login));
    course.createForms();
    signIn(login);
    Form8->Show();
    click(child<TsSpeedButton>(Form8, "sSpeedButton2"));
    QVERIFY(QTest::qWaitForWindowExposed(Form6));
    TDBGrid *grid = child<TDBGrid>(Form6, "DBGrid1");
    QCOMPARE(grid->model()->rowCount(), 3);

    const QModelIndex score = grid->model()->index(0, 1);
    grid->setCurrentIndex(score);
    // Typing 3 opens the cell editor holding "3", but only on an editable grid.
    QTest::keyClick(grid, '3');
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    QCOMPARE(editor != nullptr, editable);
    if (editor) {
        // "3" then "0" gives 30, and Return commits it.
        QTest::keyClick(editor, '0');
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Leaving the row posts the edit. Ctrl+Delete then asks to delete the next row, and Insert
    // appends a new row.
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Insert);

    const QStringList before = {login + "|3", login + "|4", login + "|5"};
    const QStringList stored = sorted(course.rows(QStringLiteral("select * from Тесты")));
    if (editable) {
        // Score 3 became 30, score 4 was deleted, and the appended row was never stored, so 30 and
        // 5 remain.
        QCOMPARE(stored, sorted({login + "|30", login + "|5"}));
        QCOMPARE(dialogs.texts(Kind::Confirm), QStringList{QStringLiteral("Delete record?")});
    } else {
        QCOMPARE(stored, before);
        QCOMPARE(dialogs.texts(Kind::Confirm), QStringList());
        QCOMPARE(grid->model()->rowCount(), 3);
        // A read-only grid asks nothing, stores nothing, keeps its 3 rows, and does not flag the
        // cell as editable.
        QVERIFY(!(grid->model()->flags(score) & Qt::ItemIsEditable));
    }
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
}

void TestMenuTest::reportsRefreshesTheOpenResults()
{
    ScriptedDialogs dialogs;
    // One question row with right answer A, so a hand-in without clicks scores 30.
    MorvikCourse course(QStringLiteral("INSERT INTO БДТест VALUES('Вопрос','a','b','c','d','e','1');") + kResults);
    course.createForms();
    signIn(QStringLiteral("ivanov"));
    Form8->Show();
    click(child<TsSpeedButton>(Form8, "sSpeedButton2"));
    QCOMPARE(gridRows(), sorted({"ivanov|21", "ivanov|24"}));

    // A test handed in while the results stay open shows at the next reports command.
    click(child<TsSpeedButton>(Form8, "sSpeedButton1"));
    // The hand-in stores a new row for the login while the results window is open.
    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));
    QCOMPARE(dialogs.texts(Kind::Message), QStringList{QStringLiteral("Вы верно ответили на 30 вопросов")});
    QVERIFY(Form6->isVisible());
    // The open grid does not change until the reports button runs the query again.
    QCOMPARE(gridRows(), sorted({"ivanov|21", "ivanov|24"}));

    click(child<TsSpeedButton>(Form8, "sSpeedButton2"));
    QVERIFY(Form6->isVisible());
    // Pressing the reports button again runs the query and shows the new row with 30.
    QCOMPARE(gridRows(), sorted({"ivanov|21", "ivanov|24", "ivanov|30"}));
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
}

void TestMenuTest::reportsErrorLeavesTheResultsHidden()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kResults);
    course.createForms();
    signIn(QStringLiteral("Vardo"));
    Form8->Show();

    // Renaming the results table makes the reports query fail.
    course.exec(QStringLiteral("ALTER TABLE Тесты RENAME TO Старые;"));
    click(child<TsSpeedButton>(Form8, "sSpeedButton2"));
    const QStringList errors = dialogs.texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("Тесты")), qPrintable(errors.first()));
    QVERIFY(!Form6->isVisible());
    // The failed query leaves the results hidden with an empty grid.
    QCOMPARE(child<TDBGrid>(Form6, "DBGrid1")->model()->rowCount(), 0);

    course.exec(QStringLiteral("ALTER TABLE Старые RENAME TO Тесты;"));
    click(child<TsSpeedButton>(Form8, "sSpeedButton2"));
    QVERIFY(Form6->isVisible());
    QCOMPARE(child<TDBGrid>(Form6, "DBGrid1")->model()->rowCount(), 6);
    // Once the table is back, the same button opens all six rows with no new error.
    QCOMPARE(dialogs.texts(Kind::Error).size(), 1);
}

void TestMenuTest::dialogsHaveAFixedBorder_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("size");
    QTest::newRow("test menu") << "Form8" << QSize(321, 450);
    QTest::newRow("results") << "Form6" << QSize(364, 446);
}

// Both windows are dialogs with a fixed border, as the test runner is: no maximise box, and
// neither the user nor a layout can change their size.
void TestMenuTest::dialogsHaveAFixedBorder()
{
    QFETCH(QString, window);
    QFETCH(QSize, size);
    ScriptedDialogs dialogs;
    MorvikCourse course(kResults);
    course.createForms();
    signIn(QStringLiteral("Vardo"));
    Form8->Show();
    click(child<TsSpeedButton>(Form8, "sSpeedButton2"));
    // Both windows are checked after the reports button, so the results window is open too.
    QWidget *w = window == QLatin1String("Form8") ? static_cast<QWidget *>(Form8) : Form6;
    QVERIFY(w->isVisible());

    // Masking keeps only the window type, which must be a dialog.
    QCOMPARE(w->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(w->minimumSize(), size);
    QCOMPARE(w->maximumSize(), size);
    // Growing by 200×150 leaves the size unchanged, because the minimum and maximum are equal.
    w->resize(size + QSize(200, 150));
    QCOMPARE(w->size(), size);
    QVERIFY(dialogs.shown.isEmpty());
}

DORVAL_TEST_MAIN(TestMenuTest)
#include "tst_testmenu.moc"
