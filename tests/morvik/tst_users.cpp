// User management, driven through the real window on a temporary course folder: the modes,
// the search, adding and deleting accounts, the privileged password change, the rights of the
// privileged account, the keys, and sign-in with the changed accounts at the next start.

#include "tests/common/FormChild.h"
#include "tests/common/MorvikFixture.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/TestMain.h"
#include "tests/common/WidgetText.h"

#include "platform/core/Password.h"
#include "platform/widgets/Skin.h"
#include "morvik/Unit1.h"
#include "morvik/Unit3.h"
#include "morvik/Unit5.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QLineEdit>

namespace {

using Kind = Dialogs::Kind;

const QString kAdmin = QStringLiteral("Vardo");
const QString kRefusal = QStringLiteral("Нельзя удалить Администратора");

// Quotes a value as an SQL string literal by doubling every single quote and wrapping the result
// in quotes, so a login with a quote becomes 'o''brien' and stays one literal inside the
// statements built by usersSql and storedRows.
QString sqlText(const QString &v)
{
    // The copy is needed because replace changes the string it is called on, and v is a const
    // reference.
    return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Hashing is slow on purpose: each clear password is hashed once per run.
QString hashOf(const QString &password)
{
    // Shared by every test of the run and keyed by the clear text, so two fixture rows with the
    // same password get the very same stored hash string, not two hashes with different salts.
    static QHash<QString, QString> cache;
    // A miss inserts the new hash and takes the iterator that insert returns, so the one
    // dereference below serves both the hit and the miss.
    auto it = cache.find(password);
    if (it == cache.end())
        it = cache.insert(password, HashPassword(password));
    return *it;
}

// Rows "login|password|group" of the user table, in this order. A password "plain:<text>" is
// stored in clear (a database prepared outside the program), any other as its hash; a group
// "NULL" is a missing value.
QString usersSql(const QStringList &users)
{
    // Statements are appended in the order of the list, so the rowid order that allRows, logins
    // and storedRows sort by is the order of the given rows.
    QString sql;
    for (const QString &u : users) {
        // Each row must have at least three fields, because f[1] and f[2] are read without a
        // check; extra '|' characters would shift nothing but be ignored past the third field.
        const QStringList f = u.split(QLatin1Char('|'));
        // mid(6) drops the six characters of "plain:", so "plain:clear1" stores clear1 as it is,
        // while any other text goes through hashOf.
        const QString password = f[1].startsWith(QLatin1String("plain:")) ? f[1].mid(6) : hashOf(f[1]);
        // The word NULL is written unquoted, so the column gets an SQL null; any other group, the
        // empty one included, is quoted by sqlText and stored as text.
        const QString group = f[2] == QLatin1String("NULL") ? QStringLiteral("NULL") : sqlText(f[2]);
        // Every statement ends in ";\n", so two results of usersSql can be joined with + and still
        // run as one script, as noWindowShowsAPassword and the tests with extra rows do.
        sql += QStringLiteral("insert into Пользователи (Логин, Пароль, Группа) values (%1, %2, %3);\n")
                   .arg(sqlText(f[0]), sqlText(password), group);
    }
    // An empty list gives an empty script, which leaves the user table empty.
    return sql;
}

// The four rows most tests start from: the privileged login first, two rows sharing the group
// ИС-21, and a login holding a quote. Tests compare the grid and the stored rows with these by
// position, so a change in order or count changes their expectations.
const QStringList kUsers = {QStringLiteral("Vardo|dorval|Преподаватели"), QStringLiteral("ivanov|ivanov1|ИС-21"),
                            QStringLiteral("petrova|p2|ИС-22"), QStringLiteral("o'brien|ob|ИС-21")};

// Opens the window as the main menu does, with `login` as the Current login.
void openAs(MorvikCourse &course, const QString &login)
{
    // The forms are created before the sign-in, and the window is shown only after it, so the
    // window is shown with `login` already signed in.
    course.createForms();
    signInAs(login);
    Form5->Show();
    // QVERIFY returns only from this helper on failure; the failure is recorded, but the calling
    // test goes on past openAs.
    QVERIFY(Form5->isVisible());
}

void click(QAbstractButton *b)
{
    // The visibility check stops a test from clicking a button the current mode hides, such as
    // sBitBtn2 in add mode, which a user could not reach.
    QVERIFY(b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks a command button that the window keeps disabled, enabled for this one click as if the
// window had failed to disable it: the command itself must refuse.
void clickDespiteDisabled(QAbstractButton *b)
{
    // A disabled button ignores mouse clicks, so the button is enabled only for the click;
    // disabling it again leaves the state the window set for the checks that follow.
    QVERIFY(!b->isEnabled());
    b->setEnabled(true);
    click(b);
    b->setEnabled(false);
}

void type(QLineEdit *e, const QString &text)
{
    // Clearing first makes the edit hold only the typed text, not text left by an earlier step of
    // the same test.
    e->clear();
    typeText(e, text);
}

QStringList gridTitles()
{
    // The qualified call reaches the one-argument helper from the common test code; unqualified,
    // lookup would stop at this zero-argument function.
    return ::gridTitles(child<TDBGrid>(Form5, "DBGrid1"));
}

QStringList gridRows()
{
    return ::gridRows(child<TDBGrid>(Form5, "DBGrid1"));
}

// The login of the grid's current row, checked against the data set's.
QString currentGridLogin()
{
    // The data set's current login and column 0 of the grid's current row are both read;
    // firstShowing checks that column 0 is titled Логин.
    const QString login = Form5->ADOTable1->FieldValues(QStringLiteral("Логин")).toString();
    const QModelIndex i = child<TDBGrid>(Form5, "DBGrid1")->currentIndex();
    if (!i.isValid())
        return QStringLiteral("<none>");
    const QString shown = child<TDBGrid>(Form5, "DBGrid1")->model()->index(i.row(), 0).data().toString();
    // A mismatch returns both values in one text, so a failing QCOMPARE prints what the grid
    // showed and what the data set held.
    return shown == login ? login : QStringLiteral("<grid %1, data set %2>").arg(shown, login);
}

// The stored rows "login|password|group" of a login, in table order.
QStringList storedRows(const MorvikCourse &course, const QString &login)
{
    // The login is quoted by sqlText, so logins with quotes select correctly; callers split the
    // returned rows on '|' to reach the password field.
    return course.rows(QStringLiteral("select Логин, Пароль, Группа from Пользователи where Логин = %1 order by rowid")
                           .arg(sqlText(login)));
}

QStringList allRows(const MorvikCourse &course)
{
    return course.rows(QStringLiteral("select Логин, Пароль, Группа from Пользователи order by rowid"));
}

QStringList logins(const MorvikCourse &course)
{
    return course.rows(QStringLiteral("select Логин from Пользователи order by rowid"));
}

// Whether the one stored row of the privileged account holds this password.
bool adminPasswordIs(const MorvikCourse &course, const QString &password)
{
    // The stored rows of kAdmin in table order; the password is the second '|' field.
    const QStringList rows = storedRows(course, kAdmin);
    // True only for exactly one row: two rows, or none after a delete, give false even if one of
    // them matches.
    return rows.size() == 1 && PasswordMatches(password, rows[0].section(QLatin1Char('|'), 1, 1));
}

}  // namespace

// Every test slot builds its own ScriptedDialogs and MorvikCourse, so no table state passes from
// one test to the next; each slot ending in _data supplies the rows of the slot with the same name
// without the suffix.
class UsersTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, so every window in the run is shown and measured with the
    // same skin.
    void initTestCase() { ApplySkin(*qApp); }

    void firstShowing();
    void noWindowShowsAPassword();
    void modesOnlyShowAndHide();
    void search_data();
    void search();
    void searchWithoutFilterAfterFilter_data();
    void searchWithoutFilterAfterFilter();
    void add_data();
    void add();
    void deleteAccount_data();
    void deleteAccount();
    void passwordChange_data();
    void passwordChange();
    void passwordChangeKeepsTheAccountWhenTheInsertFails();
    void passwordChangeHashesBeforeTakingTheDatabase_data();
    void passwordChangeHashesBeforeTakingTheDatabase();
    void filterStaysAfterCommands();
    void onlyThePrivilegedAccountChangesTheTable_data();
    void onlyThePrivilegedAccountChangesTheTable();
    void keys_data();
    void keys();
    void changesCountForSignInAtTheNextStart_data();
    void changesCountForSignInAtTheNextStart();
    void lookOfTheWindow();
    void programsHashAtInteractiveLimits();
};

// The state right after opening as kAdmin: add mode, the two speed buttons in group 1 so only one
// can be down, the add and delete buttons on the same spot, no filter, the grid in table order
// with its first row current, and all three command buttons enabled.
void UsersTest::firstShowing()
{
    // Collects every dialog the window shows; an empty shown list at the end means the window said
    // nothing.
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    openAs(course, kAdmin);

    QCOMPARE(Form5->windowTitle(), QStringLiteral("Регистрация пользователей"));
    QCOMPARE(Form5->size(), QSize(759, 408));
    QVERIFY(child<TsSpeedButton>(Form5, "sSpeedButton1")->Down());
    QVERIFY(!child<TsSpeedButton>(Form5, "sSpeedButton2")->Down());
    QCOMPARE(child<TsSpeedButton>(Form5, "sSpeedButton1")->GroupIndex(), 1);
    QCOMPARE(child<TsSpeedButton>(Form5, "sSpeedButton2")->GroupIndex(), 1);
    QVERIFY(child<TsBitBtn>(Form5, "sBitBtn1")->isVisible());
    QVERIFY(!child<TsBitBtn>(Form5, "sBitBtn2")->isVisible());
    QVERIFY(child<TsEdit>(Form5, "sEdit4")->isVisible());
    QVERIFY(child<TsLabel>(Form5, "sLabel4")->isVisible());
    // Equal geometry means that a change of mode shows the other command button in exactly the
    // same place.
    QCOMPARE(child<TsBitBtn>(Form5, "sBitBtn1")->geometry(), child<TsBitBtn>(Form5, "sBitBtn2")->geometry());
    QCOMPARE(child<TsBitBtn>(Form5, "sBitBtn1")->size(), QSize(145, 49));
    QCOMPARE(child<TsBitBtn>(Form5, "sBitBtn3")->text(), QStringLiteral("OK"));
    QVERIFY(!child<TsCheckBox>(Form5, "sCheckBox1")->isChecked());
    QVERIFY(!Form5->ADOTable1->Filtered());
    QCOMPARE(gridTitles(), (QStringList{QStringLiteral("Логин"), QStringLiteral("Группа")}));
    QCOMPARE(gridRows(), (QStringList{"Vardo|Преподаватели", "ivanov|ИС-21", "petrova|ИС-22", "o'brien|ИС-21"}));
    QCOMPARE(currentGridLogin(), kAdmin);
    for (QPushButton *b :
         {child<TsBitBtn>(Form5, "sBitBtn1"), child<TsBitBtn>(Form5, "sBitBtn2"), child<TsBitBtn>(Form5, "sBitBtn3")})
        QVERIFY(b->isEnabled());
    QVERIFY(dialogs.shown.isEmpty());
}

// The grid lists logins and groups only, and the three password edits mask what is typed.
void UsersTest::noWindowShowsAPassword()
{
    ScriptedDialogs dialogs;
    // A row whose password is kept in clear is added, so the cell check below covers stored clear
    // text as well as hashes.
    MorvikCourse course(usersSql(kUsers) + usersSql({QStringLiteral("legacy|plain:clear1|ИС-20")}));
    openAs(course, kAdmin);
    QAbstractItemModel *m = child<TDBGrid>(Form5, "DBGrid1")->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString cell = m->index(r, c).data().toString();
            // Every cell of every row and column is checked, so a password column added to the
            // grid would fail here; QVERIFY2 prints the offending cell.
            QVERIFY2(!IsPasswordHash(cell) && cell != QLatin1String("clear1"), qPrintable(cell));
        }
    }
    for (QLineEdit *e :
         {child<TsEdit>(Form5, "sEdit3"), child<TsEdit>(Form5, "sEdit5"), child<TsEdit>(Form5, "sEdit6")}) {
        QCOMPARE(e->echoMode(), QLineEdit::Password);
        type(e, QStringLiteral("secret"));
        // Expects '*' as the mask, one per typed character: "secret" has six characters, so six
        // asterisks.
        QCOMPARE(e->displayText(), QStringLiteral("******"));
    }
    // The search, login and group edits show what is typed.
    for (QLineEdit *e :
         {child<TsEdit>(Form5, "sEdit1"), child<TsEdit>(Form5, "sEdit2"), child<TsEdit>(Form5, "sEdit4")})
        QCOMPARE(e->echoMode(), QLineEdit::Normal);
}

// A change of mode swaps the group field and the command button and keeps every text; hiding
// and showing the window keeps the mode, the texts and the filter.
void UsersTest::modesOnlyShowAndHide()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    openAs(course, kAdmin);
    // The three texts are typed in add mode, before the switch, so the checks after switching back
    // show they outlived both mode changes and the close.
    type(child<TsEdit>(Form5, "sEdit2"), QStringLiteral("petrova"));
    type(child<TsEdit>(Form5, "sEdit3"), QStringLiteral("p2"));
    type(child<TsEdit>(Form5, "sEdit4"), QStringLiteral("ИС-99"));

    click(child<TsSpeedButton>(Form5, "sSpeedButton2"));
    QVERIFY(child<TsSpeedButton>(Form5, "sSpeedButton2")->Down());
    QVERIFY(!child<TsSpeedButton>(Form5, "sSpeedButton1")->Down());
    QVERIFY(!child<TsEdit>(Form5, "sEdit4")->isVisible());
    QVERIFY(!child<TsLabel>(Form5, "sLabel4")->isVisible());
    QVERIFY(!child<TsBitBtn>(Form5, "sBitBtn1")->isVisible());
    QVERIFY(child<TsBitBtn>(Form5, "sBitBtn2")->isVisible());
    QVERIFY(child<TsEdit>(Form5, "sEdit2")->isVisible());
    QVERIFY(child<TsEdit>(Form5, "sEdit3")->isVisible());

    // The filter is turned on and run in delete mode, so the filtered grid after Close and Show
    // shows the filter outlives hiding the window.
    child<TsCheckBox>(Form5, "sCheckBox1")->setChecked(true);
    type(child<TsEdit>(Form5, "sEdit1"), QStringLiteral("ivanov"));
    click(child<TsButton>(Form5, "sButton1"));
    // Close hides the same window, and Show shows it again without creating it anew.
    Form5->Close();
    QVERIFY(!Form5->isVisible());
    Form5->Show();
    QVERIFY(child<TsBitBtn>(Form5, "sBitBtn2")->isVisible());
    QVERIFY(!child<TsBitBtn>(Form5, "sBitBtn1")->isVisible());
    // Only the filtered row, so the search run before Close is still in force.
    QCOMPARE(gridRows(), QStringList{"ivanov|ИС-21"});
    QVERIFY(child<TsCheckBox>(Form5, "sCheckBox1")->isChecked());

    click(child<TsSpeedButton>(Form5, "sSpeedButton1"));
    QVERIFY(child<TsEdit>(Form5, "sEdit4")->isVisible());
    QVERIFY(child<TsBitBtn>(Form5, "sBitBtn1")->isVisible());
    QVERIFY(!child<TsBitBtn>(Form5, "sBitBtn2")->isVisible());
    QCOMPARE(child<TsEdit>(Form5, "sEdit2")->text(), QStringLiteral("petrova"));
    QCOMPARE(child<TsEdit>(Form5, "sEdit3")->text(), QStringLiteral("p2"));
    QCOMPARE(child<TsEdit>(Form5, "sEdit4")->text(), QStringLiteral("ИС-99"));
    QCOMPARE(child<TsEdit>(Form5, "sEdit1")->text(), QStringLiteral("ivanov"));
    QCOMPARE(allRows(course).size(), kUsers.size());  // modes change nothing in the table
    QVERIFY(dialogs.shown.isEmpty());
}

void UsersTest::search_data()
{
    // filter picks filtering or locating; expression is checked only when filter is true, and
    // current is the login of the row the grid shows as current afterwards.
    QTest::addColumn<bool>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("expression");

    const QStringList all = {"Vardo|Преподаватели", "ivanov|ИС-21", "petrova|ИС-22", "o'brien|ИС-21"};
    // Filtering builds Логин = '<text>' with each quote doubled, so a text that reads as an
    // expression stays one literal and matches no row; the match is exact and case-sensitive, and
    // an empty text filters on the empty login.
    QTest::newRow("filter on a login") << true << "ivanov" << QStringList{"ivanov|ИС-21"} << "ivanov"
                                       << "Логин = 'ivanov'";
    QTest::newRow("filter with a quote") << true << "o'brien" << QStringList{"o'brien|ИС-21"} << "o'brien"
                                         << "Логин = 'o''brien'";
    QTest::newRow("filter that reads as an expression") << true << "x' or Логин = 'ivanov" << QStringList() << "<none>"
                                                        << "Логин = 'x'' or Логин = ''ivanov'";
    QTest::newRow("filter without a match") << true << "nobody" << QStringList() << "<none>"
                                            << "Логин = 'nobody'";
    QTest::newRow("filter keeps letter case") << true << "IVANOV" << QStringList() << "<none>"
                                              << "Логин = 'IVANOV'";
    QTest::newRow("filter on the empty login") << true << "" << QStringList() << "<none>"
                                               << "Логин = ''";
    // Locating moves to the row whose whole login equals the text, keeping every row shown; no
    // match, a part of a login or another letter case leaves the current row on the second row,
    // where the test puts it.
    QTest::newRow("locate a login") << false << "petrova" << all << "petrova"
                                    << "";
    QTest::newRow("locate with a quote") << false << "o'brien" << all << "o'brien"
                                         << "";
    QTest::newRow("locate without a match keeps the row") << false << "nobody" << all << "ivanov"
                                                          << "";
    QTest::newRow("locate takes no part of a login") << false << "petr" << all << "ivanov"
                                                     << "";
    QTest::newRow("locate keeps letter case") << false << "PETROVA" << all << "ivanov"
                                              << "";
}

// Searching starts from the second row, so that a locate that finds nothing shows it stays.
void UsersTest::search()
{
    QFETCH(bool, filter);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QFETCH(QString, current);
    QFETCH(QString, expression);
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    openAs(course, kAdmin);
    // Index 1 is the second row, the one holding ivanov in kUsers; the rows whose locate finds
    // nothing expect ivanov as the current row for this reason.
    Form5->ADOTable1->MoveTo(1);

    // The check box is set directly rather than clicked; its state is read when the search button
    // runs.
    child<TsCheckBox>(Form5, "sCheckBox1")->setChecked(filter);
    type(child<TsEdit>(Form5, "sEdit1"), text);
    click(child<TsButton>(Form5, "sButton1"));

    QCOMPARE(gridRows(), rows);
    QCOMPARE(currentGridLogin(), current);
    // A locate must leave the table unfiltered, and a filter must leave it filtered.
    QCOMPARE(Form5->ADOTable1->Filtered(), filter);
    if (filter)
        QCOMPARE(Form5->ADOTable1->Filter(), expression);
    // The search text stays in its edit after the search.
    QCOMPARE(child<TsEdit>(Form5, "sEdit1")->text(), text);
    QVERIFY(dialogs.shown.isEmpty());
}

void UsersTest::searchWithoutFilterAfterFilter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("current");
    // After a filter, a locate that finds nothing leaves the first row current, not the row that
    // was current under the filter.
    QTest::newRow("no match: the first row") << "nobody"
                                             << "Vardo";
    QTest::newRow("match") << "petrova"
                           << "petrova";
}

void UsersTest::searchWithoutFilterAfterFilter()
{
    QFETCH(QString, text);
    QFETCH(QString, current);
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    openAs(course, kAdmin);
    // A filter to the quoted login first narrows the grid to one row, so the search without filter
    // that follows must drop that filter and show every row again.
    child<TsCheckBox>(Form5, "sCheckBox1")->setChecked(true);
    type(child<TsEdit>(Form5, "sEdit1"), QStringLiteral("o'brien"));
    click(child<TsButton>(Form5, "sButton1"));
    QCOMPARE(gridRows().size(), 1);

    child<TsCheckBox>(Form5, "sCheckBox1")->setChecked(false);
    type(child<TsEdit>(Form5, "sEdit1"), text);
    click(child<TsButton>(Form5, "sButton1"));
    QCOMPARE(gridRows().size(), kUsers.size());
    QCOMPARE(currentGridLogin(), current);
    QVERIFY(!Form5->ADOTable1->Filtered());
}

void UsersTest::add_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("stored");

    // Stored rows may repeat an existing login, keep blanks and quotes as typed, and store an
    // empty group as an empty text; an empty login or empty password stores nothing and shows no
    // dialog.
    QTest::newRow("account") << "sidorov"
                             << "s1"
                             << "ИС-23" << true;
    QTest::newRow("empty group is an empty text") << "sidorov"
                                                  << "s1"
                                                  << "" << true;
    QTest::newRow("texts as typed") << " O'Neil "
                                    << "pa'ss word"
                                    << "ИС '24" << true;
    QTest::newRow("login that exists already") << "ivanov"
                                               << "other"
                                               << "ИС-25" << true;
    QTest::newRow("empty login") << ""
                                 << "s1"
                                 << "ИС-23" << false;
    QTest::newRow("empty password") << "sidorov"
                                    << ""
                                    << "ИС-23" << false;
}

void UsersTest::add()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, group);
    QFETCH(bool, stored);
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    openAs(course, kAdmin);
    // Rows before the add, to check below that earlier rows are untouched and only one row is
    // appended.
    const QStringList before = allRows(course);

    type(child<TsEdit>(Form5, "sEdit2"), login);
    type(child<TsEdit>(Form5, "sEdit3"), password);
    type(child<TsEdit>(Form5, "sEdit4"), group);
    click(child<TsBitBtn>(Form5, "sBitBtn1"));

    QVERIFY(dialogs.shown.isEmpty());
    const QStringList after = allRows(course);
    if (!stored) {
        // A refused add changes nothing in the table and leaves the three edits as typed, so the
        // user can correct them.
        QCOMPARE(after, before);
        QCOMPARE(child<TsEdit>(Form5, "sEdit2")->text(), login);
        QCOMPARE(child<TsEdit>(Form5, "sEdit3")->text(), password);
        QCOMPARE(child<TsEdit>(Form5, "sEdit4")->text(), group);
        return;
    }
    // The earlier rows keep their values and order, and the new row is the only one added, at the
    // end.
    QCOMPARE(after.mid(0, before.size()), before);
    QCOMPARE(after.size(), before.size() + 1);
    // rowid desc limit 1 reads the newest row; typeof shows the group is text even when empty, not
    // a null, so an empty group reads as "login||text".
    const QStringList added = course.rows(
        QStringLiteral("select Логин, Группа, typeof(Группа) from Пользователи order by rowid desc limit 1"));
    QCOMPARE(added, QStringList{login + QLatin1Char('|') + group + QStringLiteral("|text")});
    const QString hash = course.rows(QStringLiteral("select Пароль from Пользователи order by rowid desc limit 1"))[0];
    // The stored password is a hash that matches the typed password and fails for the same text
    // with one character appended.
    QVERIFY(IsPasswordHash(hash));
    QVERIFY(PasswordMatches(password, hash));
    QVERIFY(!PasswordMatches(password + QLatin1Char('x'), hash));
    // After a stored add the three edits are empty, unlike after a refused add.
    QVERIFY(child<TsEdit>(Form5, "sEdit2")->text().isEmpty());
    QVERIFY(child<TsEdit>(Form5, "sEdit3")->text().isEmpty());
    QVERIFY(child<TsEdit>(Form5, "sEdit4")->text().isEmpty());
    QCOMPARE(gridRows().size(), before.size() + 1);
    // The grid shows the new row at its end, with login and group only.
    QCOMPARE(gridRows().last(), login + QLatin1Char('|') + group);
}

void UsersTest::deleteAccount_data()
{
    // Rows appended after kUsers; the deleted rows are looked up among all of them.
    QTest::addColumn<QStringList>("extra");  // rows added to the demo users
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    // refused means one refusal message with the program's title; cleared means the login and
    // password edits are emptied after the command.
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QStringList>("left");  // the logins left, in table order

    const QStringList demo = {"Vardo", "ivanov", "petrova", "o'brien"};
    // A delete removes every row whose login equals the text and whose stored password matches,
    // exactly and case-sensitively; a wrong password or unknown login deletes nothing but still
    // clears the edits, while an empty login or password does nothing and keeps them.
    QTest::newRow("right password") << QStringList() << "ivanov"
                                    << "ivanov1" << false << true << QStringList{"Vardo", "petrova", "o'brien"};
    QTest::newRow("login with a quote") << QStringList() << "o'brien"
                                        << "ob" << false << true << QStringList{"Vardo", "ivanov", "petrova"};
    QTest::newRow("wrong password deletes nothing") << QStringList() << "ivanov"
                                                    << "p2" << false << true << demo;
    QTest::newRow("password of another case") << QStringList() << "ivanov"
                                              << "IVANOV1" << false << true << demo;
    QTest::newRow("unknown login") << QStringList() << "nobody"
                                   << "x" << false << true << demo;
    QTest::newRow("empty login") << QStringList() << ""
                                 << "ivanov1" << false << false << demo;
    QTest::newRow("empty password") << QStringList() << "ivanov"
                                    << "" << false << false << demo;
    // The privileged login is refused whatever the password, with the edits kept; the refusal
    // compares the exact text, so "vardo" and " Vardo" pass it and then match only rows with that
    // exact login.
    QTest::newRow("administrator with empty password") << QStringList() << "Vardo"
                                                       << "" << true << false << demo;
    QTest::newRow("administrator with its password") << QStringList() << "Vardo"
                                                     << "dorval" << true << false << demo;
    // The extra lower-case row with password low is deleted, leaving the demo logins, while the
    // privileged row keeps its value.
    QTest::newRow("lower case passes the refusal") << QStringList{"vardo|low|ИС-21"} << "vardo"
                                                   << "low" << false << true << demo;
    QTest::newRow("lower case does not reach the administrator") << QStringList() << "vardo"
                                                                 << "dorval" << false << true << demo;
    QTest::newRow("leading blank passes the refusal") << QStringList() << " Vardo"
                                                      << "dorval" << false << true << demo;
    // Of the three ivanov rows, the two holding ivanov1 go and the one holding other stays, now
    // last in table order.
    QTest::newRow("every row of the login and password")
        << QStringList{"ivanov|ivanov1|ИС-29", "ivanov|other|ИС-29"} << "ivanov"
        << "ivanov1" << false << true << QStringList{"Vardo", "petrova", "o'brien", "ivanov"};
    // A stored clear password still matches for a delete, so the legacy row goes.
    QTest::newRow("password kept in clear") << QStringList{"legacy|plain:clear1|ИС-20"} << "legacy"
                                            << "clear1" << false << true << demo;
}

void UsersTest::deleteAccount()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(bool, refused);
    QFETCH(bool, cleared);
    QFETCH(QStringList, left);
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers + extra));
    openAs(course, kAdmin);
    // The privileged row must keep its stored value in every case, the refused ones included.
    const QStringList adminBefore = storedRows(course, kAdmin);

    // The group is typed before the switch to delete mode, which hides its edit; the check below
    // shows a delete leaves it as it was.
    type(child<TsEdit>(Form5, "sEdit4"), QStringLiteral("ИС-99"));
    click(child<TsSpeedButton>(Form5, "sSpeedButton2"));
    type(child<TsEdit>(Form5, "sEdit2"), login);
    type(child<TsEdit>(Form5, "sEdit3"), password);
    click(child<TsBitBtn>(Form5, "sBitBtn2"));

    if (refused) {
        QCOMPARE(dialogs.texts(Kind::Message), QStringList{kRefusal});
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.shown[0].caption, MorvikTitle());
    } else {
        QVERIFY(dialogs.shown.isEmpty());
    }
    QCOMPARE(logins(course), left);
    QCOMPARE(storedRows(course, kAdmin), adminBefore);
    QCOMPARE(gridRows().size(), left.size());
    // Cleared rows empty both edits; the others keep exactly what was typed.
    QCOMPARE(child<TsEdit>(Form5, "sEdit2")->text(), cleared ? QString() : login);
    QCOMPARE(child<TsEdit>(Form5, "sEdit3")->text(), cleared ? QString() : password);
    QCOMPARE(child<TsEdit>(Form5, "sEdit4")->text(), QStringLiteral("ИС-99"));
    // The window stays in delete mode after the command.
    QVERIFY(child<TsBitBtn>(Form5, "sBitBtn2")->isVisible());
}

void UsersTest::passwordChange_data()
{
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    // adminRows counts the privileged rows after a change; 0 stands for a refused change, checked
    // as an unchanged table and kept edits.
    QTest::addColumn<int>("adminRows");  // rows of the privileged login afterwards; 0: unchanged

    // Every privileged row whose stored password matches the old one is replaced by one new row,
    // so two matching rows become one; a privileged row holding another password stays, giving 2.
    QTest::newRow("right old password") << QStringList() << "dorval"
                                        << "new'one" << 1;
    QTest::newRow("two rows with the old password") << QStringList{"Vardo|dorval|Второй"} << "dorval"
                                                    << "n2" << 1;
    QTest::newRow("a row with another password stays") << QStringList{"Vardo|other|Второй"} << "dorval"
                                                       << "n2" << 2;
    // The stored clear password matches "clear", so that row is replaced while the hashed dorval
    // row stays: 2 rows.
    QTest::newRow("old password kept in clear") << QStringList{"Vardo|plain:clear|Второй"} << "clear"
                                                << "n3" << 2;
    // A wrong old password, another letter case, another account's password, an empty old password
    // or an empty new password changes nothing and shows no dialog.
    QTest::newRow("wrong old password") << QStringList() << "wrong"
                                        << "n4" << 0;
    QTest::newRow("old password of another case") << QStringList() << "Dorval"
                                                  << "n4" << 0;
    QTest::newRow("password of another account") << QStringList() << "ivanov1"
                                                 << "n4" << 0;
    QTest::newRow("empty old password") << QStringList() << ""
                                        << "n4" << 0;
    QTest::newRow("empty new password") << QStringList() << "dorval"
                                        << "" << 0;
}

void UsersTest::passwordChange()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(int, adminRows);
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers + extra));
    openAs(course, kAdmin);
    const QStringList before = allRows(course);
    // All rows of other logins, compared in full afterwards, so a change that touches anything but
    // the privileged login fails.
    const QStringList othersBefore =
        course.rows(QStringLiteral("select * from Пользователи where Логин <> 'Vardo' order by rowid"));

    type(child<TsEdit>(Form5, "sEdit5"), oldPassword);
    type(child<TsEdit>(Form5, "sEdit6"), newPassword);
    click(child<TsBitBtn>(Form5, "sBitBtn3"));

    QVERIFY(dialogs.shown.isEmpty());
    if (adminRows == 0) {
        QCOMPARE(allRows(course), before);
        QCOMPARE(child<TsEdit>(Form5, "sEdit5")->text(), oldPassword);
        QCOMPARE(child<TsEdit>(Form5, "sEdit6")->text(), newPassword);
        return;
    }
    // The literal 'Vardo' has to equal kAdmin for these other-row checks to mean anything.
    QCOMPARE(course.rows(QStringLiteral("select * from Пользователи where Логин <> 'Vardo' order by rowid")),
             othersBefore);
    const QStringList admin = storedRows(course, kAdmin);
    QCOMPARE(admin.size(), adminRows);
    // The new row comes last: the new password's hash and an empty text for the group.
    const QStringList last = admin.last().split(QLatin1Char('|'));
    QVERIFY(IsPasswordHash(last[1]));
    QVERIFY(PasswordMatches(newPassword, last[1]));
    // The new hash does not match the old password, so a change that kept the old value fails
    // here.
    QVERIFY(!PasswordMatches(oldPassword, last[1]));
    // The new row, the one with the highest rowid, has an empty text as its group, not a null and
    // not the old group.
    QCOMPARE(course.rows(QStringLiteral("select typeof(Группа), Группа from Пользователи where rowid = "
                                        "(select max(rowid) from Пользователи)")),
             QStringList{"text|"});
    // Any privileged row kept before the new one never matched the old password.
    for (const QString &row : admin.mid(0, admin.size() - 1))
        QVERIFY(!PasswordMatches(oldPassword, row.section(QLatin1Char('|'), 1, 1)));
    QVERIFY(child<TsEdit>(Form5, "sEdit5")->text().isEmpty());
    QVERIFY(child<TsEdit>(Form5, "sEdit6")->text().isEmpty());
    // One privileged row from kUsers plus each extra row, all of them privileged; with two
    // matching rows the grid goes from 5 rows to 5 - 2 + 1 = 4.
    const int adminBefore = 1 + int(extra.size());
    QCOMPARE(gridRows().size(), before.size() - adminBefore + adminRows);
    // The new privileged row shows with an empty group.
    QVERIFY(gridRows().contains(QStringLiteral("Vardo|")));
}

// When the new row cannot be stored, the old privileged row stays: the delete and the insert
// are one change. The error reaches the error box and the edits keep their texts.
void UsersTest::passwordChangeKeepsTheAccountWhenTheInsertFails()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    // The trigger aborts any insert whose group is an empty text, which the password change's new
    // row always has, so the insert fails after the old row has been deleted.
    course.exec(
        QStringLiteral("CREATE TRIGGER refuse_empty_group BEFORE INSERT ON Пользователи "
                       "WHEN NEW.Группа = '' BEGIN SELECT RAISE(ABORT, 'empty group refused'); END;"));
    openAs(course, kAdmin);
    const QStringList before = allRows(course);

    type(child<TsEdit>(Form5, "sEdit5"), QStringLiteral("dorval"));
    type(child<TsEdit>(Form5, "sEdit6"), QStringLiteral("new"));
    click(child<TsBitBtn>(Form5, "sBitBtn3"));

    // Exactly one error box, whose text carries the message raised by the trigger.
    QCOMPARE(dialogs.texts(Kind::Error).size(), 1);
    QVERIFY(dialogs.texts(Kind::Error)[0].contains(QLatin1String("empty group refused")));
    // The table equals the state before, so the delete of the old row was rolled back with the
    // failed insert.
    QCOMPARE(allRows(course), before);
    QCOMPARE(child<TsEdit>(Form5, "sEdit5")->text(), QStringLiteral("dorval"));
    QCOMPARE(child<TsEdit>(Form5, "sEdit6")->text(), QStringLiteral("new"));

    // The connection is usable again: the next change goes through.
    course.exec(QStringLiteral("DROP TRIGGER refuse_empty_group;"));
    // The edits still hold "dorval" and "new", so a second click repeats the same change.
    click(child<TsBitBtn>(Form5, "sBitBtn3"));
    QVERIFY(adminPasswordIs(course, QStringLiteral("new")));
    // Still the one error from before, so the second change raised none.
    QCOMPARE(dialogs.texts(Kind::Error).size(), 1);
}

void UsersTest::passwordChangeHashesBeforeTakingTheDatabase_data()
{
    // Run while the new password is hashed, that is between the check of the old password and the
    // change itself; changed tells whether the change must still go through.
    QTest::addColumn<QString>("meanwhile");  // another program's change while the new password is hashed
    QTest::addColumn<bool>("changed");
    QTest::newRow("nothing meanwhile") << QString() << true;
    QTest::newRow("another account added meanwhile")
        << "INSERT INTO Пользователи VALUES ('sidorov', 'x', 'ИС-23')" << true;
    // After an update or delete of the privileged row meanwhile, the stored row no longer matches
    // the checked old password, so the change finds no row and stores nothing.
    QTest::newRow("the privileged password changed meanwhile")
        << "UPDATE Пользователи SET Пароль = 'theirs' WHERE Логин = 'Vardo'" << false;
    QTest::newRow("the privileged account deleted meanwhile")
        << "DELETE FROM Пользователи WHERE Логин = 'Vardo'" << false;
}

// Checking the old password and hashing the new one take a moment: both run before the change
// takes the database for writing, so that a hand-in meanwhile does not wait for them. A stored
// value changed between the check and the change counts as an old password that matched no row.
void UsersTest::passwordChangeHashesBeforeTakingTheDatabase()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, changed);
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    openAs(course, kAdmin);
    type(child<TsEdit>(Form5, "sEdit5"), QStringLiteral("dorval"));
    type(child<TsEdit>(Form5, "sEdit6"), QStringLiteral("fresh"));

    // Another program tries to take the database for writing at every hashing.
    const RawDb other(course.path(QStringLiteral("db.mdb")));
    QStringList hashing;  // "free" or "locked", for each hash computed
    QString meanwhileError;
    // Runs at every hash computed: BEGIN IMMEDIATE succeeds only while no other connection holds
    // the write lock, and is rolled back at once so the hook never keeps it; "free" records that
    // the window held no write lock at that moment.
    onPasswordHashing = [&] {
        const QString error = other.run(QStringLiteral("BEGIN IMMEDIATE"));
        if (error.isEmpty())
            other.exec(QStringLiteral("ROLLBACK"));
        hashing << (error.isEmpty() ? QStringLiteral("free") : QStringLiteral("locked: ") + error);
        // The statement runs at the second hashing, after the old password has been checked and
        // while the new one is hashed.
        if (hashing.size() == 2 && !meanwhile.isEmpty())
            meanwhileError = other.run(meanwhile);
    };
    // Clears the hook even when a check makes the test return early; the reset right after the
    // click also keeps the checks below from running the hook.
    const auto unobserve = qScopeGuard([] { onPasswordHashing = nullptr; });
    const QStringList others =
        course.rows(QStringLiteral("select * from Пользователи where Логин <> 'Vardo' order by rowid"));
    click(child<TsBitBtn>(Form5, "sBitBtn3"));
    onPasswordHashing = nullptr;

    // The old password checked against the one stored hash, then the new one hashed.
    QCOMPARE(hashing, (QStringList{"free", "free"}));
    // An empty error means the statement run meanwhile succeeded, since no write lock was held.
    QCOMPARE(meanwhileError, QString());
    QVERIFY(dialogs.shown.isEmpty());
    if (changed) {
        QVERIFY(adminPasswordIs(course, QStringLiteral("fresh")));
        QVERIFY(child<TsEdit>(Form5, "sEdit5")->text().isEmpty());
        QVERIFY(child<TsEdit>(Form5, "sEdit6")->text().isEmpty());
        QVERIFY(gridRows().contains(QStringLiteral("Vardo|")));
    } else {
        // After an update the stored value matches neither password, and after a delete no row is
        // left, so both checks are false in either case.
        QVERIFY(!adminPasswordIs(course, QStringLiteral("fresh")));
        QVERIFY(!adminPasswordIs(course, QStringLiteral("dorval")));
        // A change that finds no row keeps both edits, as a refused change does.
        QCOMPARE(child<TsEdit>(Form5, "sEdit5")->text(), QStringLiteral("dorval"));
        QCOMPARE(child<TsEdit>(Form5, "sEdit6")->text(), QStringLiteral("fresh"));
    }
    QStringList othersAfter = others;
    // Only the insert run meanwhile adds a row to the other logins, at the end of table order.
    if (meanwhile.startsWith(QLatin1String("INSERT")))
        othersAfter << QStringLiteral("sidorov|x|ИС-23");
    QCOMPARE(course.rows(QStringLiteral("select * from Пользователи where Логин <> 'Vardo' order by rowid")),
             othersAfter);
}

// Every command reopens the grid with the filter in force; the password change finds the
// privileged row also when the filter hides it.
void UsersTest::filterStaysAfterCommands()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    openAs(course, kAdmin);
    child<TsCheckBox>(Form5, "sCheckBox1")->setChecked(true);
    type(child<TsEdit>(Form5, "sEdit1"), QStringLiteral("ivanov"));
    click(child<TsButton>(Form5, "sButton1"));
    // Only the filtered login shows before the commands start.
    QCOMPARE(gridRows(), QStringList{"ivanov|ИС-21"});

    type(child<TsEdit>(Form5, "sEdit2"), QStringLiteral("ivanov"));
    type(child<TsEdit>(Form5, "sEdit3"), QStringLiteral("second"));
    type(child<TsEdit>(Form5, "sEdit4"), QStringLiteral("ИС-30"));
    click(child<TsBitBtn>(Form5, "sBitBtn1"));
    // The added row, same login and another group, appears because the filter Логин = 'ivanov' is
    // still in force when the grid is reopened.
    QCOMPARE(gridRows(), (QStringList{"ivanov|ИС-21", "ivanov|ИС-30"}));

    type(child<TsEdit>(Form5, "sEdit5"), QStringLiteral("dorval"));
    type(child<TsEdit>(Form5, "sEdit6"), QStringLiteral("fresh"));
    // The privileged row is hidden by the filter, yet its password changes, and the grid still
    // shows only the two filtered rows.
    click(child<TsBitBtn>(Form5, "sBitBtn3"));
    QVERIFY(adminPasswordIs(course, QStringLiteral("fresh")));
    QVERIFY(child<TsEdit>(Form5, "sEdit5")->text().isEmpty());
    QCOMPARE(gridRows(), (QStringList{"ivanov|ИС-21", "ivanov|ИС-30"}));

    click(child<TsSpeedButton>(Form5, "sSpeedButton2"));
    type(child<TsEdit>(Form5, "sEdit2"), QStringLiteral("ivanov"));
    type(child<TsEdit>(Form5, "sEdit3"), QStringLiteral("ivanov1"));
    // Only the row holding ivanov1 is deleted; the added row holds the password second and stays.
    click(child<TsBitBtn>(Form5, "sBitBtn2"));
    QCOMPARE(gridRows(), QStringList{"ivanov|ИС-30"});
    QVERIFY(Form5->ADOTable1->Filtered());
    QCOMPARE(Form5->ADOTable1->Filter(), QStringLiteral("Логин = 'ivanov'"));
    QVERIFY(dialogs.shown.isEmpty());
}

void UsersTest::onlyThePrivilegedAccountChangesTheTable_data()
{
    addNonPrivilegedAccounts();
}

// For anyone else the window only lists and searches: the command buttons are disabled and
// the commands, reached by a key or by a button enabled behind the window's back, change
// nothing and say nothing.
void UsersTest::onlyThePrivilegedAccountChangesTheTable()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    // The steps of openAs, but signed in as the current data row instead of a given login.
    course.createForms();
    signInAsTheRow();
    Form5->Show();
    QVERIFY(Form5->isVisible());
    const QStringList before = allRows(course);
    // All three command buttons start disabled for anyone but the privileged account.
    for (QPushButton *b :
         {child<TsBitBtn>(Form5, "sBitBtn1"), child<TsBitBtn>(Form5, "sBitBtn2"), child<TsBitBtn>(Form5, "sBitBtn3")})
        QVERIFY(!b->isEnabled());

    type(child<TsEdit>(Form5, "sEdit2"), QStringLiteral("sidorov"));
    type(child<TsEdit>(Form5, "sEdit3"), QStringLiteral("s1"));
    clickDespiteDisabled(child<TsBitBtn>(Form5, "sBitBtn1"));
    type(child<TsEdit>(Form5, "sEdit5"), QStringLiteral("dorval"));
    type(child<TsEdit>(Form5, "sEdit6"), QStringLiteral("mine"));
    // Return in an edit runs the password change for the privileged account, as keys shows; here
    // it must do nothing.
    QTest::keyClick(child<TsEdit>(Form5, "sEdit5"), Qt::Key_Return);
    clickDespiteDisabled(child<TsBitBtn>(Form5, "sBitBtn3"));
    click(child<TsSpeedButton>(Form5, "sSpeedButton2"));
    type(child<TsEdit>(Form5, "sEdit2"), QStringLiteral("petrova"));
    type(child<TsEdit>(Form5, "sEdit3"), QStringLiteral("p2"));
    // Escape in delete mode runs the delete for the privileged account; here it must do nothing.
    QTest::keyClick(child<TsEdit>(Form5, "sEdit2"), Qt::Key_Escape);
    clickDespiteDisabled(child<TsBitBtn>(Form5, "sBitBtn2"));
    // A delete of the privileged login would show the refusal message for the privileged account;
    // here even that stays silent.
    type(child<TsEdit>(Form5, "sEdit2"), kAdmin);
    clickDespiteDisabled(child<TsBitBtn>(Form5, "sBitBtn2"));

    QCOMPARE(allRows(course), before);
    QVERIFY(dialogs.shown.isEmpty());
    // The commands refuse without clearing, so the edits keep their texts.
    QCOMPARE(child<TsEdit>(Form5, "sEdit3")->text(), QStringLiteral("p2"));
    QCOMPARE(child<TsEdit>(Form5, "sEdit5")->text(), QStringLiteral("dorval"));

    // The search stays.
    child<TsCheckBox>(Form5, "sCheckBox1")->setChecked(true);
    // Searching with the filter still works for this account.
    type(child<TsEdit>(Form5, "sEdit1"), QStringLiteral("petrova"));
    click(child<TsButton>(Form5, "sButton1"));
    QCOMPARE(gridRows(), QStringList{"petrova|ИС-22"});
}

void UsersTest::keys_data()
{
    QTest::addColumn<bool>("deleteMode");
    QTest::addColumn<QString>("target");  // the object name of the control that has the key
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("ran");  // "change", "add", "delete", "search" or "" (none)

    // Return or keypad Enter in any edit or on the check box runs the password change, in either
    // mode; Return on a command button runs that button instead.
    for (const char *edit : {"sEdit1", "sEdit2", "sEdit3", "sEdit4", "sEdit5", "sEdit6"})
        QTest::addRow("Enter in %s", edit) << false << edit << int(Qt::Key_Return) << "change";
    QTest::newRow("keypad Enter in the login") << false << "sEdit2" << int(Qt::Key_Enter) << "change";
    QTest::newRow("Enter in the login, delete mode") << true << "sEdit2" << int(Qt::Key_Return) << "change";
    QTest::newRow("Enter on the check box") << false << "sCheckBox1" << int(Qt::Key_Return) << "change";
    QTest::newRow("Enter on Добавить") << false << "sBitBtn1" << int(Qt::Key_Return) << "add";
    QTest::newRow("Enter on Удалить") << true << "sBitBtn2" << int(Qt::Key_Return) << "delete";
    QTest::newRow("Enter on ПОИСК") << false << "sButton1" << int(Qt::Key_Return) << "search";
    // Escape runs the delete only in delete mode, in the login edit and in the grid alike; in add
    // mode it runs nothing.
    QTest::newRow("Escape in the login, delete mode") << true << "sEdit2" << int(Qt::Key_Escape) << "delete";
    QTest::newRow("Escape in the grid, delete mode") << true << "DBGrid1" << int(Qt::Key_Escape) << "delete";
    QTest::newRow("Escape in the login, add mode") << false << "sEdit2" << int(Qt::Key_Escape) << "";
    QTest::newRow("Escape on Добавить") << false << "sBitBtn1" << int(Qt::Key_Escape) << "";
}

void UsersTest::keys()
{
    QFETCH(bool, deleteMode);
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(QString, ran);
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    openAs(course, kAdmin);
    // Delete mode is chosen before the texts are typed; the group edit, hidden in that mode, stays
    // empty in every row.
    if (deleteMode)
        click(child<TsSpeedButton>(Form5, "sSpeedButton2"));
    // Every command finds what it needs, so whichever runs leaves its own mark: a change sets the
    // admin password to "new", an add gives petrova a second row, a delete removes her row, and a
    // search turns the filter on.
    child<TsCheckBox>(Form5, "sCheckBox1")->setChecked(true);
    type(child<TsEdit>(Form5, "sEdit1"), QStringLiteral("petrova"));
    type(child<TsEdit>(Form5, "sEdit2"), QStringLiteral("petrova"));
    type(child<TsEdit>(Form5, "sEdit3"), QStringLiteral("p2"));
    type(child<TsEdit>(Form5, "sEdit5"), QStringLiteral("dorval"));
    type(child<TsEdit>(Form5, "sEdit6"), QStringLiteral("new"));

    // The control is found by object name among the window's descendants; a name missing from the
    // window fails here.
    QWidget *w = Form5->findChild<QWidget *>(target);
    QVERIFY(w);
    QTest::keyClick(w, Qt::Key(key));

    QVERIFY(dialogs.shown.isEmpty());
    const int petrovaRows = storedRows(course, QStringLiteral("petrova")).size();
    QCOMPARE(adminPasswordIs(course, QStringLiteral("new")), ran == QLatin1String("change"));
    // 2 rows after an add, 0 after a delete, otherwise the one row of kUsers.
    QCOMPARE(petrovaRows, ran == QLatin1String("add") ? 2 : ran == QLatin1String("delete") ? 0 : 1);
    QCOMPARE(Form5->ADOTable1->Filtered(), ran == QLatin1String("search"));
}

void UsersTest::changesCountForSignInAtTheNextStart_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    // Empty means the sign-in succeeds; otherwise the text of the one message the sign-in shows.
    QTest::addColumn<QString>("message");  // of the sign-in; empty: signed in
    // The old privileged password and the deleted account fail with two different messages, wrong
    // password and missing account.
    QTest::newRow("new privileged password") << "Vardo"
                                             << "n3w"
                                             << "";
    QTest::newRow("old privileged password") << "Vardo"
                                             << "dorval"
                                             << "Не верен Логин или Пароль!";
    QTest::newRow("added account") << "sidorov"
                                   << "s1"
                                   << "";
    QTest::newRow("deleted account") << "ivanov"
                                     << "ivanov1"
                                     << "Данная учетная запись не существует";
}

// The changes are made in one run; the next start reads the table again and signs in by it.
void UsersTest::changesCountForSignInAtTheNextStart()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    openAs(course, kAdmin);
    // Three changes in one run: the privileged password set to n3w, sidorov added with s1, and
    // ivanov deleted with its password.
    type(child<TsEdit>(Form5, "sEdit5"), QStringLiteral("dorval"));
    type(child<TsEdit>(Form5, "sEdit6"), QStringLiteral("n3w"));
    click(child<TsBitBtn>(Form5, "sBitBtn3"));
    type(child<TsEdit>(Form5, "sEdit2"), QStringLiteral("sidorov"));
    type(child<TsEdit>(Form5, "sEdit3"), QStringLiteral("s1"));
    click(child<TsBitBtn>(Form5, "sBitBtn1"));
    click(child<TsSpeedButton>(Form5, "sSpeedButton2"));
    type(child<TsEdit>(Form5, "sEdit2"), QStringLiteral("ivanov"));
    type(child<TsEdit>(Form5, "sEdit3"), QStringLiteral("ivanov1"));
    click(child<TsBitBtn>(Form5, "sBitBtn2"));
    QVERIFY(dialogs.shown.isEmpty());

    // Destroying and creating the forms again leaves nothing of the run in memory, so the sign-in
    // below reads only what was stored.
    DestroyMorvikForms();
    course.createForms();
    Form1->Show();
    // Showing Form1 is expected to bring up Form3, the window the login and password are typed
    // into.
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    QTest::keyClicks(child<TsEdit>(Form3, "UserName"), login);
    QTest::keyClicks(child<TsEdit>(Form3, "Password"), password);
    QTest::mouseClick(child<QPushButton>(Form3, "OKButton"), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(dialogs.shown.isEmpty());
        // A successful sign-in shows no dialog, makes the typed login current and hides Form3.
        QCOMPARE(CurrentLogin(), login);
        QVERIFY(!Form3->isVisible());
    } else {
        // A failed sign-in shows exactly the one message and leaves Form3 shown for another try.
        QCOMPARE(dialogs.texts(Kind::Message), QStringList{message});
        QVERIFY(Form3->isVisible());
    }
}

// Every control lies inside its parent and every caption fits its control.
void UsersTest::lookOfTheWindow()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    openAs(course, kAdmin);
    QVERIFY(QTest::qWaitForWindowExposed(Form5));
    const auto children = Form5->findChildren<QWidget *>();
    for (QWidget *w : children) {
        // Unnamed, top-level, hidden and parentless widgets are skipped; hidden ones include the
        // controls of the mode not shown.
        if (w->objectName().isEmpty() || w->isWindow() || !w->isVisible() || !w->parentWidget())
            continue;
        // Geometry is in the parent's coordinates, so it must lie inside the parent's own rect.
        QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(w->objectName()));
    }
    for (QLabel *l : {static_cast<QLabel *>(child<TsLabel>(Form5, "sLabel1")),
                      static_cast<QLabel *>(child<TsLabel>(Form5, "sLabel2")),
                      static_cast<QLabel *>(child<TsLabel>(Form5, "sLabel3")),
                      static_cast<QLabel *>(child<TsLabel>(Form5, "sLabel4")),
                      static_cast<QLabel *>(child<TsLabel>(Form5, "sLabel5")),
                      static_cast<QLabel *>(child<TsLabel>(Form5, "sLabel6"))})
        QVERIFY2(l->geometry().right() < l->parentWidget()->width() - 8, qPrintable(l->objectName()));
    const QList<QAbstractButton *> buttons = {
        child<TsButton>(Form5, "sButton1"),           child<TsBitBtn>(Form5, "sBitBtn1"),
        child<TsBitBtn>(Form5, "sBitBtn2"),           child<TsBitBtn>(Form5, "sBitBtn3"),
        child<TsSpeedButton>(Form5, "sSpeedButton1"), child<TsSpeedButton>(Form5, "sSpeedButton2"),
        child<TsCheckBox>(Form5, "sCheckBox1")};
    for (QAbstractButton *b : buttons) {
        // Room for the caption is the width less 8 pixels, or less the icon width plus 16 when
        // there is an icon: a 145-pixel button with a 32-pixel icon leaves 145 - 48 = 97 pixels.
        const int room = b->width() - (b->icon().isNull() ? 8 : b->iconSize().width() + 16);
        // The caption's advance in the button's own font must be strictly below that room.
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) < room, qPrintable(b->objectName()));
    }
    // The labels stand above their edits.
    QVERIFY(child<TsLabel>(Form5, "sLabel2")->geometry().bottom() < child<TsEdit>(Form5, "sEdit2")->y());
    QVERIFY(child<TsLabel>(Form5, "sLabel3")->geometry().bottom() < child<TsEdit>(Form5, "sEdit3")->y());
    QVERIFY(child<TsLabel>(Form5, "sLabel4")->geometry().bottom() < child<TsEdit>(Form5, "sEdit4")->y());
    QVERIFY(child<TsLabel>(Form5, "sLabel5")->geometry().bottom() < child<TsEdit>(Form5, "sEdit5")->y());
    QVERIFY(child<TsLabel>(Form5, "sLabel6")->geometry().bottom() < child<TsEdit>(Form5, "sEdit6")->y());
    // The search label stands above the search edit as well.
    QVERIFY(child<TsLabel>(Form5, "sLabel1")->geometry().bottom() < child<TsEdit>(Form5, "sEdit1")->y());
}

// The tests hash at a low cost through a hook that only test executables define. Without it,
// as in the programs, an added account's hash carries libsodium's interactive limits.
void UsersTest::programsHashAtInteractiveLimits()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(usersSql(kUsers));
    openAs(course, kAdmin);
    // Turned off only around the add; the guard turns it on again even if a check returns early.
    cheapPasswordHashing = false;
    const auto cheapAgain = qScopeGuard([] { cheapPasswordHashing = true; });
    type(child<TsEdit>(Form5, "sEdit2"), QStringLiteral("sidorov"));
    type(child<TsEdit>(Form5, "sEdit3"), QStringLiteral("s1"));
    click(child<TsBitBtn>(Form5, "sBitBtn1"));
    // Turned on right after the add, so the checks below run at the cheap cost.
    cheapPasswordHashing = true;

    const QStringList rows = storedRows(course, QStringLiteral("sidorov"));
    QCOMPARE(rows.size(), 1);
    const QString hash = rows[0].section(QLatin1Char('|'), 1, 1);
    // "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>"
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^\\$argon2id\\$v=19\\$m=(\\d+),t=(\\d+),p=1\\$")).match(hash);
    QVERIFY2(m.hasMatch(), qPrintable(hash));
    // The library's memory limit is in bytes, while the hash text gives KiB, hence the division by
    // 1024.
    QCOMPARE(m.captured(1).toULongLong(), quint64(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024));
    QCOMPARE(m.captured(2).toULongLong(), quint64(crypto_pwhash_OPSLIMIT_INTERACTIVE));
    QVERIFY(PasswordMatches(QStringLiteral("s1"), hash));

    // The cheap hashes of the fixtures carry the lowest limits.
    QVERIFY(storedRows(course, QStringLiteral("ivanov"))[0].contains(
        QStringLiteral("$m=%1,t=%2,").arg(crypto_pwhash_MEMLIMIT_MIN / 1024).arg(crypto_pwhash_OPSLIMIT_MIN)));
}

DORVAL_TEST_MAIN(UsersTest)
#include "tst_users.moc"
