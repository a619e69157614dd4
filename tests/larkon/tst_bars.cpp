// The menu bar and the tool bar: the customize dialog, the use counts, and the bar layout
// file "toolbar.dat", read while the main window is built and written once at a normal end.
#include "tests/common/FormChild.h"
#include "tests/larkon/LarkonCourse.h"
#include "tests/common/TestMain.h"

#include "larkon/ActionManager.h"
#include "platform/widgets/Controls.h"
#include "larkon/CustomizeDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

// The exact question the program asks when "toolbar.dat" cannot be read. Its two sentences are
// separated by a lone "\r".
const QString kQuestion =
    QStringLiteral("Error loading previously saved settings file: toolbar.dat\rWould you like to delete it?");

// The built-in tool bar in order, with "-" for separators. It has 13 entries, so the dialog's rows
// run 0 to 12: row 9 is "Анықтама" and row 12 is "Шығу".
const QStringList kDesignToolBar{"Артқа",          "Алға", "-",        "Көшіру",           "Қосу", "Өшіру", "Бақылау",
                                 "Баспаға шығару", "-",    "Анықтама", "Программа туралы", "-",    "Шығу"};

// Clicks through QTest at the centre of the widget's own rect.
void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The user clicks the splash picture away: the main window shows.
void clickSplash()
{
    click(child<TImage>(Form3, "Image1"));
}

// A separator becomes "-"; any other action gives its text unchanged, with "&" marks kept (as in
// "&Tools").
QStringList captions(const QList<QAction *> &actions)
{
    QStringList out;
    for (QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The menus as the menu bar shows them: "caption: item, item".
QStringList menuBarShows()
{
    QStringList menus;
    // Expects every top-level action of the menu bar to carry a menu.
    for (QAction *m : child<QMenuBar>(Form1, "ActionMainMenuBar1")->actions())
        menus << m->text() + ": " + captions(m->menu()->actions()).join(", ");
    return menus;
}
// The built-in menus as menuBarShows() renders them. The "&Tools" menu keeps its accelerator mark,
// while its item shows its caption.
const QStringList kDesignMenus{"Меню: Артқа, Алға, -, Шығу", "Өзгеру: Көшіру, Қосу, Өшіру, Бақылау, Баспаға шығару",
                               "&Tools: &Customize", "Көмек: Анықтама, -, Программа туралы"};

// Runs the program's message loop and ends it normally: by closing the main window after the
// splash was clicked away, or by closing the splash while it shows.
void endNormally(bool splash = false)
{
    // The singleShot with 0 delay queues the closing, so it runs only after RunLarkon() has
    // entered the message loop. A QCOMPARE failing here returns from this helper only; the calling
    // test is still marked failed.
    QTimer::singleShot(0, [splash] {
        if (splash) {
            Form3->close();
        } else {
            clickSplash();
            Form1->close();
        }
    });
    QCOMPARE(RunLarkon(), 0);
}

// A saved layout file as the program writes it: the built-in bars, no uses, one start.
QJsonObject savedFile()
{
    // Turns a list of names into a JSON array of strings.
    auto array = [](const QStringList &items) {
        QJsonArray a;
        for (const QString &item : items)
            a.append(item);
        return a;
    };
    QJsonArray menus;
    // The saved file names actions by their object names ("Undo", "Add"), while the bars show
    // captions ("Артқа", "Қосу").
    menus.append(QJsonObject{{"caption", "Меню"}, {"items", array({"Undo", "Redo", "-", "Exit"})}});
    menus.append(QJsonObject{{"caption", "Өзгеру"}, {"items", array({"Copy", "Add", "Del", "Action1", "Print"})}});
    menus.append(QJsonObject{{"caption", "&Tools"}, {"items", array({"CustomizeActionBars1"})}});
    menus.append(QJsonObject{{"caption", "Көмек"}, {"items", array({"Help", "-", "About"})}});
    QJsonObject counts;
    // A first start leaves a count of 0 for each of the 11 actions.
    for (const QString name :
         {"Undo", "Redo", "Exit", "Copy", "Add", "Del", "Action1", "Print", "Help", "About", "CustomizeActionBars1"})
        counts.insert(name, 0);
    // "startCount" is 1 because the run that wrote this file was the first start. Tests that
    // pre-write a file with N expect the next start to read N + 1, for example 7 giving 8.
    return QJsonObject{
        {"format", "larkon action bars"},
        {"version", 1},
        {"startCount", 1},
        {"menuBar", QJsonObject{{"visible", true}, {"menus", menus}}},
        {"toolBar", QJsonObject{{"visible", true},
                                {"items", array({"Undo", "Redo", "-", "Copy", "Add", "Del", "Action1", "Print", "-",
                                                 "Help", "About", "-", "Exit"})}}},
        {"useCounts", counts},
    };
}

QByteArray bytesOf(const QJsonObject &o)
{
    // The comparisons parse the file back with readSaved(), so indentation and key order in the
    // written text never matter.
    return QJsonDocument(o).toJson();
}

QJsonObject readSaved(const LarkonCourse &course)
{
    // A missing or unparsable file gives an empty object, and comparing that with savedFile()
    // fails instead of crashing.
    return QJsonDocument::fromJson(course.read("toolbar.dat")).object();
}

// The customize dialog, opened from its command.
TCustomizeDlg *openCustomize()
{
    // Triggering the command is the path under test. The dialog may come back null, which the
    // callers check.
    Form1->CustomizeActionBars1->trigger();
    TCustomizeDlg *dlg = Form1->CustomizeDialog();
    if (dlg)
        dlg->show();
    return dlg;
}

QListWidgetItem *listItem(QListWidget *list, const QString &text)
{
    // Takes the first exact match, or null when there is none, because value(0) of an empty list
    // is the null default.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    return found.value(0);
}

// Chooses an action on the "Actions" page.
void chooseAction(TCustomizeDlg *dlg, const QString &category, const QString &caption)
{
    // Page 1 is "Actions", as customizeDialogOpens checks.
    child<QTabWidget>(dlg, "Tabs")->setCurrentIndex(1);
    // The category is set before the action is looked up in "ActionList". A caption not listed
    // then leaves no current item, and the QVERIFY below fails.
    child<QListWidget>(dlg, "CategoryList")
        ->setCurrentItem(listItem(child<QListWidget>(dlg, "CategoryList"), category));
    child<QListWidget>(dlg, "ActionList")->setCurrentItem(listItem(child<QListWidget>(dlg, "ActionList"), caption));
    QVERIFY(child<QListWidget>(dlg, "ActionList")->currentItem());
}

// The items of the tool bar (bar "tool bar") or of a menu (by its caption) as the user sees
// them: the caption, and "/caption" or "/image" for an item that shows only that; "-" for a
// separator line.
QStringList barShows(const QString &bar)
{
    // For the menu bar itself, the items are the menus' own captions.
    if (bar == QLatin1String("menu bar"))
        return captions(child<QMenuBar>(Form1, "ActionMainMenuBar1")->actions());
    QList<QAction *> actions;
    const bool toolBar = bar == QLatin1String("tool bar");
    if (toolBar) {
        actions = child<QToolBar>(Form1, "ActionToolBar1")->actions();
    } else {
        // The menu is matched by exact caption, including any "&". With no match the list stays
        // empty; if two menus share a caption, the later one wins.
        for (QAction *m : child<QMenuBar>(Form1, "ActionMainMenuBar1")->actions()) {
            if (m->text() == bar)
                actions = m->menu()->actions();
        }
    }
    QStringList out;
    for (QAction *a : actions) {
        if (a->isSeparator()) {
            out << QStringLiteral("-");
            continue;
        }
        QString mode;
        if (toolBar) {
            auto *b = qobject_cast<QToolButton *>(child<QToolBar>(Form1, "ActionToolBar1")->widgetForAction(a));
            // On the tool bar, the image shows when the action has an icon and the button is not
            // text-only, and the text shows unless the button is icon-only. Both showing gives no
            // suffix. An icon-only button with an icon gives "/image"; a text-only button gives
            // "/caption".
            const bool image = !a->icon().isNull() && b->toolButtonStyle() != Qt::ToolButtonTextOnly;
            const bool text = b->toolButtonStyle() != Qt::ToolButtonIconOnly;
            mode = image && text ? QString() : image ? QStringLiteral("/image") : QStringLiteral("/caption");
        } else {
            // In a menu, the image shows when an icon is set and visible in menus, and the text
            // shows when it is not empty. An image-only item therefore reads as just "/image", as
            // the "menu: image only" row expects.
            const bool image = !a->icon().isNull() && a->isIconVisibleInMenu();
            const bool text = !a->text().isEmpty();
            mode = image && text ? QString() : image ? QStringLiteral("/image") : QStringLiteral("/caption");
        }
        out << a->text() + mode;
    }
    return out;
}

// Chooses a bar and one of its items in the customize dialog.
void chooseItem(TCustomizeDlg *dlg, const QString &bar, const QString &item)
{
    child<QTabWidget>(dlg, "Tabs")->setCurrentIndex(0);
    // The bar list names its entries "Tool Bar", "Menu Bar" and "Menu: " followed by the menu's
    // caption. An unknown bar gives -1 and fails the check.
    const int index = bar == QLatin1String("tool bar")
                          ? child<QComboBox>(dlg, "BarChoice")->findText(QStringLiteral("Tool Bar"))
                      : bar == QLatin1String("menu bar")
                          ? child<QComboBox>(dlg, "BarChoice")->findText(QStringLiteral("Menu Bar"))
                          : child<QComboBox>(dlg, "BarChoice")->findText(QStringLiteral("Menu: ") + bar);
    QVERIFY(index >= 0);
    child<QComboBox>(dlg, "BarChoice")->setCurrentIndex(index);
    // The item is found by the text the dialog's list shows for it.
    child<QListWidget>(dlg, "ToolBarItems")->setCurrentItem(listItem(child<QListWidget>(dlg, "ToolBarItems"), item));
    QVERIFY(child<QListWidget>(dlg, "ToolBarItems")->currentItem());
}

}  // namespace

class TestBars : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function and resets the halt and end-of-application hooks to none, so
    // none carries over into the next test.
    void cleanup()
    {
        SetHaltHook(nullptr);
        SetEndApplicationHook(nullptr);
    }

    // ---- the layout file --------------------------------------------------------------------

    void noFileGivesDesignAndNormalEndWritesIt_data()
    {
        // Both kinds of normal end must write the file: closing the main window, and closing the
        // splash while it still shows.
        QTest::addColumn<bool>("splash");
        QTest::newRow("main window closed") << false;
        QTest::newRow("splash closed while it shows") << true;
    }
    void noFileGivesDesignAndNormalEndWritesIt()
    {
        QFETCH(bool, splash);
        LarkonCourse course;
        course.createForms();
        // A start with no layout file asks nothing.
        QCOMPARE(course.dialogs.shown.size(), 0);
        TActionManager *m = Form1->ActionManager1;
        QVERIFY(m->CurrentLayout == m->DesignLayout);
        QCOMPARE(menuBarShows(), kDesignMenus);
        QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()), kDesignToolBar);
        QCOMPARE(m->StartCount, 1);
        // The file is not written at start, only at the normal end.
        QVERIFY(!QFile::exists(course.path("toolbar.dat")));

        endNormally(splash);

        // The end writes the first-start file silently.
        QCOMPARE(course.dialogs.shown.size(), 0);
        QCOMPARE(readSaved(course), savedFile());
    }

    // Row 9 ("Анықтама") moves to 8, and row 12 ("Шығу") is removed. "Программа туралы" is added
    // to menu 0 ("Меню"), and the tool bar is hidden. The two Print triggers below must come back
    // as a use count of 2.
    void customisedBarsComeBackAtNextStart()
    {
        LarkonCourse course;
        course.createForms();
        TCustomizeDlg *dlg = openCustomize();
        QVERIFY(dlg);
        // "Анықтама" one place up, "Шығу" off the tool bar, "Программа туралы" into "Меню",
        // the tool bar hidden.
        child<QListWidget>(dlg, "ToolBarItems")->setCurrentRow(9);
        click(child<QPushButton>(dlg, "MoveUpButton"));
        child<QListWidget>(dlg, "ToolBarItems")->setCurrentRow(12);
        click(child<QPushButton>(dlg, "RemoveButton"));
        chooseAction(dlg, QStringLiteral("Медет"), QStringLiteral("Программа туралы"));
        child<QComboBox>(dlg, "MenuChoice")->setCurrentIndex(0);
        click(child<QPushButton>(dlg, "AddToMenuButton"));
        click(child<QCheckBox>(dlg, "ToolBarBox"));
        Form1->Print->trigger();
        Form1->Print->trigger();

        // After the move and the removal the tool bar has 12 entries, ending with the separator
        // that stood before "Шығу".
        const QStringList toolBar{"Артқа",          "Алға",     "-", "Көшіру",           "Қосу", "Өшіру", "Бақылау",
                                  "Баспаға шығару", "Анықтама", "-", "Программа туралы", "-"};
        QStringList menus = kDesignMenus;
        menus[0] += QStringLiteral(", Программа туралы");
        QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()), toolBar);
        QCOMPARE(menuBarShows(), menus);
        QVERIFY(child<QToolBar>(Form1, "ActionToolBar1")->isHidden());

        // The end writes the file. The forms are then destroyed and rebuilt in the same process as
        // a second start. Clearing the recorded dialogs makes the next checks cover only that
        // start.
        endNormally();
        DestroyLarkonForms();
        course.dialogs.shown.clear();
        course.createForms();

        QCOMPARE(course.dialogs.shown.size(), 0);
        QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()), toolBar);
        QCOMPARE(menuBarShows(), menus);
        QVERIFY(child<QToolBar>(Form1, "ActionToolBar1")->isHidden());
        QVERIFY(!child<QMenuBar>(Form1, "ActionMainMenuBar1")->isHidden());
        TActionManager *m = Form1->ActionManager1;
        // The second start raises the count from 1 to 2. The customize command counts 1 from
        // openCustomize().
        QCOMPARE(m->StartCount, 2);
        QCOMPARE(m->UseCounts.value("Print"), 2);
        QCOMPARE(m->UseCounts.value("CustomizeActionBars1"), 1);
        QCOMPARE(m->UseCounts.value("Undo"), 0);
        // Without the tool bar the pages start right under the menu bar.
        clickSplash();
        // 26 is the top with one bar shown; with both bars it is 52, as showAndHideBars checks.
        QCOMPARE(child<TPanel>(Form1, "Panel6")->geometry().top(), 26);
    }

    // Three ways of running Add must each count once: its tool button, its menu item, and
    // trigger() on the action itself. Del stays at 0.
    void useCountsCountEveryTrigger()
    {
        LarkonCourse course;
        course.createForms();
        clickSplash();
        // The window must be exposed before real mouse clicks can reach it.
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        // From the tool bar, from the menu and by the action itself.
        click(child<QToolBar>(Form1, "ActionToolBar1")->widgetForAction(Form1->Add));
        // Menu 1 is "Өзгеру", which holds Add.
        QMenu *edit = child<QMenuBar>(Form1, "ActionMainMenuBar1")->actions().at(1)->menu();
        edit->popup(Form1->mapToGlobal(QPoint(10, 10)));
        // The popup opens asynchronously, so this waits until the menu shows before clicking its
        // item.
        QTRY_VERIFY(edit->isVisible());
        QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(Form1->Add).center());
        Form1->Add->trigger();
        QCOMPARE(Form1->ActionManager1->UseCounts.value("Add"), 3);
        QCOMPARE(Form1->ActionManager1->UseCounts.value("Del"), 0);
        endNormally();
        // The count of 3 survives into the saved file.
        QCOMPARE(readSaved(course).value("useCounts").toObject().value("Add").toInt(), 3);
    }

    // Each row is a layout file the program must reject, paired with the answer given to its
    // question. "cut short" keeps only the first 100 bytes of a valid file. The "customize on no
    // shown bar" row hides the menu bar, while the tool bar lacks the customize command.
    void unreadableFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("yes");
        QJsonObject newer = savedFile();
        newer["version"] = 2;
        QJsonObject unknownAction = savedFile();
        unknownAction["toolBar"] = QJsonObject{{"visible", true}, {"items", QJsonArray{"Undo", "Nope"}}};
        QJsonObject negativeCount = savedFile();
        negativeCount["useCounts"] = QJsonObject{{"Undo", -1}};
        QJsonObject noCustomize = savedFile();
        QJsonObject menuBar = noCustomize["menuBar"].toObject();
        menuBar["visible"] = false;
        noCustomize["menuBar"] = menuBar;
        QJsonObject noStartCount = savedFile();
        noStartCount.remove("startCount");

        // A 19-byte binary content that is not JSON.
        QTest::newRow("not JSON, Yes") << QByteArray("TPF0\x0eTActionManager\x01\x02", 19) << true;
        QTest::newRow("not JSON, No") << QByteArray("TPF0\x0eTActionManager\x01\x02", 19) << false;
        QTest::newRow("empty file, Yes") << QByteArray() << true;
        QTest::newRow("JSON of another kind, No") << QByteArray(R"({"a": 1})") << false;
        QTest::newRow("another version, Yes") << bytesOf(newer) << true;
        QTest::newRow("unknown action, No") << bytesOf(unknownAction) << false;
        QTest::newRow("negative use count, No") << bytesOf(negativeCount) << false;
        QTest::newRow("no start count, No") << bytesOf(noStartCount) << false;
        QTest::newRow("customize on no shown bar, Yes") << bytesOf(noCustomize) << true;
        QTest::newRow("cut short, No") << bytesOf(savedFile()).left(100) << false;
    }
    // Whatever the content, exactly one Yes/No question is shown, with caption "Error", and the
    // built-in layout and first-start counts apply. Yes deletes the file; No keeps it byte for
    // byte. Either way the normal end writes a fresh first-start file over it.
    void unreadableFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, yes);
        LarkonCourse course;
        course.put("toolbar.dat", content);
        course.dialogs.yesNoAnswers = {yes};
        course.createForms();

        QCOMPARE(course.dialogs.shown.size(), 1);
        QVERIFY(course.dialogs.shown[0].kind == Dialogs::Kind::YesNo);
        QCOMPARE(course.dialogs.shown[0].caption, QStringLiteral("Error"));
        QCOMPARE(course.dialogs.shown[0].text, kQuestion);
        // The built-in bars, the usage data of a first start.
        TActionManager *m = Form1->ActionManager1;
        QVERIFY(m->CurrentLayout == m->DesignLayout);
        QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()), kDesignToolBar);
        QCOMPARE(m->StartCount, 1);
        QCOMPARE(m->UseCounts.value("Undo"), 0);
        QCOMPARE(QFile::exists(course.path("toolbar.dat")), !yes);
        if (!yes)
            QCOMPARE(course.read("toolbar.dat"), content);

        endNormally();
        QCOMPARE(course.dialogs.shown.size(), 1);
        QCOMPARE(readSaved(course), savedFile());
    }

    // A folder named "toolbar.dat" counts as an unreadable file. The question at start gets the
    // scripted default No, since the answer queue is empty, and the save at the end fails with a
    // message.
    void folderInPlaceOfFile()
    {
        LarkonCourse course;
        QVERIFY(QDir(course.dir.path()).mkdir("toolbar.dat"));
        course.createForms();
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::YesNo), QStringList{kQuestion});
        QVERIFY(Form1->ActionManager1->CurrentLayout == Form1->ActionManager1->DesignLayout);
        endNormally();
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::Message), QStringList{"Unable to save settings"});
    }

    // The folder is made after start, so the start reads no file and asks nothing. Only the end
    // complains, with a message whose caption is the application title.
    void cannotCreateAtEnd()
    {
        LarkonCourse course;
        course.createForms();
        QVERIFY(QDir(course.dir.path()).mkdir("toolbar.dat"));
        endNormally();
        QCOMPARE(course.dialogs.shown.size(), 1);
        QVERIFY(course.dialogs.shown[0].kind == Dialogs::Kind::Message);
        QCOMPARE(course.dialogs.shown[0].text, QStringLiteral("Unable to save settings"));
        QCOMPARE(course.dialogs.shown[0].caption, LarkonTitle());
    }

    // Saving the layout leaves no temporary file, whether it succeeds or not, and touches no
    // file beside it: the user's copies and what a killed program left stay.
    void layoutFileLeavesNoTemporaryFile_data()
    {
        QTest::addColumn<bool>("folderInPlace");
        QTest::newRow("saved") << false;
        QTest::newRow("cannot be saved") << true;
    }
    void layoutFileLeavesNoTemporaryFile()
    {
        QFETCH(bool, folderInPlace);
        LarkonCourse course;
        // Files whose names extend "toolbar.dat" stand for a user's copy and a leftover. Each
        // holds its own name as content, so any change to it shows.
        const QStringList beside{"toolbar.dat.MyCopy", "toolbar.dat.SNcWMM"};
        for (const QString &name : beside)
            course.put(name, name.toUtf8());
        course.createForms();
        if (folderInPlace)
            QVERIFY(QDir(course.dir.path()).mkdir("toolbar.dat"));
        endNormally();
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::Message),
                 folderInPlace ? QStringList{"Unable to save settings"} : QStringList());
        // Hidden entries are listed too, so a hidden entry matching the pattern would also show.
        // The list is sorted by name, ignoring case, which puts "toolbar.dat" before the two
        // longer names.
        const QStringList left = QDir(course.dir.path()).entryList({"toolbar.dat*"}, QDir::AllEntries | QDir::Hidden);
        QCOMPARE(left, QStringList{"toolbar.dat"} + beside);
        for (const QString &name : beside)
            QCOMPARE(course.read(name), name.toUtf8());
        if (!folderInPlace)
            QCOMPARE(readSaved(course), savedFile());
    }

    // "toolbar.dat" as a link (a course from an archive): written through to a file inside the
    // course folder; a link out of it, or to no file, is a file that cannot be created, and
    // nothing is written anywhere.
    void layoutFileAsLink_data()
    {
        // "outside" points to a file outside the course, and "nowhere" points to a missing file.
        // Any other value is a path inside the course that holds a valid layout.
        QTest::addColumn<QString>("link");  // "outside", "nowhere" or a name inside the course
        QTest::newRow("out of the course") << "outside";
        QTest::newRow("to no file") << "nowhere";
        QTest::newRow("inside the course") << "settings/bars.json";
    }
    void layoutFileAsLink()
    {
        QFETCH(QString, link);
        LarkonCourse course;
        QTemporaryDir outside;
        const QByteArray bashrc("alias ll='ls -l'\n");
        QFile out(outside.filePath("bashrc"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bashrc), bashrc.size());
        out.close();
        QString target = course.path(link);
        if (link == QLatin1String("outside")) {
            // The outside file is not a layout, so the start asks its question, and No keeps the
            // link in place.
            target = outside.filePath("bashrc");
            // Not a layout: the question at start, answered No.
            course.dialogs.yesNoAnswers = {false};
        } else if (link == QLatin1String("nowhere")) {
            target = outside.filePath("nowhere");
        } else {
            QVERIFY(QDir(course.dir.path()).mkdir("settings"));
            // A valid layout behind the link is read at start, so the saved "startCount" becomes
            // 2.
            course.put(link, bytesOf(savedFile()));
        }
        QVERIFY(QFile::link(target, course.path("toolbar.dat")));
        course.createForms();
        // The entries are listed after start and before the end, so only something the end adds
        // would change the list.
        const QStringList entries = QDir(course.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        endNormally();

        // The end must leave "toolbar.dat" a link and must not replace it with a regular file.
        QVERIFY(QFileInfo(course.path("toolbar.dat")).isSymLink());
        QCOMPARE(QDir(course.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"bashrc"});
        // Reopening the same QFile reads the outside file again, to show that it was not written
        // through the link.
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), bashrc);
        if (link == QLatin1String("outside") || link == QLatin1String("nowhere")) {
            QCOMPARE(course.dialogs.texts(Dialogs::Kind::Message), QStringList{"Unable to save settings"});
        } else {
            QCOMPARE(course.dialogs.shown.size(), 0);
            QJsonObject saved = savedFile();
            saved["startCount"] = 2;
            QCOMPARE(QJsonDocument::fromJson(course.read(link)).object(), saved);
        }
    }

    // A file named "TOOLBAR.DAT" is read at start, raising its count from 7 to 8, and is written
    // back under that name. Name filters match regardless of case, so the list holding only
    // "TOOLBAR.DAT" shows that no second, lower-case file was made.
    void fileInOtherLetterCase()
    {
        // A course copied from Windows.
        LarkonCourse course;
        QJsonObject saved = savedFile();
        saved["startCount"] = 7;
        course.put("TOOLBAR.DAT", bytesOf(saved));
        course.createForms();
        QCOMPARE(course.dialogs.shown.size(), 0);
        QCOMPARE(Form1->ActionManager1->StartCount, 8);
        endNormally();
        QCOMPARE(QDir(course.dir.path()).entryList({"toolbar.dat"}, QDir::Files), QStringList{"TOOLBAR.DAT"});
        QCOMPARE(QJsonDocument::fromJson(course.read("TOOLBAR.DAT")).object().value("startCount").toInt(), 8);
    }

    // Exit ends the program at once: the real end, in a child process of this test.
    void exitLeavesFileAsItWas()
    {
        // This test executable is run again in a child process with only exitInChild, and the
        // course folder is passed through the environment. The file says 5, so the child reads 6.
        // Because Exit ends the child without the normal end, the file must stay exactly as it
        // was.
        LarkonCourse course;
        QJsonObject saved = savedFile();
        saved["startCount"] = 5;
        const QByteArray before = bytesOf(saved);
        course.put("toolbar.dat", before);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LARKON_EXIT_CHILD_DIR", course.dir.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"exitInChild"});
        // Waits up to 120000 ms, which is two minutes.
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAllStandardOutput();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        // The marker shows that the child reached Exit, rather than being skipped or failing
        // before it.
        QVERIFY2(output.contains("Exit triggered"), output.constData());
        QCOMPARE(course.read("toolbar.dat"), before);
    }
    void exitInChild()
    {
        const QString dir = qEnvironmentVariable("LARKON_EXIT_CHILD_DIR");
        // In the ordinary run the variable is absent, so this function is skipped.
        if (dir.isEmpty())
            QSKIP("run by exitLeavesFileAsItWas in a process of its own");
        QDir::setCurrent(dir);
        ScriptedDialogs dialogs;
        SetApplicationTitle(LarkonTitle());
        CreateLarkonForms();
        // The count is one more than the 5 the parent wrote.
        QCOMPARE(Form1->ActionManager1->StartCount, 6);
        QTimer::singleShot(0, [] {
            clickSplash();
            // A change that a normal end would save.
            TActionManager::Layout l = Form1->ActionManager1->CurrentLayout;
            l.toolBarVisible = false;
            Form1->ActionManager1->SetLayout(l);
            std::puts("Exit triggered");
            Form1->Exit->trigger();
        });
        RunLarkon();
        // Reached only if RunLarkon() returns, that is, if Exit did not end the process.
        QFAIL("the program went on after Exit");
    }

    // ---- the customize dialog ---------------------------------------------------------------

    void customizeDialogOpens()
    {
        LarkonCourse course;
        course.createForms();
        clickSplash();
        Form1->CustomizeActionBars1->trigger();
        TCustomizeDlg *dlg = Form1->CustomizeDialog();
        QVERIFY(dlg);
        QVERIFY(dlg->isVisible());
        // The dialog is modeless and not kept on top, so the main window stays usable beside it.
        QVERIFY(!dlg->isModal());
        QVERIFY(!(dlg->windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Customize"));
        QCOMPARE(child<QTabWidget>(dlg, "Tabs")->tabText(0), QStringLiteral("Toolbars"));
        QCOMPARE(child<QTabWidget>(dlg, "Tabs")->tabText(1), QStringLiteral("Actions"));
        // Four categories are listed, among them "Мәзір", "Өзгеру", "Медет" and "Tools", which the
        // other tests choose.
        QCOMPARE(child<QListWidget>(dlg, "CategoryList")->count(), 4);
        // A second trigger brings back the same dialog.
        Form1->CustomizeActionBars1->trigger();
        // A second trigger reuses the dialog already open instead of making a new one.
        QCOMPARE(Form1->CustomizeDialog(), dlg);
        QVERIFY(Form1->isVisible());
    }

    void toolBarItemsMoveAndRemove()
    {
        LarkonCourse course;
        course.createForms();
        TCustomizeDlg *dlg = openCustomize();
        QStringList expected = kDesignToolBar;
        QCOMPARE(child<QListWidget>(dlg, "ToolBarItems")->count(), 13);

        // At the top nothing moves up; at the bottom nothing moves down.
        child<QListWidget>(dlg, "ToolBarItems")->setCurrentRow(0);
        QVERIFY(!child<QPushButton>(dlg, "MoveUpButton")->isEnabled());
        QVERIFY(child<QPushButton>(dlg, "MoveDownButton")->isEnabled());
        // Moving row 0 down swaps it with row 1, and the selection follows the item to row 1.
        click(child<QPushButton>(dlg, "MoveDownButton"));
        expected.move(0, 1);
        QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()), expected);
        QCOMPARE(child<QListWidget>(dlg, "ToolBarItems")->currentRow(), 1);

        child<QListWidget>(dlg, "ToolBarItems")->setCurrentRow(12);
        QVERIFY(!child<QPushButton>(dlg, "MoveDownButton")->isEnabled());
        click(child<QPushButton>(dlg, "MoveUpButton"));
        // "Шығу" moves above the separator before it.
        expected.move(12, 11);
        QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()), expected);

        // A separator goes like any item.
        child<QListWidget>(dlg, "ToolBarItems")->setCurrentRow(2);
        // The dialog lists a separator as "Separator", while the bar's action list gives "-".
        QCOMPARE(child<QListWidget>(dlg, "ToolBarItems")->currentItem()->text(), QStringLiteral("Separator"));
        click(child<QPushButton>(dlg, "RemoveButton"));
        expected.removeAt(2);
        QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()), expected);
        QCOMPARE(child<QListWidget>(dlg, "ToolBarItems")->count(), 12);

        // Removing the last item leaves the new last one chosen.
        child<QListWidget>(dlg, "ToolBarItems")->setCurrentRow(11);
        click(child<QPushButton>(dlg, "RemoveButton"));
        expected.removeAt(11);
        QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()), expected);
        // After the removal 11 items remain, so the new last row, 10, is chosen.
        QCOMPARE(child<QListWidget>(dlg, "ToolBarItems")->currentRow(), 10);
        QCOMPARE(menuBarShows(), kDesignMenus);

        click(child<QPushButton>(dlg, "ResetButton"));
        QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()), kDesignToolBar);
        // Once the built-in layout is back, Reset has nothing to undo and disables itself.
        QVERIFY(!child<QPushButton>(dlg, "ResetButton")->isEnabled());
    }

    void addActionsToBars()
    {
        LarkonCourse course;
        course.createForms();
        TCustomizeDlg *dlg = openCustomize();
        // An action on the tool bar already is not added again.
        chooseAction(dlg, QStringLiteral("Мәзір"), QStringLiteral("Шығу"));
        // "Шығу" is already on the tool bar, so adding it is refused.
        QVERIFY(!child<QPushButton>(dlg, "AddToToolBarButton")->isEnabled());

        chooseAction(dlg, QStringLiteral("Tools"), QStringLiteral("Customize"));
        QVERIFY(child<QPushButton>(dlg, "AddToToolBarButton")->isEnabled());
        click(child<QPushButton>(dlg, "AddToToolBarButton"));
        QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()),
                 kDesignToolBar + QStringList{"&Customize"});
        QVERIFY(!child<QPushButton>(dlg, "AddToToolBarButton")->isEnabled());
        QCOMPARE(child<QListWidget>(dlg, "ToolBarItems")->currentItem()->text(), QStringLiteral("Customize"));

        // Into the menu "Көмек"; a menu holding the action already is not offered.
        chooseAction(dlg, QStringLiteral("Өзгеру"), QStringLiteral("Көшіру"));
        child<QComboBox>(dlg, "MenuChoice")->setCurrentIndex(1);
        QCOMPARE(child<QComboBox>(dlg, "MenuChoice")->currentText(), QStringLiteral("Өзгеру"));
        // Menu 1, "Өзгеру", already holds "Көшіру", so adding it there is refused. Menu 3,
        // "Көмек", does not hold it.
        QVERIFY(!child<QPushButton>(dlg, "AddToMenuButton")->isEnabled());
        child<QComboBox>(dlg, "MenuChoice")->setCurrentIndex(3);
        QVERIFY(child<QPushButton>(dlg, "AddToMenuButton")->isEnabled());
        click(child<QPushButton>(dlg, "AddToMenuButton"));
        QStringList menus = kDesignMenus;
        menus[3] += QStringLiteral(", Көшіру");
        QCOMPARE(menuBarShows(), menus);
        QVERIFY(!child<QPushButton>(dlg, "AddToMenuButton")->isEnabled());
        // The item added runs its command like the others.
        QMenu *help = child<QMenuBar>(Form1, "ActionMainMenuBar1")->actions().at(3)->menu();
        // The menu holds the very same QAction as the main window's Copy, so it runs the same
        // command.
        QCOMPARE(help->actions().last(), Form1->Copy);

        click(child<QPushButton>(dlg, "ResetButton"));
        QCOMPARE(menuBarShows(), kDesignMenus);
        QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()), kDesignToolBar);
    }

    // Every item of either bar can be removed, moved, given or spared a separator before it,
    // given its own caption and shown with its caption, its image or both; the bars show it at
    // once and again after the next start.
    void customizeItemsOfEitherBar_data()
    {
        // "bar" is "tool bar", "menu bar" or a menu's caption. "change" is remove, move up, move
        // down, insert separator, remove separator, "caption X", "caption only" or "image only".
        // "shows" is the bar as barShows() renders it afterwards.
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("shows");
        QStringList toolBar = kDesignToolBar;
        toolBar[0] = QStringLiteral("Артқа/caption");
        QTest::newRow("tool bar: caption only") << "tool bar"
                                                << "Артқа"
                                                << "caption only" << toolBar;
        toolBar = kDesignToolBar;
        toolBar[12] = QStringLiteral("Шығу/image");
        QTest::newRow("tool bar: image only") << "tool bar"
                                              << "Шығу"
                                              << "image only" << toolBar;
        toolBar = kDesignToolBar;
        toolBar[4] = QStringLiteral("Жаңа бөлім");
        QTest::newRow("tool bar: own caption") << "tool bar"
                                               << "Қосу"
                                               << "caption Жаңа бөлім" << toolBar;
        toolBar = kDesignToolBar;
        // Removing the separator "before" "Көшіру" drops the "-" at index 2.
        toolBar.removeAt(2);
        QTest::newRow("tool bar: separator removed") << "tool bar"
                                                     << "Көшіру"
                                                     << "remove separator" << toolBar;
        toolBar = kDesignToolBar;
        // Inserting a separator before "Алға" puts "-" at index 1.
        toolBar.insert(1, QStringLiteral("-"));
        QTest::newRow("tool bar: separator inserted") << "tool bar"
                                                      << "Алға"
                                                      << "insert separator" << toolBar;
        QTest::newRow("menu: removed") << "Меню"
                                       << "Шығу"
                                       << "remove" << QStringList{"Артқа", "Алға", "-"};
        QTest::newRow("menu: moved down") << "Меню"
                                          << "Артқа"
                                          << "move down" << QStringList{"Алға", "Артқа", "-", "Шығу"};
        QTest::newRow("menu: moved up") << "Көмек"
                                        << "Программа туралы"
                                        << "move up" << QStringList{"Анықтама", "Программа туралы", "-"};
        QTest::newRow("menu: separator inserted")
            << "Өзгеру"
            << "Өшіру"
            << "insert separator" << QStringList{"Көшіру", "Қосу", "-", "Өшіру", "Бақылау", "Баспаға шығару"};
        QTest::newRow("menu: separator removed") << "Меню"
                                                 << "Шығу"
                                                 << "remove separator" << QStringList{"Артқа", "Алға", "Шығу"};
        QTest::newRow("menu: own caption")
            << "Көмек"
            << "Анықтама"
            << "caption Көмек керек" << QStringList{"Көмек керек", "-", "Программа туралы"};
        QTest::newRow("menu: image only")
            << "Өзгеру"
            << "Көшіру"
            << "image only" << QStringList{"/image", "Қосу", "Өшіру", "Бақылау", "Баспаға шығару"};
        // Moving "Көмек" up on the menu bar swaps it with "&Tools".
        QTest::newRow("menu bar: menu moved up") << "menu bar"
                                                 << "Көмек"
                                                 << "move up" << QStringList{"Меню", "Өзгеру", "Көмек", "&Tools"};
        QTest::newRow("menu bar: menu removed") << "menu bar"
                                                << "Өзгеру"
                                                << "remove" << QStringList{"Меню", "&Tools", "Көмек"};
        QTest::newRow("menu bar: menu's own caption")
            << "menu bar"
            << "Меню"
            << "caption Мәзір" << QStringList{"Мәзір", "Өзгеру", "&Tools", "Көмек"};
        QTest::newRow("menu: caption only") << "Меню"
                                            << "Шығу"
                                            << "caption only" << QStringList{"Артқа", "Алға", "-", "Шығу/caption"};
    }
    void customizeItemsOfEitherBar()
    {
        QFETCH(QString, bar);
        QFETCH(QString, item);
        QFETCH(QString, change);
        QFETCH(QStringList, shows);
        LarkonCourse course;
        course.createForms();
        // The other bar is captured before any change, to show that the change stays on the chosen
        // bar.
        const QStringList otherBar = bar == QLatin1String("tool bar") ? menuBarShows() : kDesignToolBar;
        TCustomizeDlg *dlg = openCustomize();
        QVERIFY(dlg);
        chooseItem(dlg, bar, item);

        if (change == QLatin1String("remove")) {
            click(child<QPushButton>(dlg, "RemoveButton"));
        } else if (change == QLatin1String("move up")) {
            click(child<QPushButton>(dlg, "MoveUpButton"));
        } else if (change == QLatin1String("move down")) {
            click(child<QPushButton>(dlg, "MoveDownButton"));
        } else if (change.endsWith(QLatin1String("separator"))) {
            // The separator button's text says what it will do for the chosen item, either insert
            // or remove.
            QCOMPARE(child<QPushButton>(dlg, "SeparatorButton")->text(), change.startsWith(QLatin1String("insert"))
                                                                             ? QStringLiteral("Insert Separator")
                                                                             : QStringLiteral("Remove Separator"));
            click(child<QPushButton>(dlg, "SeparatorButton"));
        } else if (change.startsWith(QLatin1String("caption ")) && change != QLatin1String("caption only")) {
            // The caption field starts with the item's caption. mid(8) drops the 8 characters of
            // "caption ", and Return applies the new text.
            QCOMPARE(child<QLineEdit>(dlg, "CaptionEdit")->text(), item);
            child<QLineEdit>(dlg, "CaptionEdit")->selectAll();
            child<QLineEdit>(dlg, "CaptionEdit")->insert(change.mid(8));
            QTest::keyClick(child<QLineEdit>(dlg, "CaptionEdit"), Qt::Key_Return);
        } else {
            // The show choice starts at caption and image. One Down gives caption only and a
            // second gives image only, the order the "caption only" and "image only" rows rely on.
            QCOMPARE(child<QComboBox>(dlg, "ShowChoice")->currentText(), QStringLiteral("Caption and Image"));
            QTest::keyClick(child<QComboBox>(dlg, "ShowChoice"), Qt::Key_Down);
            if (change == QLatin1String("image only"))
                QTest::keyClick(child<QComboBox>(dlg, "ShowChoice"), Qt::Key_Down);
        }

        QCOMPARE(barShows(bar), shows);
        if (bar == QLatin1String("tool bar"))
            QCOMPARE(menuBarShows(), otherBar);
        else
            QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()), otherBar);
        // Any change enables Reset.
        QVERIFY(child<QPushButton>(dlg, "ResetButton")->isEnabled());

        // The layout goes through "toolbar.dat" to the next start.
        endNormally();
        DestroyLarkonForms();
        course.createForms();
        // No question at the second start shows the saved layout was readable.
        QCOMPARE(course.dialogs.shown.size(), 0);
        QCOMPARE(barShows(bar), shows);

        // "Reset" brings back the built-in layout.
        dlg = openCustomize();
        click(child<QPushButton>(dlg, "ResetButton"));
        QCOMPARE(captions(child<QToolBar>(Form1, "ActionToolBar1")->actions()), kDesignToolBar);
        QCOMPARE(menuBarShows(), kDesignMenus);
    }

    void menuCaptionThatShowsNothingIsRefused_data()
    {
        // Each row is a caption that would show nothing: empty, blanks only, or a lone accelerator
        // mark.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("typed");
        QTest::newRow("the customize command's menu emptied") << "&Tools"
                                                              << "";
        QTest::newRow("a menu emptied") << "Көмек"
                                        << "";
        QTest::newRow("blanks only") << "&Tools"
                                     << "   ";
        QTest::newRow("an accelerator mark only") << "Меню"
                                                  << "&";
    }
    // A menu without a caption would shrink to a stub a few pixels wide on the menu bar; when
    // it holds the customize command the user could not get back to the dialog, run after run.
    void menuCaptionThatShowsNothingIsRefused()
    {
        QFETCH(QString, menu);
        QFETCH(QString, typed);
        LarkonCourse course;
        course.createForms();
        TCustomizeDlg *dlg = openCustomize();
        QVERIFY(dlg);
        // The menu is found in the list by TCustomizeDlg::DisplayText of its caption, while the
        // caption field shows the caption itself.
        chooseItem(dlg, QStringLiteral("menu bar"), TCustomizeDlg::DisplayText(menu));
        QLineEdit *edit = child<QLineEdit>(dlg, "CaptionEdit");
        QCOMPARE(edit->text(), menu);
        edit->selectAll();
        edit->del();
        edit->insert(typed);
        QTest::keyClick(edit, Qt::Key_Return);

        // The refusal is silent: the field goes back to the old caption, the layout stays the
        // built-in one, and Reset stays disabled.
        QCOMPARE(edit->text(), menu);
        QCOMPARE(menuBarShows(), kDesignMenus);
        QVERIFY(Form1->ActionManager1->CurrentLayout == Form1->ActionManager1->DesignLayout);
        QVERIFY(!child<QPushButton>(dlg, "ResetButton")->isEnabled());
        // The dialog goes on: another caption is taken.
        edit->selectAll();
        edit->insert(QStringLiteral("Саймандар"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), QStringLiteral("Саймандар"));
        // Exactly one menu now carries the new caption.
        QCOMPARE(menuBarShows().filter(QRegularExpression(QStringLiteral("^Саймандар: "))).size(), 1);
        QCOMPARE(course.dialogs.shown.size(), 0);
    }

    // An item with options of its own runs its command, follows its enabled state and shows its
    // hint; the menus show their items' hints as tool tips, as the tool bar does.
    void itemsShowHintsAndRunTheirCommands()
    {
        LarkonCourse course;
        course.createForms();
        clickSplash();
        TCustomizeDlg *dlg = openCustomize();
        chooseItem(dlg, QStringLiteral("tool bar"), QStringLiteral("Қосу"));
        // The tool bar's "Қосу" is renamed "Бөлім", and the menu's "Көшіру" is set to image only
        // with two Downs.
        child<QLineEdit>(dlg, "CaptionEdit")->selectAll();
        child<QLineEdit>(dlg, "CaptionEdit")->insert(QStringLiteral("Бөлім"));
        QTest::keyClick(child<QLineEdit>(dlg, "CaptionEdit"), Qt::Key_Return);
        chooseItem(dlg, QStringLiteral("Өзгеру"), QStringLiteral("Көшіру"));
        QTest::keyClick(child<QComboBox>(dlg, "ShowChoice"), Qt::Key_Down);
        QTest::keyClick(child<QComboBox>(dlg, "ShowChoice"), Qt::Key_Down);

        for (QAction *m : child<QMenuBar>(Form1, "ActionMainMenuBar1")->actions())
            QVERIFY2(m->menu()->toolTipsVisible(), qPrintable(m->text()));
        QMenu *tools = child<QMenuBar>(Form1, "ActionMainMenuBar1")->actions().at(2)->menu();
        QCOMPARE(tools->actions().first()->toolTip(), QStringLiteral("Саймандарды баптау"));

        QAction *add = child<QToolBar>(Form1, "ActionToolBar1")->actions().at(4);
        QCOMPARE(add->text(), QStringLiteral("Бөлім"));
        // The renamed item keeps the original caption as its hint.
        QCOMPARE(add->toolTip(), QStringLiteral("Қосу"));
        click(child<QToolBar>(Form1, "ActionToolBar1")->widgetForAction(add));
        // Clicking the renamed button still runs Add, which shows Panel1 and counts one use.
        QVERIFY(child<TPanel>(Form1, "Panel1")->isVisible());
        QCOMPARE(Form1->ActionManager1->UseCounts.value("Add"), 1);

        // The menu item follows Copy's enabled state both ways, and triggering it counts as a use
        // of Copy.
        QAction *copy = child<QMenuBar>(Form1, "ActionMainMenuBar1")->actions().at(1)->menu()->actions().first();
        QCOMPARE(copy->toolTip(), QStringLiteral("Көшіру"));
        QVERIFY(copy->isEnabled());
        Form1->Copy->setEnabled(false);
        QVERIFY(!copy->isEnabled());
        Form1->Copy->setEnabled(true);
        copy->trigger();
        QCOMPARE(Form1->ActionManager1->UseCounts.value("Copy"), 1);
    }

    // Saved item options that do not fit the bars are no readable layout.
    void unreadableItemOptions_data()
    {
        QTest::addColumn<QJsonValue>("options");
        // "Del" is not in the first menu, "Меню", so options for it do not fit that bar.
        QTest::newRow("item not on the bar") << QJsonValue(QJsonObject{{"Del", QJsonObject{{"shows", "image"}}}});
        QTest::newRow("unknown kind of showing")
            << QJsonValue(QJsonObject{{"Undo", QJsonObject{{"shows", "everything"}}}});
        QTest::newRow("caption not a text")
            << QJsonValue(QJsonObject{{"Undo", QJsonObject{{"shows", "both"}, {"caption", 1}}}});
        QTest::newRow("not an object") << QJsonValue(QJsonArray{"Undo"});
    }
    void unreadableItemOptions()
    {
        // The options are placed on the first menu of an otherwise valid file. Any of them makes
        // the whole file unreadable, the question is answered No, and the built-in layout applies.
        QFETCH(QJsonValue, options);
        LarkonCourse course;
        QJsonObject saved = savedFile();
        QJsonObject menuBar = saved["menuBar"].toObject();
        QJsonArray menus = menuBar["menus"].toArray();
        QJsonObject first = menus[0].toObject();
        first["options"] = options;
        menus[0] = first;
        menuBar["menus"] = menus;
        saved["menuBar"] = menuBar;
        course.put("toolbar.dat", bytesOf(saved));
        course.dialogs.yesNoAnswers = {false};
        course.createForms();
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::YesNo), QStringList{kQuestion});
        QVERIFY(Form1->ActionManager1->CurrentLayout == Form1->ActionManager1->DesignLayout);
    }

    void showAndHideBars()
    {
        LarkonCourse course;
        course.createForms();
        clickSplash();
        TCustomizeDlg *dlg = openCustomize();
        QVERIFY(child<QCheckBox>(dlg, "MenuBarBox")->isChecked() && child<QCheckBox>(dlg, "ToolBarBox")->isChecked());
        // The menu bar holds the only way to this dialog: it stays while the tool bar lacks it.
        QVERIFY(!child<QCheckBox>(dlg, "MenuBarBox")->isEnabled());
        QVERIFY(child<QCheckBox>(dlg, "ToolBarBox")->isEnabled());

        click(child<QCheckBox>(dlg, "ToolBarBox"));
        QVERIFY(child<QToolBar>(Form1, "ActionToolBar1")->isHidden());
        // The tool bar is hidden, and the pages move up to 26.
        QCOMPARE(child<TPanel>(Form1, "Panel6")->geometry().top(), 26);

        click(child<QCheckBox>(dlg, "ToolBarBox"));
        chooseAction(dlg, QStringLiteral("Tools"), QStringLiteral("Customize"));
        click(child<QPushButton>(dlg, "AddToToolBarButton"));
        // Once the tool bar holds the customize command too, the menu bar may be hidden.
        QVERIFY(child<QCheckBox>(dlg, "MenuBarBox")->isEnabled());
        click(child<QCheckBox>(dlg, "MenuBarBox"));
        QVERIFY(child<QMenuBar>(Form1, "ActionMainMenuBar1")->isHidden());
        QVERIFY(!child<QToolBar>(Form1, "ActionToolBar1")->isHidden());
        // With the menu bar hidden, the tool bar moves to the top and the pages start at 26.
        QCOMPARE(child<QToolBar>(Form1, "ActionToolBar1")->geometry().top(), 0);
        QCOMPARE(child<TPanel>(Form1, "Panel6")->geometry().top(), 26);
        // Now the tool bar carries the dialog: it stays, and its customize item cannot go.
        QVERIFY(!child<QCheckBox>(dlg, "ToolBarBox")->isEnabled());
        // The last row is the customize item just added. While the tool bar alone carries it, that
        // item cannot be removed, though other rows can.
        child<QListWidget>(dlg, "ToolBarItems")->setCurrentRow(child<QListWidget>(dlg, "ToolBarItems")->count() - 1);
        QVERIFY(!child<QPushButton>(dlg, "RemoveButton")->isEnabled());
        child<QListWidget>(dlg, "ToolBarItems")->setCurrentRow(0);
        QVERIFY(child<QPushButton>(dlg, "RemoveButton")->isEnabled());

        click(child<QPushButton>(dlg, "ResetButton"));
        QVERIFY(!child<QMenuBar>(Form1, "ActionMainMenuBar1")->isHidden());
        QVERIFY(!child<QToolBar>(Form1, "ActionToolBar1")->isHidden());
        // Both bars are shown again, so the pages start at 52.
        QCOMPARE(child<TPanel>(Form1, "Panel6")->geometry().top(), 52);
        QVERIFY(child<QCheckBox>(dlg, "MenuBarBox")->isChecked() && child<QCheckBox>(dlg, "ToolBarBox")->isChecked());
    }
};

// The test's main function sets the application attributes before the application exists. It
// passes its arguments to qExec, which lets exitLeavesFileAsItWas run only "exitInChild" by naming
// it.
DORVAL_TEST_MAIN(TestBars)
#include "tst_bars.moc"
