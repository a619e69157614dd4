// The login window, driven through its real widgets over a temporary course folder: the
// account check and its messages, what the main menu and the materials browser show before
// and after, the keyboard, and the ways the program ends from here.

#include "platform/widgets/Form.h"
#include "tests/common/MorvikFixture.h"
#include "tests/common/ScriptedDialogs.h"
#include "platform/core/Password.h"
#include "platform/widgets/Skin.h"
#include "tests/common/TestMain.h"
#include "tests/common/FormChild.h"
#include "morvik/Unit1.h"
#include "morvik/Unit3.h"
#include "morvik/Unit7.h"
#include "morvik/Unit8.h"
#include "morvik/Unit2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

// Both texts are compared exactly against what the message boxes show, so each must match the
// program's string character for character.
const QString NoAccount = QStringLiteral("Данная учетная запись не существует");
const QString WrongPassword = QStringLiteral("Не верен Логин или Пароль!");
// This is the title panel's caption while nobody is signed in. After a sign-in, verifySignedIn
// expects the login in its place.
const QString DesignCaption = QStringLiteral("ЭУ \"Дорваль\"");

// Makes an SQL string literal by wrapping the value in single quotes and doubling each quote
// inside it. For example, a'b becomes 'a''b', so logins with quotes or markup insert as data.
QString sqlText(const QString &v)
{
    return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A stored value as a table row gives it: "NULL" for no value, "hash:<text>" for the hash
// string of <text>, anything else as it stands.
QString storedValue(const QString &stored)
{
    // The match is exact and case-sensitive, so only the four capitals give an SQL NULL; "null" is
    // stored as ordinary text.
    if (stored == QLatin1String("NULL"))
        return QStringLiteral("NULL");
    // mid(5) drops the five characters of the prefix. "hash:" alone therefore stores the hash of
    // the empty string, which the "hashed empty password" row relies on.
    if (stored.startsWith(QLatin1String("hash:")))
        return sqlText(HashPassword(stored.mid(5)));
    return sqlText(stored);
}

// Rows "login|password" of the user table, in this order.
QString usersSql(const QStringList &users)
{
    QString sql;
    for (const QString &u : users) {
        // Only the first bar splits the row, so a password may itself contain bars. "guest|" gives
        // an empty string for the password, not NULL.
        const int bar = u.indexOf(QLatin1Char('|'));
        // Each row is its own insert statement, run in list order, so the table's row order is the
        // list order. The first-row-wins cases depend on this. Every row gets the same group.
        sql += QStringLiteral("insert into Пользователи (Логин, Пароль, Группа) values (%1, %2, 'ИС-21');\n")
                   .arg(storedValue(u.left(bar)), storedValue(u.mid(bar + 1)));
    }
    return sql;
}

// One privileged and one ordinary account, both stored as hashes; most tests start from these two
// rows.
const QStringList DemoUsers = {QStringLiteral("Vardo|hash:dorval"), QStringLiteral("ivanov|hash:ivanov1")};

}  // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after it. A slot ending
// in _data supplies the rows for the slot of the same name, which runs once per row.
class TestLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedDialogs> dialogs;
    // Counts calls to the end-application hook set in init. A test can thus see that the program
    // asked to end while the test run itself goes on.
    int endRequests = 0;

    // Starts the program as its main block does: the windows, then the main menu, whose show
    // brings up the login window.
    static void start(MorvikCourse &course)
    {
        // The windows exist only after createForms. Waiting until the login window is exposed
        // makes the later focus checks and key events reach a shown widget.
        course.createForms();
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form3));
    }

    static void type(const QString &login, const QString &password)
    {
        // Focus starts in the login edit as the window opens. The keystrokes go to each edit
        // directly, so each edit's length limit and echo mode apply to what is typed.
        child<TsEdit>(Form3, "UserName")->setFocus();
        QTest::keyClicks(child<TsEdit>(Form3, "UserName"), login);
        QTest::keyClicks(child<TsEdit>(Form3, "Password"), password);
    }

    // The state of the program while nobody is signed in.
    void verifyNotSignedIn() const
    {
        QVERIFY(Form3->isVisible());
        // Before a sign-in, the main menu stays shown but fully transparent: alpha blending is on
        // with value 0, and the widget opacity is 0.0.
        QVERIFY(Form1->AlphaBlend());
        QCOMPARE(Form1->AlphaBlendValue(), 0);
        QCOMPARE(Form1->windowOpacity(), 0.0);
        QCOMPARE(child<TsPanel>(Form1, "sPanel1")->Caption(), DesignCaption);
        // isHidden reads only the button's own flag, so this holds even though the menu is
        // transparent.
        QVERIFY(!child<TsSpeedButton>(Form1, "sSpeedButton5")->isHidden());  // as the window is built
        // The window holding this group box is not shown here, so isHidden, the widget's own flag,
        // is checked rather than isVisible.
        QVERIFY(child<TsGroupBox>(Form7, "sGroupBox1")->isHidden());
    }

    void verifySignedIn(const QString &login, bool privileged) const
    {
        // Success hides the login window and makes the menu opaque. It never asks the program to
        // end, so endRequests must stay at 0.
        QVERIFY(!Form3->isVisible());
        QVERIFY(!Form1->AlphaBlend());
        QCOMPARE(Form1->windowOpacity(), 1.0);
        // The title panel shows the login exactly as typed, untrimmed and in its own letter case.
        QCOMPARE(child<TsPanel>(Form1, "sPanel1")->Caption(), login);
        // One flag decides both the user button on the menu and the group box on the other window.
        // isVisible is used for the button because its window is shown by now; the group box's
        // window is not, so its own hidden flag is read instead.
        QCOMPARE(child<TsSpeedButton>(Form1, "sSpeedButton5")->isVisible(), privileged);
        QCOMPARE(!child<TsGroupBox>(Form7, "sGroupBox1")->isHidden(), privileged);
        QCOMPARE(endRequests, 0);
    }

private slots:
    // The program runs under its skin; the window's own colours and mask must hold under it.
    void initTestCase() { ApplySkin(*qApp); }

    void init()
    {
        // A fresh instance for each test, so shown starts empty and message counts cover only the
        // current test.
        dialogs = std::make_unique<ScriptedDialogs>();
        endRequests = 0;
        // Replaces the program's ending with a counter, so Cancel, Esc and close can be checked
        // without quitting the test run.
        SetEndApplicationHook([this] { ++endRequests; });
    }

    void cleanup()
    {
        // The hook is cleared before anything else is torn down, so a later end request does not
        // count into this object.
        SetEndApplicationHook(nullptr);
        dialogs.reset();
    }

    void startShowsLoginAloneOverTransparentMenu()
    {
        MorvikCourse course(usersSql(DemoUsers));
        start(course);

        QVERIFY(Form1->isVisible());
        verifyNotSignedIn();
        // Waiting for activation makes the focus widget meaningful: the login edit must hold focus
        // as the window opens.
        QVERIFY(QTest::qWaitForWindowActive(Form3));
        QCOMPARE(QApplication::focusWidget(), child<TsEdit>(Form3, "UserName"));

        QVERIFY(Form3->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(Form3->windowFlags() & Qt::WindowStaysOnTopHint);
        // The window has a fixed 431 by 150 size. The one-pixel slack in the centring checks
        // covers integer rounding of the odd width.
        QCOMPARE(Form3->size(), QSize(431, 150));
        const QRect screen = Form3->screen()->availableGeometry();
        QVERIFY(qAbs(Form3->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(Form3->geometry().center().y() - screen.center().y()) <= 1);
        QVERIFY(child<TsEdit>(Form3, "UserName")->text().isEmpty());
        QVERIFY(child<TsEdit>(Form3, "Password")->text().isEmpty());
        // Starting the program shows no message box of any kind.
        QVERIFY(dialogs->shown.isEmpty());

        // The stored passwords lie only in the hidden lists: nothing on the screen shows them.
        QVERIFY(child<TDBListBox>(Form3, "DBListBox1")->isHidden());
        QVERIFY(child<TDBListBox>(Form3, "DBListBox2")->isHidden());
        // Only visible widgets count. Widgets that are not labels, edits or buttons leave shown
        // empty and pass. A failure names the widget by its object name.
        for (QWidget *w : Form3->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            QString shown;
            if (auto *l = qobject_cast<QLabel *>(w))
                shown = l->text();
            else if (auto *e = qobject_cast<QLineEdit *>(w))
                shown = e->displayText();
            else if (auto *b = qobject_cast<QAbstractButton *>(w))
                shown = b->text();
            QVERIFY2(!shown.contains(QLatin1String("$argon2")), qPrintable(w->objectName()));
        }
    }

    void listsPairLoginsAndPasswordsByRow()
    {
        // Row order is b, a, then an empty login. The lists keep insertion order rather than
        // sorting, and each SQL NULL comes out as an empty item. Index 1 therefore pairs login a
        // with an empty password, and index 2 pairs an empty login with pc.
        MorvikCourse course(usersSql({QStringLiteral("b|pb"), QStringLiteral("a|NULL"), QStringLiteral("NULL|pc")}));
        course.createForms();
        QCOMPARE(child<TDBListBox>(Form3, "DBListBox1")->Items.items(), QStringList({"b", "a", ""}));
        QCOMPARE(child<TDBListBox>(Form3, "DBListBox2")->Items.items(), QStringList({"pb", "", "pc"}));
    }

    // The two queries open while the window is built: without the user table the start-up
    // fails before any window shows.
    void missingUserTableStopsStartUp()
    {
        // With the table dropped, createForms throws. The error message must name the table, and
        // neither window pointer is set.
        MorvikCourse course(QStringLiteral("drop table Пользователи;"));
        QString error;
        try {
            course.createForms();
        } catch (const PlatformError &e) {
            error = e.message();
        }
        QVERIFY2(error.contains(QStringLiteral("Пользователи")), qPrintable(error));
        QVERIFY(!Form1);
        QVERIFY(!Form3);
    }

    void signIn_data()
    {
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");  // empty: signed in
        QTest::addColumn<bool>("privileged");

        // The same login stored twice with different passwords; rows 205 and 206 show which row
        // counts.
        const QStringList twice = {QStringLiteral("ivanov|hash:first"), QStringLiteral("ivanov|hash:second")};
        // clang-format off
        QTest::newRow("privileged account") << DemoUsers << "Vardo" << "dorval" << QString() << true;
        QTest::newRow("ordinary account") << DemoUsers << "ivanov" << "ivanov1" << QString() << false;
        QTest::newRow("unknown login") << DemoUsers << "petrov" << "ivanov1" << NoAccount << false;
        QTest::newRow("empty user table") << QStringList() << "Vardo" << "dorval" << NoAccount << false;
        QTest::newRow("empty user table, empty fields") << QStringList() << "" << "" << NoAccount << false;
        QTest::newRow("wrong password") << DemoUsers << "ivanov" << "ivanov2" << WrongPassword << false;
        QTest::newRow("password of another account") << DemoUsers << "ivanov" << "dorval" << WrongPassword << false;
        // Only the first stored row of a login is checked, so its password signs in.
        QTest::newRow("login twice, first row's password") << twice << "ivanov" << "first" << QString() << false;
        // The second row's password is rejected, even though it belongs to that same login.
        QTest::newRow("login twice, second row's password") << twice << "ivanov" << "second" << WrongPassword << false;
        // Logins compare case-sensitively: the lower-case form of the privileged login is an
        // unknown account.
        QTest::newRow("login in other letter case") << DemoUsers << "vardo" << "dorval" << NoAccount << false;
        QTest::newRow("password in other letter case") << DemoUsers << "ivanov" << "IVANOV1" << WrongPassword << false;
        // Privilege goes by the exact stored login. An account whose login differs only in letter
        // case signs in as ordinary.
        QTest::newRow("VARDO is an ordinary account")
            << QStringList{"Vardo|hash:dorval", "VARDO|hash:other"} << "VARDO" << "other" << QString() << false;
        // Blanks are not trimmed on either side, neither in the typed login nor in the stored one.
        QTest::newRow("leading blank in login") << DemoUsers << " ivanov" << "ivanov1" << NoAccount << false;
        QTest::newRow("trailing blank in login") << DemoUsers << "ivanov " << "ivanov1" << NoAccount << false;
        QTest::newRow("stored login with trailing blank")
            << QStringList{"ivanov |hash:ivanov1"} << "ivanov" << "ivanov1" << NoAccount << false;
        QTest::newRow("trailing blank in password") << DemoUsers << "ivanov" << "ivanov1 " << WrongPassword << false;
        // A password stored in clear text is compared as it stands, so a typed leading blank makes
        // it wrong.
        QTest::newRow("leading blank in clear password")
            << QStringList{"ivanov|ivanov1"} << "ivanov" << " ivanov1" << WrongPassword << false;
        // A stored value without the hash form still signs in when typed exactly, and with the
        // same privilege.
        QTest::newRow("clear stored password") << QStringList{"Vardo|dorval"} << "Vardo" << "dorval" << QString() << true;
        QTest::newRow("clear stored password, wrong")
            << QStringList{"Vardo|dorval"} << "Vardo" << "Dorval" << WrongPassword << false;
        // An empty stored password, a NULL one and the hash of the empty string all accept an
        // empty typed password.
        QTest::newRow("empty password stored") << QStringList{"guest|"} << "guest" << "" << QString() << false;
        QTest::newRow("empty password stored, something typed")
            << QStringList{"guest|"} << "guest" << "x" << WrongPassword << false;
        QTest::newRow("password with no value") << QStringList{"guest|NULL"} << "guest" << "" << QString() << false;
        QTest::newRow("hashed empty password") << QStringList{"guest|hash:"} << "guest" << "" << QString() << false;
        // A NULL login is listed as empty, so an empty typed login finds it.
        QTest::newRow("login with no value") << QStringList{"NULL|hash:p"} << "" << "p" << QString() << false;
        // clang-format on
    }

    void signIn()
    {
        QFETCH(QStringList, users);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(bool, privileged);

        MorvikCourse course(usersSql(users));
        // A snapshot of the whole user table; the final comparison shows that neither success nor
        // failure writes to it.
        const QStringList before = course.rows(QStringLiteral("select * from Пользователи"));
        start(course);
        type(login, password);
        QTest::mouseClick(child<QPushButton>(Form3, "OKButton"), Qt::LeftButton);

        if (message.isEmpty()) {
            QVERIFY(dialogs->shown.isEmpty());
            verifySignedIn(login, privileged);
        } else {
            // A failure shows exactly one box, of the message kind, captioned with the program's
            // title.
            QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Message), QStringList{message});
            QCOMPARE(dialogs->shown.size(), 1);
            QCOMPARE(dialogs->shown[0].caption, MorvikTitle());
            verifyNotSignedIn();
            // The fields keep what was typed, so the user can correct them and try again.
            QCOMPARE(child<TsEdit>(Form3, "UserName")->text(), login);
            QCOMPARE(child<TsEdit>(Form3, "Password")->text(), password);
            QCOMPARE(endRequests, 0);
        }
        QCOMPARE(course.rows(QStringLiteral("select * from Пользователи")), before);
    }

    // Each login stays with its own row's password, and of a login stored twice the first row
    // in the table's order counts, whatever indexes the table has: the order of the row ids, or
    // of the primary key in a table without row id.
    void valuesStayWithTheirRow_data()
    {
        // The remaining columns mean the same as in signIn_data.
        QTest::addColumn<QString>("table");  // how the user table is made; empty: as the schema makes it
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");  // empty: signed in
        QTest::addColumn<bool>("privileged");

        // An index sorts logins in binary order, capitals first. If the logins were read through
        // it while the passwords were read in row order, the pairs would shift.
        const QString onLogin = QStringLiteral("create index byLogin on Пользователи(Логин);");
        const QString onBoth = QStringLiteral("create index byBoth on Пользователи(Логин, Пароль);");
        const QString keyLogin = QStringLiteral("(Логин TEXT PRIMARY KEY, Пароль TEXT, Группа TEXT) WITHOUT ROWID");
        const QString keyPassword = QStringLiteral("(Логин TEXT, Пароль TEXT PRIMARY KEY, Группа TEXT) WITHOUT ROWID");
        const QString keyBothDescending =
            QStringLiteral("(Логин TEXT, Пароль TEXT, Группа TEXT, PRIMARY KEY (Логин, Пароль DESC)) WITHOUT ROWID");
        // Stored order is zeta, the privileged login, then the ordinary one; an index on login
        // reads the privileged login first. If logins came from the index and passwords from row
        // order, the privileged login would pair with pz, which row 283 rejects.
        const QStringList zetaFirst = {"zeta|hash:pz", "Vardo|hash:dorval", "ivanov|hash:pi"};
        // Here the indexed order of the index on both columns would put the password a first for
        // the duplicated login. The stored order has b first, and b must win.
        const QStringList twice = {"ivanov|b", "Vardo|dorval", "ivanov|a"};
        // An empty string keeps the table the schema made; the name only labels that case in the
        // rows.
        const QString rowId;
        // clang-format off
        QTest::newRow("index on login, own password") << rowId << onLogin << zetaFirst << "Vardo" << "dorval" << QString() << true;
        QTest::newRow("index on login, another row's password")
            << rowId << onLogin << zetaFirst << "Vardo" << "pz" << WrongPassword << false;
        QTest::newRow("index on login, last row") << rowId << onLogin << zetaFirst << "ivanov" << "pi" << QString() << false;
        QTest::newRow("index on login and password, login twice, first row")
            << rowId << onBoth << twice << "ivanov" << "b" << QString() << false;
        QTest::newRow("index on login and password, login twice, second row")
            << rowId << onBoth << twice << "ivanov" << "a" << WrongPassword << false;
        QTest::newRow("index on login, login twice, second row")
            << rowId << onLogin << twice << "ivanov" << "a" << WrongPassword << false;
        QTest::newRow("no index, login twice, first row") << rowId << QString() << twice << "ivanov" << "b" << QString() << false;
        QTest::newRow("no index, login twice, second row")
            << rowId << QString() << twice << "ivanov" << "a" << WrongPassword << false;
        QTest::newRow("without row id, key on login") << keyLogin << QString() << zetaFirst << "Vardo" << "dorval" << QString() << true;
        QTest::newRow("without row id, key on login, another row's password")
            << keyLogin << QString() << zetaFirst << "ivanov" << "pz" << WrongPassword << false;
        // Without row ids, the table's order is its primary key. With the key on the password, the
        // order is a, b, dorval, so the row with a comes first and counts.
        QTest::newRow("without row id, key on password, login twice, first in key order")
            << keyPassword << QString() << twice << "ivanov" << "a" << QString() << false;
        QTest::newRow("without row id, key on password, login twice, first stored")
            << keyPassword << QString() << twice << "ivanov" << "b" << WrongPassword << false;
        QTest::newRow("without row id, index on login, login twice, first in key order")
            << keyPassword << onLogin << twice << "ivanov" << "a" << QString() << false;
        QTest::newRow("without row id, index on login, login twice, first stored")
            << keyPassword << onLogin << twice << "ivanov" << "b" << WrongPassword << false;
        // With the key on login and then password descending, the order is the privileged login's
        // row, then the duplicated login with b, then with a. Row b is therefore first.
        QTest::newRow("without row id, descending key, login twice, first in key order")
            << keyBothDescending << onLogin << twice << "ivanov" << "b" << QString() << false;
        QTest::newRow("without row id, descending key, login twice, second in key order")
            << keyBothDescending << onLogin << twice << "ivanov" << "a" << WrongPassword << false;
        QTest::newRow("without row id, descending key, privileged account")
            << keyBothDescending << onLogin << twice << "Vardo" << "dorval" << QString() << true;
        // clang-format on
    }

    void valuesStayWithTheirRow()
    {
        QFETCH(QString, table);
        QFETCH(QString, index);
        QFETCH(QStringList, users);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(bool, privileged);

        // A table definition in the row means the user table is dropped and rebuilt with those
        // columns before any rows go in.
        const QString remake =
            table.isEmpty() ? QString()
                            : QStringLiteral("drop table Пользователи; create table Пользователи %1;").arg(table);
        // The index is created after the inserts, so it is built over rows already in place.
        MorvikCourse course(remake + usersSql(users) + index);
        start(course);
        type(login, password);
        QTest::mouseClick(child<QPushButton>(Form3, "OKButton"), Qt::LeftButton);
        if (message.isEmpty()) {
            QVERIFY(dialogs->shown.isEmpty());
            verifySignedIn(login, privileged);
        } else {
            QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Message), QStringList{message});
            verifyNotSignedIn();
        }
    }

    // A login is data: wherever the windows show it, it shows as typed, never as markup.
    void loginShownAsPlainText()
    {
        const QString login = QStringLiteral("<font color=red>BIG</font>");
        MorvikCourse course(usersSql({login + QStringLiteral("|hash:p")}));
        start(course);
        type(login, QStringLiteral("p"));
        QTest::mouseClick(child<QPushButton>(Form3, "OKButton"), Qt::LeftButton);
        verifySignedIn(login, false);
        // The two other windows that show the login are opened, so every place it appears can be
        // checked.
        Form8->Show();
        Form2->Show();

        const QList<QPair<const char *, QLabel *>> labels = {
            {"title panel", child<TsPanel>(Form1, "sPanel1")->captionLabel()},
            {"test menu header", child<TsPanel>(Form8, "sPanel1")->captionLabel()},
            {"test runner", child<QLabel>(Form2, "Label1")}};
        for (const auto &[where, label] : labels) {
            QCOMPARE(label->text(), login);
            QVERIFY2(label->textFormat() == Qt::PlainText, where);
            // Drawn literally, the text takes the width of all its characters, tags included.
            QVERIFY2(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(login), where);
        }
        QVERIFY(dialogs->shown.isEmpty());
    }

    // Checking the password shows the busy cursor; a message box and the end of the check
    // take it down.
    void busyCursorGoneAfterTheCheck_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("signed in") << "dorval" << QString();
        QTest::newRow("wrong password") << "wrong" << WrongPassword;
    }

    void busyCursorGoneAfterTheCheck()
    {
        QFETCH(QString, password);
        QFETCH(QString, message);
        // Records whether a busy cursor stood while a box was up.
        struct WatchingDialogs : ScriptedDialogs {
            QList<bool> busyAtBox;
            void message(const QString &text) override
            {
                ScriptedDialogs::message(text);
                busyAtBox << (QApplication::overrideCursor() != nullptr);
            }
        };
        // The old instance is destroyed before the new one is made, so only one exists at a time.
        // dialogs owns the new one, and watching is just a typed pointer to it.
        dialogs.reset();
        auto *watching = new WatchingDialogs;
        dialogs.reset(watching);

        MorvikCourse course(usersSql(DemoUsers));
        start(course);
        type(QStringLiteral("Vardo"), password);
        QTest::mouseClick(child<QPushButton>(Form3, "OKButton"), Qt::LeftButton);
        QCOMPARE(watching->texts(ScriptedDialogs::Kind::Message),
                 message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(watching->busyAtBox, message.isEmpty() ? QList<bool>() : QList<bool>{false});
        QVERIFY(!QApplication::overrideCursor());
    }

    // The lists are read when the window is created; later changes count from the next start.
    void userTableReadOnceAtCreation()
    {
        MorvikCourse course(usersSql(DemoUsers));
        course.createForms();
        // An account is added and the privileged one deleted, after the windows are built but
        // before they are shown.
        course.exec(usersSql({QStringLiteral("petrov|hash:petrov1")}) +
                    QStringLiteral("delete from Пользователи where Логин = 'Vardo';"));
        Form1->Show();

        type(QStringLiteral("petrov"), QStringLiteral("petrov1"));
        // Return in the password edit starts the check, just as the OK button does.
        QTest::keyClick(child<TsEdit>(Form3, "Password"), Qt::Key_Return);
        // The added account is unknown, because the lists were read before it existed.
        QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Message), QStringList{NoAccount});

        // type appends to the edits, so both are emptied before the second attempt.
        child<TsEdit>(Form3, "UserName")->clear();
        child<TsEdit>(Form3, "Password")->clear();
        type(QStringLiteral("Vardo"), QStringLiteral("dorval"));
        QTest::keyClick(child<TsEdit>(Form3, "Password"), Qt::Key_Return);
        // The deleted privileged account still signs in from the lists read at creation.
        verifySignedIn(QStringLiteral("Vardo"), true);
    }

    void retryAfterWrongPassword()
    {
        MorvikCourse course(usersSql(DemoUsers));
        start(course);
        type(QStringLiteral("ivanov"), QStringLiteral("ivanv1"));
        QTest::keyClick(child<TsEdit>(Form3, "Password"), Qt::Key_Return);
        QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Message), QStringList{WrongPassword});
        verifyNotSignedIn();

        // Only the password is cleared; the login stays as typed for the second attempt.
        child<TsEdit>(Form3, "Password")->clear();
        QTest::keyClicks(child<TsEdit>(Form3, "Password"), QStringLiteral("ivanov1"));
        QTest::keyClick(child<TsEdit>(Form3, "Password"), Qt::Key_Return);
        // The only box is the one from the first attempt; the corrected password adds none.
        QCOMPARE(dialogs->shown.size(), 1);
        verifySignedIn(QStringLiteral("ivanov"), false);
    }

    // The privileged controls follow the last sign-in's account, whatever they showed before.
    void ordinarySignInHidesUserButton()
    {
        MorvikCourse course(usersSql(DemoUsers));
        course.createForms();
        // The group box is shown in advance, so the ordinary sign-in must actively hide it.
        child<TsGroupBox>(Form7, "sGroupBox1")->show();
        Form1->Show();
        type(QStringLiteral("ivanov"), QStringLiteral("ivanov1"));
        QTest::mouseClick(child<QPushButton>(Form3, "OKButton"), Qt::LeftButton);
        verifySignedIn(QStringLiteral("ivanov"), false);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // A key that ends the program must leave the login window up with one end request. Any
        // other key must complete a privileged sign-in.
        QTest::addColumn<bool>("ends");  // otherwise the account check runs and signs in

        QTest::newRow("Return in login edit") << "UserName" << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("keypad Enter in password edit")
            << "Password" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
        QTest::newRow("Return on OK") << "OKButton" << int(Qt::Key_Return) << 0 << false;
        QTest::newRow("Return on Cancel") << "CancelButton" << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("Esc in login edit") << "UserName" << int(Qt::Key_Escape) << 0 << true;
        QTest::newRow("Esc in password edit") << "Password" << int(Qt::Key_Escape) << 0 << true;
        QTest::newRow("Esc on OK") << "OKButton" << int(Qt::Key_Escape) << 0 << true;
        QTest::newRow("access key of OK") << "UserName" << int(Qt::Key_O) << int(Qt::AltModifier) << false;
        QTest::newRow("access key of Отмена") << "Password" << 0x041E << int(Qt::AltModifier) << true;
    }

    void keys()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, ends);

        MorvikCourse course(usersSql(DemoUsers));
        start(course);
        // Focus changes are only dependable once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(Form3));
        type(QStringLiteral("Vardo"), QStringLiteral("dorval"));
        auto *target = Form3->findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        // A click is a press followed by a release, sent to the focused target with the row's
        // modifiers.
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), QString(), Qt::KeyboardModifiers(modifiers));
        // An access key presses its button as a click that shows, then releases.
        QTRY_VERIFY(endRequests > 0 || !Form3->isVisible());

        // No key path shows a box: the typed account is valid, and ending asks nothing.
        QVERIFY(dialogs->shown.isEmpty());
        if (ends) {
            QCOMPARE(endRequests, 1);
            verifyNotSignedIn();
        } else {
            verifySignedIn(QStringLiteral("Vardo"), true);
        }
    }

    void cancelEndsProgram()
    {
        MorvikCourse course(usersSql(DemoUsers));
        start(course);
        type(QStringLiteral("Vardo"), QStringLiteral("dorval"));
        QTest::mouseClick(child<QPushButton>(Form3, "CancelButton"), Qt::LeftButton);
        // Cancel asks to end exactly once. With the hook in place the window stays up, so the
        // not-signed-in state can still be checked.
        QCOMPARE(endRequests, 1);
        QVERIFY(dialogs->shown.isEmpty());
        verifyNotSignedIn();
    }

    void closeByWindowSystemEndsProgram_data()
    {
        QTest::addColumn<bool>("throughWindowSystem");
        QTest::newRow("close event from the window system") << true;
        QTest::newRow("close of the widget") << false;
    }

    void closeByWindowSystemEndsProgram()
    {
        QFETCH(bool, throughWindowSystem);
        MorvikCourse course(usersSql(DemoUsers));
        start(course);
        // The first path delivers a close event through the platform window; the second closes the
        // widget directly. Each must give exactly one end request.
        if (throughWindowSystem)
            Form3->windowHandle()->close();
        else
            Form3->close();
        QCOMPARE(endRequests, 1);
        QVERIFY(dialogs->shown.isEmpty());
        verifyNotSignedIn();
    }

    // Without a test hook, Esc leaves the program's real message loop with status 0.
    void escapeLeavesMessageLoop()
    {
        MorvikCourse course(usersSql(DemoUsers));
        start(course);
        // With no hook, the key reaches the program's real ending path.
        SetEndApplicationHook(nullptr);
        // A zero-time timer queues the key, so it is sent only once exec below is running the
        // loop.
        QTimer::singleShot(0, Form3, [] { QTest::keyClick(child<TsEdit>(Form3, "UserName"), Qt::Key_Escape); });
        QTimer safety;  // only so that a broken exit cannot hang the run
        safety.setSingleShot(true);
        // If the program never leaves the loop, the timer exits with 1 after 30 seconds, which
        // fails the comparison instead of hanging.
        connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        safety.start(30000);
        QCOMPARE(QApplication::exec(), 0);
    }

    void tabOrder()
    {
        MorvikCourse course(usersSql(DemoUsers));
        start(course);
        QVERIFY(QTest::qWaitForWindowActive(Form3));
        QCOMPARE(QApplication::focusWidget(), child<TsEdit>(Form3, "UserName"));
        // The order wraps from Cancel back to the login edit, so Tab cycles within the window.
        const QList<QWidget *> order = {child<TsEdit>(Form3, "Password"), child<QPushButton>(Form3, "OKButton"),
                                        child<QPushButton>(Form3, "CancelButton"), child<TsEdit>(Form3, "UserName")};
        for (QWidget *next : order) {
            // Each Tab is sent to whatever holds focus now, so one wrong step makes every later
            // comparison fail.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void editsTakeAtMost31Characters()
    {
        // A login one character longer than the edits' limit of 31.
        const QString longLogin = QString(32, QLatin1Char('l'));
        MorvikCourse course(usersSql({longLogin + QStringLiteral("|p")}));
        start(course);
        type(longLogin, QString(40, QLatin1Char('p')));
        QCOMPARE(child<TsEdit>(Form3, "UserName")->text(), longLogin.left(31));
        QCOMPARE(child<TsEdit>(Form3, "Password")->text(), QString(31, QLatin1Char('p')));
        // The password edit echoes each kept character as an asterisk: 31 characters give 31
        // asterisks.
        QCOMPARE(child<TsEdit>(Form3, "Password")->displayText(), QString(31, QLatin1Char('*')));

        // An account whose login is longer than the edit takes can never sign in.
        QTest::keyClick(child<TsEdit>(Form3, "Password"), Qt::Key_Return);
        // The edit keeps only the first 31 characters, which never equal the stored 32, so the
        // check reports no such account.
        QCOMPARE(dialogs->texts(ScriptedDialogs::Kind::Message), QStringList{NoAccount});
    }

    // The captions keep to their places whatever font stands in for Comic Sans MS, and the
    // upper part shows its cream ground and the heading's colour under the skin.
    void lookOfTheWindow()
    {
        MorvikCourse course(usersSql(DemoUsers));
        start(course);
        const QImage shot = Form3->grab().toImage();
        // The pixel at (4, 4) lies in the upper part, whose cream colour must survive the skin.
        QCOMPARE(QColor(shot.pixel(4, 4)), QColor(255, 251, 240));
        const QRect heading = child<QLabel>(Form3, "Label1")->geometry();
        bool headingColour = false;
        // Scans the heading's rectangle for at least one pixel of the heading colour, stopping at
        // the first hit. Antialiasing means not every text pixel has that exact colour.
        for (int y = heading.top(); y <= heading.bottom() && !headingColour; ++y)
            for (int x = heading.left(); x <= heading.right() && !headingColour; ++x)
                headingColour = QColor(shot.pixel(x, y)) == QColor(36, 44, 53);
        QVERIFY(headingColour);

        // Each caption must end left of its edit and the heading must stay inside its frame. The
        // upper captions must end above the bottom panel.
        QVERIFY(child<TsLabel>(Form3, "sLabel1")->geometry().right() < child<TsEdit>(Form3, "UserName")->x());
        QVERIFY(child<TsLabel>(Form3, "sLabel2")->geometry().right() < child<TsEdit>(Form3, "Password")->x());
        QVERIFY(child<QLabel>(Form3, "Label1")->geometry().right() < child<QFrame>(Form3, "Panel1")->width());
        QVERIFY(child<QLabel>(Form3, "Label1")->geometry().bottom() < child<TsPanel>(Form3, "sPanel1")->y());
        QVERIFY(child<TsLabel>(Form3, "sLabel2")->geometry().bottom() < child<TsPanel>(Form3, "sPanel1")->height());
        for (QPushButton *b : {child<QPushButton>(Form3, "OKButton"), child<QPushButton>(Form3, "CancelButton")}) {
            // The ampersand only marks the access key and is not drawn, so it is removed before
            // measuring. At least 8 pixels must remain for the button's border.
            const QString text = b->text().remove(QLatin1Char('&'));
            QVERIFY2(b->fontMetrics().horizontalAdvance(text) < b->width() - 8, qPrintable(text));
        }
    }
};

DORVAL_TEST_MAIN(TestLogin)
#include "tst_login.moc"
