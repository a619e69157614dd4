// Every file and folder that the program opens by its own name, found in a course copied from
// Windows where it is spelled in another letter case: each is read, shown, written back or
// handed to the shell under the name it has in the folder, and no second file appears beside it.
#include "tests/common/FormChild.h"
#include "tests/common/LetterCase.h"
#include "tests/larkon/LarkonCourse.h"
#include "tests/common/TestMain.h"

#include "larkon/ActionManager.h"
#include "larkon/Image.h"
#include "larkon/TopicTreeView.h"
#include "platform/db/Db.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Shell.h"
#include "platform/widgets/WebBrowser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// What the program does with the file.
enum class Use {
    // Each value selects one branch of the switch in everyFileFoundInOtherCase, which checks the
    // program's use of the renamed file. The data rows pair each value with the file that use
    // needs.
    SplashPicture,
    BarLayout,
    TopicTree,
    TestList,
    Database,
    StartPage,
    TopicPage,
    VideoPage1,
    VideoPage2,
    Presentation,
    Help
};

// Collects the entry texts of ComboBox1 in index order, from 0 to count()-1. An empty box gives an
// empty list. The TestList case compares this list with the course's test names after the forms
// have read comit.bin.
QStringList comboItems()
{
    QStringList items;
    for (int i = 0; i < child<QComboBox>(Form1, "ComboBox1")->count(); ++i)
        items << child<QComboBox>(Form1, "ComboBox1")->itemText(i);
    return items;
}

// Types into the edit bar in add mode and presses "Қосу": a topic, or with the box ticked
// a test name.
void addThroughEditBar(const QString &text, bool testName)
{
    // Add is triggered first so the bar is in add mode before the text and the tick are set. The
    // click on BitBtn1 must come last, because it acts on what was set just before it.
    Form1->Add->trigger();
    child<QLineEdit>(Form1, "Edit1")->setText(text);
    // The tick chooses where the text goes. The TopicTree case sends a topic unticked and the
    // TestList case sends a test name ticked, and each then finds the text in its own file.
    child<QCheckBox>(Form1, "CheckBox1")->setChecked(testName);
    QTest::mouseClick(child<QPushButton>(Form1, "BitBtn1"), Qt::LeftButton);
}

// The main window on screen, as the click on the splash picture leaves it.
void showMainWindow()
{
    // The window is shown, and exposure is awaited, before any click, because the clicks aim at
    // widget and item rectangles that only have screen positions once the window is exposed.
    Form1->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

// Clicks the centre of the named TSpeedButton on Form1. The video and presentation cases reach
// their files through these buttons.
void clickButton(const char *name)
{
    auto *button = child<TSpeedButton>(Form1, name);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

}  // namespace

// Registers Use with Qt's meta-type system, which QTest::addColumn<Use> and QFETCH need to carry
// the enum in data rows.
Q_DECLARE_METATYPE(Use)

class TestCourseNames : public QObject {
    Q_OBJECT

private slots:
    // Each row installs a recorder whose lambda holds the row's local calls list by reference.
    // Clearing it after every row stops the recorder from writing into a list that no longer
    // exists.
    void cleanup() { SetShellRecorder(nullptr); }

    // One row per Use. made is the name the course is created with, and onDisk is the same path
    // differing only in letter case. The difference also covers Cyrillic letters and the folder
    // part, for example Info/КІРІСПЕ.html becoming INFO/кіріспе.HTML.
    void everyFileFoundInOtherCase_data()
    {
        QTest::addColumn<Use>("use");
        QTest::addColumn<QString>("made");    // the file as the course is first made
        QTest::addColumn<QString>("onDisk");  // the same file as the Windows copy spells it
        QTest::newRow("fon.jpg") << Use::SplashPicture << "fon.jpg"
                                 << "FON.JPG";
        QTest::newRow("toolbar.dat") << Use::BarLayout << "toolbar.dat"
                                     << "Toolbar.Dat";
        QTest::newRow("it.dat") << Use::TopicTree << "it.dat"
                                << "IT.DAT";
        QTest::newRow("comit.bin") << Use::TestList << "comit.bin"
                                   << "Comit.BIN";
        QTest::newRow("Ado.mdb") << Use::Database << "Ado.mdb"
                                 << "ado.MDB";
        QTest::newRow("info/КІРІСПЕ.html") << Use::StartPage << "Info/КІРІСПЕ.html"
                                           << "INFO/кіріспе.HTML";
        QTest::newRow("Info/<topic>.htm") << Use::TopicPage << "Info/Алгоритмдер.htm"
                                          << "iNFO/АЛГОРИТМДЕР.HTM";
        QTest::newRow("video/Untitled3.html") << Use::VideoPage1 << "video/Untitled3.html"
                                              << "VIDEO/untitled3.HTML";
        QTest::newRow("video/Untitled9.html") << Use::VideoPage2 << "video/Untitled9.html"
                                              << "Video/UNTITLED9.html";
        QTest::newRow("Презентация.pps") << Use::Presentation << "Презентация.pps"
                                         << "ПРЕЗЕНТАЦИЯ.PPS";
        // Here the made name is upper case and the disk spelling lower, the opposite direction to
        // most rows.
        QTest::newRow("HELPS.EXE") << Use::Help << "HELPS.EXE"
                                   << "helps.exe";
    }
    void everyFileFoundInOtherCase()
    {
        QFETCH(Use, use);
        QFETCH(QString, made);
        QFETCH(QString, onDisk);
        LarkonCourse course;
        // The pages, the presentation and the help program are written before any rename, so the
        // rows that use them have a file to rename. One placeholder content serves for all, since
        // only the name is checked.
        for (const QString name :
             {"Info/Алгоритмдер.htm", "video/Untitled3.html", "video/Untitled9.html", "Презентация.pps", "HELPS.EXE"}) {
            // The folder part is made first. For Презентация.pps and HELPS.EXE the path is ".",
            // which already exists, so mkpath still succeeds.
            QVERIFY(QDir(course.dir.path()).mkpath(QFileInfo(name).path()));
            course.put(name, "<html><body>page</body></html>");
        }
        // For BarLayout the file is produced by a first build and save. The forms are then
        // destroyed so that the next createForms reads the renamed file instead of reusing the
        // first build.
        if (use == Use::BarLayout) {
            // The layout file of an earlier run.
            course.createForms();
            QVERIFY(Form1->ActionManager1->SaveToFile());
            DestroyLarkonForms();
        }
        RenameInOtherCase(course.dir.path(), made, onDisk);
        // Every later step looks for onDisk, so the row stops if the rename failed a check.
        if (QTest::currentTestFailed())
            return;

        // The forms are built only after the rename, so each file read at start-up exists only
        // under its other-case spelling.
        course.createForms();
        QCOMPARE(course.dialogs.shown.size(), 0);
        QStringList calls;
        // Each shell request is stored as "verb target". The Presentation and Help cases compare
        // these strings exactly.
        SetShellRecorder([&](const QString &verb, const QString &target) { calls << verb + " " + target; });
        // The URL of the file under its disk spelling. The browser cases require exactly this URL,
        // not one built from the made spelling.
        const QUrl page = QUrl::fromLocalFile(course.path(onDisk));
        switch (use) {
            case Use::SplashPicture:
                QVERIFY(Form3->HasRegion());
                QCOMPARE(child<TImage>(Form3, "Image1")->size(), QSize(640, 480));
                break;
            case Use::BarLayout:
                QCOMPARE(Form1->ActionManager1->StartCount, 2);
                QVERIFY(Form1->ActionManager1->SaveToFile());
                // A single entry, spelled onDisk, shows the save reused the renamed file and put
                // no second file beside it.
                QCOMPARE(EntriesNamed(course.path(onDisk)), QStringList{onDisk});
                break;
            case Use::TopicTree:
                // The tree built from it.dat holds two topics. The topic then added must reach
                // that same file under its disk name.
                QCOMPARE(TreeViewTopics(child<TTreeView>(Form1, "TreeView1")).size(), 2);
                addThroughEditBar(QStringLiteral("Ескерту"), false);
                QCOMPARE(course.dialogs.shown.size(), 0);
                QCOMPARE(EntriesNamed(course.path(onDisk)), QStringList{onDisk});
                // value(5) is the sixth line of the file. value returns an empty string if the
                // file is shorter, so a missing line makes the compare fail rather than crash.
                QCOMPARE(LoadStringList(course.path(onDisk)).value(5), QStringLiteral("Ескерту"));
                break;
            case Use::TestList:
                QCOMPARE(comboItems(), LarkonCourse::testNames());
                addThroughEditBar(QStringLiteral("Тест 3"), true);
                QCOMPARE(course.dialogs.shown.size(), 0);
                QCOMPARE(EntriesNamed(course.path(onDisk)), QStringList{onDisk});
                // The file must hold the original names with "Тест 3" appended at the end, in
                // order.
                QCOMPARE(LoadStringList(course.path(onDisk)), LarkonCourse::testNames() << QStringLiteral("Тест 3"));
                break;
            case Use::Database:
                QVERIFY(Form1->ADOConnection1->Connected());
                break;
            case Use::StartPage:
                // The start page needs no user action: WebBrowser1 holds it right after the forms
                // are built.
                QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser1")->url(), page);
                break;
            case Use::TopicPage: {
                auto *tree = child<TTreeView>(Form1, "TreeView1");
                // MatchRecursive also searches child items. Exactly one match makes sure the
                // double click lands on this topic.
                const QList<QTreeWidgetItem *> found =
                    tree->findItems(QStringLiteral("Алгоритмдер"), Qt::MatchExactly | Qt::MatchRecursive);
                QCOMPARE(found.size(), 1);
                tree->setCurrentItem(found.first());
                showMainWindow();
                // The double click goes to the viewport at the item's rectangle centre, as a
                // user's would. This is why the window is shown first.
                QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
                QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser1")->url(), page);
                break;
            }
            case Use::VideoPage1:
                showMainWindow();
                // SpeedButton4 and SpeedButton5 both load into WebBrowser2, one for each video
                // page.
                clickButton("SpeedButton4");
                QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser2")->url(), page);
                break;
            case Use::VideoPage2:
                showMainWindow();
                clickButton("SpeedButton5");
                QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser2")->url(), page);
                break;
            case Use::Presentation:
                showMainWindow();
                clickButton("SpeedButton6");
                // The presentation is handed to the shell with the verb open and the bare disk
                // name, not a full path.
                QCOMPARE(calls, QStringList{"open " + onDisk});
                break;
            case Use::Help:
                // Help is an action, so it is triggered directly without showing the window.
                Form1->Help->trigger();
                QCOMPARE(calls, QStringList{"start " + onDisk});
                break;
        }
        // Checked after every branch: nothing the row did raised a dialog.
        QCOMPARE(course.dialogs.shown.size(), 0);
    }
};

DORVAL_TEST_MAIN(TestCourseNames)
#include "tst_coursenames.moc"
