// The learning materials browser, driven through the real windows on a temporary course:
// the section chosen by the main menu, the page viewer and the player, search and show all,
// adding and deleting entries (privileged account only) and the presentation.

#include "tests/common/MorvikFixture.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/TestMain.h"
#include "tests/common/FormChild.h"

#include "platform/core/Paths.h"
#include "platform/widgets/Shell.h"
#include "morvik/Unit1.h"
#include "morvik/Unit7.h"

#include <QMediaPlayer>
#include <QSet>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

using Kind = Dialogs::Kind;

// Seed rows for the three tables. The doubled apostrophes are SQL escapes, so the name and address
// each store a single apostrophe. One lecture has a Null name, and the third video names a file
// that copyClips fills with text. A course seeded with this holds four lectures, two exercises and
// three videos, which the later counts such as "4" rely on.
const QString kMaterials = QStringLiteral(
    "INSERT INTO Лекции VALUES ('Лекция 1. Введение', 'lectures/lecture1.htm'),"
    " ('Лекция 2. Запросы', 'lectures/lecture2.htm'), ('Д''Артаньян', 'lectures/d''artagnan.htm'),"
    " (NULL, 'lectures/nameless.htm');"
    "INSERT INTO Лабы VALUES ('Лаба 1', 'labs/lab1.htm'), ('Лаба 2', 'labs/lab2.htm');"
    "INSERT INTO Видео VALUES ('Клип 1', 'intro.mpg'), ('Клип 2', 'query.mpg'), ('Битый', 'broken.avi');");

// Message texts that add() expects: kNotLocated when the open-file dialog comes back empty,
// kNotNamed when the name input is cancelled or left empty.
const QString kNotLocated = QStringLiteral("Не указано расположение файла!\nФайл не добавлен");
const QString kNotNamed = QStringLiteral("Не указано имя файла!\nФайл не добавлен");
// The filter the add command gives the open-file dialog in the videos section. kAllFiles is the
// filter for the other two sections, as add_data pairs them.
const QString kVideoFilter = QStringLiteral("Видео (*.avi,*.wmv,*.mpg,*.ppt)|*.avi;*.wmv;*.mpg;*.ppt");
const QString kAllFiles = QStringLiteral("Все файлы |*.*");

// Maps a section number from 1 to 3 onto its main-menu button. The index is section - 1, so the
// callers pass only 1, 2 or 3.
TsSpeedButton *sectionButton(int section)
{
    // The children are looked up on every call, so the pointers follow whatever Form1 holds at
    // that moment.
    TsSpeedButton *const buttons[] = {child<TsSpeedButton>(Form1, "sSpeedButton1"),
                                      child<TsSpeedButton>(Form1, "sSpeedButton2"),
                                      child<TsSpeedButton>(Form1, "sSpeedButton3")};
    return buttons[section - 1];
}

// The lookup list of a section in Form7, with the same 1-based mapping. The returned type converts
// to the TDBLookupListBox that names() and clickEntry() take.
TsDBLookupListBox *list(int section)
{
    TsDBLookupListBox *const lists[] = {child<TsDBLookupListBox>(Form7, "sDBLookupListBox1"),
                                        child<TsDBLookupListBox>(Form7, "sDBLookupListBox2"),
                                        child<TsDBLookupListBox>(Form7, "sDBLookupListBox3")};
    return lists[section - 1];
}

// The table of a section. It is used to build expected SQL text and to seed rows behind the
// window's back.
QString table(int section)
{
    // The order matches the section numbers, lectures, exercises and videos, like the button and
    // list arrays.
    const char *const tables[] = {"Лекции", "Лабы", "Видео"};
    return QString::fromUtf8(tables[section - 1]);
}

// The user presses a section button of the main menu.
void openSection(int section)
{
    // The click goes through the real main-menu handler. The wait makes the checks run against a
    // window that is actually on screen, after its showing has been handled.
    sectionButton(section)->click();
    QVERIFY(QTest::qWaitForWindowExposed(Form7));
}

void reopenSection(int section)
{
    // The window must be closed first. While it is visible, a section button only brings it
    // forward and the section stays unchanged (see sectionHoldsWhileTheWindowIsVisible).
    Form7->Close();
    openSection(section);
}

// The texts in list order, so comparisons check the order too. A Null name comes out as an empty
// string.
QStringList names(TDBLookupListBox *l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

void clickEntry(TDBLookupListBox *l, const QString &name, bool twice = false)
{
    // An exact match is required; with equal names the first one is clicked. A failing QVERIFY
    // here returns from this helper only, and the test is already recorded as failed.
    const QList<QListWidgetItem *> items = l->findItems(name, Qt::MatchExactly);
    QVERIFY2(!items.isEmpty(), qPrintable(name));
    // The click lands at the centre of the item's visual rectangle, in viewport coordinates. It
    // goes through the list's own mouse handling, as a user's click would, rather than setting the
    // current item directly.
    const QPoint at = l->visualItemRect(items.first()).center();
    if (twice)
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
}

// A click or double-click below the last entry.
void clickBelowEntries(TDBLookupListBox *l, bool twice = false)
{
    // A point 10 pixels from the left and 5 above the viewport's bottom. The QVERIFY guards that
    // the list is short enough for this point to be empty; a longer list would turn the click into
    // a click on an entry.
    const QPoint at(10, l->viewport()->height() - 5);
    QVERIFY(!l->itemAt(at));
    if (twice)
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
}

void click(QAbstractButton *b)
{
    // QTest clicks at the button's centre when no position is given.
    QTest::mouseClick(b, Qt::LeftButton);
}

QString clearPage()
{
    // The address the page viewer is expected to report whenever no page has been opened since the
    // last showing.
    return CurrentPath(QStringLiteral("Clear.htm"));
}

// How many colours the user sees in a widget, sampled on a grid: a picture of the demo clips
// has many, a blank panel or a see-through one a single one.
int coloursShown(QWidget *w)
{
    // grab() renders the widget with its children, so a video surface inside the panel is captured
    // too. Sampling every 8th pixel each way turns a 640×480 panel into 80×60 = 4800 samples.
    // Tests treat more than 8 distinct colours as a picture being shown.
    const QImage shown = w->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); y += 8)
        for (int x = 0; x < shown.width(); x += 8)
            colours.insert(shown.pixel(x, y));
    return int(colours.size());
}

// The course with the two demo clips and a file that is no video.
void copyClips(const MorvikCourse &course)
{
    // Video-only clips of some seconds (a sound track needs an audio device to play).
    for (const char *clip : {"intro.mpg", "query.mpg"})
        QVERIFY(QFile::copy(QStringLiteral(DORVAL_SOURCE_DIR "/courses/morvik/video/") + QLatin1String(clip),
                            course.path(QLatin1String(clip))));
    // A file with a video extension but plain text inside, so the player's attempt to open it
    // fails. The QFile destructor closes it when the function returns, before any test reads it.
    QFile broken(course.path(QStringLiteral("broken.avi")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("this is no video at all");
}

QStringList sorted(QStringList l)
{
    // Takes the list by value and returns it sorted. It is used where the row order that the
    // database returns is not fixed.
    l.sort();
    return l;
}

}  // namespace

// Each slot builds its own ScriptedDialogs, MorvikCourse and forms as locals, so the slots do not
// depend on one another or on their order. Every slot with a _data companion runs once per row of
// that table.
class TestMaterials : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and every data row. It drops the recorder that presentation()
    // installs, whose lambda captures a local list by reference that is gone once that test
    // returns.
    void cleanup() { SetShellRecorder(nullptr); }

    void setUpAtCreation();
    void sectionOfTheButtonThatIsDown_data();
    void sectionOfTheButtonThatIsDown();
    void sectionHoldsWhileTheWindowIsVisible();
    void openingPages_data();
    void openingPages();
    void doubleClickWithoutAnEntry_data();
    void doubleClickWithoutAnEntry();
    void search_data();
    void search();
    void searchStaysInForceUntilShowAll();
    void add_data();
    void add();
    void addWhileASearchIsInForce();
    void deleteNeedsAChosenEntry();
    void deleteRemovesEveryEntryWithTheAddress();
    void chosenEntryThatLeftTheListIsForgotten();
    void onlyThePrivilegedAccountChangesTheLists_data();
    void onlyThePrivilegedAccountChangesTheLists();
    void databaseErrorStopsTheCommand();
    void presentation();
    void videos();
    void videoShowsAfterTheWindowIsShownAgain_data();
    void videoShowsAfterTheWindowIsShownAgain();
    void maximisedAtEveryShowing();
};

// The state right after createForms, before any showing: the window is hidden, Section is 0, the
// title is empty, the blank page is loaded, the player and video panel are hidden, and the edit
// group is hidden.
void TestMaterials::setUpAtCreation()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    QVERIFY(!Form7->isVisible());
    QCOMPARE(Section, quint8(0));
    QCOMPARE(Form7->windowTitle(), QString());
    QCOMPARE(child<TWebBrowser>(Form7, "WebBrowser1")->LocationURL(), clearPage());
    QVERIFY(child<TMediaPlayer>(Form7, "MediaPlayer1")->isHidden());
    QVERIFY(child<TPanel>(Form7, "Panel4")->isHidden());
    // The player's display target is Panel4 from creation on, so opening a video needs no target
    // set first.
    QCOMPARE(child<TMediaPlayer>(Form7, "MediaPlayer1")->Display(), child<TPanel>(Form7, "Panel4"));
    QVERIFY(child<TsGroupBox>(Form7, "sGroupBox1")->isHidden());
    // The maximised state is already set before the first showing.
    QVERIFY(Form7->windowState() & Qt::WindowMaximized);
    // The lists are read while the window is built; a Null name shows as an empty line.
    QCOMPARE(names(list(1)), (QStringList{"Лекция 1. Введение", "Лекция 2. Запросы", "Д'Артаньян", ""}));
    QCOMPARE(names(list(2)), (QStringList{"Лаба 1", "Лаба 2"}));
    QCOMPARE(names(list(3)), (QStringList{"Клип 1", "Клип 2", "Битый"}));
    // An invalid KeyValue means no entry is chosen in any list.
    for (int s = 1; s <= 3; ++s)
        QVERIFY(!list(s)->KeyValue().isValid());
    // Creating the forms raises no dialog.
    QVERIFY(dialogs.shown.isEmpty());
}

// Each row pairs a section with a login. The exercises row uses the privileged account and the
// other two an ordinary one, so edit-group visibility is checked both ways.
void TestMaterials::sectionOfTheButtonThatIsDown_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("login");
    QTest::newRow("lectures") << 1 << "Лекции"
                              << "ivanov";
    QTest::newRow("exercises") << 2 << "Лабораторные работы"
                               << "Vardo";
    QTest::newRow("videos") << 3 << "Видео"
                            << "ivanov";
}

void TestMaterials::sectionOfTheButtonThatIsDown()
{
    QFETCH(int, section);
    QFETCH(QString, caption);
    QFETCH(QString, login);
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    signInAs(login);  // shows the edit group to the privileged account only
    // The same test that the rows' login column encodes; it drives the two expected layouts below.
    const bool privileged = login == QLatin1String("Vardo");

    openSection(section);
    QCOMPARE(Form7->windowTitle(), caption);
    QCOMPARE(Section, quint8(section));
    // Only the chosen section's list is visible; the other two stay hidden.
    for (int s = 1; s <= 3; ++s)
        QCOMPARE(list(s)->isVisible(), s == section);
    // Panel4 shows only in the videos section.
    QCOMPARE(child<TPanel>(Form7, "Panel4")->isVisible(), section == 3);
    if (section == 3) {
        // The empty video surface covers the page viewer.
        QCOMPARE(child<TPanel>(Form7, "Panel4")->geometry(), child<TWebBrowser>(Form7, "WebBrowser1")->geometry());
        // This checks what is on top at Panel1's centre: Panel4 or one of its descendants. The
        // video surface must actually cover the page viewer, not just share its geometry.
        const QPoint middle = child<TPanel>(Form7, "Panel1")->rect().center();
        QVERIFY(child<TPanel>(Form7, "Panel1")->childAt(middle) == child<TPanel>(Form7, "Panel4") ||
                child<TPanel>(Form7, "Panel4")->isAncestorOf(child<TPanel>(Form7, "Panel1")->childAt(middle)));
    }
    QVERIFY(child<TMediaPlayer>(Form7, "MediaPlayer1")->isHidden());
    // The presentation button shows in every section and for every account.
    QVERIFY(child<TsButton>(Form7, "sButton5")->isVisible());
    QCOMPARE(child<TsGroupBox>(Form7, "sGroupBox1")->isVisible(), privileged);
    // The search group stands at the left edge while the edit group is hidden.
    QCOMPARE(child<TsGroupBox>(Form7, "sGroupBox2")->x(),
             privileged ? child<TsGroupBox>(Form7, "sGroupBox1")->geometry().right() + 1
                        : child<TsPanel>(Form7, "sPanel1")->contentsRect().left());
    // Each showing loads the blank page, whatever the section.
    QCOMPARE(child<TWebBrowser>(Form7, "WebBrowser1")->LocationURL(), clearPage());
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestMaterials::sectionHoldsWhileTheWindowIsVisible()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    openSection(1);
    // A double click opens the entry's address in the page viewer.
    clickEntry(list(1), QStringLiteral("Лекция 2. Запросы"), true);
    QCOMPARE(child<TWebBrowser>(Form7, "WebBrowser1")->LocationURL(), QStringLiteral("lectures/lecture2.htm"));

    // Another section button only brings the visible window forward.
    sectionButton(3)->click();
    // The main-menu button stays down even though Section is unchanged. Section is only taken at
    // the next showing.
    QVERIFY(child<TsSpeedButton>(Form1, "sSpeedButton3")->Down());
    QCOMPARE(Section, quint8(1));
    QCOMPARE(Form7->windowTitle(), QStringLiteral("Лекции"));
    QCOMPARE(child<TWebBrowser>(Form7, "WebBrowser1")->LocationURL(), QStringLiteral("lectures/lecture2.htm"));

    // The next showing takes the new section and loads the blank page again.
    Form7->Close();
    // Closing alone does not reset Section.
    QCOMPARE(Section, quint8(1));
    openSection(3);
    QCOMPARE(Section, quint8(3));
    QCOMPARE(Form7->windowTitle(), QStringLiteral("Видео"));
    QCOMPARE(child<TWebBrowser>(Form7, "WebBrowser1")->LocationURL(), clearPage());
    reopenSection(2);
    QCOMPARE(Section, quint8(2));
    // Leaving the videos section hides Panel4 again at the next showing.
    QVERIFY(child<TPanel>(Form7, "Panel4")->isHidden());
    QVERIFY(list(2)->isVisible() && !list(3)->isVisible());
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestMaterials::openingPages_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("address");
    QTest::newRow("lecture") << 1 << "Лекция 1. Введение"
                             << "lectures/lecture1.htm";
    // The address with an apostrophe must reach the page viewer unchanged.
    QTest::newRow("apostrophe in the address") << 1 << "Д'Артаньян"
                                               << "lectures/d'artagnan.htm";
    // The entry with a Null name is found by its empty text and still opens its address.
    QTest::newRow("entry without a name") << 1 << ""
                                          << "lectures/nameless.htm";
    QTest::newRow("exercise") << 2 << "Лаба 2"
                              << "labs/lab2.htm";
}

void TestMaterials::openingPages()
{
    QFETCH(int, section);
    QFETCH(QString, entry);
    QFETCH(QString, address);
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    openSection(section);
    clickEntry(list(section), entry, true);
    // KeyValue holds the address column of the clicked entry, and the page viewer receives that
    // same string.
    QCOMPARE(list(section)->KeyValue().toString(), address);
    QCOMPARE(child<TWebBrowser>(Form7, "WebBrowser1")->LocationURL(), address);
    QVERIFY(child<TMediaPlayer>(Form7, "MediaPlayer1")->isHidden());

    // Showing the window again loads the blank page, whatever was open.
    reopenSection(section);
    // The blank page comes back even though an address was open before the close.
    QCOMPARE(child<TWebBrowser>(Form7, "WebBrowser1")->LocationURL(), clearPage());
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestMaterials::doubleClickWithoutAnEntry_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("search");  // a search that empties the list first, if any
    // A null search means no search is made; only the exercises row empties the list with a search
    // that matches nothing.
    QTest::newRow("lectures, below the entries") << 1 << QString();
    QTest::newRow("exercises, nothing found") << 2 << "нет такого";
    QTest::newRow("videos, below the entries") << 3 << QString();
}

// The first click leaves no entry chosen: there is no address to open.
void TestMaterials::doubleClickWithoutAnEntry()
{
    QFETCH(int, section);
    QFETCH(QString, search);
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    openSection(section);
    // An entry is chosen first, so the test shows that the first click of the double click clears
    // an existing choice.
    clickEntry(list(section), names(list(section)).first());
    if (!search.isNull()) {
        dialogs.inputAnswers << search;
        // sButton1 is the search command; its input box takes the queued answer.
        click(child<TsButton>(Form7, "sButton1"));
        // Nothing matched, so any point in the list is below its entries.
        QCOMPARE(list(section)->count(), 0);
    }
    clickBelowEntries(list(section), true);
    // The expected outcome is one error dialog carrying the text of a failed Null-to-string
    // conversion, and no page or video opened.
    QCOMPARE(dialogs.texts(Kind::Error),
             QStringList{QStringLiteral("Could not convert variant of type (Null) into type (String)")});
    QCOMPARE(child<TWebBrowser>(Form7, "WebBrowser1")->LocationURL(), clearPage());
    QVERIFY(!child<TMediaPlayer>(Form7, "MediaPlayer1")->IsOpen());
    // In the videos section the double click shows the player's buttons even though nothing opens;
    // elsewhere they stay hidden.
    QCOMPARE(child<TMediaPlayer>(Form7, "MediaPlayer1")->isVisible(), section == 3);
}

void TestMaterials::search_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("typed");  // null: the input box is cancelled
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("part of the names") << 1 << "Лекция" << QStringList{"Лекция 1. Введение", "Лекция 2. Запросы"};
    // A cancelled input lists every named entry but not the Null-named lecture. The pattern "%%"
    // is bound as usual, and in SQL a Null LIKE anything is never true.
    QTest::newRow("cancel lists every named entry")
        << 1 << QString() << QStringList{"Лекция 1. Введение", "Лекция 2. Запросы", "Д'Артаньян"};
    QTest::newRow("empty text") << 1 << "" << QStringList{"Лекция 1. Введение", "Лекция 2. Запросы", "Д'Артаньян"};
    // The apostrophe is matched as a literal character because the text goes in as a parameter
    // value.
    QTest::newRow("apostrophe") << 1 << "'" << QStringList{"Д'Артаньян"};
    // Bound as a parameter, this text stays a plain string and matches no name.
    QTest::newRow("text that reads as sql") << 1 << "' or '1'='1" << QStringList();
    QTest::newRow("exercises") << 2 << "2" << QStringList{"Лаба 2"};
    QTest::newRow("videos") << 3 << "Клип" << QStringList{"Клип 1", "Клип 2"};
    QTest::newRow("nothing found") << 3 << "Лекция" << QStringList();
}

void TestMaterials::search()
{
    QFETCH(int, section);
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    openSection(section);
    if (!typed.isNull())
        dialogs.inputAnswers << typed;
    click(child<TsButton>(Form7, "sButton1"));

    // The only dialog is the search input box.
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown[0].kind, Kind::Input);
    QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Найти"));
    QCOMPARE(dialogs.shown[0].text, QStringLiteral("Введите имя, искомого файла"));
    QCOMPARE(names(list(section)), listed);

    // ADOQuery2, ADOQuery3 and ADOQuery4 serve sections 1, 2 and 3 in that order.
    TADOQuery *const queries[] = {Form7->ADOQuery2, Form7->ADOQuery3, Form7->ADOQuery4};
    // The expected WHERE lines, compared character for character. That includes the double space
    // after the lectures' column and the trailing space.
    const char *const where[] = {"where НазваниеЛекции  Like :a ", "where НазваниеЛабы Like :a ",
                                 "where НазваниеВидео Like :a "};
    TADOQuery *q = queries[section - 1];
    // Lines are joined and ended with CR LF. For section 2 the text becomes "select * from
    // Лабы\r\nwhere НазваниеЛабы Like :a \r\n".
    QCOMPARE(q->SQL.Text(),
             QStringLiteral("select * from %1\r\n%2\r\n").arg(table(section), QString::fromUtf8(where[section - 1])));
    // The typed text is wrapped in % on both sides, so "2" gives "%2%". A cancel leaves typed
    // null, which gives "%%".
    QCOMPARE(q->ParamByName(QStringLiteral("a"))->Value.toString(), QStringLiteral("%") + typed + QStringLiteral("%"));
    // The other sections keep their plain select.
    for (int s = 1; s <= 3; ++s)
        if (s != section)
            QCOMPARE(queries[s - 1]->SQL.Text(), QStringLiteral("select * from %1\r\n").arg(table(s)));
}

void TestMaterials::searchStaysInForceUntilShowAll()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    signInAs(QStringLiteral("Vardo"));
    // The edit group is shown directly so that its buttons are on screen and can be clicked.
    child<TsGroupBox>(Form7, "sGroupBox1")->show();
    const QStringList allLectures = {"Лекция 1. Введение", "Лекция 2. Запросы", "Д'Артаньян", ""};

    openSection(1);
    dialogs.inputAnswers << QStringLiteral("Лекция");
    click(child<TsButton>(Form7, "sButton1"));
    QCOMPARE(names(list(1)), (QStringList{"Лекция 1. Введение", "Лекция 2. Запросы"}));

    // A search and show all in another section leave the lectures' search alone.
    reopenSection(2);
    dialogs.inputAnswers << QStringLiteral("1");
    click(child<TsButton>(Form7, "sButton1"));
    // The exercises' own search now holds, while the lectures keep theirs.
    QCOMPARE(names(list(2)), QStringList{"Лаба 1"});
    // sButton2 is show all. It ends the search of the current section only.
    click(child<TsButton>(Form7, "sButton2"));
    QCOMPARE(names(list(2)), (QStringList{"Лаба 1", "Лаба 2"}));
    QCOMPARE(names(list(1)), (QStringList{"Лекция 1. Введение", "Лекция 2. Запросы"}));

    // A delete there rereads every list, each with its own search.
    clickEntry(list(2), QStringLiteral("Лаба 1"));
    // sButton4 is delete.
    click(child<TsButton>(Form7, "sButton4"));
    // The exercise is gone, and each list is read again with the search that is in force for it.
    QCOMPARE(names(list(2)), QStringList{"Лаба 2"});
    QCOMPARE(names(list(1)), (QStringList{"Лекция 1. Введение", "Лекция 2. Запросы"}));

    // Showing the window again keeps it too; show all ends it.
    reopenSection(1);
    QCOMPARE(names(list(1)), (QStringList{"Лекция 1. Введение", "Лекция 2. Запросы"}));
    click(child<TsButton>(Form7, "sButton2"));
    QCOMPARE(names(list(1)), allLectures);
    // Show all restores the plain select and removes the parameter, so later rereads of this
    // section list every entry.
    QCOMPARE(Form7->ADOQuery2->SQL.Text(), QStringLiteral("select * from Лекции\r\n"));
    QCOMPARE(Form7->ADOQuery2->Parameters.Count(), 0);
    reopenSection(1);
    QCOMPARE(names(list(1)), allLectures);
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
}

void TestMaterials::add_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("file");  // what the open dialog returns (empty: cancelled)
    QTest::addColumn<QString>("name");  // null: the input box is cancelled
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("filter");

    // An empty file means the open dialog was cancelled. The queued name is never asked for, and
    // the expected message is kNotLocated.
    QTest::newRow("dialog cancelled") << 1 << ""
                                      << "never asked" << kNotLocated << kAllFiles;
    QTest::newRow("name cancelled") << 2 << "/курс/labs/lab9.htm" << QString() << kNotNamed << kAllFiles;
    // An empty name ends the add just as a cancelled input does.
    QTest::newRow("empty name") << 3 << "/курс/video/new.mpg"
                                << "" << kNotNamed << kVideoFilter;
    QTest::newRow("lecture") << 1 << "/курс/lectures/Лекция 5.htm"
                             << "Лекция 5" << QString() << kAllFiles;
    // Apostrophes in both the name and the path must be stored exactly as given.
    QTest::newRow("exercise with apostrophes") << 2 << "/курс/labs/o'brien.htm"
                                               << "Лаба 'O'Brien'" << QString() << kAllFiles;
    QTest::newRow("video") << 3 << "/курс/video/new.mpg"
                           << "Клип 3" << QString() << kVideoFilter;
}

void TestMaterials::add()
{
    QFETCH(int, section);
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, filter);
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    signInAs(QStringLiteral("Vardo"));
    child<TsGroupBox>(Form7, "sGroupBox1")->show();
    openSection(section);
    // The table as it was before the command, as "name|address" rows.
    const QStringList before = course.rows(QStringLiteral("select * from ") + table(section));
    // Rows added behind the window's back show only in the lists that are read again.
    for (int s = 1; s <= 3; ++s)
        course.exec(QStringLiteral("INSERT INTO %1 VALUES ('Тайком', 'secret.htm');").arg(table(s)));

    dialogs.openFileAnswers << file;
    if (!name.isNull())
        dialogs.inputAnswers << name;
    click(child<TsButton>(Form7, "sButton3"));

    // The open-file dialog comes up exactly once, with the filter of the section.
    QCOMPARE(dialogs.texts(Kind::OpenFile), QStringList{filter});
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
    // The name input box is shown only when a file was chosen.
    QCOMPARE(dialogs.texts(Kind::Input).size(), file.isEmpty() ? 0 : 1);
    if (!file.isEmpty()) {
        QCOMPARE(dialogs.texts(Kind::Input), QStringList{QStringLiteral("Введите имя, добавляемого файла")});
        // shown[1] is the input box, because shown[0] is the open-file dialog.
        QCOMPARE(dialogs.shown[1].caption, QStringLiteral("Добавить"));
    }
    const QStringList after = course.rows(QStringLiteral("select * from ") + table(section));
    // A failed add shows a message box captioned with the program's title. The table then holds
    // only the directly inserted row, and no list is read again.
    if (!message.isNull()) {
        QCOMPARE(dialogs.texts(Kind::Message), QStringList{message});
        QCOMPARE(dialogs.shown.last().caption, MorvikTitle());
        QCOMPARE(after, before + QStringList{"Тайком|secret.htm"});
        for (int s = 1; s <= 3; ++s)
            QVERIFY(!names(list(s)).contains(QStringLiteral("Тайком")));
        return;
    }
    QCOMPARE(dialogs.texts(Kind::Message), QStringList());
    // The new row follows the directly inserted one, stored as the full path from the dialog and
    // the typed name.
    QCOMPARE(after, before + QStringList({"Тайком|secret.htm", name + "|" + file}));
    // The table name is repeated inside both column names. For section 3 this gives "Insert into
    // Видео(НазваниеВидео,АдресВидео)" with parameters a1 and a2.
    QCOMPARE(Form7->ADOQuery1->SQL.Text(),
             QStringLiteral("Insert into %1(Название%1,Адрес%1)\r\nvalues(:a1,:a2)\r\n").arg(table(section)));
    // Only the current section's list is read again.
    for (int s = 1; s <= 3; ++s) {
        QCOMPARE(names(list(s)).contains(QStringLiteral("Тайком")), s == section);
        QCOMPARE(names(list(s)).contains(name), s == section);
    }
}

void TestMaterials::addWhileASearchIsInForce()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    signInAs(QStringLiteral("Vardo"));
    child<TsGroupBox>(Form7, "sGroupBox1")->show();
    openSection(2);
    // The input answers are used in order: the search text first, then one name for each of the
    // two adds. The two queued files pair with the two adds.
    dialogs.inputAnswers << QStringLiteral("Лаба") << QStringLiteral("Задача 7") << QStringLiteral("Лаба 7");
    dialogs.openFileAnswers << QStringLiteral("/курс/z7.htm") << QStringLiteral("/курс/l7.htm");
    click(child<TsButton>(Form7, "sButton1"));
    click(child<TsButton>(Form7, "sButton3"));
    click(child<TsButton>(Form7, "sButton3"));
    // Both are stored; the search in force lists only the one it matches.
    QCOMPARE(course.rows(QStringLiteral("select НазваниеЛабы from Лабы")),
             (QStringList{"Лаба 1", "Лаба 2", "Задача 7", "Лаба 7"}));
    // Both adds reread the list under the search "Лаба", which leaves out "Задача 7" although it
    // is stored.
    QCOMPARE(names(list(2)), (QStringList{"Лаба 1", "Лаба 2", "Лаба 7"}));
    QCOMPARE(dialogs.texts(Kind::Message), QStringList());
}

void TestMaterials::deleteNeedsAChosenEntry()
{
    ScriptedDialogs dialogs;
    // Two extra exercises: one with an empty address and one with a Null address. Neither may lead
    // to a delete.
    MorvikCourse course(kMaterials + QStringLiteral("INSERT INTO Лабы VALUES ('Без адреса', ''), ('Null', NULL);"));
    course.createForms();
    signInAs(QStringLiteral("Vardo"));
    child<TsGroupBox>(Form7, "sGroupBox1")->show();
    const QStringList before = course.rows(QStringLiteral("select * from Лабы"));

    openSection(2);
    // Each delete below must leave the tables as they were and show no dialog.
    click(child<TsButton>(Form7, "sButton4"));  // nothing chosen yet
    clickEntry(list(2), QStringLiteral("Лаба 1"));
    clickBelowEntries(list(2));  // a click where no entry is: nothing chosen again
    click(child<TsButton>(Form7, "sButton4"));
    // An entry with an empty address is chosen, yet delete removes nothing.
    clickEntry(list(2), QStringLiteral("Без адреса"));
    click(child<TsButton>(Form7, "sButton4"));
    // The entry named "Null" has a Null address, which gives delete no key.
    clickEntry(list(2), QStringLiteral("Null"));
    click(child<TsButton>(Form7, "sButton4"));
    // An entry chosen in another section's list does not count.
    reopenSection(1);
    clickEntry(list(1), QStringLiteral("Лекция 1. Введение"));
    reopenSection(2);
    clickEntry(list(2), QStringLiteral("Null"));
    click(child<TsButton>(Form7, "sButton4"));

    // The exercises table matches its earlier copy row for row.
    QCOMPARE(course.rows(QStringLiteral("select * from Лабы")), before);
    // The lecture chosen in the other section was not deleted either.
    QCOMPARE(course.rows(QStringLiteral("select count(*) from Лекции")), QStringList{"4"});
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestMaterials::deleteRemovesEveryEntryWithTheAddress()
{
    ScriptedDialogs dialogs;
    // Two lectures share "same.htm", a third differs only in letter case, and an exercise uses the
    // same address in another table.
    MorvikCourse course(QStringLiteral(
        "INSERT INTO Лекции VALUES ('Первая', 'same.htm'), ('Вторая', 'other.htm'), ('Третья', 'same.htm'),"
        " ('Четвёртая', 'SAME.htm');"
        "INSERT INTO Лабы VALUES ('Лаба', 'same.htm');"));
    course.createForms();
    signInAs(QStringLiteral("Vardo"));
    child<TsGroupBox>(Form7, "sGroupBox1")->show();
    openSection(1);
    // Rows added behind the window's back: every list is read again after a delete.
    course.exec(QStringLiteral("INSERT INTO Видео VALUES ('Тайком', 'secret.mpg');"));

    clickEntry(list(1), QStringLiteral("Третья"));
    // Delete goes by address, as the SQL text checked below shows. Choosing "Третья" also removes
    // "Первая", which has the same address.
    click(child<TsButton>(Form7, "sButton4"));

    QCOMPARE(dialogs.shown.size(), 0);
    QCOMPARE(course.rows(QStringLiteral("select * from Лекции")),
             (QStringList{"Вторая|other.htm", "Четвёртая|SAME.htm"}));
    QCOMPARE(course.rows(QStringLiteral("select * from Лабы")), QStringList{"Лаба|same.htm"});
    QCOMPARE(names(list(1)), (QStringList{"Вторая", "Четвёртая"}));
    QCOMPARE(names(list(2)), QStringList{"Лаба"});
    // The videos list was read again by the delete and now shows the row inserted behind the
    // window's back.
    QCOMPARE(names(list(3)), QStringList{"Тайком"});
    QCOMPARE(Form7->ADOQuery1->SQL.Text(), QStringLiteral("delete from Лекции \r\nwhere АдресЛекции=:a1\r\n"));
}

// A choice of this program: a list forgets its chosen entry when a reread no longer lists it,
// so that the delete command never removes an entry the user cannot see.
void TestMaterials::chosenEntryThatLeftTheListIsForgotten()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    signInAs(QStringLiteral("Vardo"));
    child<TsGroupBox>(Form7, "sGroupBox1")->show();
    openSection(1);
    // A single click chooses the entry without opening it.
    clickEntry(list(1), QStringLiteral("Лекция 2. Запросы"));

    // Still listed: kept and highlighted again after a reread.
    reopenSection(1);
    // A reread that still lists the entry keeps its key and highlights it again.
    QCOMPARE(list(1)->KeyValue().toString(), QStringLiteral("lectures/lecture2.htm"));
    QCOMPARE(list(1)->currentItem()->text(), QStringLiteral("Лекция 2. Запросы"));

    // Left the list: forgotten, so delete does nothing, also after show all.
    dialogs.inputAnswers << QStringLiteral("Введение");
    click(child<TsButton>(Form7, "sButton1"));
    QVERIFY(!list(1)->KeyValue().isValid());
    click(child<TsButton>(Form7, "sButton4"));
    // Show all lists lecture 2 again but does not restore the choice, so the following delete also
    // removes nothing.
    click(child<TsButton>(Form7, "sButton2"));
    click(child<TsButton>(Form7, "sButton4"));
    QCOMPARE(course.rows(QStringLiteral("select count(*) from Лекции")), QStringList{"4"});
    // A currentRow of -1 means no row is highlighted after show all.
    QCOMPARE(list(1)->currentRow(), -1);
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
}

void TestMaterials::onlyThePrivilegedAccountChangesTheLists_data()
{
    // One row per non-privileged account. signInAsTheRow then signs in with the row's login.
    addNonPrivilegedAccounts();
}

// Even with the edit group on the screen, add and delete do nothing for anyone else.
void TestMaterials::onlyThePrivilegedAccountChangesTheLists()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    signInAsTheRow();
    // The edit group is forced onto the screen, so this checks the commands themselves rather than
    // whether their buttons are hidden.
    child<TsGroupBox>(Form7, "sGroupBox1")->show();
    const QStringList before = course.rows(QStringLiteral("select * from Лекции"));
    openSection(1);
    dialogs.openFileAnswers << QStringLiteral("/курс/x.htm");
    dialogs.inputAnswers << QStringLiteral("x");
    click(child<TsButton>(Form7, "sButton3"));
    clickEntry(list(1), QStringLiteral("Лекция 1. Введение"));
    click(child<TsButton>(Form7, "sButton4"));
    // No dialog at all, not even the open-file dialog, so the queued answers stay unused.
    QCOMPARE(dialogs.shown.size(), 0);
    QCOMPARE(course.rows(QStringLiteral("select * from Лекции")), before);
    QCOMPARE(names(list(1)).size(), 4);
}

void TestMaterials::databaseErrorStopsTheCommand()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    signInAs(QStringLiteral("Vardo"));
    child<TsGroupBox>(Form7, "sGroupBox1")->show();
    openSection(3);
    // After the window has read its lists, the lectures table is renamed away and a video is added
    // behind the window's back.
    course.exec(
        QStringLiteral("INSERT INTO Видео VALUES ('Тайком', 'secret.mpg');"
                       "ALTER TABLE Лекции RENAME TO Старые;"));
    clickEntry(list(3), QStringLiteral("Клип 1"));
    click(child<TsButton>(Form7, "sButton4"));
    // The row is gone, the rereading failed at the lectures and went no further.
    QCOMPARE(dialogs.texts(Kind::Error).size(), 1);
    // On failure the message shows the last dialog text.
    QVERIFY2(dialogs.texts(Kind::Error).first().contains(QStringLiteral("Лекции")), qPrintable(dialogs.last()));
    // Both sides are sorted because the row order after the delete is not fixed.
    QCOMPARE(sorted(course.rows(QStringLiteral("select НазваниеВидео from Видео"))),
             sorted({"Клип 2", "Битый", "Тайком"}));
    QVERIFY(names(list(3)).contains(QStringLiteral("Клип 1")));
    QVERIFY(!names(list(3)).contains(QStringLiteral("Тайком")));
}

void TestMaterials::presentation()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    QStringList calls;
    // The recorder stores each shell call as "verb target". cleanup() removes it again before
    // calls would reach the freed list.
    SetShellRecorder([&](const QString &verb, const QString &target) { calls << verb + " " + target; });
    signInAs(QStringLiteral("ivanov"));
    for (int s = 1; s <= 3; ++s) {
        reopenSection(s);
        QVERIFY(child<TsButton>(Form7, "sButton5")->isVisible());
        click(child<TsButton>(Form7, "sButton5"));
    }
    // In every section the presentation button asks the shell to open the same file, "1.pps".
    QCOMPARE(calls, QStringList(3, QStringLiteral("open 1.pps")));
    QCOMPARE(dialogs.shown.size(), 0);
}

void TestMaterials::videos()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    copyClips(course);
    course.createForms();
    openSection(3);
    TMediaPlayer *player = child<TMediaPlayer>(Form7, "MediaPlayer1");

    // A double click opens the clip in the player without starting it.
    clickEntry(list(3), QStringLiteral("Клип 1"), true);
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
    QVERIFY(player->isVisible());
    QVERIFY(player->IsOpen());
    QVERIFY(!player->IsPlaying());
    // FileName is the stored address, as the list's key gives it.
    QCOMPARE(player->FileName, QStringLiteral("intro.mpg"));
    // The display rectangle covers all of Panel4 at the moment of opening.
    QCOMPARE(player->DisplayRect(), QRect(QPoint(0, 0), child<TPanel>(Form7, "Panel4")->size()));
    QCOMPARE(player->videoWidget()->parentWidget(), child<TPanel>(Form7, "Panel4"));
    QCOMPARE(player->videoWidget()->geometry(), child<TPanel>(Form7, "Panel4")->rect());

    // The rectangle is set only when a video is opened: a window made smaller later keeps it.
    const QRect opened = child<TPanel>(Form7, "Panel4")->rect();
    // The window leaves the maximised state so that the resize takes effect. QTRY waits for the
    // layout to shrink the panel.
    Form7->setWindowState(Qt::WindowNoState);
    Form7->resize(Form7->width() / 2, Form7->height() / 2);
    QTRY_VERIFY(child<TPanel>(Form7, "Panel4")->width() < opened.width());
    QCOMPARE(player->DisplayRect(), opened);
    QCOMPARE(player->videoWidget()->geometry(), opened);

    // The second video replaces the first and waits for Play.
    click(player->playButton());
    // Playing starts asynchronously after the click, hence the wait.
    QTRY_VERIFY(player->IsPlaying());
    clickEntry(list(3), QStringLiteral("Клип 2"), true);
    // The new source is the local file whose path ends in the second clip's address. Opening it
    // stopped playback.
    QVERIFY(player->player()->source().toLocalFile().endsWith(QStringLiteral("query.mpg")));
    QVERIFY(!player->IsPlaying());

    // Closing the window leaves it playing; showing it again hides the buttons only.
    click(player->playButton());
    QTRY_VERIFY(player->IsPlaying());
    Form7->Close();
    // Closing the window does not stop playback.
    QVERIFY(player->IsPlaying());
    openSection(3);
    // At the showing the player's buttons are hidden, while playback goes on and the video surface
    // stays visible.
    QVERIFY(player->isHidden());
    QVERIFY(player->IsPlaying());
    QVERIFY(child<TPanel>(Form7, "Panel4")->isVisible());
    QVERIFY(player->videoWidget()->isVisible());

    // A file the player cannot open: its error, the buttons stay, no video is open.
    clickEntry(list(3), QStringLiteral("Битый"), true);
    // This is the first error since the test began.
    QCOMPARE(dialogs.texts(Kind::Error).size(), 1);
    // The error text is not empty.
    QVERIFY(!dialogs.last().isEmpty());
    QVERIFY(player->isVisible());
    // After the refusal no video counts as open.
    QVERIFY(!player->IsOpen());
    QVERIFY(!player->IsPlaying());

    // A refused file leaves the player ready: the next video opens and plays in the panel.
    clickEntry(list(3), QStringLiteral("Клип 1"), true);
    // The error count is still one, so the second clip opened cleanly.
    QCOMPARE(dialogs.texts(Kind::Error).size(), 1);
    QVERIFY(player->IsOpen());
    // The player's output is still the widget in Panel4, so frames keep reaching the panel.
    QCOMPARE(player->player()->videoOutput(), player->videoWidget());
    QCOMPARE(player->videoWidget()->parentWidget(), child<TPanel>(Form7, "Panel4"));
    click(player->playButton());
    QTRY_VERIFY(player->IsPlaying());
}

void TestMaterials::videoShowsAfterTheWindowIsShownAgain_data()
{
    QTest::addColumn<bool>("toItsEnd");  // the first video has played to its end before the closing
    QTest::addColumn<QString>("next");   // the video opened after the showing (none: the first goes on)
    QTest::newRow("still playing") << false << QString();
    QTest::newRow("left playing, another opened") << false << QStringLiteral("Клип 2");
    QTest::newRow("played to its end, another opened") << true << QStringLiteral("Клип 2");
    QTest::newRow("played to its end, opened again") << true << QStringLiteral("Клип 1");
}

// Each showing in the videos section, whatever the closed window went through, the panel shows
// the video that plays: the surface sits in Panel4 over its whole area, and the frames that
// reach it after the showing are seen there.
void TestMaterials::videoShowsAfterTheWindowIsShownAgain()
{
    QFETCH(bool, toItsEnd);
    QFETCH(QString, next);
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    copyClips(course);
    course.createForms();
    TMediaPlayer *player = child<TMediaPlayer>(Form7, "MediaPlayer1");

    // Two rounds are run, so the second starts from a window that has already been closed once
    // with playback in the state the row sets up.
    for (int showing = 1; showing <= 2; ++showing) {
        openSection(3);
        clickEntry(list(3), QStringLiteral("Клип 1"), true);
        click(player->playButton());
        QTRY_VERIFY(player->IsPlaying());
        // More than 8 colours means the picture reached the panel before the close.
        QTRY_VERIFY(coloursShown(child<TPanel>(Form7, "Panel4")) > 8);
        if (toItsEnd) {
            // The wait ensures the duration is known and over 500 ms before seeking 300 ms before
            // the end; a 4000 ms clip, for example, seeks to 3700 ms. The end is then awaited.
            QTRY_VERIFY(player->player()->duration() > 500);
            player->player()->setPosition(player->player()->duration() - 300);
            QTRY_COMPARE(player->player()->mediaStatus(), QMediaPlayer::EndOfMedia);
        }
        Form7->Close();
        // Lets events queued by the close be handled before the window is shown again.
        QTest::qWait(50);

        openSection(3);
        QVERIFY(player->isHidden());
        int frames = 0;
        // counter is the connection's context object. The connection ends when counter goes out of
        // scope at the end of each round, so the lambda never touches a frames that no longer
        // exists.
        QObject counter;
        connect(player->videoWidget()->videoSink(), &QVideoSink::videoFrameChanged, &counter,
                [&frames](const QVideoFrame &f) { frames += f.isValid() ? 1 : 0; });
        // Without a next clip, the first one must go on showing by itself; otherwise the next is
        // opened and started.
        if (!next.isEmpty()) {
            clickEntry(list(3), next, true);
            QVERIFY(player->isVisible());
            click(player->playButton());
        }
        QTRY_VERIFY(player->IsPlaying());
        QCOMPARE(player->player()->videoOutput(), player->videoWidget());
        QCOMPARE(player->videoWidget()->parentWidget(), child<TPanel>(Form7, "Panel4"));
        QVERIFY(player->videoWidget()->isVisible());
        // The surface must cover Panel4's whole area.
        QVERIFY(player->videoWidget()->geometry().contains(child<TPanel>(Form7, "Panel4")->rect()));
        // More than two valid frames must reach the sink after the showing.
        QTRY_VERIFY(frames > 2);
        // On failure the message reports the colour count that was seen.
        QTRY_VERIFY2(coloursShown(child<TPanel>(Form7, "Panel4")) > 8,
                     qPrintable(QString::number(coloursShown(child<TPanel>(Form7, "Panel4")))));
        Form7->Close();
    }
    QCOMPARE(dialogs.texts(Kind::Error), QStringList());
}

// A window the user restored to its normal size is maximised again at its next showing.
void TestMaterials::maximisedAtEveryShowing()
{
    ScriptedDialogs dialogs;
    MorvikCourse course(kMaterials);
    course.createForms();
    for (int s = 1; s <= 3; ++s) {
        openSection(s);
        // QTRY, because the window system may apply the state after the showing.
        QTRY_VERIFY(Form7->windowState() & Qt::WindowMaximized);
        // The window is restored to its normal size before the close, so the next showing has to
        // maximise it again.
        Form7->setWindowState(Qt::WindowNoState);
        Form7->Close();
    }
    openSection(1);
    QTRY_VERIFY(Form7->windowState() & Qt::WindowMaximized);
    QCOMPARE(dialogs.shown.size(), 0);
}

DORVAL_TEST_MAIN(TestMaterials)
#include "tst_materials.moc"
