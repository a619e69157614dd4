// The test runner: the draw, the question and answer buttons, the hand-in and its failures,
// driven through the real window on a temporary course.

#include "tests/common/MorvikFixture.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/TestMain.h"
#include "tests/common/FormChild.h"

#include "morvik/Unit1.h"
#include "morvik/Unit2.h"

#include <QHash>
#include <QSet>

namespace {

using Kind = Dialogs::Kind;

// Runs the test window through its real widgets on a temporary course. Helpers build the
// question-table SQL, find the question buttons on Panel1 and the answer buttons on Panel4 by
// caption, and read which row a position shows from the first line of Memo1. Each test builds the
// course from SQL, creates the forms, signs in, shows Form2, and clicks through it. It then checks
// the dialogs `ScriptedDialogs` collected, the window state and the rows stored in Тесты. `init`
// fixes the draw's seed so every run draws the same rows, and `cleanup` clears it again. The
// helper colours give the captions of answers that are down and up.
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// Question rows "Вопрос r" with answers "r-A" ... "r-E"; the right answer of row r is
// rights[r], given as an SQL literal ("'1'", "NULL").
QString questionsSql(const QStringList &rights)
{
    // Each entry adds one INSERT, with `%1` as the row index and `%2` pasted in raw so quoted text
    // and NULL both pass through. For example, {"'1'", "NULL"} gives row 0 as "Вопрос 0" with
    // right answer '1', and row 1 with a NULL right answer.
    QString sql;
    for (int r = 0; r < rights.size(); ++r)
        sql += QStringLiteral("INSERT INTO БДТест VALUES('Вопрос %1','%1-A','%1-B','%1-C','%1-D','%1-E',%2);\n")
                   .arg(r)
                   .arg(rights[r]);
    return sql;
}

// Looks only at direct children and returns the first button whose caption matches, or null when
// none does.
TsSpeedButton *buttonIn(QWidget *panel, const QString &caption)
{
    for (auto *b : panel->findChildren<TsSpeedButton *>(Qt::FindDirectChildrenOnly))
        if (b->Caption() == caption)
            return b;
    return nullptr;
}

// Question positions are captioned "1" to "30", so `i` counts from 1.
TsSpeedButton *question(int i)
{
    return buttonIn(child<TPanel>(Form2, "Panel1"), QString::number(i));
}
TsSpeedButton *answer(const char *letter)
{
    return buttonIn(child<TPanel>(Form2, "Panel4"), QString::fromLatin1(letter));
}

// A failing QVERIFY here returns only from this helper. The test is still marked failed, but its
// own body goes on running.
void click(QAbstractButton *b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The row shown for position i: clicks its question and reads the question line of the memo.
int drawnRow(int i)
{
    // Clicks directly rather than through `click`, and lets the memo's text speak for what the
    // position holds.
    QTest::mouseClick(question(i), Qt::LeftButton);
    const QString first = child<QPlainTextEdit>(Form2, "Memo1")->toPlainText().section(QLatin1Char('\n'), 0, 0);
    // "Вопрос 7" gives "7" after the first blank, so the result is 7. A first line with no number
    // after its blank, such as "Новый вопрос", gives 0, and so does an empty memo.
    return first.section(QLatin1Char(' '), 1).toInt();
}

// "A" ... "E": the answer button that is down, or "" when none is.
QString downAnswer()
{
    // Joins the captions of every button that is down, so two down buttons would give "AC" and
    // fail a single-letter comparison.
    QString down;
    for (auto *b : child<TPanel>(Form2, "Panel4")->findChildren<TsSpeedButton *>(Qt::FindDirectChildrenOnly))
        if (b->Down())
            down += b->Caption();
    return down;
}

// Every answer caption red when down and black when up.
bool answerColoursFollowDown()
{
    // Exact colour match: a down button must be pure red and an up one pure black.
    for (const char *l : {"A", "B", "C", "D", "E"})
        if (answer(l)->FontColor() != (answer(l)->Down() ? kRed : kBlack))
            return false;
    return true;
}

void openRunner(const QString &login = QStringLiteral("ivanov"))
{
    // The sign-in has to come before `Show`, because the runner's login label is filled in when
    // the window is shown.
    signInAs(login);
    Form2->Show();
}

}  // namespace

class RunnerTest : public QObject {
    Q_OBJECT

private slots:
    // A fixed seed makes the draw repeatable, so comparisons on the drawn rows give the same
    // result on every run.
    void init() { TForm2::SetSeedForTests(20240501u); }
    // `std::nullopt` leaves the draw unseeded again, so one test's seed never reaches the next.
    void cleanup() { TForm2::SetSeedForTests(std::nullopt); }

    void eachShowingBuildsOneSetOfButtons_data();
    void eachShowingBuildsOneSetOfButtons();
    void handInRightAfterOpening_data();
    void handInRightAfterOpening();
    void eachPositionCountsByItself();
    void questionAndAnswerClicks();
    void answerWithoutQuestionStoresNothing();
    void emptyQuestionTable();
    void closingStoresNothingAndReopeningStartsAnew();
    void showingReloadsTheQuestions();
    void handInStoresTheLoginAsText_data();
    void handInStoresTheLoginAsText();
    void reloadErrorStopsTheSetUp();
    void insertErrorKeepsTheAttempt();
    void eachQuestionKeepsItsOwnRow_data();
    void eachQuestionKeepsItsOwnRow();
    void everyRowIsEquallyLikely_data();
    void everyRowIsEquallyLikely();
    void attemptKeepsTheRowsOfItsSetUp();
};

void RunnerTest::eachShowingBuildsOneSetOfButtons_data()
{
    QTest::addColumn<int>("showings");
    QTest::newRow("first showing") << 1;
    QTest::newRow("fourth showing") << 4;
}

void RunnerTest::eachShowingBuildsOneSetOfButtons()
{
    // After one or four showings, each ending in a close, one more showing must still hold exactly
    // 30 question buttons and 5 answer buttons. If rebuilding on each showing added buttons
    // instead, the counts would grow.
    QFETCH(int, showings);
    ScriptedDialogs dialogs;
    MorvikCourse course(questionsSql({"'1'", "'2'", "'3'"}));
    course.createForms();
    for (int s = 0; s < showings; ++s) {
        openRunner();
        click(question(2));
        click(answer("D"));
        Form2->close();
    }
    // The login differs from the earlier showings, to prove the label is refreshed on each
    // showing.
    openRunner(QStringLiteral("petrova"));

    QCOMPARE(Form2->windowTitle(), QStringLiteral("Тестирование"));
    QCOMPARE(Form2->size(), QSize(1024, 682));
    // Equal minimum and maximum size means the window cannot be resized.
    QCOMPARE(Form2->minimumSize(), Form2->maximumSize());
    QCOMPARE(child<QLabel>(Form2, "Label1")->text(), QStringLiteral("petrova"));
    QVERIFY(child<QPlainTextEdit>(Form2, "Memo1")->toPlainText().isEmpty());

    const auto questions = child<TPanel>(Form2, "Panel1")->findChildren<TsSpeedButton *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(questions.size(), 30);
    for (int i = 1; i <= 30; ++i) {
        TsSpeedButton *b = question(i);
        QVERIFY2(b, qPrintable(QString::number(i)));
        // Position `i` sits at x = 30·i − 25: position 1 at 5, position 30 at 875, each 30×30.
        QCOMPARE(b->geometry(), QRect(30 * i - 25, 5, 30, 30));
        QVERIFY(b->isVisible());
        QVERIFY(!b->Down());
        // All question buttons start up and bold, whatever was clicked in the earlier showings.
        QVERIFY(b->font().bold());
    }
    const auto answers = child<TPanel>(Form2, "Panel4")->findChildren<TsSpeedButton *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(answers.size(), 5);
    int k = 1;
    for (const char *l : {"A", "B", "C", "D", "E"}) {
        TsSpeedButton *b = answer(l);
        QVERIFY2(b, l);
        // Answer `k` sits at x = 80·k − 70: A at 10, E at 330, each 70×50.
        QCOMPARE(b->geometry(), QRect(80 * k - 70, 2, 70, 50));
        QVERIFY(!b->Down());
        // Only "not red" is required for an up answer before any question has been clicked.
        QVERIFY(b->FontColor() != kRed);
        ++k;
    }
    // No dialog of any kind may appear while the window is shown and rebuilt.
    QVERIFY(dialogs.shown.isEmpty());
}

void RunnerTest::handInRightAfterOpening_data()
{
    // One question row, so every position holds it whatever the draw.
    QTest::addColumn<QString>("right");
    QTest::addColumn<int>("count");  // -1: the hand-in fails
    QTest::addColumn<QString>("error");

    // No answer is clicked, so all 30 positions keep the default A. A right answer of 1 therefore
    // counts 30, and any other value counts 0.
    QTest::newRow("right answer A") << "'1'" << 30 << "";
    QTest::newRow("right answer B") << "'2'" << 0 << "";
    QTest::newRow("right answer E") << "'5'" << 0 << "";
    QTest::newRow("zero never counts") << "'0'" << 0 << "";
    QTest::newRow("six never counts") << "'6'" << 0 << "";
    // The conversion accepts leading blanks, a sign, and hex written with `$` or `0x`. It rejects
    // a trailing blank, text, an empty string and NULL (both reported as ''), and 4294967297,
    // which is 2^32 + 1.
    QTest::newRow("blanks and sign before the number") << "'  +1'" << 30 << "";
    QTest::newRow("hexadecimal with $") << "'$1'" << 30 << "";
    QTest::newRow("hexadecimal with 0x") << "'0x01'" << 30 << "";
    QTest::newRow("not a number") << "'A'" << -1 << "'A' is not a valid integer value";
    QTest::newRow("empty") << "''" << -1 << "'' is not a valid integer value";
    QTest::newRow("missing value") << "NULL" << -1 << "'' is not a valid integer value";
    QTest::newRow("blank after the number") << "'1 '" << -1 << "'1 ' is not a valid integer value";
    QTest::newRow("beyond 32 bits") << "'4294967297'" << -1 << "'4294967297' is not a valid integer value";
}

void RunnerTest::handInRightAfterOpening()
{
    QFETCH(QString, right);
    QFETCH(int, count);
    QFETCH(QString, error);
    ScriptedDialogs dialogs;
    MorvikCourse course(questionsSql({right}));
    course.createForms();
    openRunner();

    // The hand-in button, pressed straight after opening, without touching any question.
    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));

    if (count >= 0) {
        QCOMPARE(dialogs.texts(Kind::Error), QStringList());
        QCOMPARE(dialogs.texts(Kind::Message),
                 QStringList{QStringLiteral("Вы верно ответили на %1 вопросов").arg(count)});
        // `typeof` checks that the count is stored as an integer, not as text.
        QCOMPARE(course.rows(QStringLiteral("select Пользователь, Верно, typeof(Верно) from Тесты")),
                 QStringList{QStringLiteral("ivanov|%1|integer").arg(count)});
        // A successful hand-in closes the runner.
        QVERIFY(!Form2->isVisible());
        return;
    }
    // A failing conversion ends the hand-in before the message: nothing is stored, the
    // attempt stays open and every further hand-in fails the same way.
    QCOMPARE(dialogs.texts(Kind::Error), QStringList{error});
    QCOMPARE(dialogs.texts(Kind::Message), QStringList());
    QVERIFY(Form2->isVisible());
    // A second hand-in hits the same right answer again, so the error repeats and still nothing is
    // stored.
    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));
    QCOMPARE(dialogs.texts(Kind::Error), (QStringList{error, error}));
    QCOMPARE(dialogs.texts(Kind::Message), QStringList());
    QCOMPARE(course.rows(QStringLiteral("select * from Тесты")), QStringList());
    QVERIFY(Form2->isVisible());
}

// Seven rows for thirty positions: some row is drawn more than once. The first position of
// each row gets its right answer and every later one a wrong answer, so the count is the
// number of distinct rows drawn.
void RunnerTest::eachPositionCountsByItself()
{
    // With 30 positions drawn from 7 rows, at least one row must repeat, so `repeats > 0` holds
    // for any draw.
    const QStringList rights = {"'1'", "'2'", "'3'", "'4'", "'5'", "'1'", "'2'"};
    ScriptedDialogs dialogs;
    MorvikCourse course(questionsSql(rights));
    course.createForms();
    openRunner();

    const char *const letters[] = {"", "A", "B", "C", "D", "E"};
    QSet<int> seen;
    int repeats = 0;
    for (int i = 1; i <= 30; ++i) {
        const int r = drawnRow(i);
        // A drawn row outside 0..6 shows the memo text in the failure message.
        QVERIFY2(r >= 0 && r < rights.size(), qPrintable(child<QPlainTextEdit>(Form2, "Memo1")->toPlainText()));
        // Takes the digit between the quotes, so "'3'" gives 3.
        const int right = rights[r].mid(1, 1).toInt();
        if (seen.contains(r)) {
            ++repeats;
            // `right % 5 + 1` is always a different letter: a right answer of 5 gives A, and 1
            // gives B. So every repeated row is scored wrong.
            click(answer(letters[right % 5 + 1]));
        } else {
            seen.insert(r);
            // The first time a row appears, it gets its right letter: 1 for A, up to 5 for E.
            click(answer(letters[right]));
        }
    }
    QVERIFY(repeats > 0);
    // The answers stay with their positions while the user moves between them.
    for (int i = 1; i <= 30; ++i)
        click(question(i));

    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));

    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
    // Only first appearances were answered right, so the count equals the number of distinct rows
    // drawn.
    QCOMPARE(dialogs.texts(Kind::Message),
             QStringList{QStringLiteral("Вы верно ответили на %1 вопросов").arg(seen.size())});
    QCOMPARE(course.rows(QStringLiteral("select * from Тесты")),
             QStringList{QStringLiteral("ivanov|%1").arg(seen.size())});
}

void RunnerTest::questionAndAnswerClicks()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(questionsSql({"'3'", "'3'"}));
    course.createForms();
    openRunner();

    // Both rows have C as the right answer, so which row position 1 drew does not change the
    // scoring below.
    const int r = drawnRow(1);
    QCOMPARE(child<QPlainTextEdit>(Form2, "Memo1")->toPlainText(),
             QStringLiteral("Вопрос %1\n%1-A\n%1-B\n%1-C\n%1-D\n%1-E").arg(r));
    QVERIFY(question(1)->Down());
    // Showing a question that has not been answered puts A down by default.
    QCOMPARE(downAnswer(), QStringLiteral("A"));
    QVERIFY(answerColoursFollowDown());

    click(answer("C"));
    QCOMPARE(downAnswer(), QStringLiteral("C"));
    QVERIFY(answerColoursFollowDown());
    QCOMPARE(answer("C")->FontColor(), kRed);

    // Position 2 has not been answered, so A is down again and position 1's button comes up.
    drawnRow(2);
    QVERIFY(!question(1)->Down());
    QCOMPARE(downAnswer(), QStringLiteral("A"));
    QVERIFY(answerColoursFollowDown());

    drawnRow(1);
    // Going back to position 1 restores its stored answer C.
    QCOMPARE(downAnswer(), QStringLiteral("C"));
    QVERIFY(answerColoursFollowDown());

    // What the user types into the memo is replaced by the next question click.
    QTest::keyClicks(child<QPlainTextEdit>(Form2, "Memo1"), QStringLiteral("typed note"));
    // The same position shows the same row again, replacing whatever was typed.
    QCOMPARE(drawnRow(1), r);
    QVERIFY(!child<QPlainTextEdit>(Form2, "Memo1")->toPlainText().contains(QStringLiteral("typed note")));

    // Position 1 answered C (right), every other position left at A (wrong).
    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));
    // Only position 1 holds C, the right answer of both rows, so the count is 1.
    QCOMPARE(dialogs.texts(Kind::Message), QStringList{QStringLiteral("Вы верно ответили на 1 вопросов")});
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
}

void RunnerTest::answerWithoutQuestionStoresNothing()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(questionsSql({"'1'"}));
    course.createForms();
    openRunner();

    // An answer before any question is shown lights up D, but it is not kept for any position.
    click(answer("D"));
    QCOMPARE(downAnswer(), QStringLiteral("D"));
    QVERIFY(answerColoursFollowDown());

    click(question(5));
    // Position 5 shows its default A: the earlier D was not stored for it.
    QCOMPARE(downAnswer(), QStringLiteral("A"));
    QVERIFY(answerColoursFollowDown());

    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));
    // The single row's right answer is 1 (A), and every position is still at A, so the count is
    // 30.
    QCOMPARE(dialogs.texts(Kind::Message), QStringList{QStringLiteral("Вы верно ответили на 30 вопросов")});
    QCOMPARE(course.rows(QStringLiteral("select * from Тесты")), QStringList{QStringLiteral("ivanov|30")});
}

void RunnerTest::emptyQuestionTable()
{
    ScriptedDialogs dialogs;
    // No SQL is given, so the question table is empty. The 30 position buttons are still built.
    MorvikCourse course;
    course.createForms();
    openRunner();
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
    QCOMPARE(child<TPanel>(Form2, "Panel1")->findChildren<TsSpeedButton *>(Qt::FindDirectChildrenOnly).size(), 30);

    click(question(1));
    // Showing a question from the empty table reports the list index error and leaves the memo
    // empty.
    QCOMPARE(dialogs.texts(Kind::Error), QStringList{QStringLiteral("List index out of bounds (0)")});
    QCOMPARE(downAnswer(), QStringLiteral("A"));
    QVERIFY(answerColoursFollowDown());
    QVERIFY(child<QPlainTextEdit>(Form2, "Memo1")->toPlainText().isEmpty());

    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));
    // The hand-in fails with the same error: no message, no stored row, and the window stays open.
    QCOMPARE(dialogs.texts(Kind::Error), (QStringList{QStringLiteral("List index out of bounds (0)"),
                                                      QStringLiteral("List index out of bounds (0)")}));
    QCOMPARE(dialogs.texts(Kind::Message), QStringList());
    QCOMPARE(course.rows(QStringLiteral("select * from Тесты")), QStringList());
    QVERIFY(Form2->isVisible());
}

void RunnerTest::closingStoresNothingAndReopeningStartsAnew()
{
    // A hundred rows make it all but impossible for two draws of 30 to match. With the fixed seed,
    // the comparison below gives the same result every run.
    QStringList rights;
    for (int r = 0; r < 100; ++r)
        rights << QStringLiteral("'%1'").arg(r % 5 + 1);
    ScriptedDialogs dialogs;
    MorvikCourse course(questionsSql(rights));
    course.createForms();
    openRunner();

    QList<int> first;
    for (int i = 1; i <= 30; ++i) {
        first << drawnRow(i);
        // Every position answered E, which the close must throw away.
        click(answer("E"));
    }
    Form2->close();  // the close box
    QVERIFY(!Form2->isVisible());
    QCOMPARE(course.rows(QStringLiteral("select * from Тесты")), QStringList());

    openRunner();
    QCOMPARE(child<TPanel>(Form2, "Panel1")->findChildren<TsSpeedButton *>(Qt::FindDirectChildrenOnly).size(), 30);
    QCOMPARE(child<TPanel>(Form2, "Panel4")->findChildren<TsSpeedButton *>(Qt::FindDirectChildrenOnly).size(), 5);
    // After reopening, no answer is down until a question is clicked.
    QCOMPARE(downAnswer(), QString());
    QList<int> second;
    for (int i = 1; i <= 30; ++i) {
        second << drawnRow(i);
        // Each position is back at A, so the E answers from the closed attempt are gone.
        QCOMPARE(downAnswer(), QStringLiteral("A"));
    }
    // The second showing draws again and does not repeat the first draw.
    QVERIFY(first != second);
    QCOMPARE(dialogs.shown.size(), 0);

    // Showing the window while it is visible keeps the attempt.
    click(answer("B"));
    Form2->Show();
    click(question(30));
    // B survives the second `Show`, so the attempt was not rebuilt.
    QCOMPARE(downAnswer(), QStringLiteral("B"));
}

void RunnerTest::showingReloadsTheQuestions()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(questionsSql({"'1'"}));
    course.createForms();
    openRunner();
    Form2->close();

    // The editor changes the table between two showings: the next draw holds the change.
    course.exec(QStringLiteral("UPDATE БДТест SET Вопрос='Новый вопрос', ОтветПр='2';"));
    openRunner();
    click(question(17));
    QCOMPARE(child<QPlainTextEdit>(Form2, "Memo1")->toPlainText().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Новый вопрос"));
    click(answer("B"));
    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));
    // Position 17 answered B is right. The other 29 positions stay at A, which is now wrong, so
    // the count is 1.
    QCOMPARE(dialogs.texts(Kind::Message), QStringList{QStringLiteral("Вы верно ответили на 1 вопросов")});
}

void RunnerTest::handInStoresTheLoginAsText_data()
{
    QTest::addColumn<QString>("login");
    // Logins with an apostrophe, SQL-like text and Cyrillic letters must all be stored exactly as
    // typed.
    QTest::newRow("privileged") << "Vardo";
    QTest::newRow("apostrophe") << "o'brien";
    QTest::newRow("sql text") << "x'); delete from Тесты; --";
    QTest::newRow("cyrillic") << "Петров";
}

void RunnerTest::handInStoresTheLoginAsText()
{
    QFETCH(QString, login);
    ScriptedDialogs dialogs;
    // The existing row 'other', 3 checks that the hand-in adds a row, leaving the others in place.
    MorvikCourse course(questionsSql({"'1'"}) + QStringLiteral("INSERT INTO Тесты VALUES('other', 3);"));
    course.createForms();
    openRunner(login);
    QCOMPARE(child<QLabel>(Form2, "Label1")->text(), login);

    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
    // One question row with right answer A and no clicks gives 30.
    QCOMPARE(course.rows(QStringLiteral("select * from Тесты")),
             (QStringList{QStringLiteral("other|3"), login + QStringLiteral("|30")}));
}

void RunnerTest::reloadErrorStopsTheSetUp()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(questionsSql({"'1'"}));
    course.createForms();
    openRunner(QStringLiteral("ivanov"));
    Form2->close();

    // Dropping the question table makes the next showing's reload fail.
    course.exec(QStringLiteral("DROP TABLE БДТест;"));
    openRunner(QStringLiteral("petrova"));

    const QStringList errors = dialogs.texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("БДТест")), qPrintable(errors.first()));
    // The set-up ended at the reload: the login shown is still the previous one.
    QCOMPARE(child<QLabel>(Form2, "Label1")->text(), QStringLiteral("ivanov"));
    QCOMPARE(child<TPanel>(Form2, "Panel1")->findChildren<TsSpeedButton *>(Qt::FindDirectChildrenOnly).size(), 30);
    // No hand-in happened, so the results table stays empty.
    QCOMPARE(course.rows(QStringLiteral("select * from Тесты")), QStringList());
}

void RunnerTest::insertErrorKeepsTheAttempt()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(questionsSql({"'1'"}));
    course.createForms();
    openRunner();
    click(question(1));
    // Position 1 answered B, which is wrong. The other 29 positions stay at A, which is right, so
    // the count is 29.
    click(answer("B"));

    // Renaming the results table makes the insert fail after the message has been shown.
    course.exec(QStringLiteral("ALTER TABLE Тесты RENAME TO Старые;"));
    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));
    QCOMPARE(dialogs.texts(Kind::Message), QStringList{QStringLiteral("Вы верно ответили на 29 вопросов")});
    const QStringList errors = dialogs.texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("Тесты")), qPrintable(errors.first()));
    QVERIFY(Form2->isVisible());
    // Nothing reached the renamed table, and the window stays open for another hand-in.
    QCOMPARE(course.rows(QStringLiteral("select * from Старые")), QStringList());

    // Once the table is back the same attempt is handed in: count, message and insert again.
    course.exec(QStringLiteral("ALTER TABLE Старые RENAME TO Тесты;"));
    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));
    QCOMPARE(dialogs.texts(Kind::Message), (QStringList{QStringLiteral("Вы верно ответили на 29 вопросов"),
                                                        QStringLiteral("Вы верно ответили на 29 вопросов")}));
    // The second hand-in shows the message again and stores the row, with no new error, so the
    // error count stays at 1.
    QCOMPARE(dialogs.texts(Kind::Error).size(), 1);
    QCOMPARE(course.rows(QStringLiteral("select * from Тесты")), QStringList{QStringLiteral("ivanov|29")});
    QVERIFY(!Form2->isVisible());
}

void RunnerTest::eachQuestionKeepsItsOwnRow_data()
{
    QTest::addColumn<QString>("table");     // how the question table is made; empty: as the schema does
    QTest::addColumn<QString>("sql");       // run after the twelve rows are stored
    QTest::addColumn<QString>("onlyRows");  // the rows left, when the draw must reach each of them

    // An empty string keeps the question table as the schema makes it.
    const QString rowId;
    const QString keyQuestion = QStringLiteral(
        "(Вопрос TEXT PRIMARY KEY, Ответ1 TEXT, Ответ2 TEXT, Ответ3 TEXT, Ответ4 TEXT, Ответ5 TEXT, ОтветПр TEXT) "
        "WITHOUT ROWID");
    // The table is ordered by right answer, descending, then by question without case. So its
    // natural order is not the insert order.
    const QString keyTwoDescending = QStringLiteral(
        "(Вопрос TEXT, Ответ1 TEXT, Ответ2 TEXT, Ответ3 TEXT, Ответ4 TEXT, Ответ5 TEXT, ОтветПр TEXT, "
        "PRIMARY KEY (ОтветПр DESC, Вопрос COLLATE NOCASE)) WITHOUT ROWID");
    // Keeps rows 2, 5, 8 and 11 in tables that have no row id to filter on.
    const QString keepFour =
        QStringLiteral("DELETE FROM БДТест WHERE Вопрос NOT IN ('Вопрос 2', 'Вопрос 5', 'Вопрос 8', 'Вопрос 11');");
    QTest::newRow("stored order") << rowId << QString() << QString();
    QTest::newRow("index on the question") << rowId << "CREATE INDEX q ON БДТест(Вопрос);" << QString();
    QTest::newRow("index on the right answer") << rowId << "CREATE INDEX r ON БДТест(ОтветПр);" << QString();
    QTest::newRow("index on question and answer A")
        << rowId << "CREATE INDEX qa ON БДТест(Вопрос, Ответ1);" << QString();
    // The fresh table numbers rows 0..11 with row ids 1..12. Keeping only multiples of 3 (3, 6, 9,
    // 12) leaves rows 2, 5, 8 and 11.
    QTest::newRow("rows deleted between others") << rowId << "DELETE FROM БДТест WHERE rowid % 3 <> 0;"
                                                 << "2,5,8,11";
    // Row ids above 1 are multiplied by 10^11, so row 11 gets 1.2·10^12. Only rows 0, 5 and 11 are
    // kept, with row ids 1, 5·10^11 and 1.1·10^12.
    QTest::newRow("row ids far apart")
        << rowId
        << "UPDATE БДТест SET rowid = rowid * 100000000000 WHERE rowid > 1;"
           "DELETE FROM БДТест WHERE Вопрос NOT IN ('Вопрос 0', 'Вопрос 5', 'Вопрос 11');"
        << "0,5,11";
    QTest::newRow("without row id, key on the question") << keyQuestion << QString() << QString();
    QTest::newRow("without row id, index on the right answer")
        << keyQuestion << "CREATE INDEX r ON БДТест(ОтветПр);" << QString();
    QTest::newRow("without row id, rows deleted between others") << keyQuestion << keepFour << "2,5,8,11";
    QTest::newRow("without row id, key of two columns, descending")
        << keyTwoDescending << "CREATE INDEX q ON БДТест(Вопрос);" << QString();
    QTest::newRow("without row id, key of two columns, rows deleted") << keyTwoDescending << keepFour << "2,5,8,11";
}

// Every question shows with its own row's answers and is scored by its own row's right
// answer, whatever order an index gives the columns, however the row ids lie, and in a table
// without row id.
void RunnerTest::eachQuestionKeepsItsOwnRow()
{
    QFETCH(QString, table);
    QFETCH(QString, sql);
    QFETCH(QString, onlyRows);
    QStringList rights;
    // Row `r` has right answer `r % 5 + 1`: row 7 gets '3', which is C.
    for (int r = 0; r < 12; ++r)
        rights << QStringLiteral("'%1'").arg(r % 5 + 1);
    ScriptedDialogs dialogs;
    const QString remake =
        table.isEmpty() ? QString() : QStringLiteral("DROP TABLE БДТест; CREATE TABLE БДТест %1;").arg(table);
    MorvikCourse course(remake + questionsSql(rights) + sql);
    course.createForms();
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
    openRunner();

    const char *const letters[] = {"", "A", "B", "C", "D", "E"};
    QSet<int> seen;
    for (int i = 1; i <= 30; ++i) {
        const int r = drawnRow(i);
        // The memo must pair each question with its own row's five answers.
        QCOMPARE(child<QPlainTextEdit>(Form2, "Memo1")->toPlainText(),
                 QStringLiteral("Вопрос %1\n%1-A\n%1-B\n%1-C\n%1-D\n%1-E").arg(r));
        // Clicks the right letter of the row shown, so every position must count, and the result
        // must be 30.
        click(answer(letters[r % 5 + 1]));
        seen.insert(r);
    }
    if (!onlyRows.isEmpty()) {
        QSet<int> left;
        for (const QString &r : onlyRows.split(QLatin1Char(',')))
            left.insert(r.toInt());
        // When rows were deleted, every remaining row has to come up somewhere in the 30
        // positions, and no deleted row may appear.
        QCOMPARE(seen, left);
    }
    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
    QCOMPARE(dialogs.texts(Kind::Message), QStringList{QStringLiteral("Вы верно ответили на 30 вопросов")});
}

void RunnerTest::everyRowIsEquallyLikely_data()
{
    QTest::addColumn<QString>("table");  // how the question table is made; empty: as the schema does
    QTest::addColumn<QString>("id");     // the column given the numbers below, if any

    const QString keyQuestion = QStringLiteral(
        "(Вопрос TEXT PRIMARY KEY, Ответ1 TEXT, Ответ2 TEXT, Ответ3 TEXT, Ответ4 TEXT, Ответ5 TEXT, ОтветПр TEXT) "
        "WITHOUT ROWID");
    const QString keyNumber = QStringLiteral(
        "(Номер INTEGER PRIMARY KEY, Вопрос TEXT, Ответ1 TEXT, Ответ2 TEXT, Ответ3 TEXT, Ответ4 TEXT, Ответ5 TEXT, "
        "ОтветПр TEXT) WITHOUT ROWID");
    QTest::newRow("row ids far apart") << QString() << "rowid";
    QTest::newRow("without row id, text keys") << keyQuestion << QString();
    QTest::newRow("without row id, numbers far apart") << keyNumber << "Номер";
}

// Four rows, 200 set-ups of 30 positions each: every row is drawn about as often as the
// others, however far apart its row id or key lies from the others'.
void RunnerTest::everyRowIsEquallyLikely()
{
    QFETCH(QString, table);
    QFETCH(QString, id);
    ScriptedDialogs dialogs;
    // Widely spread numbers, both negative and huge, test that the draw does not lean on gaps
    // between row ids or keys.
    const qint64 numbers[] = {-5, 1, 2, 9000000000000};
    QString rows;
    for (int r = 0; r < 4; ++r) {
        // Without an id column, the rows take the table's own numbering.
        rows += id.isEmpty()
                    ? QStringLiteral("INSERT INTO БДТест (Вопрос, ОтветПр) VALUES('Вопрос %1', '1');\n").arg(r)
                    : QStringLiteral("INSERT INTO БДТест (%1, Вопрос, ОтветПр) VALUES(%2, 'Вопрос %3', '1');\n")
                          .arg(id)
                          .arg(numbers[r])
                          .arg(r);
    }
    const QString remake =
        table.isEmpty() ? QString() : QStringLiteral("DROP TABLE БДТест; CREATE TABLE БДТест %1;").arg(table);
    MorvikCourse course(remake + rows);
    course.createForms();
    openRunner();

    // 200 set-ups × 30 positions gives 6000 draws, or 1500 per row. The binomial spread is
    // √(6000·¼·¾) ≈ 33.5, and the limit of 200 is about six times that.
    constexpr int kSetUps = 200;
    QHash<QString, int> drawn;
    for (int s = 0; s < kSetUps; ++s) {
        // Each showing of the runner draws anew.
        Form2->Close();
        Form2->Show();
        for (int i = 1; i <= 30; ++i)
            ++drawn[child<TDBListBox>(Form2, "DBListBox1")->Items.Strings(TForm2::QuestionRow(i))];
    }
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
    // All four rows must have been drawn.
    QCOMPARE(drawn.size(), 4);
    // 1500 expected for each; the spread of a fair draw is about 34.
    for (auto it = drawn.cbegin(); it != drawn.cend(); ++it)
        QVERIFY2(qAbs(it.value() - kSetUps * 30 / 4) < 200,
                 qPrintable(QStringLiteral("%1: %2").arg(it.key()).arg(it.value())));
}

// The drawn rows are read at the set-up: a change of the table during the attempt changes
// neither what it shows nor how it is scored.
void RunnerTest::attemptKeepsTheRowsOfItsSetUp()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(questionsSql({"'1'", "'1'", "'1'"}));
    course.createForms();
    openRunner();

    // Every row changes its text and right answer to 2, and the first row is deleted, all after
    // the set-up.
    course.exec(
        QStringLiteral("UPDATE БДТест SET Вопрос = 'Изменён', Ответ1 = 'x', ОтветПр = '2';"
                       "DELETE FROM БДТест WHERE rowid = 1;"));
    const int r = drawnRow(7);
    // Position 7 still shows its original row, even if that row was the one deleted.
    QCOMPARE(child<QPlainTextEdit>(Form2, "Memo1")->toPlainText(),
             QStringLiteral("Вопрос %1\n%1-A\n%1-B\n%1-C\n%1-D\n%1-E").arg(r));
    click(child<TsSpeedButton>(Form2, "sSpeedButton3"));
    // Scoring still uses the original right answer of 1, so the default A counts at all 30
    // positions.
    QCOMPARE(dialogs.texts(Kind::Message), QStringList{QStringLiteral("Вы верно ответили на 30 вопросов")});
}

DORVAL_TEST_MAIN(RunnerTest)
#include "tst_runner.moc"
