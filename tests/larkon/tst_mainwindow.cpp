// The splash window, the main window's pages, left column, bars and commands, the about
// window and the ways the program ends.
#include "tests/common/FormChild.h"
#include "tests/common/QuitRequests.h"
#include "tests/larkon/LarkonCourse.h"
#include "tests/common/TestMain.h"

#include "larkon/ActionManager.h"
#include "larkon/CustomizeDlg.h"
#include "platform/widgets/Controls.h"
#include "platform/db/Db.h"
#include "platform/widgets/Form.h"
#include "larkon/Image.h"
#include "larkon/ImageList.h"
#include "larkon/StatusBar.h"
#include "platform/core/Paths.h"
#include "platform/widgets/Shell.h"
#include "platform/widgets/WebBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

namespace {

// The page the user sees, told by what lies at the page area's centre.
QString pageShown()
{
    // The test page has no panel of its own to check: it is whatever remains when both covering
    // panels are hidden. Panel6 is checked before Panel5, so if both were visible the answer would
    // be "topic".
    if (child<TPanel>(Form1, "Panel6")->isVisible())
        return QStringLiteral("topic");
    if (child<TPanel>(Form1, "Panel5")->isVisible())
        return QStringLiteral("video");
    return QStringLiteral("test");
}

void click(QWidget *w)
{
    // Clicks the left button with no modifiers at the centre of the widget's own rectangle, so the
    // point is the same for any widget position.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Shows the main window as the click on the splash picture does.
void openMainWindow()
{
    Form3->Show();
    // The splash picture's click is what hides Form3 and shows Form1. Waiting for exposure lets
    // later geometry and childAt checks see a laid-out window. On failure QVERIFY leaves only this
    // helper, and the calling test goes on.
    click(child<TImage>(Form3, "Image1"));
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

QStringList barItems(const QList<QAction *> &actions)
{
    // Keeps the actions' order and turns each separator into "-", so menus and the tool bar can be
    // compared as plain string lists.
    QStringList out;
    for (QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

}  // namespace

// Each test function builds its own LarkonCourse and calls createForms before touching Form1,
// Form2 or Form3. The *_data functions only fill rows for the test of the same name.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // QtTest calls cleanup after every test function. The hooks hold lambdas that capture the
        // finished test's locals by reference (halts, ends, calls), so they are cleared before a
        // later test could reach them.
        SetHaltHook(nullptr);
        SetEndApplicationHook(nullptr);
        SetShellRecorder(nullptr);
    }

    // ---- splash ----------------------------------------------------------------------------

    void splashRegionCutsTitleBarAndRoundsCorner()
    {
        LarkonCourse course;
        course.createForms();
        Form3->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form3));
        QVERIFY(Form3->windowFlags() & Qt::FramelessWindowHint);
        // The frameless splash is 649 by 514 at 351,93, and the mask below is checked in those
        // window coordinates.
        QCOMPARE(Form3->frameGeometry(), QRect(351, 93, 649, 514));
        // The picture where the client area starts, below the cut-away title bar.
        QCOMPARE(child<TImage>(Form3, "Image1")->geometry(), QRect(TForm3::kClientLeft, TForm3::kClientTop, 640, 480));
        const QRegion mask = Form3->mask();
        // The mask begins at x 5 and y 30: x 4 and y 29 fall outside, while (5, 200) and (200, 30)
        // fall inside.
        QVERIFY(!mask.contains(QPoint(300, 29)));  // title bar
        QVERIFY(!mask.contains(QPoint(4, 200)));   // left frame
        // A point only two pixels in from the mask's top-left corner is outside, while (50, 75) is
        // inside, so that corner is cut round rather than square.
        QVERIFY(!mask.contains(QPoint(7, 32)));    // rounded top-left corner
        QVERIFY(mask.contains(QPoint(5 + 45, 30 + 45)));
        QVERIFY(mask.contains(QPoint(5, 200)));
        QVERIFY(mask.contains(QPoint(200, 30)));
        // Right and bottom edges stay straight up to the window's corner.
        QVERIFY(mask.contains(QPoint(648, 513)));
        QVERIFY(mask.contains(QPoint(648, 31)));
    }

    void splashClickShowsMainWindowOnTopicPage()
    {
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        // After the click the splash is hidden and the main window opens on the topic page. The
        // left column (Panel2) and the edit bar (Panel1) start hidden, and the strip's ">" marks
        // the column as closed.
        QVERIFY(!Form3->isVisible());
        QVERIFY(Form1->isVisible());
        QCOMPARE(pageShown(), QStringLiteral("topic"));
        QVERIFY(!child<TPanel>(Form1, "Panel2")->isVisible());
        QVERIFY(!child<TPanel>(Form1, "Panel1")->isVisible());
        QCOMPARE(child<TPanel>(Form1, "Panel3")->Caption(), QStringLiteral(">"));
        // The topic browser starts on the course's introduction page, addressed by the full path
        // that LarkonCourse gives.
        QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser1")->LocationURL(),
                 course.path(QStringLiteral("Info/КІРІСПЕ.html")));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Электронды окулыгы"));
        QCOMPARE(Form1->size(), QSize(829, 599));
    }

    void splashWithoutPictureIsAnOrdinaryWindow()
    {
        LarkonCourse course;
        // Removing the splash picture before createForms makes creation report exactly one error
        // dialog instead of failing.
        QFile::remove(course.path("fon.jpg"));
        course.createForms();
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::Error).size(), 1);
        Form3->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form3));
        // Without the picture the splash keeps its window frame, no mask is set, and the title
        // stays the form's name.
        QVERIFY(!(Form3->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(Form3->mask().isEmpty());
        QCOMPARE(Form3->windowTitle(), QStringLiteral("Form3"));
        // The empty picture keeps the size its design file gives and still takes the click.
        QCOMPARE(child<TImage>(Form3, "Image1")->size(), QSize(640, 480));
        // Clicking near the bottom-right rather than at the centre shows that the whole 640 by 480
        // area, not only its middle, still opens the main window.
        QTest::mouseClick(child<TImage>(Form3, "Image1"), Qt::LeftButton, {}, QPoint(600, 450));
        QVERIFY(!Form3->isVisible());
        QVERIFY(Form1->isVisible());
    }

    void splashTimerChangesNothingOnScreen()
    {
        LarkonCourse course;
        course.createForms();
        // The timer is already running once createForms returns, at 2000 ms per tick.
        QVERIFY(Form3->Timer1->isActive());
        QCOMPARE(Form3->Timer1->interval(), 2000);
        // Its fifty ticks, without waiting 2 s for each.
        int ticks = 0;
        connect(Form3->Timer1, &QTimer::timeout, this, [&] { ++ticks; });
        // Calling setInterval on an active QTimer restarts it with the new interval, so the
        // remaining ticks come at once. QTRY_VERIFY then polls until the timer has stopped itself.
        Form3->Timer1->setInterval(0);
        QTRY_VERIFY(!Form3->Timer1->isActive());
        // The timer stops after exactly 50 ticks. Alpha and opacity stay fully opaque at the end,
        // so its ticks leave the screen unchanged.
        QCOMPARE(ticks, 50);
        QCOMPARE(int(Form3->AlphaLevel), 255);
        QCOMPARE(Form3->windowOpacity(), 1.0);
    }

    // ---- left column and pages --------------------------------------------------------------

    void stripTogglesLeftColumn()
    {
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        const int stripLeft = child<TPanel>(Form1, "Panel3")->x();
        const int pageLeft = child<TPanel>(Form1, "Panel6")->x();
        // The first click on the strip opens the column. The column is 63 pixels wide and shifts
        // both the strip and the page panel right by that amount.
        click(child<TPanel>(Form1, "Panel3"));
        QVERIFY(child<TPanel>(Form1, "Panel2")->isVisible());
        QCOMPARE(child<TPanel>(Form1, "Panel3")->Caption(), QStringLiteral("<"));
        QCOMPARE(child<TPanel>(Form1, "Panel2")->geometry().left(), 0);
        QCOMPARE(child<TPanel>(Form1, "Panel3")->x(), stripLeft + 63);
        QCOMPARE(child<TPanel>(Form1, "Panel6")->x(), pageLeft + 63);
        // The second click closes the column again and puts the strip and the page back at their
        // first positions.
        click(child<TPanel>(Form1, "Panel3"));
        QVERIFY(!child<TPanel>(Form1, "Panel2")->isVisible());
        QCOMPARE(child<TPanel>(Form1, "Panel3")->Caption(), QStringLiteral(">"));
        QCOMPARE(child<TPanel>(Form1, "Panel3")->x(), stripLeft);
        QCOMPARE(child<TPanel>(Form1, "Panel6")->x(), pageLeft);
    }

    void pages_data()
    {
        QTest::addColumn<QString>("grade");    // what the test page left in Label1, empty for nothing
        QTest::addColumn<QString>("buttons");  // the page buttons clicked, in order
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("labelVisible");
        QTest::addColumn<QString>("labelText");
        // Buttons map '1' to topic, '2' to test and '3' to video. With no grade set, the first
        // visit to the test page shows Label1 with its start text.
        QTest::newRow("test page at first") << ""
                                            << "2"
                                            << "test" << true << "Бағасы";
        QTest::newRow("video page") << ""
                                    << "3"
                                    << "video" << false << "";
        QTest::newRow("topic page from the start") << ""
                                                   << "1"
                                                   << "topic" << false << "";
        // Leaving the test page for the topic or video page empties Label1's text, so coming back
        // to the test page shows it empty.
        QTest::newRow("test, topic, test") << ""
                                           << "212"
                                           << "test" << true << "";
        QTest::newRow("video, test") << ""
                                     << "32"
                                     << "test" << true << "";
        QTest::newRow("test, video") << ""
                                     << "23"
                                     << "video" << false << "";
        // The topic page covers Label1 without hiding it, so isVisibleTo stays true. The video
        // page hides it.
        QTest::newRow("test, topic keeps the label under the page") << ""
                                                                    << "21"
                                                                    << "topic" << true << "";
        QTest::newRow("video, topic") << ""
                                      << "31"
                                      << "topic" << false << "";
        // A grade set while on the test page survives a second click on the test button, but one
        // visit to the video page clears it.
        QTest::newRow("grade stays on the test page") << "4"
                                                      << "22"
                                                      << "test" << true << "4";
        QTest::newRow("grade cleared by the video page") << "4"
                                                         << "232"
                                                         << "test" << true << "";
    }
    void pages()
    {
        QFETCH(QString, grade);
        QFETCH(QString, buttons);
        QFETCH(QString, page);
        QFETCH(bool, labelVisible);
        QFETCH(QString, labelText);
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        // The strip opens the left column before any page button is clicked. videoButtons and
        // shellCommands click the speed buttons the same way.
        click(child<TPanel>(Form1, "Panel3"));
        if (!grade.isEmpty())
            child<QLabel>(Form1, "Label1")->setText(grade);
        for (const QChar b : buttons) {
            // Any character other than '1' or '2' selects SpeedButton3.
            TSpeedButton *button = b == '1'   ? child<TSpeedButton>(Form1, "SpeedButton1")
                                   : b == '2' ? child<TSpeedButton>(Form1, "SpeedButton2")
                                              : child<TSpeedButton>(Form1, "SpeedButton3");
            click(button);
        }
        QCOMPARE(pageShown(), page);
        // isVisibleTo ignores siblings painted over the label. A label lying under the topic page
        // therefore still counts as visible.
        QCOMPARE(child<QLabel>(Form1, "Label1")->isVisibleTo(Form1), labelVisible);
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), labelText);
        // The test page's controls take clicks only while no page covers them.
        const QPoint handIn = child<QPushButton>(Form1, "BitBtn3")->geometry().center();
        // childAt returns the topmost widget at that point, so it is BitBtn3 only while no page
        // panel lies above it, which is on the test page alone.
        QCOMPARE(Form1->childAt(handIn) == child<QPushButton>(Form1, "BitBtn3"), page == QLatin1String("test"));
    }

    void editBarPushesPagesDown()
    {
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        const QRect page = child<TPanel>(Form1, "Panel6")->geometry();
        // The page starts at y 52, below the 26-pixel menu bar and the 26-pixel tool bar. It ends
        // at 577: the 599-pixel window, minus the 21-pixel status bar, minus one because
        // QRect::bottom is top plus height minus one.
        QCOMPARE(page.top(), 52);
        QCOMPARE(page.bottom(), 599 - 21 - 1);
        child<TPanel>(Form1, "Panel1")->show();
        // Showing the edit bar puts a 39-pixel strip under the bars. Both page panels move down by
        // exactly that height and keep the same geometry.
        QCOMPARE(child<TPanel>(Form1, "Panel1")->geometry(), QRect(0, 52, 829, 39));
        QCOMPARE(child<TPanel>(Form1, "Panel6")->geometry().top(), 52 + 39);
        QCOMPARE(child<TPanel>(Form1, "Panel5")->geometry(), child<TPanel>(Form1, "Panel6")->geometry());
        child<TPanel>(Form1, "Panel1")->hide();
        // Hiding the edit bar gives the page back its first geometry.
        QCOMPARE(child<TPanel>(Form1, "Panel6")->geometry(), page);
    }

    void memoStretchesWithWindow()
    {
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        QCOMPARE(child<QPlainTextEdit>(Form1, "Memo1")->geometry(), QRect(80, 96, 734, 193));
        Form1->resize(1000, 700);
        // Widening the window from 829 to 1000 adds the 171 pixels to the memo's width, while the
        // extra 101 pixels of height leave its height at 193.
        QCOMPARE(child<QPlainTextEdit>(Form1, "Memo1")->geometry(), QRect(80, 96, 734 + 171, 193));
        // The status bar stays 21 pixels high at the bottom (700 - 21 = 679) across the full
        // width. Panel4 reaches the last pixel column, 999.
        QCOMPARE(child<TStatusBar>(Form1, "StatusBar1")->geometry(), QRect(0, 700 - 21, 1000, 21));
        QCOMPARE(child<TPanel>(Form1, "Panel4")->geometry().right(), 999);
    }

    // Labels show their text as written: a text from the course files, the database or the
    // user never turns into markup (a picture, a link, a colour).
    void labelsShowTextAsWritten_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main window") << "Form1";
        QTest::newRow("about window") << "Form2";
        QTest::newRow("splash") << "Form3";
        QTest::newRow("customize dialog") << "customize";
    }
    void labelsShowTextAsWritten()
    {
        QFETCH(QString, window);
        LarkonCourse course;
        course.createForms();
        // The customize row has no form pointer; its dialog is reached through the action instead.
        QWidget *w = window == QLatin1String("Form1")   ? static_cast<QWidget *>(Form1)
                     : window == QLatin1String("Form2") ? static_cast<QWidget *>(Form2)
                     : window == QLatin1String("Form3") ? static_cast<QWidget *>(Form3)
                                                        : nullptr;
        if (!w) {
            // The customize dialog is only looked up after CustomizeActionBars1 has been
            // triggered.
            Form1->CustomizeActionBars1->trigger();
            w = Form1->CustomizeDialog();
        }
        QVERIFY(w);
        // findChildren searches recursively by default, so labels nested in panels are checked
        // too. A window with no labels fails rather than passing empty.
        const QList<QLabel *> labels = w->findChildren<QLabel *>();
        QVERIFY(!labels.isEmpty());
        for (const QLabel *label : labels)
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName() + ": " + label->text()));
    }

    void statusBarPanels()
    {
        LarkonCourse course;
        course.createForms();
        QCOMPARE(child<TStatusBar>(Form1, "StatusBar1")->PanelCount(), 2);
        // The status bar has two panels, 270 and 50 pixels wide. The second holds the version text
        // with its leading space. The first must not be empty, but its content is not fixed.
        QCOMPARE(child<TStatusBar>(Form1, "StatusBar1")->PanelWidth(0), 270);
        QCOMPARE(child<TStatusBar>(Form1, "StatusBar1")->PanelWidth(1), 50);
        QCOMPARE(child<TStatusBar>(Form1, "StatusBar1")->PanelText(1), QStringLiteral(" ver 1.0"));
        QVERIFY(!child<TStatusBar>(Form1, "StatusBar1")->PanelText(0).isEmpty());
    }

    void testPageAtStart()
    {
        LarkonCourse course;
        course.createForms();
        QPushButton *answers[] = {child<QPushButton>(Form1, "BitBtn4"), child<QPushButton>(Form1, "BitBtn5"),
                                  child<QPushButton>(Form1, "BitBtn6"), child<QPushButton>(Form1, "BitBtn7"),
                                  child<QPushButton>(Form1, "BitBtn8")};
        const QString letters = QStringLiteral("ABCDE");
        // Answer buttons A to E sit in a row 48 pixels apart: i = 0 gives x 88, and i = 4 gives
        // 280. Each is 32 by 32, which leaves 16-pixel gaps. All start disabled.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(answers[i]->text(), QString(letters[i]));
            QCOMPARE(answers[i]->geometry(), QRect(88 + 48 * i, 306, 32, 32));
            QVERIFY(!answers[i]->isEnabled());
        }
        QCOMPARE(child<QPushButton>(Form1, "BitBtn2")->text(), QStringLiteral("Старт"));
        // Before any test is chosen, Start is disabled, hand-in is enabled, and the memo is
        // read-only and empty.
        QVERIFY(!child<QPushButton>(Form1, "BitBtn2")->isEnabled());
        QCOMPARE(child<QPushButton>(Form1, "BitBtn3")->text(), QStringLiteral("Тапсыру"));
        QVERIFY(child<QPushButton>(Form1, "BitBtn3")->isEnabled());
        QVERIFY(child<QPlainTextEdit>(Form1, "Memo1")->isReadOnly());
        QCOMPARE(child<QPlainTextEdit>(Form1, "Memo1")->toPlainText(), QString());
        QCOMPARE(child<QLabel>(Form1, "Label1")->text(), QStringLiteral("Бағасы"));
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->geometry().topLeft(), QPoint(376, 304));
        QVERIFY(child<QComboBox>(Form1, "ComboBox1")->isEditable());
        // The running total stays 0 straight after createForms, before the main window has been
        // shown.
        QCOMPARE(TForm1::RunningTotal(), 0);
    }

    // ---- actions and bars -------------------------------------------------------------------

    void actions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("image");
        QTest::addColumn<QString>("hint");
        // Every action except Customize has a hint equal to its caption. Customize alone has an
        // English category, an "&" mnemonic in its caption, and a different hint.
        QTest::newRow("Undo") << "Undo"
                              << "Мәзір"
                              << "Артқа" << 7 << "Артқа";
        QTest::newRow("Redo") << "Redo"
                              << "Мәзір"
                              << "Алға" << 4 << "Алға";
        QTest::newRow("Exit") << "Exit"
                              << "Мәзір"
                              << "Шығу" << 0 << "Шығу";
        QTest::newRow("Copy") << "Copy"
                              << "Өзгеру"
                              << "Көшіру" << 1 << "Көшіру";
        QTest::newRow("Add") << "Add"
                             << "Өзгеру"
                             << "Қосу" << 3 << "Қосу";
        QTest::newRow("Del") << "Del"
                             << "Өзгеру"
                             << "Өшіру" << 5 << "Өшіру";
        QTest::newRow("Action1") << "Action1"
                                 << "Өзгеру"
                                 << "Бақылау" << 12 << "Бақылау";
        QTest::newRow("Print") << "Print"
                               << "Өзгеру"
                               << "Баспаға шығару" << 2 << "Баспаға шығару";
        QTest::newRow("Help") << "Help"
                              << "Медет"
                              << "Анықтама" << 6 << "Анықтама";
        QTest::newRow("About") << "About"
                               << "Медет"
                               << "Программа туралы" << 8 << "Программа туралы";
        QTest::newRow("Customize") << "CustomizeActionBars1"
                                   << "Tools"
                                   << "&Customize" << 9 << "Саймандарды баптау";
    }
    void actions()
    {
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, caption);
        QFETCH(int, image);
        QFETCH(QString, hint);
        LarkonCourse course;
        course.createForms();
        // There are 11 actions and 11 rows, so the rows cover every action the manager holds.
        QCOMPARE(Form1->ActionManager1->Actions().size(), 11);
        QAction *a = Form1->ActionManager1->Action(name);
        QVERIFY(a);
        QCOMPARE(TActionManager::Category(a), category);
        QCOMPARE(a->text(), caption);
        QCOMPARE(TActionManager::ImageIndex(a), image);
        QCOMPARE(a->toolTip(), hint);
        // No action has a shortcut. Each action starts enabled and carries a non-null icon taken
        // from its image index.
        QVERIFY(a->shortcut().isEmpty());
        QVERIFY(a->isEnabled());
        QVERIFY(!a->icon().isNull());
    }

    void barsShowTheDesignLayout()
    {
        LarkonCourse course;
        course.createForms();
        // The image list holds 13 pictures of 16 by 16. The action rows use indexes 0 to 9 and 12.
        QCOMPARE(Form1->ImageList1->Count(), 13);
        for (int i = 0; i < 13; ++i)
            QCOMPARE(Form1->ImageList1->Image(i).size(), QSize(16, 16));

        QStringList menus;
        for (QAction *m : child<QMenuBar>(Form1, "ActionMainMenuBar1")->actions())
            menus << m->text() + ": " + barItems(m->menu()->actions()).join(", ");
        QCOMPARE(menus,
                 QStringList({"Меню: Артқа, Алға, -, Шығу", "Өзгеру: Көшіру, Қосу, Өшіру, Бақылау, Баспаға шығару",
                              "&Tools: &Customize", "Көмек: Анықтама, -, Программа туралы"}));
        // The tool bar lists every action except Customize, in groups split by three separators,
        // and shows text beside the icons.
        QCOMPARE(barItems(child<QToolBar>(Form1, "ActionToolBar1")->actions()),
                 QStringList({"Артқа", "Алға", "-", "Көшіру", "Қосу", "Өшіру", "Бақылау", "Баспаға шығару", "-",
                              "Анықтама", "Программа туралы", "-", "Шығу"}));
        QCOMPARE(child<QToolBar>(Form1, "ActionToolBar1")->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        // The menu bar and the tool bar are each 26 pixels high and stacked at the top. Together
        // they give the 52 that editBarPushesPagesDown expects.
        QCOMPARE(child<QMenuBar>(Form1, "ActionMainMenuBar1")->geometry(), QRect(0, 0, 829, 26));
        QCOMPARE(child<QToolBar>(Form1, "ActionToolBar1")->geometry(), QRect(0, 26, 829, 26));
    }

    // ---- commands ---------------------------------------------------------------------------

    void videoButtons_data()
    {
        QTest::addColumn<QString>("folder");  // the video folder as the course spells it
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("page");
        // Button 4 opens Untitled3 and button 5 opens Untitled9. The "Video" row expects the
        // address to keep the folder's spelling as it is on disk.
        QTest::newRow("1") << "video" << 4 << "video/Untitled3.html";
        QTest::newRow("2") << "video" << 5 << "video/Untitled9.html";
        QTest::newRow("folder in other case") << "Video" << 5 << "Video/Untitled9.html";
    }
    void videoButtons()
    {
        QFETCH(QString, folder);
        QFETCH(int, button);
        QFETCH(QString, page);
        LarkonCourse course;
        // The folder and its pages must exist before createForms.
        QDir(course.dir.path()).mkdir(folder);
        course.put(folder + "/Untitled3.html", "<html>3</html>");
        course.put(folder + "/Untitled9.html", "<html>9</html>");
        course.createForms();
        openMainWindow();
        click(child<TPanel>(Form1, "Panel3"));
        // The strip opens the column, and then SpeedButton3 switches to the video page.
        click(child<TSpeedButton>(Form1, "SpeedButton3"));
        // Nothing shows on the video page until a button is pressed.
        QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser2")->LocationURL(), QString());
        click(button == 4 ? child<TSpeedButton>(Form1, "SpeedButton4") : child<TSpeedButton>(Form1, "SpeedButton5"));
        QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser2")->LocationURL(), course.path(page));
        // The video buttons load only the video browser; the topic browser keeps the introduction
        // page.
        QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser1")->LocationURL(),
                 course.path(QStringLiteral("Info/КІРІСПЕ.html")));
    }

    void shellCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("target");
        // SpeedButton6 hands the presentation to the shell with "open", while the Help action asks
        // for "start" of the help program.
        QTest::newRow("presentation") << "SpeedButton6"
                                      << "open"
                                      << "Презентация.pps";
        QTest::newRow("help") << "Help"
                              << "start"
                              << "HELPS.EXE";
    }
    void shellCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, verb);
        QFETCH(QString, target);
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        QStringList calls;
        // The recorder stands in for the shell, so the call is captured as "verb target" and
        // nothing is launched.
        SetShellRecorder([&](const QString &v, const QString &t) { calls << v + " " + t; });
        if (command == QLatin1String("Help")) {
            // Help is reached through its action; the presentation needs the left column opened
            // first.
            Form1->Help->trigger();
        } else {
            click(child<TPanel>(Form1, "Panel3"));
            click(child<TSpeedButton>(Form1, "SpeedButton6"));
        }
        // Exactly one shell call is made, and no dialog is shown along the way.
        QCOMPARE(calls, QStringList{verb + " " + target});
        QCOMPARE(course.dialogs.shown.size(), 0);
    }

    void printShowsDialogOnly_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void printShowsDialogOnly()
    {
        QFETCH(bool, confirm);
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        // This queues the single answer that the print dialog will get.
        course.dialogs.printAnswers = {confirm};
        QStringList calls;
        SetShellRecorder([&](const QString &v, const QString &t) { calls << v + " " + t; });
        Form1->Print->trigger();
        // Confirming and cancelling end the same way: one print dialog, no shell call, and the
        // main window stays on the topic page.
        QCOMPARE(course.dialogs.shown.size(), 1);
        QVERIFY(course.dialogs.shown[0].kind == Dialogs::Kind::Print);
        QCOMPARE(calls, QStringList());
        QCOMPARE(pageShown(), QStringLiteral("topic"));
        QVERIFY(Form1->isVisible());
    }

    void aboutWindowCentredOnSplashPlace()
    {
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        const QPoint splashCentre = Form3->frameGeometry().center();
        QRect first;
        bool modal = false;
        // The zero-time timer fires inside the event loop that the About command runs while Form2
        // is up. The lambda reads the window as it is shown and then closes it, and only after
        // that does the trigger return.
        QTimer::singleShot(0, [&] {
            first = Form2->frameGeometry();
            modal = Form2->isModal();
            Form2->close();
        });
        Form1->About->trigger();
        QVERIFY(!Form2->isVisible());
        QVERIFY(modal);
        // The centres may differ by one pixel on each axis, which leaves room for rounding when
        // odd sizes are halved.
        QVERIFY2(qAbs(first.center().x() - splashCentre.x()) <= 1 && qAbs(first.center().y() - splashCentre.y()) <= 1,
                 qPrintable(QStringLiteral("about at %1,%2").arg(first.center().x()).arg(first.center().y())));
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Программа туралы"));
        QCOMPARE(Form2->size(), QSize(353, 197));

        // Shown again after the splash moved: it keeps the place of its first show.
        Form3->move(10, 10);
        QRect second;
        QTimer::singleShot(0, [&] {
            second = Form2->frameGeometry();
            Form2->close();
        });
        Form1->About->trigger();
        QCOMPARE(second, first);
        QVERIFY(Form1->isVisible());
    }

    // ---- the end ----------------------------------------------------------------------------

    void exitEndsAtOnce()
    {
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        QList<int> halts;
        int ends = 0;
        // The halt hook stands in for ending the process and records its status.
        SetHaltHook([&](int status) { halts << status; });
        SetEndApplicationHook([&] { ++ends; });
        Form1->Exit->trigger();
        // Exit halts once with status 0 and skips the end-application path. The main window stays
        // visible and the database connection is not open.
        QCOMPARE(halts, QList<int>{0});
        // No window was closed and the normal end did not run.
        QCOMPARE(ends, 0);
        QVERIFY(Form1->isVisible());
        QVERIFY(!Form1->ADOConnection1->Connected());
    }

    // Only the splash window and the main window end the program: another window that the user
    // closes while no other shows is hidden, and the message loop goes on.
    void closingTheLastWindowShownIsNoEnd()
    {
        LarkonCourse course;
        // The flag is set back to Qt's default so the test sees whatever the start-up changes.
        QGuiApplication::setQuitOnLastWindowClosed(true);  // Qt's default, until the start-up
        course.createForms();
        // QuitRequests counts the quit requests that reach the application while the loop runs.
        QuitRequests quits;
        // This runs inside RunLarkon's message loop. Closing through the QWindow handle takes the
        // same path as a close from the window system.
        QTimer::singleShot(0, [] {
            // Nothing else on the screen: the windows that end the program are out of sight.
            Form3->hide();
            Form2->Show();
            Form2->windowHandle()->close();
            // The exit is queued so that it runs after the events from the close have been
            // handled. Code 7 tells this exit apart from any other ending.
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(7); }, Qt::QueuedConnection);
        });
        QCOMPARE(RunLarkon(), 7);
        // Delivering events still posted lets a late quit request be counted before the count is
        // checked.
        QCoreApplication::sendPostedEvents();  // a request still on its way
        QCOMPARE(quits.count, 0);
        QVERIFY(!Form2->isVisible());
    }

    void closingEndsApplication_data()
    {
        QTest::addColumn<bool>("splash");
        QTest::newRow("main window") << false;
        QTest::newRow("splash while it shows") << true;
    }
    void closingEndsApplication()
    {
        QFETCH(bool, splash);
        LarkonCourse course;
        course.createForms();
        int ends = 0;
        QList<int> halts;
        SetEndApplicationHook([&] { ++ends; });
        SetHaltHook([&](int status) { halts << status; });
        // The splash is shown without a click, so the main window never appears in that case.
        if (splash) {
            Form3->Show();
            // close returning true means the close was accepted.
            QVERIFY(Form3->close());
        } else {
            openMainWindow();
            QVERIFY(Form1->close());
        }
        // Closing either window runs the normal end exactly once, never halts, and leaves the main
        // window hidden.
        QCOMPARE(ends, 1);
        QCOMPARE(halts, QList<int>());
        QVERIFY(!Form1->isVisible());
    }
};

DORVAL_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
