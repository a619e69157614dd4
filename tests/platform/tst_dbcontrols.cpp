// Controls bound to a data set: grid, memo and edit, lookup list, navigator.

#include "platform/db/Db.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Dialogs.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/RawDb.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestMain.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>

namespace {

// A course folder holding "db.mdb" with the tables a test needs, and one query on it that
// feeds the controls under test.
class Fixture {
public:
    // Member initialisers run in declaration order, so dir, conn and query all exist before source
    // is given &query. The body then writes the file, opens the connection, attaches the query to
    // it and opens the select. The file must hold its tables before query.Open() runs the select,
    // or the select finds nothing to read.
    explicit Fixture(const QString &sql, const QString &select)
        : conn(nullptr, QStringLiteral("ADOConnection1")),
          query(nullptr, QStringLiteral("ADOQuery1")),
          source(nullptr, QStringLiteral("DataSource1"), &query)
    {
        // The schema and seed rows go straight into the new file, before any data-access object
        // has touched it.
        RawDb(file(), RawDb::Create).exec(sql);
        conn.ConnectionString =
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db.mdb;Persist Security Info=False");
        // The connection is opened first, so the query has a live connection when it is attached
        // and opened below.
        conn.Open();
        query.Connection = &conn;
        query.SQL.Add(select);
        // Opening runs the select, so every test starts with the data set open and on its first
        // row.
        query.Open();
    }

    // The rows of a select straight from the file, columns joined by "|".
    QStringList rows(const QString &sql) const { return RawDb(file(), RawDb::ReadOnly).rows(sql); }

    // The query does not re-read after this on its own; tests that need to see the change close
    // and reopen it.
    void exec(const QString &sql) const { RawDb(file()).exec(sql); }

    // Declared first, so the folder is built before the connection and destroyed after it, once
    // the connection no longer uses the file.
    TempCourseDir dir;
    TADOConnection conn;
    TADOQuery query;
    // Built from &query, which is declared above it, so the query exists before the source and is
    // destroyed after it.
    TDataSource source;

private:
    QString file() const { return dir.file(QStringLiteral("db.mdb")); }
};

// The check on Верно is what refuses 99 in the edit and post tests below, while 12 and 21 pass.
const QString kResults = QStringLiteral(
    "create table Тесты(Пользователь text, Верно integer check (Верно between 0 and 30));"
    "insert into Тесты values('ann', 5), ('bob', 7), ('cid', 9);");
// Gives the controls the columns in table order: Пользователь first, then Верно.
const QString kSelectResults = QStringLiteral("select * from Тесты");
// Ordered by rowid, so rows compare in insertion order and a newly posted row always comes last,
// for example "dan|<null>" after "cid|9".
const QString kFileResults = QStringLiteral("select Пользователь, Верно from Тесты order by rowid");

// A grid on the results, shown and focused, its current cell at (row, column).
struct GridOnScreen {
    // Key clicks only reach a widget in the active window, so the grid is shown, focused and
    // awaited before its current cell is set through its own model.
    explicit GridOnScreen(Fixture &f, int row = 0, int column = 0)
    {
        grid.resize(400, 300);
        grid.SetDataSource(&f.source);
        grid.show();
        grid.activateWindow();
        grid.setFocus();
        // Only warns, so a window manager that never activates the grid leaves the later
        // comparisons to report the failure.
        if (!QTest::qWaitForWindowActive(&grid))
            qWarning("grid window not active");
        grid.setCurrentIndex(grid.model()->index(row, column));
    }
    // Keys go to the cell editor while one is open, else to the grid.
    QWidget *target()
    {
        // A closed editor is hidden until it is deleted.
        for (QLineEdit *editor : grid.viewport()->findChildren<QLineEdit *>()) {
            if (editor->isVisible())
                return editor;
        }
        return &grid;
    }
    // The editor hands its text over from the event loop, as after a real key press.
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // target() is asked again for each key, so a key that opens or closes the editor sends the
        // next key to the right widget.
        QTest::keyClick(target(), k, mods);
        // Without this the editor's text may not yet be in the model when the test reads a cell or
        // the data set state.
        QCoreApplication::processEvents();
    }
    void type(const QString &text)
    {
        // Each character is sent as a Latin-1 key, which covers the ASCII letters and digits the
        // tests type.
        for (const QChar c : text)
            QTest::keyClick(target(), c.toLatin1());
    }
    int row() const { return grid.currentIndex().row(); }
    // Reads the display text through the model, so it shows what the grid would draw, including a
    // pending edit.
    QString cell(int r, int c) const { return grid.model()->index(r, c).data().toString(); }
    TDBGrid grid;
    // Checks every change the grid's model announces against what the model then reports.
    QAbstractItemModelTester modelTester{grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// One character per navigator button, in Btn order from 0 to 9: first, prior, next, last, insert,
// delete, edit, post, cancel, refresh. For example "0011111001" means first and prior off, next
// through edit on, post and cancel off, refresh on.
QString flags(const TDBNavigator &nav)
{
    QString s;
    for (int i = 0; i < 10; ++i)
        s += nav.button(TDBNavigator::Btn(i))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

}  // namespace

// Each slot ending in _data fills the table of rows that its namesake then runs once per row.
class TestDbControls : public QObject {
    Q_OBJECT

private slots:
    void gridShowsColumnsAndFollowsDataSet();
    void gridEditIsWrittenWhenRowIsLeft();
    void gridNewRow_data();
    void gridNewRow();
    void gridCtrlDeleteAsks_data();
    void gridCtrlDeleteAsks();
    void gridReadOnlyRefuses_data();
    void gridReadOnlyRefuses();
    void gridRefusedWriteKeepsRowInEdit();
    void gridTextForANumberColumn_data();
    void gridTextForANumberColumn();
    void hiddenControlsReadRowsWhenShown();

    void boundControlsShowAndStoreTyping();
    void boundControlsRefuseTypingWhenTheyCannotEdit_data();
    void boundControlsRefuseTypingWhenTheyCannotEdit();
    void typingWithoutAutomaticEdit_data();
    void typingWithoutAutomaticEdit();

    void lookupKeyValue();
    void lookupDoubleClickAfterFirstClickSelected();

    void navigatorEnabling_data();
    void navigatorEnabling();
    void navigatorDeleteAsks_data();
    void navigatorDeleteAsks();
    void navigatorHintsAndRefusals();
};

// ---- grid ----------------------------------------------------------------------------------

void TestDbControls::gridShowsColumnsAndFollowsDataSet()
{
    // Starts on row 0 with all columns of Тесты, in table order.
    Fixture f(kResults, kSelectResults);
    GridOnScreen g(f);
    QAbstractItemModel *m = g.grid.model();
    QCOMPARE(m->columnCount(), 2);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Пользователь"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Верно"));
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(g.cell(1, 1), QStringLiteral("7"));

    // Moving the data set moves the grid's current row, here to the last row, 2.
    f.query.Last();
    QCOMPARE(g.row(), 2);
    // Moving in the grid moves the data set.
    g.key(Qt::Key_Up);
    // RecNo here matches the grid row, counting from 0: Up from row 2 gives 1.
    QCOMPARE(f.query.RecNo(), 1);
    QCOMPARE(f.query.FieldValues(QStringLiteral("Пользователь")).toString(), QStringLiteral("bob"));

    // Limits the grid to the listed fields, so the one column left is Верно.
    g.grid.SetColumns({QStringLiteral("Верно")});
    QCOMPARE(m->columnCount(), 1);
    QCOMPARE(g.cell(0, 0), QStringLiteral("5"));

    // An empty result keeps its titles; a closed data set shows nothing.
    f.exec(QStringLiteral("delete from Тесты"));
    // An empty list brings back every field of the select, which is why the later count is 2.
    g.grid.SetColumns({});
    f.query.Close();
    // The query is reopened to read the emptied table.
    f.query.Open();
    QCOMPARE(m->rowCount(), 0);
    QCOMPARE(m->columnCount(), 2);
    f.query.Close();
    // A closed data set leaves even the titles out.
    QCOMPARE(m->columnCount(), 0);
}

void TestDbControls::gridEditIsWrittenWhenRowIsLeft()
{
    ScriptedDialogs dialogs;
    Fixture f(kResults, kSelectResults);
    // Starts on ann's Верно cell, value 5.
    GridOnScreen g(f, 0, 1);
    g.key(Qt::Key_F2);  // opens the editor
    g.key(Qt::Key_End);
    // End then Backspace erases the single digit 5, so the editor holds just what is typed next.
    g.key(Qt::Key_Backspace);
    g.type(QStringLiteral("12"));
    // Return hands the editor text to the field and puts the row in edit, but does not write it to
    // the file.
    g.key(Qt::Key_Return);
    QCOMPARE(f.query.State(), TDataSetState::dsEdit);
    QCOMPARE(g.cell(0, 1), QStringLiteral("12"));
    QCOMPARE(f.rows(kFileResults).first(), QStringLiteral("ann|5"));  // not yet written

    // Leaving the row posts it; the file then shows 12 in place of 5.
    g.key(Qt::Key_Down);
    QCOMPARE(f.query.State(), TDataSetState::dsBrowse);
    QCOMPARE(g.row(), 1);
    QCOMPARE(f.rows(kFileResults), QStringList({"ann|12", "bob|7", "cid|9"}));
    // A valid value posts without any message.
    QVERIFY(dialogs.shown.isEmpty());
}

void TestDbControls::gridNewRow_data()
{
    // Row of the current cell when the test starts.
    QTest::addColumn<int>("startRow");
    // Key that opens a new row: Insert, or Down on the last row.
    QTest::addColumn<int>("key");
    // Where the new row appears in the grid.
    QTest::addColumn<int>("newRowAt");
    // Text for the first column; empty means the new row is left untouched.
    QTest::addColumn<QString>("typed");
    // Key that leaves the new row.
    QTest::addColumn<int>("leaveKey");
    // File rows afterwards, as kFileResults returns them.
    QTest::addColumn<QStringList>("file");
    // Grid row that is current after the leave key.
    QTest::addColumn<int>("rowAfter");

    const QStringList three{"ann|5", "bob|7", "cid|9"};
    // Insert on row 1 opens the new row at 1 and pushes bob and cid down; Down posts "dan" with an
    // empty Верно, which the file lists last, and lands on row 2.
    QTest::newRow("Insert key, typed, left downwards") << 1 << int(Qt::Key_Insert) << 1 << "dan" << int(Qt::Key_Down)
                                                       << QStringList{"ann|5", "bob|7", "cid|9", "dan|<null>"} << 2;
    // An untouched new row is dropped when left; Up from row 1 lands on ann at row 0 and the file
    // is unchanged.
    QTest::newRow("Insert key, nothing typed, left upwards")
        << 1 << int(Qt::Key_Insert) << 1 << "" << int(Qt::Key_Up) << three << 0;
    // Down from the dropped row at 1 lands on row 1, which is bob again once the new row is gone.
    QTest::newRow("Insert key, nothing typed, left downwards")
        << 1 << int(Qt::Key_Insert) << 1 << "" << int(Qt::Key_Down) << three << 1;
    // Down on the last row, 2, appends a new row at 3; after typing, Up posts it and returns to
    // cid at row 2.
    QTest::newRow("down past last row, typed, left upwards")
        << 2 << int(Qt::Key_Down) << 3 << "eve" << int(Qt::Key_Up)
        << QStringList{"ann|5", "bob|7", "cid|9", "eve|<null>"} << 2;
    // Down again on an untouched appended row stays at row 3, and the test expects the data set
    // still inserting.
    QTest::newRow("down past last row, nothing typed, down again")
        << 2 << int(Qt::Key_Down) << 3 << "" << int(Qt::Key_Down) << three << 3;
}

void TestDbControls::gridNewRow()
{
    QFETCH(int, startRow);
    QFETCH(int, key);
    QFETCH(int, newRowAt);
    QFETCH(QString, typed);
    QFETCH(int, leaveKey);
    QFETCH(QStringList, file);
    QFETCH(int, rowAfter);
    ScriptedDialogs dialogs;
    Fixture f(kResults, kSelectResults);
    GridOnScreen g(f, startRow, 0);

    // The data stores keys as int, so each one is cast back to Qt::Key.
    g.key(Qt::Key(key));
    QCOMPARE(f.query.State(), TDataSetState::dsInsert);
    QCOMPARE(g.grid.model()->rowCount(), 4);
    QCOMPARE(g.row(), newRowAt);
    // The new row starts with an empty first cell.
    QCOMPARE(g.cell(newRowAt, 0), QString());
    // Only a row that gets text opens the editor and commits it with Return; the other rows leave
    // the new row untouched.
    if (!typed.isEmpty()) {
        g.type(typed);
        g.key(Qt::Key_Return);
    }
    g.key(Qt::Key(leaveKey));
    QCOMPARE(f.rows(kFileResults), file);
    QCOMPARE(g.row(), rowAfter);
    if (leaveKey == Qt::Key_Down && newRowAt == 3) {
        // Down on an untouched new last row leaves a new row there, as before.
        QCOMPARE(f.query.State(), TDataSetState::dsInsert);
    } else {
        QCOMPARE(f.query.State(), TDataSetState::dsBrowse);
        // After a post or a drop the grid holds exactly as many rows as the file, with no new row
        // left behind.
        QCOMPARE(g.grid.model()->rowCount(), file.size());
    }
    // Neither a new row nor dropping one asks anything.
    QVERIFY(dialogs.shown.isEmpty());
}

void TestDbControls::gridCtrlDeleteAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("file");
    // OK deletes bob, and the row below, cid, moves up into row 1.
    QTest::newRow("OK") << true << QStringList{"ann|5", "cid|9"};
    // Cancel keeps all three rows and leaves bob current.
    QTest::newRow("Cancel") << false << QStringList{"ann|5", "bob|7", "cid|9"};
}

void TestDbControls::gridCtrlDeleteAsks()
{
    QFETCH(bool, answer);
    QFETCH(QStringList, file);
    ScriptedDialogs dialogs;
    // One scripted answer for the single confirmation that Ctrl+Delete shows.
    dialogs.confirmAnswers = {answer};
    Fixture f(kResults, kSelectResults);
    GridOnScreen g(f, 1, 0);
    // Ctrl+Delete acts on the current row, bob at row 1.
    g.key(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(dialogs.texts(Dialogs::Kind::Confirm), QStringList{QStringLiteral("Delete record?")});
    QCOMPARE(f.rows(kFileResults), file);
    QCOMPARE(g.grid.model()->rowCount(), file.size());
    // The current row after the answer shows which row the grid then stands on.
    QCOMPARE(g.cell(g.row(), 0), answer ? QStringLiteral("cid") : QStringLiteral("bob"));
}

void TestDbControls::gridReadOnlyRefuses_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    // Typing would open the editor on a writable grid.
    QTest::newRow("typing") << int(Qt::Key_7) << int(Qt::NoModifier);
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Qt::NoModifier);
    QTest::newRow("Insert") << int(Qt::Key_Insert) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier);
    // On the last row, Down would append a new row on a writable grid.
    QTest::newRow("down past last row") << int(Qt::Key_Down) << int(Qt::NoModifier);
}

void TestDbControls::gridReadOnlyRefuses()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    ScriptedDialogs dialogs;
    Fixture f(kResults, kSelectResults);
    // Starts on the last row, so the "down past last row" case would append if the grid allowed
    // it.
    GridOnScreen g(f, 2, 1);
    g.grid.SetReadOnly(true);
    g.key(Qt::Key(key), Qt::KeyboardModifiers(mods));
    // No visible cell editor means the key was ignored rather than passed to an editor.
    QCOMPARE(g.target(), &g.grid);  // no cell editor
    QCOMPARE(f.query.State(), TDataSetState::dsBrowse);
    QCOMPARE(g.grid.model()->rowCount(), 3);
    // Typing and Return after the refused key must not open an editor or start an edit either.
    g.type(QStringLiteral("7"));
    g.key(Qt::Key_Return);
    QCOMPARE(f.query.State(), TDataSetState::dsBrowse);
    // Leaving the row would post any pending change, so the unchanged file shows nothing was
    // stored.
    g.key(Qt::Key_Up);
    QCOMPARE(f.rows(kFileResults), QStringList({"ann|5", "bob|7", "cid|9"}));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestDbControls::gridRefusedWriteKeepsRowInEdit()
{
    ScriptedDialogs dialogs;
    Fixture f(kResults, kSelectResults);
    GridOnScreen g(f, 0, 1);
    g.key(Qt::Key_F2);
    g.key(Qt::Key_End);
    g.key(Qt::Key_Backspace);
    g.type(QStringLiteral("99"));
    g.key(Qt::Key_Return);
    // 99 is outside the 0 to 30 range the table checks, so the post on leaving the row fails.
    g.key(Qt::Key_Down);  // the table refuses 99
    QCOMPARE(dialogs.texts(Dialogs::Kind::Error).size(), 1);
    QCOMPARE(f.query.State(), TDataSetState::dsEdit);
    // Lets queued events run, so the check below also sees any move that comes later through the
    // event loop.
    QTest::qWait(1);
    QCOMPARE(g.row(), 0);
    QCOMPARE(g.cell(0, 1), QStringLiteral("99"));
    // The refused value stays in the cell and the field, but never reaches the file.
    QCOMPARE(f.rows(kFileResults).first(), QStringLiteral("ann|5"));

    // Esc drops the edit.
    g.key(Qt::Key_Escape);
    QCOMPARE(f.query.State(), TDataSetState::dsBrowse);
    // The stored value comes back once the edit is dropped.
    QCOMPARE(g.cell(0, 1), QStringLiteral("5"));
}

// A text typed into a cell of an integer column is checked when the row is written.
void TestDbControls::gridTextForANumberColumn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("stored");
    // Letters and a decimal are refused with a message naming the typed text, and ann keeps 5 in
    // the file.
    QTest::newRow("letters") << "abc"
                             << "'abc' is not a valid integer value"
                             << "ann|5";
    QTest::newRow("decimal") << "1.5"
                             << "'1.5' is not a valid integer value"
                             << "ann|5";
    // An empty cell stores an empty Верно, which the file lists as <null>.
    QTest::newRow("empty") << ""
                           << ""
                           << "ann|<null>";
    // 21 lies inside 0 to 30, so it is written and the grid moves on.
    QTest::newRow("digits") << "21"
                            << ""
                            << "ann|21";
}

void TestDbControls::gridTextForANumberColumn()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(QString, stored);
    ScriptedDialogs dialogs;
    Fixture f(kResults, kSelectResults);
    GridOnScreen g(f, 0, 1);
    g.key(Qt::Key_F2);
    g.key(Qt::Key_End);
    g.key(Qt::Key_Backspace);
    // With an empty row the editor is left blank, so Return sets the field empty.
    g.type(typed);
    g.key(Qt::Key_Return);
    // Down tries to post; the result depends on whether the typed text is a whole number.
    g.key(Qt::Key_Down);
    QTest::qWait(1);
    QCOMPARE(f.rows(kFileResults).first(), stored);
    // Rows without an error expect a silent post and a move to row 1.
    if (error.isEmpty()) {
        QVERIFY(dialogs.shown.isEmpty());
        QCOMPARE(f.query.State(), TDataSetState::dsBrowse);
        QCOMPARE(g.row(), 1);
        return;
    }
    // A refused value shows exactly one message and keeps the row in edit with the typed text
    // still in the cell.
    QCOMPARE(dialogs.texts(Dialogs::Kind::Error), QStringList{error});
    QCOMPARE(f.query.State(), TDataSetState::dsEdit);
    QCOMPARE(g.row(), 0);
    QCOMPARE(g.cell(0, 1), typed);
}

// Controls bound while hidden (the lookup list aside, which reads its rows at once) leave the
// rows of a freshly opened data set unread; shown, they read them and show what the file holds
// then.
void TestDbControls::hiddenControlsReadRowsWhenShown()
{
    ScriptedDialogs dialogs;
    Fixture f(kResults, kSelectResults);
    // The parent stays hidden until w.show() below, so every control is bound while not on screen.
    QWidget w;
    auto *grid = new TDBGrid(&w, QStringLiteral("DBGrid1"));
    QAbstractItemModelTester modelTester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto *memo = new TsDBMemo(&w, QStringLiteral("sDBMemo1"));
    auto *edit = new TsDBEdit(&w, QStringLiteral("sDBEdit1"));
    auto *nav = new TsDBNavigator(&w, QStringLiteral("sDBNavigator1"));
    grid->setGeometry(0, 0, 300, 100);
    memo->setGeometry(0, 110, 300, 60);
    edit->setGeometry(0, 180, 100, 24);
    nav->setGeometry(0, 280, 300, 30);
    grid->SetDataSource(&f.source);
    memo->Bind(&f.source, QStringLiteral("Пользователь"));
    edit->Bind(&f.source, QStringLiteral("Верно"));
    nav->SetDataSource(&f.source);
    // Reopening while everything is hidden leaves the new result's rows unread.
    f.query.Close();
    f.query.Open();
    QVERIFY(!f.query.rowsRead());
    // The grid already knows the field names before any row is read.
    QCOMPARE(grid->model()->columnCount(), 2);

    // The file changes after the reopen but before any row is read, so the controls must show this
    // later state.
    f.exec(QStringLiteral("delete from Тесты where Пользователь = 'ann'"));
    w.show();
    // Showing the parent is what makes the controls read the rows.
    QVERIFY(f.query.rowsRead());
    QCOMPARE(grid->model()->rowCount(), 2);
    // With ann deleted, bob is the first row and is current.
    QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("bob"));
    QCOMPARE(grid->currentIndex().row(), 0);
    QCOMPARE(memo->toPlainText(), QStringLiteral("bob"));
    QCOMPARE(edit->text(), QStringLiteral("7"));
    // On the first row: first and prior off, no edit so post and cancel off.
    QCOMPARE(flags(*nav), QStringLiteral("0011111001"));
    QVERIFY(dialogs.shown.isEmpty());

    // Opened again while shown, the controls read at once.
    f.exec(QStringLiteral("delete from Тесты where Пользователь = 'bob'"));
    f.query.Close();
    f.query.Open();
    QVERIFY(f.query.rowsRead());
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(memo->toPlainText(), QStringLiteral("cid"));
}

// ---- memo and edit -------------------------------------------------------------------------

void TestDbControls::boundControlsShowAndStoreTyping()
{
    ScriptedDialogs dialogs;
    // char(13,10) puts a CR LF pair into the first question, to show how line breaks pass between
    // the memo and the field.
    Fixture f(QStringLiteral("create table Q(Вопрос text, ОтветПр text);"
                             "insert into Q values('first' || char(13,10) || 'line', '1'),"
                             "('second', '2');"),
              QStringLiteral("select * from Q"));
    QWidget w;
    auto *memo = new TsDBMemo(&w, QStringLiteral("sDBMemo1"));
    auto *edit = new TsDBEdit(&w, QStringLiteral("sDBEdit1"));
    auto *nav = new TsDBNavigator(&w, QStringLiteral("sDBNavigator1"));
    memo->setGeometry(0, 0, 300, 100);
    edit->setGeometry(0, 110, 100, 24);
    nav->setGeometry(0, 140, 300, 30);
    memo->Bind(&f.source, QStringLiteral("Вопрос"));
    edit->Bind(&f.source, QStringLiteral("ОтветПр"));
    nav->SetDataSource(&f.source);
    w.show();
    // The memo shows the CR LF pair as a single line break.
    QCOMPARE(memo->toPlainText(), QStringLiteral("first\nline"));
    QCOMPARE(edit->text(), QStringLiteral("1"));

    edit->setFocus();
    edit->selectAll();
    // Replacing the selected "1" with "4" is enough to put the row in edit.
    QTest::keyClicks(edit, QStringLiteral("4"));
    QCOMPARE(f.query.State(), TDataSetState::dsEdit);
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("end"));
    // The field holds CR LF line breaks, both the one from the file and the one just typed with
    // Return, although the memo shows plain "\n".
    QCOMPARE(f.query.FieldValues(QStringLiteral("Вопрос")).toString(), QStringLiteral("first\r\nline\r\nend"));
    // Nothing is written yet; the row is still in edit.
    QCOMPARE(f.rows(QStringLiteral("select ОтветПр from Q order by rowid")).first(), QStringLiteral("1"));

    // Moving on stores the row; the controls show the next one.
    nav->BtnClick(TDBNavigator::nbNext);
    QCOMPARE(f.rows(QStringLiteral("select Вопрос, ОтветПр from Q order by rowid")),
             QStringList({"first\r\nline\r\nend|4", "second|2"}));
    QCOMPARE(memo->toPlainText(), QStringLiteral("second"));
    QCOMPARE(edit->text(), QStringLiteral("2"));

    // Cancel shows the stored value again.
    QTest::keyClicks(edit, QStringLiteral("7"));
    QCOMPARE(edit->text(), QStringLiteral("27"));
    nav->BtnClick(TDBNavigator::nbCancel);
    QCOMPARE(edit->text(), QStringLiteral("2"));

    // A closed data set empties both controls and makes them read-only.
    f.query.Close();
    QCOMPARE(memo->toPlainText(), QString());
    QCOMPARE(edit->text(), QString());
    QVERIFY(memo->isReadOnly() && edit->isReadOnly());
    QVERIFY(dialogs.shown.isEmpty());
}

void TestDbControls::boundControlsRefuseTypingWhenTheyCannotEdit_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<bool>("autoEdit");
    // A select of one column is taken as one that cannot be written back, even with automatic edit
    // on.
    QTest::newRow("a select the table cannot take back") << "select ОтветПр from Q" << true;
    // The full select could be written, but automatic edit is off, so typing cannot start an edit.
    QTest::newRow("automatic edit off") << "select * from Q" << false;
}

void TestDbControls::boundControlsRefuseTypingWhenTheyCannotEdit()
{
    QFETCH(QString, select);
    QFETCH(bool, autoEdit);
    ScriptedDialogs dialogs;
    Fixture f(QStringLiteral("create table Q(Вопрос text, ОтветПр text);"
                             "insert into Q values('q', '1');"),
              select);
    f.source.AutoEdit = autoEdit;
    TDBEdit edit;
    edit.Bind(&f.source, QStringLiteral("ОтветПр"));
    edit.show();
    // Forces the edit to accept keys, so the test checks that the data set side still refuses the
    // change.
    edit.setReadOnly(false);  // even when typing gets through, nothing is stored
    QTest::keyClicks(&edit, QStringLiteral("5"));
    // Waits, because the control may put back the stored "1" only after the event loop runs.
    QTRY_COMPARE(edit.text(), QStringLiteral("1"));
    QCOMPARE(f.query.State(), TDataSetState::dsBrowse);
    QVERIFY(dialogs.shown.isEmpty());
}

// With automatic edit off, typing into a grid cell, a memo or an edit changes nothing while
// the row is browsed, and sets the field once the row is in edit; the table changes only at
// Post.
void TestDbControls::typingWithoutAutomaticEdit_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("rowInEdit");
    QTest::addColumn<QString>("value");
    // Each control gets two rows: a browsed row keeps "1", a row already in edit takes the typed 5
    // and gives "15".
    for (const char *control : {"grid", "memo", "edit"}) {
        QTest::addRow("%s, row browsed", control) << control << false << "1";
        QTest::addRow("%s, row in edit", control) << control << true << "15";
    }
}

void TestDbControls::typingWithoutAutomaticEdit()
{
    QFETCH(QString, control);
    QFETCH(bool, rowInEdit);
    QFETCH(QString, value);
    ScriptedDialogs dialogs;
    Fixture f(QStringLiteral("create table Q(Вопрос text, ОтветПр text);"
                             "insert into Q values('q', '1');"),
              QStringLiteral("select * from Q"));
    f.source.AutoEdit = false;
    // The edit starts before any control is bound, so each control must pick up a row already in
    // edit.
    if (rowInEdit)
        f.query.Edit();
    const QString field = QStringLiteral("ОтветПр");
    QString shown;
    if (control == QLatin1String("grid")) {
        // The grid lives only inside this block, so its shown text is read before it is destroyed.
        GridOnScreen g(f, 0, 1);
        g.key(Qt::Key_F2);
        g.key(Qt::Key_End);
        g.type(QStringLiteral("5"));
        g.key(Qt::Key_Return);
        shown = g.cell(0, 1);
    } else if (control == QLatin1String("memo")) {
        TDBMemo memo;
        memo.Bind(&f.source, field);
        memo.show();
        memo.setFocus();
        memo.moveCursor(QTextCursor::End);
        QTest::keyClicks(&memo, QStringLiteral("5"));
        shown = memo.toPlainText();
    } else {
        TDBEdit edit;
        edit.Bind(&f.source, field);
        edit.show();
        edit.setFocus();
        // Moves the cursor to the end without selecting, so the 5 is appended rather than
        // replacing "1".
        edit.end(false);
        QTest::keyClicks(&edit, QStringLiteral("5"));
        shown = edit.text();
    }
    QCOMPARE(shown, value);
    // The field matches what the control shows, so typing either reached the field or was turned
    // away completely.
    QCOMPARE(f.query.FieldValues(field).toString(), value);
    QCOMPARE(f.query.State(), rowInEdit ? TDataSetState::dsEdit : TDataSetState::dsBrowse);
    // Without a post the file keeps "1" in every case.
    QCOMPARE(f.rows(QStringLiteral("select ОтветПр from Q")), QStringList{"1"});
    QVERIFY(dialogs.shown.isEmpty());
}

// ---- lookup list ---------------------------------------------------------------------------

void TestDbControls::lookupKeyValue()
{
    Fixture f(QStringLiteral("create table Лекции(НазваниеЛекции text, АдресЛекции text);"
                             "insert into Лекции values('One', '/c/1.htm'), ('Two', '/c/2.htm'),"
                             "('Three', '/c/3.htm');"),
              QStringLiteral("select * from Лекции"));
    TsDBLookupListBox list(nullptr, QStringLiteral("sDBLookupListBox1"));
    list.resize(200, 300);
    // Entries show НазваниеЛекции and the key is the АдресЛекции of the chosen entry.
    list.Bind(&f.source, QStringLiteral("НазваниеЛекции"), QStringLiteral("АдресЛекции"));
    list.show();
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.item(2)->text(), QStringLiteral("Three"));
    // Nothing is chosen until the user picks an entry.
    QVERIFY(!list.KeyValue().isValid());

    const QPoint second = list.visualItemRect(list.item(1)).center();
    // Clicking the middle of the second entry's rectangle chooses "Two".
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(list.KeyValue().toString(), QStringLiteral("/c/2.htm"));

    // Reading again keeps the key and highlights its entry, wherever it now stands.
    f.exec(QStringLiteral("delete from Лекции where НазваниеЛекции = 'One'"));
    f.query.Close();
    f.query.Open();
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.KeyValue().toString(), QStringLiteral("/c/2.htm"));
    // After One is deleted, Two is now the first entry, and it is current and highlighted.
    QCOMPARE(list.currentRow(), 0);
    QVERIFY(list.item(0)->isSelected());

    // An entry that leaves the list leaves its key behind, with nothing highlighted.
    f.exec(QStringLiteral("delete from Лекции where НазваниеЛекции = 'Two'"));
    f.query.Close();
    f.query.Open();
    // With Two gone, the key still holds its address although no entry matches it.
    QCOMPARE(list.KeyValue().toString(), QStringLiteral("/c/2.htm"));
    QVERIFY(list.selectedItems().isEmpty());

    // The arrow keys select as well.
    list.setFocus();
    // Down from no current entry chooses Three, the only entry left.
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.KeyValue().toString(), QStringLiteral("/c/3.htm"));

    // A click where no entry is makes the key unset.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, 250));
    QVERIFY(!list.KeyValue().isValid());
    QVERIFY(list.selectedItems().isEmpty());

    // Setting a key that matches an entry highlights that entry, here Three at row 0.
    list.SetKeyValue(QStringLiteral("/c/3.htm"));
    QVERIFY(list.item(0)->isSelected());
}

void TestDbControls::lookupDoubleClickAfterFirstClickSelected()
{
    Fixture f(QStringLiteral("create table Видео(НазваниеВидео text, АдресВидео text);"
                             "insert into Видео values('A', 'a.avi'), ('B', 'b.avi');"),
              QStringLiteral("select * from Видео"));
    TDBLookupListBox list;
    list.resize(200, 200);
    list.Bind(&f.source, QStringLiteral("НазваниеВидео"), QStringLiteral("АдресВидео"));
    list.show();
    QVariantList keysAtDblClick;
    // Records the key as it stands at each double click, so the test can check which key the
    // double click sees.
    connect(&list, &TDBLookupListBox::DblClick, this, [&] { keysAtDblClick << list.KeyValue(); });

    const QPoint second = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    // The first click already chose B, so the double click sees B's key, and only one double click
    // is recorded.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(keysAtDblClick, QVariantList{QStringLiteral("b.avi")});

    // On an empty list the first click unsets the key; the double click still comes.
    f.exec(QStringLiteral("delete from Видео"));
    f.query.Close();
    f.query.Open();
    QCOMPARE(list.count(), 0);
    // With no entries, the click unsets the key, and the double click is still reported, with an
    // unset key.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(keysAtDblClick.size(), 2);
    QVERIFY(!keysAtDblClick.last().isValid());
}

// ---- navigator -----------------------------------------------------------------------------

void TestDbControls::navigatorEnabling_data()
{
    // first prior next last insert delete edit post cancel refresh
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("enabled");
    // Three rows, so first, middle and last positions can each be reached.
    const QString three = QStringLiteral("create table T(a text); insert into T values('1'), ('2'), ('3');");
    const QString all = QStringLiteral("select * from T");
    QTest::newRow("first row") << three << all << "first"
                               << "0011111001";
    // In the middle every move is allowed; post and cancel stay off.
    QTest::newRow("middle row") << three << all << "middle"
                                << "1111111001";
    // On the last row next and last are off.
    QTest::newRow("last row") << three << all << "last"
                              << "1100111001";
    // In edit, edit is off, post and cancel on, and moves stay as on the first row.
    QTest::newRow("edit") << three << all << "edit"
                          << "0011110111";
    // A new row at the end allows going back but not forward; delete stays on and edit is off.
    QTest::newRow("insert at the end") << three << all << "append"
                                       << "1100110111";
    QTest::newRow("closed") << three << all << "closed"
                            << "0000000000";
    QTest::newRow("navigator disabled") << three << all << "disabled"
                                        << "0000000000";
    // A select that cannot be written back leaves only next and last, since the test starts on the
    // first row.
    QTest::newRow("select that cannot change the table") << three << QStringLiteral("select a from T") << "first"
                                                         << "0011000000";
    // An empty table still allows insert, edit and refresh, but no move or delete.
    QTest::newRow("empty table") << QStringLiteral("create table T(a text);") << all << "first"
                                 << "0000101001";
}

void TestDbControls::navigatorEnabling()
{
    QFETCH(QString, table);
    QFETCH(QString, select);
    QFETCH(QString, situation);
    QFETCH(QString, enabled);
    ScriptedDialogs dialogs;
    Fixture f(table, select);
    TDBNavigator nav;
    nav.SetDataSource(&f.source);
    nav.show();
    if (situation == QLatin1String("middle"))
        f.query.Next();
    else if (situation == QLatin1String("last"))
        f.query.Last();
    else if (situation == QLatin1String("edit"))
        nav.BtnClick(TDBNavigator::nbEdit);
    else if (situation == QLatin1String("append"))
        f.query.Append();
    else if (situation == QLatin1String("closed"))
        f.query.Close();
    else if (situation == QLatin1String("disabled"))
        nav.setEnabled(false);
    // Flags are read right after the situation is set up, with no wait for events.
    QCOMPARE(flags(nav), enabled);
    if (situation == QLatin1String("disabled")) {
        // Enabling the navigator again gives the first-row pattern back, so the disabled state did
        // not change the data set.
        nav.setEnabled(true);
        QCOMPARE(flags(nav), QStringLiteral("0011111001"));
    }
    QVERIFY(dialogs.shown.isEmpty());
}

void TestDbControls::navigatorDeleteAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("file");
    QTest::newRow("OK") << true << QStringList{"bob|7", "cid|9"};
    QTest::newRow("Cancel") << false << QStringList{"ann|5", "bob|7", "cid|9"};
}

void TestDbControls::navigatorDeleteAsks()
{
    QFETCH(bool, answer);
    QFETCH(QStringList, file);
    ScriptedDialogs dialogs;
    dialogs.confirmAnswers = {answer};
    Fixture f(kResults, kSelectResults);
    TDBNavigator nav;
    nav.SetDataSource(&f.source);
    nav.show();
    // The first row, ann, is current when delete is clicked.
    QTest::mouseClick(nav.button(TDBNavigator::nbDelete), Qt::LeftButton);
    QCOMPARE(dialogs.texts(Dialogs::Kind::Confirm), QStringList{QStringLiteral("Delete record?")});
    QCOMPARE(f.rows(kFileResults), file);
}

void TestDbControls::navigatorHintsAndRefusals()
{
    ScriptedDialogs dialogs;
    Fixture f(kResults, kSelectResults);
    TDBNavigator nav;
    nav.SetDataSource(&f.source);
    // Tool tips in Btn order, from first to refresh.
    const QStringList hints{"First record",  "Prior record", "Next record", "Last record", "Insert record",
                            "Delete record", "Edit record",  "Post edit",   "Cancel edit", "Refresh data"};
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(nav.button(TDBNavigator::Btn(i))->toolTip(), hints[i]);
        // Each button also has an icon.
        QVERIFY(!nav.button(TDBNavigator::Btn(i))->icon().isNull());
    }
    // A disabled button does nothing, also when clicked from code.
    nav.BtnClick(TDBNavigator::nbPrior);
    QCOMPARE(f.query.RecNo(), 0);
    // A refused post is shown and leaves the row in edit.
    nav.BtnClick(TDBNavigator::nbEdit);
    // Sets the field from code, bypassing the controls, to a value outside 0 to 30.
    f.query.FieldByName(QStringLiteral("Верно")).SetValue(99);
    nav.BtnClick(TDBNavigator::nbPost);
    QCOMPARE(dialogs.texts(Dialogs::Kind::Error).size(), 1);
    QCOMPARE(f.query.State(), TDataSetState::dsEdit);
    // The row is still in edit, so the buttons keep the edit pattern: post and cancel stay on
    // after the refusal.
    QCOMPARE(flags(nav), QStringLiteral("0011110111"));
}

DORVAL_TEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"
