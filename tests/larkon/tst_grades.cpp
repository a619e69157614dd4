// The test page through the main window: choosing a test from the list, its rows in the
// memo, the answer buttons, confirming, the running total, the hand-in and its grade, and
// what each failure shows and leaves behind.
#include "tests/common/FormChild.h"
#include "tests/larkon/LarkonCourse.h"
#include "tests/common/TestMain.h"

#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/Controls.h"
#include "platform/db/Db.h"
#include "larkon/Image.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>

namespace {

// Shown when the display reads a Null value, whether from a Null field or from a table with no
// rows.
const QString kNullError = QStringLiteral("Could not convert variant of type (Null) into type (String)");
// Shown when a choice tries to change the table of DBtest while a test is still open on it.
const QString kOpenRefused = QStringLiteral("DBtest: Cannot perform this operation on an open dataset");

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

QPushButton *answerButton(QChar letter)
{
    // Letters A to E map to BitBtn4 through BitBtn8 in order, so 'C' gives index 2, BitBtn6. The
    // letter must be one of A to E.
    QPushButton *const buttons[] = {child<QPushButton>(Form1, "BitBtn4"), child<QPushButton>(Form1, "BitBtn5"),
                                    child<QPushButton>(Form1, "BitBtn6"), child<QPushButton>(Form1, "BitBtn7"),
                                    child<QPushButton>(Form1, "BitBtn8")};
    return buttons[letter.unicode() - 'A'];
}

// The letters of the answer buttons that show the given state.
QString answersWhere(const std::function<bool(QPushButton *)> &state)
{
    QString letters;
    // Walks A to E so the result lists letters in button order. For example, "BE" means only
    // BitBtn5 and BitBtn8 match.
    for (const QChar letter : QStringLiteral("ABCDE")) {
        if (state(answerButton(letter)))
            letters += letter;
    }
    return letters;
}
QString enabledAnswers()
{
    // Enabled buttons are the answers the page currently accepts.
    return answersWhere([](QPushButton *b) { return b->isEnabled(); });
}
QString italicAnswers()
{
    // Italic marks the chosen answer. The answerClicks rows show that only the last clicked button
    // keeps it.
    return answersWhere([](QPushButton *b) { return b->font().italic(); });
}
QString taggedAnswers()
{
    // The answerClicks rows show Tag 1 is set by a click on the button whose letter equals the
    // row's prav, and is kept after another answer is clicked.
    return answersWhere([](QPushButton *b) { return TForm1::Tag(b) == 1; });
}

// A question row: the question, its answers named after it, and the right answer.
QVariantList row(const QString &question, const QVariant &prav)
{
    // Columns in the order Vopros, Otv1 to Otv5, prav. For example, row("q1", "A") gives q1, q1-1
    // … q1-5, A, so each answer text names its question and its place.
    QVariantList r{question};
    for (int i = 1; i <= 5; ++i)
        r << QStringLiteral("%1-%2").arg(question).arg(i);
    r << prav;
    return r;
}

// What the memo holds for a row, line breaks as CR LF.
QString memoOf(const QString &question)
{
    // The memo starts with a blank before the question, and each answer follows a CR LF, with no
    // break after the last. For example, memoOf("q2") is " q2\r\nq2-1\r\n…\r\nq2-5".
    QString text = QStringLiteral(" ") + question;
    for (int i = 1; i <= 5; ++i)
        text += QStringLiteral("\r\n%1-%2").arg(question).arg(i);
    return text;
}

QStringList errors(const LarkonCourse &course)
{
    // Only dialogs of the error kind. Other dialogs are not counted.
    return course.dialogs.texts(Dialogs::Kind::Error);
}

// Builds the windows on the course and goes to the test page as the user does: the splash
// picture, the strip that opens the left column, "Бақылау".
void openTestPage(LarkonCourse &course, const QStringList &tests)
{
    // The list is set before the forms are built, since the build reads it.
    course.setTestList(tests);
    course.createForms();
    QVERIFY(errors(course).isEmpty());
    Form3->Show();
    // The click on the splash picture is what brings up Form1, hence the wait for its exposure.
    click(child<TImage>(Form3, "Image1"));
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    click(child<TPanel>(Form1, "Panel3"));
    click(child<TSpeedButton>(Form1, "SpeedButton2"));
    // BitBtn3 visible and Panel5 and Panel6 hidden confirm that the test page is the one on show.
    QVERIFY(child<QPushButton>(Form1, "BitBtn3")->isVisible());
    QVERIFY(!child<TPanel>(Form1, "Panel6")->isVisible() && !child<TPanel>(Form1, "Panel5")->isVisible());
}

// Picks an entry from the list's drop-down list with the mouse.
void choose(int index)
{
    QComboBox *box = child<QComboBox>(Form1, "ComboBox1");
    // The pick goes through the popup with a real click, as a user's would, rather than by setting
    // the index in code. A pick of the entry that is already current therefore still counts as a
    // choice.
    box->showPopup();
    QAbstractItemView *view = box->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QRect item = view->visualRect(view->model()->index(index, 0));
    // An invalid rectangle means the view has no such item, for example for an index past the end.
    QVERIFY(item.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    // The wait confirms the click closed the popup, that is, it was taken as a pick.
    QTRY_VERIFY(!view->isVisible());
}

void choose(const QString &name)
{
    // Exact and case-sensitive, so only an entry with exactly this text is chosen. When there is
    // none, findText gives -1 and the check below stops this helper.
    const int index = child<QComboBox>(Form1, "ComboBox1")->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    QVERIFY(index >= 0);
    choose(index);
}

// Clicks the answer, then the confirm.
void answerAndConfirm(QChar letter)
{
    click(answerButton(letter));
    // BitBtn2 stays disabled until an answer is clicked, so this check shows the answer click was
    // taken.
    QVERIFY(child<QPushButton>(Form1, "BitBtn2")->isEnabled());
    click(child<QPushButton>(Form1, "BitBtn2"));
}

}  // namespace

class TestGrades : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test function and data row. Each must start with a total of 0, so a total
    // left over from the previous row's forms would fail here.
    void init() { QCOMPARE(TForm1::RunningTotal(), 0); }

    // ---- choosing and showing ---------------------------------------------------------------

    void choiceShowsFirstRow()
    {
        LarkonCourse course;
        // The first row is written out in full so the memo strings below can be spelled out. The
        // second uses row().
        course.addTestTable("Т", {{"Q", "a1", "a2", "a3", "a4", "a5", "A"}, row("second", "B")});
        openTestPage(course, {"Т"});
        // Before any choice, Label1 holds the caption Бағасы. A choice replaces it with a single
        // blank.
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral("Бағасы"));
        choose("Т");
        QVERIFY(errors(course).isEmpty());
        // A blank, then the question and the five answers on lines of their own.
        QCOMPARE(Form1->MemoText(), QStringLiteral(" Q\r\na1\r\na2\r\na3\r\na4\r\na5"));
        // QPlainTextEdit gives the text back with \n, while MemoText keeps CR LF. Six blocks mean
        // there is no trailing empty line.
        QCOMPARE(child<QPlainTextEdit>(Form1, "Memo1")->toPlainText(), QStringLiteral(" Q\na1\na2\na3\na4\na5"));
        QCOMPARE(child<QPlainTextEdit>(Form1, "Memo1")->document()->blockCount(), 6);
        QCOMPARE(enabledAnswers(), QStringLiteral("ABCDE"));
        QCOMPARE(italicAnswers(), QString());
        QCOMPARE(child<QPushButton>(Form1, "BitBtn2")->text(), QStringLiteral("Дальше >>"));
        QVERIFY(!child<QPushButton>(Form1, "BitBtn2")->isEnabled());
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral(" "));
        QVERIFY(Form1->DBtest->Active());
        QCOMPARE(Form1->DBtest->TableName(), QStringLiteral("Т"));
        QCOMPARE(TForm1::RunningTotal(), 0);

        // The first row's right answer is A, so clicking B only makes B italic. After the confirm
        // the total is still 0 and the second row shows.
        click(answerButton('B'));
        QCOMPARE(italicAnswers(), QStringLiteral("B"));
        QVERIFY(child<QPushButton>(Form1, "BitBtn2")->isEnabled());
        click(child<QPushButton>(Form1, "BitBtn2"));
        QCOMPARE(Form1->MemoText(), memoOf("second"));
        QCOMPARE(italicAnswers(), QString());
        QCOMPARE(TForm1::RunningTotal(), 0);
    }

    void valuesShownUnchanged()
    {
        LarkonCourse course;
        // Leading and trailing blanks, an embedded \n, an empty string, a lone blank, Kazakh
        // letters, an embedded CR LF and a digit: each must reach the memo exactly as stored.
        course.addTestTable("Т", {{"  two\nlines ", "", " ", "ә қ ғ", "x\r\ny", "5", "A"}});
        // Typed columns, INTEGER and REAL, show that numbers are turned into the texts 7 and 2.5.
        course.execSql(QStringLiteral("CREATE TABLE N (Vopros INTEGER, Otv1 REAL, Otv2, Otv3, Otv4, Otv5, prav)"));
        course.execSql(QStringLiteral("INSERT INTO N VALUES (7, 2.5, 'b', 'c', 'd', 'e', 'A')"));
        openTestPage(course, {"Т", "N"});
        choose("Т");
        // The \n inside the question is kept as it is. Only the joins between fields are CR LF.
        QCOMPARE(Form1->MemoText(), QStringLiteral("   two\nlines \r\n\r\n \r\nә қ ғ\r\nx\r\ny\r\n5"));
        QCOMPARE(child<QPlainTextEdit>(Form1, "Memo1")->toPlainText(),
                 QStringLiteral("   two\nlines \n\n \nә қ ғ\nx\ny\n5"));
        // The test is handed in first. Otherwise choosing N would be refused while Т is open, as
        // in choiceWhileTestRuns.
        click(child<QPushButton>(Form1, "BitBtn3"));
        choose("N");
        QCOMPARE(Form1->MemoText(), QStringLiteral(" 7\r\n2.5\r\nb\r\nc\r\nd\r\ne"));
    }

    // Each change the list reports runs the choice once: a pick from the drop-down list, a
    // step with the arrow keys, every edit of the text. Names without a table make each run
    // show one error.
    void eachChangeRunsChoiceOnce()
    {
        LarkonCourse course;
        // No tables are added, so each of the three names fails with "no such table".
        openTestPage(course, {"n0", "n1", "n2"});
        choose(1);
        QCOMPARE(errors(course), QStringList{"no such table: n1"});
        // Key_Down moves from index 1 to 2 and runs the choice for n2 once.
        QTest::keyClick(child<QComboBox>(Form1, "ComboBox1"), Qt::Key_Down);
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentIndex(), 2);
        // mid skips the errors already checked, so each step must add exactly one.
        QCOMPARE(errors(course).mid(1), QStringList{"no such table: n2"});
        QTest::keyClick(child<QComboBox>(Form1, "ComboBox1"), Qt::Key_Up);
        QCOMPARE(errors(course).mid(2), QStringList{"no such table: n1"});
        choose(0);
        QCOMPARE(errors(course).mid(3), QStringList{"no such table: n0"});
        // The failed open still sets TableName to the chosen name but leaves DBtest closed.
        QCOMPARE(Form1->DBtest->TableName(), QStringLiteral("n0"));
        QVERIFY(!Form1->DBtest->Active());

        // Typing leaves no entry selected: the name is empty, whatever the text.
        QLineEdit *edit = child<QComboBox>(Form1, "ComboBox1")->lineEdit();
        // selectAll makes the typed text replace the whole field.
        edit->selectAll();
        QTest::keyClicks(child<QComboBox>(Form1, "ComboBox1"), QStringLiteral("n2"));
        QCOMPARE(edit->text(), QStringLiteral("n2"));
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentIndex(), -1);
        // "n2" is two keystrokes and so two changes, giving two errors even though the text equals
        // an existing entry.
        QCOMPARE(errors(course).mid(4), QStringList(2, "DBtest: Missing TableName property"));
        QTest::keyClick(child<QComboBox>(Form1, "ComboBox1"), Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("n"));
        // Backspace is one more change, which makes seven errors in all: four from the picks and
        // keys above, two from the typing, one from the backspace.
        QCOMPARE(errors(course).size(), 7);
        // After the failures nothing is open: the confirm is disabled and Label1 holds Бағасы.
        QVERIFY(!child<QPushButton>(Form1, "BitBtn2")->isEnabled());
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral("Бағасы"));
    }

    // ---- answering and the total ------------------------------------------------------------

    void answerClicks_data()
    {
        QTest::addColumn<QVariant>("prav");
        QTest::addColumn<QString>("clicks");  // answer buttons clicked before the confirm
        QTest::addColumn<QString>("tagged");  // buttons whose Tag is 1 before the confirm
        QTest::addColumn<int>("total");
        // q1 gets prav as given. The tagged column is the set of buttons whose click matched prav.
        QTest::newRow("right") << QVariant("A") << "A"
                               << "A" << 1;
        QTest::newRow("wrong") << QVariant("A") << "B"
                               << "" << 0;
        // With prav C, clicking A then C tags only C, and the confirm scores 1.
        QTest::newRow("A then C counts only C") << QVariant("C") << "AC"
                                                << "C" << 1;
        // A is tagged as right, then C is the answer in force at the confirm, so the total is 0.
        // The tag left on A does not count.
        QTest::newRow("right then wrong counts nothing") << QVariant("A") << "AC"
                                                         << "A" << 0;
        QTest::newRow("same answer twice") << QVariant("E") << "EE"
                                           << "E" << 1;
        // prav must equal the letter exactly. Lower case, blanks before or after, and the Cyrillic
        // look-alike all fail to match, so there is no tag and no point.
        QTest::newRow("lower-case letter") << QVariant("a") << "A"
                                           << "" << 0;
        QTest::newRow("blank before") << QVariant(" A") << "A"
                                      << "" << 0;
        QTest::newRow("blank after") << QVariant("A ") << "A"
                                     << "" << 0;
        QTest::newRow("Cyrillic letter") << QVariant(QStringLiteral("А")) << "A"
                                         << "" << 0;
        // With a Null prav the click tags nothing, no error is shown, and the confirm scores 0.
        QTest::newRow("Null") << QVariant() << "A"
                              << "" << 0;
    }
    void answerClicks()
    {
        QFETCH(QVariant, prav);
        QFETCH(QString, clicks);
        QFETCH(QString, tagged);
        QFETCH(int, total);
        LarkonCourse course;
        course.addTestTable("Т", {row("q1", prav), row("q2", "A")});
        openTestPage(course, {"Т"});
        choose("Т");
        for (const QChar letter : clicks)
            click(answerButton(letter));
        // However many clicks, only the last clicked button stays italic.
        QCOMPARE(italicAnswers(), QString(clicks.back()));
        QCOMPARE(taggedAnswers(), tagged);
        click(child<QPushButton>(Form1, "BitBtn2"));
        QCOMPARE(TForm1::RunningTotal(), total);
        QCOMPARE(italicAnswers(), QString());
        // Right or wrong, the confirm moves on to q2 and clears the italic mark.
        QCOMPARE(Form1->MemoText(), memoOf("q2"));
        QVERIFY(errors(course).isEmpty());
    }

    void threeRowsRightWrongRight()
    {
        LarkonCourse course;
        // Thresholds udo 2, hor 3, otl 4. The total of 2 reached below meets udo but not hor, so
        // the hand-in grades 3.
        course.setGrades(2, 3, 4);
        course.addTestTable("Т", {row("q1", "B"), row("q2", "D"), row("q3", "E")});
        openTestPage(course, {"Т"});
        choose("Т");
        answerAndConfirm('B');
        QCOMPARE(TForm1::RunningTotal(), 1);
        QCOMPARE(Form1->MemoText(), memoOf("q2"));
        answerAndConfirm('A');
        QCOMPARE(TForm1::RunningTotal(), 1);
        QCOMPARE(Form1->MemoText(), memoOf("q3"));
        // On the last row the confirm still reads Дальше >>. Only the confirm of that row turns it
        // into Конец.
        QCOMPARE(child<QPushButton>(Form1, "BitBtn2")->text(), QStringLiteral("Дальше >>"));
        answerAndConfirm('E');
        QCOMPARE(TForm1::RunningTotal(), 2);
        // The end: the last row stays on show under the disabled "Конец".
        QCOMPARE(child<QPushButton>(Form1, "BitBtn2")->text(), QStringLiteral("Конец"));
        QVERIFY(!child<QPushButton>(Form1, "BitBtn2")->isEnabled());
        QCOMPARE(enabledAnswers(), QString());
        QCOMPARE(Form1->MemoText(), memoOf("q3"));

        click(child<QPushButton>(Form1, "BitBtn3"));
        QVERIFY(errors(course).isEmpty());
        QVERIFY(child<QLabel>(Form1, "Label1")->isVisible());
        // The grade appears in Label1. The hand-in also clears the list and closes DBtest with
        // TableName set to a single blank. It empties the memo and keeps the total.
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral("3"));
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentText(), QString());
        QVERIFY(!Form1->DBtest->Active());
        QCOMPARE(Form1->DBtest->TableName(), QStringLiteral(" "));
        QCOMPARE(Form1->MemoText(), QString());
        QCOMPARE(child<QPlainTextEdit>(Form1, "Memo1")->toPlainText(), QString());
        QCOMPARE(TForm1::RunningTotal(), 2);
        // A second hand-in grades the same total again.
        child<QLabel>(Form1, "Label1")->setText(QString());
        click(child<QPushButton>(Form1, "BitBtn3"));
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral("3"));
        QVERIFY(errors(course).isEmpty());
    }

    void oneRowTest()
    {
        LarkonCourse course;
        course.addTestTable("Т", {row("only", "C")});
        openTestPage(course, {"Т"});
        choose("Т");
        // With a single row, the first confirm already ends the test.
        answerAndConfirm('C');
        QCOMPARE(TForm1::RunningTotal(), 1);
        QCOMPARE(child<QPushButton>(Form1, "BitBtn2")->text(), QStringLiteral("Конец"));
        QVERIFY(!child<QPushButton>(Form1, "BitBtn2")->isEnabled());
        QCOMPARE(enabledAnswers(), QString());
        QCOMPARE(Form1->MemoText(), memoOf("only"));
        QVERIFY(errors(course).isEmpty());
    }

    // ---- grades -----------------------------------------------------------------------------

    // Five rows whose right answer is "A": the first `total` are answered right, the rest
    // wrong, then the test is handed in.
    void grades_data()
    {
        QTest::addColumn<QVariant>("udo");
        QTest::addColumn<QVariant>("hor");
        QTest::addColumn<QVariant>("otl");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("grade");
        const QVariant two(2), three(3), four(4), null;
        // The rows fit this order: below udo gives 2, else below hor gives 3, else below otl gives
        // 4, else 5. For example, 2 against 2,3,4 meets udo, falls below hor, and gets 3.
        QTest::newRow("0 of 2,3,4") << two << three << four << 0 << "2";
        QTest::newRow("1 of 2,3,4") << two << three << four << 1 << "2";
        QTest::newRow("2 of 2,3,4") << two << three << four << 2 << "3";
        QTest::newRow("3 of 2,3,4") << two << three << four << 3 << "4";
        QTest::newRow("4 of 2,3,4") << two << three << four << 4 << "5";
        QTest::newRow("5 of 2,3,4") << two << three << four << 5 << "5";
        // A Null threshold never gives the lower grade. With udo Null, total 0 gets 3; with hor
        // Null, total 2 gets 4; with all Null, total 0 gets 5.
        QTest::newRow("udo Null") << null << three << four << 0 << "3";
        QTest::newRow("hor Null") << two << null << four << 2 << "4";
        QTest::newRow("all Null") << null << null << null << 0 << "5";
        // The thresholds are not sorted. With 4,1,1, a total of 3 is below udo and gets 2, while 4
        // meets all three and gets 5.
        QTest::newRow("descending, below udo") << QVariant(4) << QVariant(1) << QVariant(1) << 3 << "2";
        QTest::newRow("descending, at udo") << QVariant(4) << QVariant(1) << QVariant(1) << 4 << "5";
        // A total of 2 is below the threshold 2.5, so it gets 2.
        QTest::newRow("fractional threshold") << QVariant(2.5) << three << four << 2 << "2";
        // Thresholds stored as text still grade: 3 against "3" and "4" gets 3.
        QTest::newRow("threshold stored as text") << QVariant("3") << QVariant("4") << four << 3 << "3";
    }
    void grades()
    {
        QFETCH(QVariant, udo);
        QFETCH(QVariant, hor);
        QFETCH(QVariant, otl);
        QFETCH(int, total);
        QFETCH(QString, grade);
        LarkonCourse course;
        course.execSql(QStringLiteral("DROP TABLE Oc"));
        // Columns declared without types store each value as given, so the text, fractional and
        // Null thresholds reach the program unchanged.
        course.execSql(QStringLiteral("CREATE TABLE Oc (udo, hor, otl)"));
        course.setGrades(udo, hor, otl);
        QList<QVariantList> rows;
        for (int i = 0; i < 5; ++i)
            rows << row(QStringLiteral("q%1").arg(i), "A");
        course.addTestTable("Т", rows);
        openTestPage(course, {"Т"});
        choose("Т");
        // The first total rows are answered A, which is right. The rest get B, which is wrong.
        for (int i = 0; i < 5; ++i)
            answerAndConfirm(i < total ? 'A' : 'B');
        QCOMPARE(TForm1::RunningTotal(), total);
        click(child<QPushButton>(Form1, "BitBtn3"));
        QVERIFY(errors(course).isEmpty());
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), grade);
    }

    void handInRightAfterStart()
    {
        LarkonCourse course;
        course.setGrades(1, 2, 3);
        openTestPage(course, {"Тест 1"});
        // A hand-in before any choice grades a total of 0: below udo 1, grade 2.
        click(child<QPushButton>(Form1, "BitBtn3"));
        QVERIFY(child<QLabel>(Form1, "Label1")->isVisible());
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral("2"));
        click(child<QPushButton>(Form1, "BitBtn3"));
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral("2"));
        QVERIFY(errors(course).isEmpty());
        // The confirm keeps its first caption Старт and stays disabled.
        QCOMPARE(child<QPushButton>(Form1, "BitBtn2")->text(), QStringLiteral("Старт"));
        QVERIFY(!child<QPushButton>(Form1, "BitBtn2")->isEnabled());
    }

    // Grades tables that cannot grade every total. The hand-in fails where the error arises
    // and the test stays open.
    void gradesTableFaults_data()
    {
        QTest::addColumn<QString>("oc");     // statement that replaces Oc, empty for none
        QTest::addColumn<int>("total");      // the one row answered right or wrong
        QTest::addColumn<QString>("grade");  // empty when the hand-in fails
        QTest::addColumn<QString>("error");
        // An Oc with no rows grades 0 as 5 and shows no error.
        QTest::newRow("no rows") << "CREATE TABLE Oc (udo INTEGER, hor INTEGER, otl INTEGER)" << 0 << "5"
                                 << "";
        QTest::newRow("no table") << "" << 1 << ""
                                  << "no such table: Oc";
        // hor is read only when the total reaches udo. Total 0 is below udo 1, so it gets 2
        // without touching the missing column, while total 1 reaches it and fails.
        QTest::newRow("hor missing, not reached") << "CREATE TABLE Oc (udo); INSERT INTO Oc VALUES (1)" << 0 << "2"
                                                  << "";
        QTest::newRow("hor missing, reached") << "CREATE TABLE Oc (udo); INSERT INTO Oc VALUES (1)" << 1 << ""
                                              << "ADOTable1: Field 'hor' not found";
        // The text 'x' in udo cannot become a number, so even total 0 fails at the first check.
        QTest::newRow("threshold not a number")
            << "CREATE TABLE Oc (udo, hor, otl); INSERT INTO Oc VALUES ('x', 1, 1)" << 0 << ""
            << "Could not convert variant of type (String) into type (Double)";
    }
    void gradesTableFaults()
    {
        QFETCH(QString, oc);
        QFETCH(int, total);
        QFETCH(QString, grade);
        QFETCH(QString, error);
        LarkonCourse course;
        course.execSql(QStringLiteral("DROP TABLE Oc"));
        // The statements are split on "; " and run one at a time. An empty oc runs none, which
        // leaves Oc dropped.
        for (const QString &statement : oc.split(QStringLiteral("; "), Qt::SkipEmptyParts))
            course.execSql(statement);
        course.addTestTable("Т", {row("q1", "A"), row("q2", "A")});
        openTestPage(course, {"Т"});
        choose("Т");
        // Total 1 answers q1 right and total 0 answers it wrong.
        answerAndConfirm(total == 1 ? 'A' : 'B');
        // A is clicked on q2 but not confirmed, so the hand-in happens with an answer pending.
        click(answerButton('A'));
        click(child<QPushButton>(Form1, "BitBtn3"));
        // Label1 is visible in every case, including when the hand-in fails.
        QVERIFY(child<QLabel>(Form1, "Label1")->isVisible());
        if (error.isEmpty()) {
            QVERIFY(errors(course).isEmpty());
            QCOMPARE(child<QLabel>(Form1, "Label1")->text(), grade);
            QVERIFY(!Form1->DBtest->Active());
            return;
        }
        QCOMPARE(errors(course), QStringList{error});
        // Nothing after the failing step: the test goes on where it was.
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral(" "));
        QVERIFY(Form1->DBtest->Active());
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentText(), QStringLiteral("Т"));
        QCOMPARE(Form1->MemoText(), memoOf("q2"));
        QCOMPARE(italicAnswers(), QStringLiteral("A"));
        click(child<QPushButton>(Form1, "BitBtn2"));
        // The confirm still works: A is right for q2, which adds 1 to the total.
        QCOMPARE(TForm1::RunningTotal(), total + 1);
    }

    // ---- failures of the display ------------------------------------------------------------

    // A Null stops the display at its value; the row is passed over by the confirm.
    void nullValueStopsDisplay_data()
    {
        QTest::addColumn<int>("column");  // 0 Vopros, 1..5 Otv1..Otv5
        QTest::addColumn<QString>("memo");
        // With a Null question only the leading blank reaches the memo.
        QTest::newRow("Vopros") << 0 << " ";
        // Each value before the Null is followed by its CR LF, so the memo ends in a break where
        // the Null stands.
        QTest::newRow("Otv1") << 1 << " q1\r\n";
        QTest::newRow("Otv3") << 3 << " q1\r\nq1-1\r\nq1-2\r\n";
        QTest::newRow("Otv5") << 5 << " q1\r\nq1-1\r\nq1-2\r\nq1-3\r\nq1-4\r\n";
    }
    void nullValueStopsDisplay()
    {
        QFETCH(int, column);
        QFETCH(QString, memo);
        LarkonCourse course;
        QVariantList first = row("q1", "A");
        // Only one column of q1 is set to Null. q2 is complete.
        first[column] = QVariant();
        course.addTestTable("Т", {first, row("q2", "B")});
        openTestPage(course, {"Т"});
        choose("Т");
        // One display gives one error.
        QCOMPARE(errors(course), QStringList{kNullError});
        QCOMPARE(Form1->MemoText(), memo);
        // The display did not finish: the confirm stays enabled, the answers too.
        QVERIFY(child<QPushButton>(Form1, "BitBtn2")->isEnabled());
        QCOMPARE(enabledAnswers(), QStringLiteral("ABCDE"));
        QCOMPARE(TForm1::RunningTotal(), 0);
        // A confirm with no answer chosen adds nothing and moves on.
        click(child<QPushButton>(Form1, "BitBtn2"));
        QCOMPARE(TForm1::RunningTotal(), 0);
        QCOMPARE(Form1->MemoText(), memoOf("q2"));
        // Showing q2 adds no error.
        QCOMPARE(errors(course).size(), 1);
    }

    void nullValueRowAnswered()
    {
        LarkonCourse course;
        QVariantList first = row("q1", "C");
        // Otv2 is Null, which stops the display of q1. C is still q1's right answer and scores
        // when clicked and confirmed.
        first[2] = QVariant();
        course.addTestTable("Т", {first, row("q2", "B")});
        openTestPage(course, {"Т"});
        choose("Т");
        click(answerButton('C'));
        click(child<QPushButton>(Form1, "BitBtn2"));
        QCOMPARE(TForm1::RunningTotal(), 1);
        QCOMPARE(Form1->MemoText(), memoOf("q2"));
    }

    void emptyTable()
    {
        LarkonCourse course;
        // Thresholds 0, 2, 3. The hand-in at the end grades total 0: it meets udo 0 but is below
        // hor 2, grade 3.
        course.setGrades(0, 2, 3);
        course.addTestTable("Т", {});
        openTestPage(course, {"Т"});
        choose("Т");
        // With no rows the display meets Null at once. The memo holds only the blank, the answers
        // stay disabled, and the confirm reads Конец yet is enabled.
        QCOMPARE(errors(course), QStringList{kNullError});
        QCOMPARE(child<QPushButton>(Form1, "BitBtn2")->text(), QStringLiteral("Конец"));
        QVERIFY(child<QPushButton>(Form1, "BitBtn2")->isEnabled());
        QCOMPARE(enabledAnswers(), QString());
        QCOMPARE(Form1->MemoText(), QStringLiteral(" "));
        click(child<QPushButton>(Form1, "BitBtn2"));
        // The confirm repeats the same error once and adds no point.
        QCOMPARE(errors(course), QStringList(2, kNullError));
        QCOMPARE(TForm1::RunningTotal(), 0);
        click(child<QPushButton>(Form1, "BitBtn3"));
        // The hand-in adds no error.
        QCOMPARE(errors(course).size(), 2);
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral("3"));
    }

    void missingDisplayColumn()
    {
        LarkonCourse course;
        // Otv3 is left out, so the display stops there with the field error after writing Otv2 and
        // its break. DBtest stays open.
        course.execSql(QStringLiteral("CREATE TABLE Т (Vopros, Otv1, Otv2, Otv4, Otv5, prav)"));
        course.execSql(QStringLiteral("INSERT INTO Т VALUES ('q', 'a', 'b', 'd', 'e', 'A')"));
        openTestPage(course, {"Т"});
        choose("Т");
        QCOMPARE(errors(course), QStringList{"DBtest: Field 'Otv3' not found"});
        QCOMPARE(Form1->MemoText(), QStringLiteral(" q\r\na\r\nb\r\n"));
        QVERIFY(Form1->DBtest->Active());
    }

    // ---- failures of the choice -------------------------------------------------------------

    // A name for which the database has no table opens nothing, whatever it holds; the
    // next choice may open another table.
    void nameWithoutTable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Нет такого";
        // The whole name, quote, semicolon and comment marker included, appears in the error. The
        // later hand-in still grades from Oc.
        QTest::newRow("quote and statement") << "x\"; drop table Oc; --";
        QTest::newRow("qualified name") << "main.Oc";
        QTest::newRow("blank") << " ";
    }
    void nameWithoutTable()
    {
        QFETCH(QString, name);
        LarkonCourse course;
        course.setGrades(0, 2, 5);
        course.addTestTable("Т", {row("q1", "A")});
        // The name without a table is entry 0, and the real test Т is entry 1.
        openTestPage(course, {name, "Т"});
        choose(0);
        QCOMPARE(errors(course), QStringList{"no such table: " + name});
        QVERIFY(!Form1->DBtest->Active());
        // The failed choice leaves TableName set to the name and DBtest closed. The confirm stays
        // Старт and disabled, Label1 keeps Бағасы, and every answer is disabled.
        QCOMPARE(Form1->DBtest->TableName(), name);
        QVERIFY(!child<QPushButton>(Form1, "BitBtn2")->isEnabled());
        QCOMPARE(child<QPushButton>(Form1, "BitBtn2")->text(), QStringLiteral("Старт"));
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral("Бағасы"));
        QCOMPARE(enabledAnswers(), QString());

        // Т opens after the failure with no further error.
        choose(1);
        QCOMPARE(errors(course).size(), 1);
        QCOMPARE(Form1->MemoText(), memoOf("q1"));
        answerAndConfirm('A');
        // The grades table is untouched.
        click(child<QPushButton>(Form1, "BitBtn3"));
        // Total 1 with thresholds 0, 2, 5 meets udo but is below hor, grade 3.
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral("3"));
        QCOMPARE(errors(course).size(), 1);
    }

    // The busy cursor shows while a test is opened and is gone afterwards, also after an error.
    void busyCursorWhileTestOpens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");  // empty: none
        QTest::newRow("test with rows") << "Т"
                                        << "";
        QTest::newRow("table missing") << "Нет такого"
                                       << "no such table: Нет такого";
        // Бос has no rows, so its error comes from the display after the memo has begun to change.
        QTest::newRow("table without rows") << "Бос"
                                            << "Could not convert variant of type (Null) into type (String)";
    }
    void busyCursorWhileTestOpens()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        LarkonCourse course;
        course.addTestTable("Т", {row("q1", "A")});
        course.addTestTable("Бос", {});
        openTestPage(course, {name});
        // No override cursor before the choice.
        QVERIFY(!QApplication::overrideCursor());
        // The memo is filled while the test opens.
        QList<int> shapes;
        // Records the application's override cursor at each change of the memo text, or -1 when
        // there is none. This gives the cursor in force while the test opens.
        connect(child<QPlainTextEdit>(Form1, "Memo1"), &QPlainTextEdit::textChanged, Form1, [&shapes] {
            const QCursor *c = QApplication::overrideCursor();
            shapes << (c ? int(c->shape()) : -1);
        });
        choose(0);
        // A missing table fails before the memo changes.
        QCOMPARE(shapes.isEmpty(), error.startsWith(QLatin1String("no such table")));
        for (const int shape : shapes)
            QCOMPARE(shape, int(Qt::WaitCursor));
        QCOMPARE(errors(course), error.isEmpty() ? QStringList() : QStringList{error});
        // Afterwards neither the Qt override stack nor BusyCursor holds a cursor.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!BusyCursor::shown());
    }

    void choosingTheTestInProgressAgain_data()
    {
        QTest::addColumn<QStringList>("tests");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("choice");  // the choice runs
        QTest::addColumn<QStringList>("shown");
        const QStringList two{"Т1", "Т2"};
        QTest::newRow("its entry picked with the mouse") << two << "mouse" << true << QStringList();
        QTest::newRow("its entry picked with Return") << two << "Return in the list" << true << QStringList();
        // A second entry with the same text as the running test: choosing it counts as choosing
        // that test.
        QTest::newRow("another entry of the same name")
            << QStringList{"Т1", "Т2", "Т1"} << "entry 2" << true << QStringList();
        // Down passes through Т2, whose choice is refused while Т1 is open, giving one error. Up
        // then comes back to Т1.
        QTest::newRow("arrow keys away and back") << two << "down and up" << true << QStringList{kOpenRefused};
        // Return in the text field runs no choice, so the total and the confirm stay as they were.
        QTest::newRow("Return in the text field") << two << "Return in the text" << false << QStringList();
    }
    // Choosing the test that runs: its table stays open on the row it has reached, the total
    // goes back to 0 and that row shows again. Return in the list's text field chooses nothing.
    void choosingTheTestInProgressAgain()
    {
        QFETCH(QStringList, tests);
        QFETCH(QString, how);
        QFETCH(bool, choice);
        QFETCH(QStringList, shown);
        LarkonCourse course;
        course.setGrades(1, 2, 3);
        course.addTestTable("Т1", {row("a1", "A"), row("a2", "B"), row("a3", "C")});
        course.addTestTable("Т2", {row("b1", "D")});
        openTestPage(course, tests);
        choose(0);
        // A right answer on a1 makes the total 1. B is then clicked on a2 but not confirmed.
        answerAndConfirm('A');
        click(answerButton('B'));
        QCOMPARE(TForm1::RunningTotal(), 1);
        QComboBox *box = child<QComboBox>(Form1, "ComboBox1");

        if (how == QLatin1String("mouse")) {
            choose(0);
        } else if (how == QLatin1String("Return in the list")) {
            box->showPopup();
            QVERIFY(QTest::qWaitForWindowExposed(box->view()->window()));
            // Row 0 must be current in the open list so that Return picks Т1.
            QCOMPARE(box->view()->currentIndex().row(), 0);
            QTest::keyClick(box->view(), Qt::Key_Return);
            QTRY_VERIFY(!box->view()->isVisible());
        } else if (how == QLatin1String("entry 2")) {
            choose(2);
        } else if (how == QLatin1String("down and up")) {
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Up);
        } else {
            QTest::keyClick(box, Qt::Key_Return);
        }

        QCOMPARE(errors(course), shown);
        QCOMPARE(box->currentText(), QStringLiteral("Т1"));
        QCOMPARE(Form1->DBtest->TableName(), QStringLiteral("Т1"));
        QCOMPARE(Form1->MemoText(), memoOf("a2"));
        // A choice resets the total to 0. Without one it stays 1.
        QCOMPARE(TForm1::RunningTotal(), choice ? 0 : 1);
        // A choice disables the confirm again until an answer is clicked. Without one, B stays
        // chosen and the confirm stays enabled.
        QCOMPARE(child<QPushButton>(Form1, "BitBtn2")->isEnabled(), !choice);
        QCOMPARE(enabledAnswers(), QStringLiteral("ABCDE"));

        // The test goes on from that row.
        answerAndConfirm('B');
        // a2's right answer is B, which adds 1 to either 0 or 1.
        QCOMPARE(TForm1::RunningTotal(), choice ? 1 : 2);
        QCOMPARE(Form1->MemoText(), memoOf("a3"));
    }

    // A test is handed in before the next is chosen; choosing the test in progress again
    // keeps its row and starts its total again.
    void choiceWhileTestRuns()
    {
        LarkonCourse course;
        course.setGrades(1, 2, 3);
        course.addTestTable("Т1", {row("a1", "A"), row("a2", "B"), row("a3", "C")});
        course.addTestTable("Т2", {row("b1", "D"), row("b2", "E")});
        openTestPage(course, {"Т1", "Т2"});
        choose("Т1");
        answerAndConfirm('A');
        click(answerButton('B'));
        QCOMPARE(TForm1::RunningTotal(), 1);

        // Т2 is refused while Т1 is open. The list shows Т2, but DBtest keeps Т1 with its row, the
        // chosen B and the total.
        choose("Т2");
        QCOMPARE(errors(course), QStringList{kOpenRefused});
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentText(), QStringLiteral("Т2"));
        QCOMPARE(Form1->DBtest->TableName(), QStringLiteral("Т1"));
        QCOMPARE(Form1->MemoText(), memoOf("a2"));
        QCOMPARE(italicAnswers(), QStringLiteral("B"));
        QVERIFY(child<QPushButton>(Form1, "BitBtn2")->isEnabled());
        QCOMPARE(TForm1::RunningTotal(), 1);

        // Back to the running test's own entry: the test stays on its row, the total starts
        // again from 0.
        QTest::keyClick(child<QComboBox>(Form1, "ComboBox1"), Qt::Key_Up);
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentText(), QStringLiteral("Т1"));
        QCOMPARE(errors(course).size(), 1);
        QCOMPARE(Form1->MemoText(), memoOf("a2"));
        QCOMPARE(TForm1::RunningTotal(), 0);

        // Typing leaves no entry: the empty name is refused too.
        QTest::keyClick(child<QComboBox>(Form1, "ComboBox1"), Qt::Key_X);
        // mid(1) skips the first refusal, so this is the second.
        QCOMPARE(errors(course).mid(1), QStringList{kOpenRefused});
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentText(), QStringLiteral("Т1x"));

        // The total restarted at 0, so B on a2 brings it to 1, not 2.
        answerAndConfirm('B');
        QCOMPARE(TForm1::RunningTotal(), 1);
        QCOMPARE(Form1->MemoText(), memoOf("a3"));
        click(answerButton('C'));
        // C on a3 is clicked but not confirmed. The hand-in grades 1 against 1, 2, 3: it meets udo
        // and is below hor, grade 3.
        click(child<QPushButton>(Form1, "BitBtn3"));
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral("3"));
        // Text typed without choosing an entry stays after the hand-in.
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentText(), QStringLiteral("Т1x"));
        // The hand-in adds no error.
        QCOMPARE(errors(course).size(), 2);

        // The hand-in ended the use of the answers and the confirm: nothing carries over.
        QCOMPARE(enabledAnswers(), QString());
        QCOMPARE(italicAnswers(), QString());
        // No button is left with Tag 1.
        QCOMPARE(taggedAnswers(), QString());
        QVERIFY(!child<QPushButton>(Form1, "BitBtn2")->isEnabled());

        // After the hand-in, Т2 opens with no refusal: memo b1, caption blank, total 0.
        choose("Т2");
        QCOMPARE(errors(course).size(), 2);
        QCOMPARE(Form1->MemoText(), memoOf("b1"));
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral(" "));
        QCOMPARE(TForm1::RunningTotal(), 0);
        QCOMPARE(italicAnswers(), QString());
        click(child<QPushButton>(Form1, "BitBtn2"));  // disabled until an answer is chosen
        QCOMPARE(Form1->MemoText(), memoOf("b1"));

        // After a hand-in the same test starts again from its first row.
        click(child<QPushButton>(Form1, "BitBtn3"));
        choose("Т2");
        QCOMPARE(Form1->MemoText(), memoOf("b1"));
        QCOMPARE(errors(course).size(), 2);
    }
};

DORVAL_TEST_MAIN(TestGrades)
#include "tst_grades.moc"
