// The test editor: navigation, insert, edit, delete, search and list-all, the privileged
// account's rights, and its failures, driven through the real window on a temporary course.

#include "tests/common/MorvikFixture.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/TestMain.h"
#include "tests/common/WidgetText.h"
#include "tests/common/FormChild.h"

#include "morvik/Unit1.h"
#include "morvik/Unit2.h"
#include "morvik/Unit4.h"

#include <QScopeGuard>

namespace {

using Kind = Dialogs::Kind;
using Nav = TDBNavigator;

// Three questions; the third spans two lines (stored with CR LF, as the bound memo stores it).
const QString kQuestions = QStringLiteral(
    "INSERT INTO БДТест VALUES"
    " ('Что такое база данных?', '1A', '1B', '1C', '1D', '1E', '1'),"
    " ('Что такое СУБД?', '2A', '2B', '2C', '2D', '2E', '2'),"
    " ('Первая строка' || char(13, 10) || 'вторая строка', '3A', '3B', '3C', '3D', '3E', '3');");
// Ordering by rowid lists the rows in insertion order; tables made without a row id are read by
// another query.
const QString kStored = QStringLiteral("select * from БДТест order by rowid");

// What fields() shows for each stored row; the memo shows the question's line break as a single
// LF, while the file holds CR LF.
const QStringList kRow1 = {"Что такое база данных?", "1A", "1B", "1C", "1D", "1E", "1"};
const QStringList kRow2 = {"Что такое СУБД?", "2A", "2B", "2C", "2D", "2E", "2"};
const QStringList kRow3 = {"Первая строка\nвторая строка", "3A", "3B", "3C", "3D", "3E", "3"};
// Shown when there is no current row or when a new row has just been inserted.
const QStringList kEmptyRow = {"", "", "", "", "", "", ""};

// The editor's SQL text is compared verbatim, CR LF line ends and the double space before Like
// included, so any change of spacing fails these checks.
const QString kAllSql = QStringLiteral("select * from БДТест\r\n");
const QString kSearchSql = QStringLiteral("select * from БДТест\r\nwhere Вопрос  Like :a \r\n");

// By default the privileged account signs in; the rights test below shows that this login gets the
// navigator.
void openEditor(const QString &login = QStringLiteral("Vardo"))
{
    signInAs(login);
    Form4->Show();
}

void click(QAbstractButton *b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

void clickNav(Nav::Btn b)
{
    // A disabled navigator button takes no click, and the tests count on that to prove that
    // nothing moves.
    click(child<TsDBNavigator>(Form4, "sDBNavigator1")->button(b));
}

// What the bound fields show: question, answers A to E, right answer.
QStringList fields()
{
    // Order matches the kRow lists: question, answers A to E, then the right answer from the line
    // edit.
    QStringList shown;
    for (TsDBMemo *m :
         {child<TsDBMemo>(Form4, "sDBMemo1"), child<TsDBMemo>(Form4, "sDBMemo2"), child<TsDBMemo>(Form4, "sDBMemo3"),
          child<TsDBMemo>(Form4, "sDBMemo4"), child<TsDBMemo>(Form4, "sDBMemo5"), child<TsDBMemo>(Form4, "sDBMemo6")})
        shown << m->toPlainText();
    shown << child<TsDBEdit>(Form4, "sDBEdit1")->text();
    return shown;
}

// The navigator's buttons, first to refresh: "1" enabled, "0" not.
QString navState()
{
    // Example: on the first of several rows "0011111001" means first and prior off, next, last,
    // insert, delete and edit on, post and cancel off, refresh on.
    QString s;
    for (int b = Nav::nbFirst; b <= Nav::nbRefresh; ++b)
        s += child<TsDBNavigator>(Form4, "sDBNavigator1")->button(Nav::Btn(b))->isEnabled() ? QLatin1Char('1')
                                                                                            : QLatin1Char('0');
    return s;
}

// Replaces the whole text of a bound memo or of the search memo by typing.
void typeInto(QPlainTextEdit *memo, const QString &text)
{
    // Select-all makes the typed text replace the old text; an empty text needs Delete, since
    // typing nothing would leave the old text in place.
    memo->setFocus();
    memo->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(memo, Qt::Key_Delete);
        return;
    }
    // Line breaks are typed as Return keys, so the memo makes its own break, which is stored as CR
    // LF.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(memo, Qt::Key_Return);
        typeText(memo, lines[i]);
    }
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // Select-all makes the typed text replace the line edit's value.
    edit->selectAll();
    typeText(edit, text);
}

// A row as the file holds it (line breaks CR LF), columns joined by "|".
QString inFile(const QStringList &row)
{
    // Only the question column gets CR LF; e.g. kRow3 becomes "Первая строка\r\nвторая
    // строка|3A|3B|3C|3D|3E|3", the form in which course.rows returns it.
    QStringList out = row;
    out.first().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return out.join(QLatin1Char('|'));
}

}  // namespace

class EditorTest : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void navigatorFollowsTheCurrentRow_data();
    void navigatorFollowsTheCurrentRow();
    void insertStoresTheTypedFieldsOnly();
    void editIsStoredOrDropped_data();
    void editIsStoredOrDropped();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void search_data();
    void search();
    void listAllShowsTheFirstRow_data();
    void listAllShowsTheFirstRow();
    void pendingEditSurvivesHiding();
    void changesReachTheTableByItsKey_data();
    void changesReachTheTableByItsKey();
    void changeReachesTheNextTest();
    void onlyThePrivilegedAccountChanges_data();
    void onlyThePrivilegedAccountChanges();
    void engineErrorLeavesTheFieldsEmpty_data();
    void engineErrorLeavesTheFieldsEmpty();
};

void EditorTest::layout()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kQuestions);
    course.createForms();
    // The editor stays hidden after the forms are built until it is shown.
    QVERIFY(!Form4->isVisible());
    openEditor();

    QCOMPARE(Form4->windowTitle(), QStringLiteral("Редактировать тесты"));
    QVERIFY(Form4->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(Form4->size(), QSize(825, 662));
    QCOMPARE(child<TsPanel>(Form4, "sPanel2")->geometry(), QRect(0, 0, 825, 662));

    // The last letter of A and E is Cyrillic, that of B, C and D Latin.
    const QList<QPair<TsLabel *, QString>> labels = {
        {child<TsLabel>(Form4, "sLabel1"), QStringLiteral("Вопрос")},
        {child<TsLabel>(Form4, "sLabel2"), QStringLiteral("Вариант \u0410")},
        {child<TsLabel>(Form4, "sLabel3"), QStringLiteral("Вариант B")},
        {child<TsLabel>(Form4, "sLabel4"), QStringLiteral("Вариант C")},
        {child<TsLabel>(Form4, "sLabel5"), QStringLiteral("Вариант D")},
        {child<TsLabel>(Form4, "sLabel6"), QStringLiteral("Вариант \u0415")},
        {child<TsLabel>(Form4, "sLabel7"), QStringLiteral("Номер верного ответа")},
        {child<TsLabel>(Form4, "sLabel8"), QStringLiteral("Вопрос")},
    };
    for (const auto &[label, caption] : labels) {
        QCOMPARE(label->text(), caption);
        // All eight captions share one text colour.
        QCOMPARE(label->palette().color(label->foregroundRole()), QColor(36, 44, 53));
    }
    QCOMPARE(child<TsLabel>(Form4, "sLabel8")->parentWidget(), child<TsGroupBox>(Form4, "sGroupBox1"));
    QCOMPARE(child<TsGroupBox>(Form4, "sGroupBox1")->title(), QStringLiteral("ПОИСК"));
    QCOMPARE(child<TsButton>(Form4, "sButton1")->text(), QStringLiteral("НАЙТИ"));
    QCOMPARE(child<TsButton>(Form4, "sButton2")->text(), QStringLiteral("Все записи"));
    QCOMPARE(child<TsButton>(Form4, "sButton3")->text(), QStringLiteral("ВЫХОД"));
    QCOMPARE(child<TsMemo>(Form4, "sMemo1")->parentWidget(), child<TsGroupBox>(Form4, "sGroupBox1"));
    QCOMPARE(child<TsDBNavigator>(Form4, "sDBNavigator1")->geometry(), QRect(432, 541, 377, 33));

    const QStringList hints = {"First record",  "Prior record", "Next record", "Last record", "Insert record",
                               "Delete record", "Edit record",  "Post edit",   "Cancel edit", "Refresh data"};
    // hints is indexed by the enum value itself, so it follows the order first to refresh starting
    // at zero.
    for (int b = Nav::nbFirst; b <= Nav::nbRefresh; ++b) {
        QToolButton *button = child<TsDBNavigator>(Form4, "sDBNavigator1")->button(Nav::Btn(b));
        QCOMPARE(button->toolTip(), hints[b]);
        QVERIFY(button->isVisible());
    }

    // Whole-table state: the first row on show.
    QCOMPARE(fields(), kRow1);
    QVERIFY(child<TsDBNavigator>(Form4, "sDBNavigator1")->isEnabled());
    // Opening the editor lists the whole table, with no parameters.
    QCOMPARE(Form4->ADOQuery1->SQL.Text(), kAllSql);

    click(child<TsButton>(Form4, "sButton3"));
    // Exit only hides the window, without any box.
    QVERIFY(!Form4->isVisible());
    QVERIFY(dialogs.shown.isEmpty());
}

void EditorTest::navigatorFollowsTheCurrentRow_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QList<int>>("clicks");  // navigator buttons clicked in turn
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("state");  // first ... refresh

    // On a single row only insert, delete, edit and refresh are on; on an empty table delete is
    // off as well; during an edit, post and cancel turn on and edit turns off.
    QTest::newRow("first row") << kQuestions << QList<int>{} << kRow1 << "0011111001";
    QTest::newRow("middle row") << kQuestions << QList<int>{Nav::nbNext} << kRow2 << "1111111001";
    QTest::newRow("last row") << kQuestions << QList<int>{Nav::nbLast} << kRow3 << "1100111001";
    QTest::newRow("prior from the last") << kQuestions << QList<int>{Nav::nbLast, Nav::nbPrior} << kRow2
                                         << "1111111001";
    QTest::newRow("first from the last") << kQuestions << QList<int>{Nav::nbLast, Nav::nbFirst} << kRow1
                                         << "0011111001";
    QTest::newRow("single row") << QStringLiteral("INSERT INTO БДТест VALUES('Один', 'a', 'b', 'c', 'd', 'e', '5');")
                                << QList<int>{} << QStringList{"Один", "a", "b", "c", "d", "e", "5"} << "0000111001";
    QTest::newRow("empty table") << QString() << QList<int>{} << kEmptyRow << "0000101001";
    QTest::newRow("during an edit") << kQuestions << QList<int>{Nav::nbNext, Nav::nbEdit} << kRow2 << "1111110111";
    QTest::newRow("refresh keeps the row")
        << kQuestions << QList<int>{Nav::nbNext, Nav::nbRefresh} << kRow2 << "1111111001";
}

void EditorTest::navigatorFollowsTheCurrentRow()
{
    QFETCH(QString, rows);
    QFETCH(QList<int>, clicks);
    QFETCH(QStringList, shown);
    QFETCH(QString, state);
    ScriptedDialogs dialogs;
    MorvikCourse course(rows);
    course.createForms();
    openEditor();

    for (int b : clicks)
        clickNav(Nav::Btn(b));

    QCOMPARE(fields(), shown);
    QCOMPARE(navState(), state);
    QVERIFY(dialogs.shown.isEmpty());
}

void EditorTest::insertStoresTheTypedFieldsOnly()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kQuestions);
    course.createForms();
    openEditor();
    // Starting on the second row shows that inserting does not disturb the rows around it.
    clickNav(Nav::nbNext);

    clickNav(Nav::nbInsert);
    QCOMPARE(fields(), kEmptyRow);
    // While inserting, post and cancel are on and edit is off, as during an edit.
    QCOMPARE(navState(), QStringLiteral("1111110111"));
    typeInto(child<TsDBMemo>(Form4, "sDBMemo1"), QStringLiteral("Новый вопрос\nв две строки"));
    typeInto(child<TsDBMemo>(Form4, "sDBMemo3"), QStringLiteral("Ответ B"));
    typeInto(child<TsDBEdit>(Form4, "sDBEdit1"), QStringLiteral("2"));
    clickNav(Nav::nbPost);

    // The new row is stored with the fields left alone missing; the others stay as they were.
    const QStringList stored = course.rows(kStored);
    QCOMPARE(stored.size(), 4);
    // Fields never typed are stored as NULL, which course.rows prints as <null>, not as empty
    // strings.
    QVERIFY(stored.contains(QStringLiteral("Новый вопрос\r\nв две строки|<null>|Ответ B|<null>|<null>|<null>|2")));
    QVERIFY(stored.contains(inFile(kRow1)));
    QVERIFY(stored.contains(inFile(kRow2)));
    QVERIFY(stored.contains(inFile(kRow3)));
    // The new row stays current, its NULL fields shown empty.
    QCOMPARE(fields(), (QStringList{"Новый вопрос\nв две строки", "", "Ответ B", "", "", "", "2"}));
    // From insert onwards: insert, delete and edit on, post and cancel off, refresh on.
    QCOMPARE(navState().mid(Nav::nbInsert), QStringLiteral("111001"));
    QVERIFY(dialogs.shown.isEmpty());
}

void EditorTest::editIsStoredOrDropped_data()
{
    QTest::addColumn<int>("finish");  // the navigator button clicked after typing
    QTest::addColumn<bool>("stored");
    QTest::newRow("post") << int(Nav::nbPost) << true;
    // Moving to the next row posts the pending edit before the move.
    QTest::newRow("moving on stores first") << int(Nav::nbNext) << true;
    QTest::newRow("cancel") << int(Nav::nbCancel) << false;
}

// Typing starts the edit by itself; the edit button is not needed.
void EditorTest::editIsStoredOrDropped()
{
    QFETCH(int, finish);
    QFETCH(bool, stored);
    ScriptedDialogs dialogs;
    MorvikCourse course(kQuestions);
    course.createForms();
    openEditor();

    typeInto(child<TsDBMemo>(Form4, "sDBMemo1"), QStringLiteral("Что такое\nбаза данных?"));
    typeInto(child<TsDBMemo>(Form4, "sDBMemo6"), QStringLiteral("Новый E"));
    typeInto(child<TsDBEdit>(Form4, "sDBEdit1"), QStringLiteral("5"));
    // Typing alone put the query into edit state, and nothing has been written yet.
    QCOMPARE(Form4->ADOQuery1->State(), TDataSetState::dsEdit);
    QCOMPARE(course.rows(kStored).first(), inFile(kRow1));
    clickNav(Nav::Btn(finish));

    const QString changed = QStringLiteral("Что такое\r\nбаза данных?|1A|1B|1C|1D|Новый E|5");
    QCOMPARE(course.rows(kStored), (QStringList{stored ? changed : inFile(kRow1), inFile(kRow2), inFile(kRow3)}));
    QCOMPARE(Form4->ADOQuery1->State(), TDataSetState::dsBrowse);
    // Next leaves the second row current, so the posted first row is checked only in storage.
    if (finish == Nav::nbNext)
        QCOMPARE(fields(), kRow2);
    else
        QCOMPARE(fields(),
                 stored ? (QStringList{"Что такое\nбаза данных?", "1A", "1B", "1C", "1D", "Новый E", "5"}) : kRow1);
    QVERIFY(dialogs.shown.isEmpty());
}

void EditorTest::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void EditorTest::deleteAsksFirst()
{
    QFETCH(bool, ok);
    ScriptedDialogs dialogs;
    // The scripted answer to the one confirm box that delete raises.
    dialogs.confirmAnswers = {ok};
    MorvikCourse course(kQuestions);
    course.createForms();
    openEditor();
    clickNav(Nav::nbNext);

    clickNav(Nav::nbDelete);

    QCOMPARE(dialogs.texts(Kind::Confirm), QStringList{QStringLiteral("Delete record?")});
    QCOMPARE(dialogs.shown.size(), 1);
    if (ok) {
        QCOMPARE(course.rows(kStored), (QStringList{inFile(kRow1), inFile(kRow3)}));
        // After the delete the row that followed the deleted one becomes current; it is now the
        // last, hence first and prior on, next and last off.
        QCOMPARE(fields(), kRow3);
        QCOMPARE(navState().left(4), QStringLiteral("1100"));
    } else {
        QCOMPARE(course.rows(kStored), (QStringList{inFile(kRow1), inFile(kRow2), inFile(kRow3)}));
        QCOMPARE(fields(), kRow2);
    }
}

void EditorTest::search_data()
{
    QTest::addColumn<QString>("typed");  // the search memo, lines split at "\n"
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("shown");

    // The pattern is the memo text inside %, its line breaks turned into CR LF to match stored
    // questions; the apostrophe row matches nothing because the text is bound as a parameter, and
    // an empty memo gives "%%", which matches every question.
    QTest::newRow("piece of one line") << "СУБД"
                                       << "%СУБД%" << kRow2;
    QTest::newRow("first of several matches") << "Что такое"
                                              << "%Что такое%" << kRow1;
    QTest::newRow("text over a line break") << "строка\nвторая"
                                            << "%строка\r\nвторая%" << kRow3;
    QTest::newRow("second line alone") << "вторая строка"
                                       << "%вторая строка%" << kRow3;
    QTest::newRow("no match") << "Нет такого"
                              << "%Нет такого%" << kEmptyRow;
    QTest::newRow("apostrophe is plain text") << "' or ''='"
                                              << "%' or ''='%" << kEmptyRow;
    QTest::newRow("empty memo matches every question") << ""
                                                       << "%%" << kRow1;
}

void EditorTest::search()
{
    QFETCH(QString, typed);
    QFETCH(QString, pattern);
    QFETCH(QStringList, shown);
    ScriptedDialogs dialogs;
    MorvikCourse course(kQuestions);
    course.createForms();
    openEditor();
    // Starting on the last row shows that a search moves to its first match.
    clickNav(Nav::nbLast);

    typeInto(child<TsMemo>(Form4, "sMemo1"), typed);
    click(child<TsButton>(Form4, "sButton1"));

    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
    QCOMPARE(Form4->ADOQuery1->SQL.Text(), kSearchSql);
    QCOMPARE(Form4->ADOQuery1->Parameters.Count(), 1);
    QCOMPARE(Form4->ADOQuery1->ParamByName(QStringLiteral("a"))->Value.toString(), pattern);
    QCOMPARE(fields(), shown);
    // A search clears the memo and turns the whole navigator off, even refresh.
    QCOMPARE(child<TsMemo>(Form4, "sMemo1")->toPlainText(), QString());
    QVERIFY(!child<TsDBNavigator>(Form4, "sDBNavigator1")->isEnabled());
    QCOMPARE(navState(), QStringLiteral("0000000000"));

    // Nothing moves the row while the navigator is off.
    clickNav(Nav::nbNext);
    QCOMPARE(fields(), shown);
    QCOMPARE(course.rows(kStored).size(), 3);
}

void EditorTest::listAllShowsTheFirstRow_data()
{
    QTest::addColumn<bool>("fromSearch");
    QTest::newRow("after a search") << true;
    QTest::newRow("from the last row") << false;
}

void EditorTest::listAllShowsTheFirstRow()
{
    QFETCH(bool, fromSearch);
    ScriptedDialogs dialogs;
    MorvikCourse course(kQuestions);
    course.createForms();
    openEditor();
    clickNav(Nav::nbLast);
    if (fromSearch) {
        typeInto(child<TsMemo>(Form4, "sMemo1"), QStringLiteral("СУБД"));
        click(child<TsButton>(Form4, "sButton1"));
        QCOMPARE(fields(), kRow2);
    }
    // A row added behind the program's back shows after listing again.
    course.exec(QStringLiteral("INSERT INTO БДТест VALUES('Четвёртый', '4A', '4B', '4C', '4D', '4E', '4');"));
    // Text left in the search memo is cleared by list-all too.
    typeInto(child<TsMemo>(Form4, "sMemo1"), QStringLiteral("остаток"));

    click(child<TsButton>(Form4, "sButton2"));

    QCOMPARE(Form4->ADOQuery1->SQL.Text(), kAllSql);
    QCOMPARE(Form4->ADOQuery1->Parameters.Count(), 0);
    QCOMPARE(fields(), kRow1);
    QCOMPARE(child<TsMemo>(Form4, "sMemo1")->toPlainText(), QString());
    QVERIFY(child<TsDBNavigator>(Form4, "sDBNavigator1")->isEnabled());
    // List-all turns the navigator on again, on the first row.
    QCOMPARE(navState(), QStringLiteral("0011111001"));
    clickNav(Nav::nbLast);
    QCOMPARE(fields(), (QStringList{"Четвёртый", "4A", "4B", "4C", "4D", "4E", "4"}));
    QVERIFY(dialogs.shown.isEmpty());
}

void EditorTest::pendingEditSurvivesHiding()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kQuestions);
    course.createForms();
    openEditor();
    clickNav(Nav::nbNext);
    typeInto(child<TsDBMemo>(Form4, "sDBMemo2"), QStringLiteral("Исправленный A"));

    // Hiding the editor neither posts nor cancels the pending edit: the stored row stays
    // unchanged.
    click(child<TsButton>(Form4, "sButton3"));
    QVERIFY(!Form4->isVisible());
    QCOMPARE(course.rows(kStored).at(1), inFile(kRow2));
    // Showing it again keeps the edit state and the typed answer, with post and cancel on.
    Form4->Show();

    QCOMPARE(Form4->ADOQuery1->State(), TDataSetState::dsEdit);
    QCOMPARE(fields(), (QStringList{"Что такое СУБД?", "Исправленный A", "2B", "2C", "2D", "2E", "2"}));
    QCOMPARE(navState().mid(Nav::nbPost, 2), QStringLiteral("11"));
    clickNav(Nav::nbPost);
    QCOMPARE(course.rows(kStored).at(1), QStringLiteral("Что такое СУБД?|Исправленный A|2B|2C|2D|2E|2"));
    QVERIFY(dialogs.shown.isEmpty());
}

void EditorTest::changesReachTheTableByItsKey_data()
{
    QTest::addColumn<QString>("table");  // how the question table is made; empty: as the schema does
    // With the question as key, or as part of a two-column key, the change alters the key itself,
    // so the stored row has to be found by its old key values.
    QTest::newRow("row id") << QString();
    QTest::newRow("without row id, key on the question")
        << "(Вопрос TEXT PRIMARY KEY, Ответ1 TEXT, Ответ2 TEXT, Ответ3 TEXT, Ответ4 TEXT, Ответ5 TEXT, ОтветПр TEXT) "
           "WITHOUT ROWID";
    QTest::newRow("without row id, key of two columns")
        << "(Вопрос TEXT, Ответ1 TEXT, Ответ2 TEXT, Ответ3 TEXT, Ответ4 TEXT, Ответ5 TEXT, ОтветПр TEXT, "
           "PRIMARY KEY (ОтветПр, Вопрос)) WITHOUT ROWID";
}

// The first row's question and right answer (its key, where the table has no row id) are
// changed, then another of its answers; a question is added; the last row is deleted.
void EditorTest::changesReachTheTableByItsKey()
{
    QFETCH(QString, table);
    ScriptedDialogs dialogs;
    dialogs.confirmAnswers = {true};
    // The table is dropped and made again before kQuestions fills it.
    const QString remake =
        table.isEmpty() ? QString() : QStringLiteral("DROP TABLE БДТест; CREATE TABLE БДТест %1;").arg(table);
    MorvikCourse course(remake + kQuestions);
    course.createForms();
    openEditor();
    QCOMPARE(navState(), QStringLiteral("0011111001"));

    // The current first row is read from the fields rather than assumed to be kRow1, since without
    // a row id the order follows the key.
    const QStringList original = fields();
    typeInto(child<TsDBMemo>(Form4, "sDBMemo1"), QStringLiteral("Изменённый вопрос"));
    typeInto(child<TsDBEdit>(Form4, "sDBEdit1"), QStringLiteral("4"));
    clickNav(Nav::nbPost);
    typeInto(child<TsDBMemo>(Form4, "sDBMemo6"), QStringLiteral("Новый E"));
    clickNav(Nav::nbPost);
    QStringList first = original;
    first[0] = QStringLiteral("Изменённый вопрос");
    first[5] = QStringLiteral("Новый E");
    first[6] = QStringLiteral("4");
    QCOMPARE(fields(), first);

    clickNav(Nav::nbInsert);
    typeInto(child<TsDBMemo>(Form4, "sDBMemo1"), QStringLiteral("Добавленный вопрос"));
    typeInto(child<TsDBEdit>(Form4, "sDBEdit1"), QStringLiteral("5"));
    clickNav(Nav::nbPost);

    clickNav(Nav::nbLast);
    const QStringList last = fields();
    clickNav(Nav::nbDelete);
    QCOMPARE(dialogs.texts(Kind::Confirm), QStringList{QStringLiteral("Delete record?")});

    QStringList expected = {inFile(first), QStringLiteral("Добавленный вопрос|<null>|<null>|<null>|<null>|<null>|5")};
    // Three rows expected: the changed first row, the added row, and whichever original row is
    // neither the changed one nor the deleted last one.
    for (const QStringList &row : {kRow1, kRow2, kRow3}) {
        if (row != original && row != last)
            expected << inFile(row);
    }
    QCOMPARE(expected.size(), 3);
    // A table without a row id cannot be ordered by rowid, so both lists are sorted before
    // comparing.
    QStringList stored = course.rows(QStringLiteral("select * from БДТест"));
    stored.sort();
    expected.sort();
    QCOMPARE(stored, expected);
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
}

// The test runner reads the questions again each time it is shown. Its lists hold the rows
// of the last draw; the seed makes a draw that takes every row.
void EditorTest::changeReachesTheNextTest()
{
    TForm2::SetSeedForTests(7u);
    // The guard clears the seed when the test ends, including after a failed check returns early.
    const auto unseed = qScopeGuard([] { TForm2::SetSeedForTests(std::nullopt); });
    ScriptedDialogs dialogs;
    MorvikCourse course(kQuestions);
    course.createForms();
    signInAs(QStringLiteral("Vardo"));
    Form2->Show();
    // Showing and closing the runner once fills its lists before the edits; still holding three
    // rows after them shows that the runner reads only when shown.
    Form2->Close();
    openEditor();

    typeInto(child<TsDBMemo>(Form4, "sDBMemo1"), QStringLiteral("Изменённый вопрос"));
    clickNav(Nav::nbPost);
    clickNav(Nav::nbInsert);
    typeInto(child<TsDBMemo>(Form4, "sDBMemo1"), QStringLiteral("Добавленный вопрос"));
    typeInto(child<TsDBEdit>(Form4, "sDBEdit1"), QStringLiteral("4"));
    clickNav(Nav::nbPost);
    QCOMPARE(child<TDBListBox>(Form2, "DBListBox1")->Items.Count(), 3);

    Form2->Show();

    const QStringList questions = child<TDBListBox>(Form2, "DBListBox1")->Items.items();
    QCOMPARE(questions.size(), 4);
    QVERIFY(questions.contains(QStringLiteral("Изменённый вопрос")));
    QVERIFY(questions.contains(QStringLiteral("Добавленный вопрос")));
    QVERIFY(!questions.contains(kRow1.first()));
    // The runner's lists are parallel: the same index gives the added question's right answer in
    // DBListBox7 and its untyped answer A, empty, in DBListBox2.
    const int added = int(questions.indexOf(QStringLiteral("Добавленный вопрос")));
    QCOMPARE(child<TDBListBox>(Form2, "DBListBox7")->Items.Strings(added), QStringLiteral("4"));
    QCOMPARE(child<TDBListBox>(Form2, "DBListBox2")->Items.Strings(added), QString());
    QVERIFY(dialogs.shown.isEmpty());
}

void EditorTest::onlyThePrivilegedAccountChanges_data()
{
    // Each data row names an account that is not the privileged one; signInAsTheRow below signs in
    // as it.
    addNonPrivilegedAccounts();
}

// For anyone but the privileged account the editor shows the questions and changes nothing,
// whatever the user types or clicks.
void EditorTest::onlyThePrivilegedAccountChanges()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kQuestions);
    course.createForms();
    const QStringList before = course.rows(kStored);
    signInAsTheRow();
    Form4->Show();
    QCOMPARE(fields(), kRow1);
    QVERIFY(!child<TsDBNavigator>(Form4, "sDBNavigator1")->isEnabled());

    typeInto(child<TsDBMemo>(Form4, "sDBMemo1"), QStringLiteral("Чужой вопрос"));
    typeInto(child<TsDBMemo>(Form4, "sDBMemo4"), QStringLiteral("Чужой ответ"));
    typeInto(child<TsDBEdit>(Form4, "sDBEdit1"), QStringLiteral("9"));
    // QTRY_COMPARE polls for a while, so the check holds whether typing into a read-only field is
    // refused at once or undone shortly after.
    QTRY_COMPARE(fields(), kRow1);
    QCOMPARE(Form4->ADOQuery1->State(), TDataSetState::dsBrowse);
    // Each of these buttons is disabled, so clicking it must change nothing.
    for (Nav::Btn b : {Nav::nbInsert, Nav::nbEdit, Nav::nbDelete, Nav::nbPost, Nav::nbNext})
        clickNav(b);
    QCOMPARE(navState(), QStringLiteral("0000000000"));

    // Listing the whole table again leaves the navigator off.
    typeInto(child<TsMemo>(Form4, "sMemo1"), QStringLiteral("СУБД"));
    click(child<TsButton>(Form4, "sButton1"));
    QCOMPARE(fields(), kRow2);
    click(child<TsButton>(Form4, "sButton2"));
    QCOMPARE(fields(), kRow1);
    QVERIFY(!child<TsDBNavigator>(Form4, "sDBNavigator1")->isEnabled());
    typeInto(child<TsDBMemo>(Form4, "sDBMemo2"), QStringLiteral("Чужой ответ"));
    QTRY_COMPARE(fields(), kRow1);

    QCOMPARE(Form4->ADOQuery1->State(), TDataSetState::dsBrowse);
    QCOMPARE(course.rows(kStored), before);
    QVERIFY(dialogs.shown.isEmpty());

    // The privileged account signing in afterwards gets the navigator at the next showing.
    Form4->Close();
    openEditor();
    QVERIFY(child<TsDBNavigator>(Form4, "sDBNavigator1")->isEnabled());
    typeInto(child<TsDBEdit>(Form4, "sDBEdit1"), QStringLiteral("4"));
    clickNav(Nav::nbPost);
    // Posting replaces only the right answer, the last column: "1" becomes "4".
    QCOMPARE(course.rows(kStored).first(), inFile(kRow1).chopped(1) + QLatin1Char('4'));
}

void EditorTest::engineErrorLeavesTheFieldsEmpty_data()
{
    QTest::addColumn<bool>("inSearch");  // the listing before: a search result or the whole table
    QTest::addColumn<bool>("search");    // the failing command: search or list-all
    QTest::newRow("search from the whole table") << false << true;
    QTest::newRow("search from a search result") << true << true;
    QTest::newRow("list-all from a search result") << true << false;
}

void EditorTest::engineErrorLeavesTheFieldsEmpty()
{
    QFETCH(bool, inSearch);
    QFETCH(bool, search);
    ScriptedDialogs dialogs;
    MorvikCourse course(kQuestions);
    course.createForms();
    openEditor();
    if (inSearch) {
        typeInto(child<TsMemo>(Form4, "sMemo1"), QStringLiteral("СУБД"));
        click(child<TsButton>(Form4, "sButton1"));
    }
    typeInto(child<TsMemo>(Form4, "sMemo1"), QStringLiteral("база\nданных"));

    // Renaming the table behind the program makes the next query fail.
    course.exec(QStringLiteral("ALTER TABLE БДТест RENAME TO Старые;"));
    click(search ? child<TsButton>(Form4, "sButton1") : child<TsButton>(Form4, "sButton2"));

    const QStringList errors = dialogs.texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("БДТест")), qPrintable(errors.first()));
    // After the failure the query is closed and every field is empty, while the search memo keeps
    // the typed text, unlike after a successful search.
    QVERIFY(!Form4->ADOQuery1->Active());
    QCOMPARE(fields(), kEmptyRow);
    QCOMPARE(child<TsMemo>(Form4, "sMemo1")->toPlainText(), QStringLiteral("база\nданных"));
    // The navigator keeps the enabled state it had before the failure, but every button is off
    // since no data set is open.
    QCOMPARE(child<TsDBNavigator>(Form4, "sDBNavigator1")->isEnabled(), !inSearch);
    QCOMPARE(navState(), QStringLiteral("0000000000"));

    // Typing into the empty fields changes nothing.
    typeInto(child<TsDBMemo>(Form4, "sDBMemo1"), QStringLiteral("x"));
    QTRY_COMPARE(fields(), kEmptyRow);

    // Once the table is back, list-all recovers the first row and the navigator, with no new
    // error.
    course.exec(QStringLiteral("ALTER TABLE Старые RENAME TO БДТест;"));
    click(child<TsButton>(Form4, "sButton2"));
    QCOMPARE(fields(), kRow1);
    QVERIFY(child<TsDBNavigator>(Form4, "sDBNavigator1")->isEnabled());
    QCOMPARE(dialogs.texts(Kind::Error).size(), 1);
}

DORVAL_TEST_MAIN(EditorTest)
#include "tst_editor.moc"
