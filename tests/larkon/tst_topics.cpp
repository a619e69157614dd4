// The topic page: the tree's images, a topic's page, back and forward with their enabling,
// copy, the edit bar, and the maintenance of the topic tree and the test list with the files
// "it.dat" and "comit.bin".
#include "tests/common/FormChild.h"
#include "tests/larkon/LarkonCourse.h"
#include "tests/common/TestMain.h"

#include "larkon/ActionManager.h"
#include "platform/widgets/Controls.h"
#include "platform/core/CodePage.h"
#include "platform/db/Db.h"
#include "larkon/Image.h"
#include "larkon/ImageList.h"
#include "larkon/TopicTreeView.h"
#include "platform/widgets/WebBrowser.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWebEngineHistory>

#include <csignal>
#include <sys/resource.h>

namespace {

using Report = QPair<int, bool>;

// The course tree as the file holds it, and its bytes.
const QStringList kTreeLines = LarkonCourse::treeLines();
// Encodes each line to Windows-1251 and ends it with CR LF, the form the program writes; {"A",
// "B"} gives "A\r\nB\r\n", and an empty list gives an empty array.
QByteArray cp1251Lines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += EncodeWin1251(line, QStringLiteral("test")) + "\r\n";
    return out;
}

void click(QWidget *w)
{
    // A left click at the widget's centre with no modifiers, as a user's click lands.
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Shows the main window as the click on the splash picture does, active for the keyboard.
void openMainWindow()
{
    // The main window is reached only through the click on the splash picture; waiting until it is
    // exposed and active keeps later key and mouse events from reaching the wrong window.
    Form3->Show();
    click(child<TImage>(Form3, "Image1"));
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

QTreeWidgetItem *topic(const QString &caption)
{
    // Exact, case-sensitive match at any depth; value(0) gives nullptr when nothing matches, so
    // callers check the pointer.
    const QList<QTreeWidgetItem *> found =
        child<TTreeView>(Form1, "TreeView1")->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

// The tree control as "depth:caption" lines.
QStringList treeShape()
{
    // Same depth-first "depth:caption" walk as in the start-up tests, always reading the main
    // window's tree.
    QStringList out;
    std::function<void(const TopicTree &, int)> walk = [&](const TopicTree &list, int depth) {
        for (const TopicNode &n : list) {
            out << QStringLiteral("%1:%2").arg(depth).arg(n.caption);
            walk(n.children, depth + 1);
        }
    };
    walk(TreeViewTopics(child<TTreeView>(Form1, "TreeView1")), 0);
    return out;
}
const QStringList kFullTree{"0:Кіріспе", "1:Алгоритмдер", "2:Циклдер", "1:Массивтер", "0:Деректер базасы"};

QStringList comboItems()
{
    // The box is looked up on each pass; an empty box gives an empty list.
    QStringList items;
    for (int i = 0; i < child<QComboBox>(Form1, "ComboBox1")->count(); ++i)
        items << child<QComboBox>(Form1, "ComboBox1")->itemText(i);
    return items;
}

QImage iconImage(const QVariant &decoration)
{
    // Rendering at 16 by 16 and converting to one format makes QImage equality a pixel-by-pixel
    // comparison, whatever the source image's format.
    return decoration.value<QIcon>().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The edit bar as the user sees it: "hidden", "add" or "delete".
QString editBarMode()
{
    // A hidden Panel1 counts as hidden whatever its children do. "no Edit1" and "mixed" are values
    // no test expects, so a half-shown bar fails every comparison.
    if (!child<TPanel>(Form1, "Panel1")->isVisible())
        return QStringLiteral("hidden");
    if (!child<QLineEdit>(Form1, "Edit1")->isVisible())
        return QStringLiteral("no Edit1");
    const bool add = child<QPushButton>(Form1, "BitBtn1")->isVisible() &&
                     child<QCheckBox>(Form1, "CheckBox1")->isVisible() &&
                     !child<QPushButton>(Form1, "BitBtn9")->isVisible();
    const bool del = !child<QPushButton>(Form1, "BitBtn1")->isVisible() &&
                     !child<QCheckBox>(Form1, "CheckBox1")->isVisible() &&
                     child<QPushButton>(Form1, "BitBtn9")->isVisible();
    return add ? QStringLiteral("add") : del ? QStringLiteral("delete") : QStringLiteral("mixed");
}

// Types into the edit bar in add mode and presses "Қосу".
void addThroughEditBar(const QString &text, bool ticked)
{
    // Add switches the bar, so a second trigger would hide it (see editBarModes); it is triggered
    // only when the bar is not already in add mode.
    if (editBarMode() != QLatin1String("add"))
        Form1->Add->trigger();
    // The text and tick are set directly; only the button press goes through the mouse.
    child<QLineEdit>(Form1, "Edit1")->setText(text);
    child<QCheckBox>(Form1, "CheckBox1")->setChecked(ticked);
    click(child<QPushButton>(Form1, "BitBtn1"));
}

void deleteThroughEditBar(const QString &text)
{
    // Action1 switches the delete mode the same way, so it is triggered only when that mode is not
    // already shown.
    if (editBarMode() != QLatin1String("delete"))
        Form1->Action1->trigger();
    child<QLineEdit>(Form1, "Edit1")->setText(text);
    click(child<QPushButton>(Form1, "BitBtn9"));
}

// Edits the topic's caption in place as the user does: the editor opened, the text pasted over
// the old caption, Return.
void renameInPlace(QTreeWidgetItem *item, const QString &text)
{
    // The caption goes in through the clipboard and the editor's paste, which overwrites the
    // clipboard; captionEditCannotBeginWithBlank shows pasted and typed text are taken
    // differently.
    TTreeView *tree = child<TTreeView>(Form1, "TreeView1");
    tree->setCurrentItem(item);
    tree->editItem(item);
    // The in-place editor is a line edit inside the tree's viewport; none is found if editing did
    // not start.
    auto *editor = tree->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->selectAll();
    QApplication::clipboard()->setText(text);
    editor->paste();
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor closes through the event loop.
    QTRY_VERIFY(!tree->viewport()->findChild<QLineEdit *>());
}

void focusTree()
{
    // Focus may arrive only after the event loop runs, so the check waits for it.
    child<TTreeView>(Form1, "TreeView1")->setFocus();
    QTRY_VERIFY(child<TTreeView>(Form1, "TreeView1")->hasFocus());
}

void selectTopic(const QString &caption)
{
    // Fails the calling test when no topic has this caption.
    QTreeWidgetItem *item = topic(caption);
    QVERIFY(item);
    // Making the item current selects it; the check confirms the selection the delete command
    // needs.
    child<TTreeView>(Form1, "TreeView1")->setCurrentItem(item);
    QVERIFY(item->isSelected());
}

// A double click on the selected topic: its page opens.
void doubleClickSelectedTopic()
{
    // The item's rectangle is on screen only when its branch is expanded, so callers select a
    // visible topic.
    QTreeWidget *tree = child<TTreeView>(Form1, "TreeView1");
    QVERIFY(tree->currentItem());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->currentItem()).center());
}

// Runs "Өшіру" from the tool bar button or from its menu, as the user does.
void deleteFromBars(const QString &how)
{
    // "tool bar" clicks the button the tool bar made for Del.
    if (how == QLatin1String("tool bar")) {
        QWidget *button = child<QToolBar>(Form1, "ActionToolBar1")->widgetForAction(Form1->Del);
        QVERIFY(button);
        click(button);
    } else if (how == QLatin1String("menu")) {
        // The edit menu is found by its title; if two menus share it, the last one wins.
        QMenuBar *bar = child<QMenuBar>(Form1, "ActionMainMenuBar1");
        QAction *editMenu = nullptr;
        for (QAction *m : bar->actions()) {
            if (m->text() == QStringLiteral("Өзгеру"))
                editMenu = m;
        }
        QVERIFY(editMenu);
        // One click opens the menu, the next lands on Del's place inside it, and the wait confirms
        // the menu closed after running it.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(editMenu).center());
        QMenu *menu = editMenu->menu();
        QTRY_VERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Form1->Del).center());
        QTRY_VERIFY(!menu->isVisible());
    } else if (how == QLatin1String("keyboard")) {
        // Alt alone enters the menu bar; "Өзгеру" is the second menu, "Өшіру" its third item.
        QWidget *focus = QApplication::focusWidget();
        // The keyboard path starts from whatever widget has focus, so the row's focus choice
        // applies to it too.
        QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(focus, Qt::Key_Alt);
        QTRY_VERIFY(child<QMenuBar>(Form1, "ActionMainMenuBar1")->hasFocus());
        // Right moves from the first menu to the second and Down opens it; the menu is then
        // fetched by position, index 1.
        QTest::keyClick(child<QMenuBar>(Form1, "ActionMainMenuBar1"), Qt::Key_Right);
        QTest::keyClick(child<QMenuBar>(Form1, "ActionMainMenuBar1"), Qt::Key_Down);
        QMenu *menu = child<QMenuBar>(Form1, "ActionMainMenuBar1")->actions().at(1)->menu();
        QTRY_VERIFY(menu->isVisible());
        while (menu->activeAction() != Form1->Del)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QTRY_VERIFY(!menu->isVisible());
    } else {
        // Any other value, such as "action", triggers Del directly without a bar.
        Form1->Del->trigger();
    }
}

}  // namespace

// Report holds a command number and its reported state; the declaration lets a list of them be a
// data column.
Q_DECLARE_METATYPE(QList<Report>)

class TestTopics : public QObject {
    Q_OBJECT

private slots:
    // ---- the tree and its pages -------------------------------------------------------------

    void treeImages_data()
    {
        // state picks what is done to the node before its image is checked.
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("state");  // "collapsed", "expanded" or "selected"
        QTest::newRow("top level with subtopics, collapsed") << "Кіріспе"
                                                             << "collapsed";
        QTest::newRow("top level with subtopics, expanded") << "Кіріспе"
                                                            << "expanded";
        QTest::newRow("top level with subtopics, selected") << "Кіріспе"
                                                            << "selected";
        QTest::newRow("depth 1 with a subtopic") << "Алгоритмдер"
                                                 << "expanded";
        QTest::newRow("depth 2 leaf") << "Циклдер"
                                      << "collapsed";
        QTest::newRow("depth 2 leaf, selected") << "Циклдер"
                                                << "selected";
        QTest::newRow("top-level leaf, selected") << "Деректер базасы"
                                                  << "selected";
        QTest::newRow("topic added by the program") << "Жаңа"
                                                    << "selected";
    }
    void treeImages()
    {
        // Every row expects the same image, 10, whatever the depth, children or state of the
        // topic.
        QFETCH(QString, caption);
        QFETCH(QString, state);
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        if (!topic(caption))
            child<TTreeView>(Form1, "TreeView1")->AddTopic(caption);
        // Expanding everything first leaves only the row's node collapsed, and makes nested topics
        // visible.
        child<TTreeView>(Form1, "TreeView1")->expandAll();
        // The cast relies on every tree item being a TTreeNode.
        auto *node = static_cast<TTreeNode *>(topic(caption));
        QVERIFY(node);
        if (state == QLatin1String("collapsed"))
            node->setExpanded(false);
        if (state == QLatin1String("selected")) {
            focusTree();
            selectTopic(caption);
        }
        const QImage expected = iconImage(QIcon(Form1->ImageList1->Image(10)));
        // Images 10 and 11 differ, so the comparison below cannot pass by chance.
        QVERIFY(expected != iconImage(QIcon(Form1->ImageList1->Image(11))));
        QCOMPARE(iconImage(node->data(0, Qt::DecorationRole)), expected);
        // The node's own indexes are checked as well as the drawn icon; the selected index only
        // for selected rows.
        QCOMPARE(node->ImageIndex, 10);
        if (state == QLatin1String("selected"))
            QCOMPARE(node->SelectedIndex, 10);
    }

    void doubleClickOpensTopicPage_data()
    {
        // folder is the spelling the pages' folder is renamed to before start-up.
        QTest::addColumn<QString>("folder");   // the pages' folder as the course spells it
        QTest::addColumn<QString>("caption");  // the topic double-clicked
        QTest::addColumn<bool>("onTopic");     // false: the click falls below the topics
        QTest::newRow("caption with spaces") << "Info"
                                             << "Деректер базасы" << true;
        QTest::newRow("topic with subtopics") << "Info"
                                              << "Алгоритмдер" << true;
        QTest::newRow("folder in lower case") << "info"
                                              << "Деректер базасы" << true;
        QTest::newRow("folder in upper case") << "INFO"
                                              << "Циклдер" << true;
        QTest::newRow("click below the topics") << "Info"
                                                << "Массивтер" << false;
    }
    void doubleClickOpensTopicPage()
    {
        // The page path is built from the row's folder spelling and the caption with ".htm".
        QFETCH(QString, folder);
        QFETCH(QString, caption);
        QFETCH(bool, onTopic);
        LarkonCourse course;
        // The default course's folder is "Info"; other spellings are made by renaming it.
        if (folder != QLatin1String("Info"))
            QVERIFY(QDir(course.dir.path()).rename("Info", folder));
        course.put(folder + "/" + caption + ".htm", "<html><body>page</body></html>");
        course.createForms();
        openMainWindow();
        child<TTreeView>(Form1, "TreeView1")->expandAll();
        QTreeWidgetItem *item = topic(caption);
        QVERIFY(item);
        QTreeWidget *tree = child<TTreeView>(Form1, "TreeView1");
        QWidget *area = tree->viewport();
        const QPoint onItem = tree->visualItemRect(item).center();
        // A single click first selects the topic, and its expansion is recorded before the double
        // click.
        QTest::mouseClick(area, Qt::LeftButton, {}, onItem);
        QVERIFY(item->isSelected());
        const bool expanded = item->isExpanded();
        // An off-topic double click lands 5 pixels above the viewport's bottom, below every topic;
        // the selected topic's page still opens.
        const QPoint where = onTopic ? onItem : QPoint(20, area->height() - 5);
        QTest::mouseDClick(area, Qt::LeftButton, {}, where);
        // The location must use the renamed folder's spelling.
        QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser1")->LocationURL(), course.path(folder + "/" + caption + ".htm"));
        QCOMPARE(course.dialogs.shown.size(), 0);
        // A double click on a topic with subtopics also opens or closes its branch.
        if (onTopic && item->childCount() > 0)
            QCOMPARE(item->isExpanded(), !expanded);
    }

    void doubleClickWithoutTopicOpensNothing()
    {
        // An empty "it.dat" leaves the tree with no topics.
        LarkonCourse course;
        course.put("it.dat", "");
        course.createForms();
        openMainWindow();
        const QString startPage = child<TWebBrowser>(Form1, "WebBrowser1")->LocationURL();
        // A double click with no topic selected must leave the start page in place and raise no
        // box.
        QTest::mouseDClick(child<TTreeView>(Form1, "TreeView1")->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser1")->LocationURL(), startPage);
        QCOMPARE(course.dialogs.shown.size(), 0);
    }

    void captionEditCannotBeginWithBlank_data()
    {
        // pasted decides whether the text reaches the editor through paste or key by key.
        QTest::addColumn<bool>("pasted");  // else typed key by key
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::newRow("typed text") << false << "Жана атау"
                                    << "Жана атау";
        // A blank typed first is dropped on its own, so only "x" remains.
        QTest::newRow("typed leading blank is refused") << false << " x"
                                                        << "x";
        QTest::newRow("typed inner and trailing blanks kept") << false << "a b "
                                                              << "a b ";
        QTest::newRow("pasted text") << true << "Жана атау"
                                     << "Жана атау";
        // A pasted leading blank or tab rejects the whole edit, so the old caption stays.
        QTest::newRow("pasted leading blank is refused") << true << " x"
                                                         << "Деректер базасы";
        QTest::newRow("pasted leading tab is refused") << true << "\tx"
                                                       << "Деректер базасы";
    }
    void captionEditCannotBeginWithBlank()
    {
        QFETCH(bool, pasted);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        // The last top-level topic is edited in each row.
        QTreeWidgetItem *item = topic(QStringLiteral("Деректер базасы"));
        child<TTreeView>(Form1, "TreeView1")->setCurrentItem(item);
        child<TTreeView>(Form1, "TreeView1")->editItem(item);
        auto *editor = child<TTreeView>(Form1, "TreeView1")->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->selectAll();
        if (pasted) {
            QApplication::clipboard()->setText(text);
            editor->paste();
        } else {
            // Deleting the selection empties the editor, so the typed characters make up the whole
            // caption.
            editor->del();
            for (const QChar c : text) {
                // A blank goes in as Space; other characters as an unknown key carrying the
                // character as the event's text, which the line edit inserts.
                const Qt::Key key = c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_unknown;
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
                QApplication::sendEvent(editor, &press);
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
                QApplication::sendEvent(editor, &release);
            }
        }
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor closes through the event loop.
        QTRY_VERIFY(!child<TTreeView>(Form1, "TreeView1")->viewport()->findChild<QLineEdit *>());
        QCOMPARE(item->text(0), caption);
    }

    // ---- back, forward and copy -------------------------------------------------------------

    void commandStateChange_data()
    {
        // Each report is a command number and its state, sent as the browser's CommandStateChange
        // signal.
        QTest::addColumn<QList<Report>>("reports");
        QTest::addColumn<bool>("undo");
        QTest::addColumn<bool>("redo");
        // With no reports both actions stay as the test set them, enabled.
        QTest::newRow("no report") << QList<Report>{} << true << true;
        // Going by the row names, command 2 drives back (Undo) and command 1 forward (Redo).
        QTest::newRow("back off, forward on") << QList<Report>{{2, false}, {1, true}} << false << true;
        QTest::newRow("forward off") << QList<Report>{{1, false}} << true << false;
        QTest::newRow("back off and on again") << QList<Report>{{2, false}, {2, true}} << true << true;
        QTest::newRow("other commands change nothing")
            << QList<Report>{{-1, false}, {0, false}, {3, false}, {12, false}} << true << true;
        // A report with another number after back is switched off leaves it off.
        QTest::newRow("other commands after back off") << QList<Report>{{2, false}, {-1, true}} << false << true;
    }
    void commandStateChange()
    {
        QFETCH(QList<Report>, reports);
        QFETCH(bool, undo);
        QFETCH(bool, redo);
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        // The browser's own reports on the start page are taken first; the row starts from
        // the state before any report.
        QCoreApplication::processEvents();
        // Both actions start enabled, so each row's outcome comes from its reports alone.
        Form1->Undo->setEnabled(true);
        Form1->Redo->setEnabled(true);
        for (const Report &r : reports)
            emit child<TWebBrowser>(Form1, "WebBrowser1")->CommandStateChange(r.first, r.second);
        // Pending events are processed so that the reports' effects have been applied before the
        // check.
        QCoreApplication::processEvents();
        QCOMPARE(Form1->Undo->isEnabled(), undo);
        QCOMPARE(Form1->Redo->isEnabled(), redo);

        // Both bars show the state; a disabled command does not run, an enabled one with no
        // page to go to reaches the error box.
        QWidget *button = child<QToolBar>(Form1, "ActionToolBar1")->widgetForAction(Form1->Undo);
        // The tool bar button follows the action's enabled state, so each row also checks the bar.
        QCOMPARE(button->isEnabled(), undo);
        click(button);
        // A click on an enabled back button with nothing to go back to gives the "Unspecified
        // error" box; on a disabled one, nothing runs.
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::Error),
                 undo ? QStringList{QStringLiteral("Unspecified error")} : QStringList());
    }

    void backAndForwardFollowTheBrowser()
    {
        LarkonCourse course;
        course.put("Info/Кіріспе.htm", "<html><body>one</body></html>");
        course.put("Info/Деректер базасы.htm", "<html><body>two</body></html>");
        course.createForms();
        // The spy counts finished loads; the start page's load is waited for before any topic is
        // opened.
        QSignalSpy loaded(child<TWebBrowser>(Form1, "WebBrowser1"), &TWebBrowser::loadFinished);
        openMainWindow();
        // Loads in the web engine are slow, so each wait allows 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
        // With only the start page loaded, both back and forward are off.
        QVERIFY(!Form1->Undo->isEnabled() && !Form1->Redo->isEnabled());
        QTreeWidget *tree = child<TTreeView>(Form1, "TreeView1");
        for (const QString caption : {"Кіріспе", "Деректер базасы"}) {
            loaded.clear();
            // Each topic is selected by a click and opened by a double click on the same point,
            // and each load is waited for in turn.
            const QPoint at = tree->visualItemRect(topic(caption)).center();
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
            QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
            QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser1")->url().fileName(), caption + ".htm");
        }
        QCoreApplication::processEvents();
        // After two topic pages, back is on and forward is off.
        QVERIFY(Form1->Undo->isEnabled());
        QVERIFY(!Form1->Redo->isEnabled());

        loaded.clear();
        Form1->Undo->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
        QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser1")->url().fileName(), QStringLiteral("Кіріспе.htm"));
        // The browser's report on forward arrives after the load, so this check waits for it.
        QTRY_VERIFY(Form1->Redo->isEnabled());
        QVERIFY(Form1->Undo->isEnabled());

        loaded.clear();
        Form1->Redo->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
        QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser1")->url().fileName(), QStringLiteral("Деректер базасы.htm"));
        // After going forward again there is nothing ahead, so forward turns off.
        QTRY_VERIFY(!Form1->Redo->isEnabled());
        QCOMPARE(course.dialogs.shown.size(), 0);
    }

    void copyPutsSelectionOnClipboard()
    {
        LarkonCourse course;
        course.put("Info/Кіріспе.htm", "<html><body>copied text</body></html>");
        course.createForms();
        openMainWindow();
        // Before any page shows, there is nothing to copy and nothing is said.
        Form1->Copy->trigger();
        QCOMPARE(course.dialogs.shown.size(), 0);

        QSignalSpy loaded(child<TWebBrowser>(Form1, "WebBrowser1"), &TWebBrowser::loadFinished);
        // Current by setCurrentItem, then opened by a double click on it.
        child<TTreeView>(Form1, "TreeView1")->setCurrentItem(topic(QStringLiteral("Кіріспе")));
        doubleClickSelectedTopic();
        // Both the page's name and a finished load are awaited, since either can come first.
        QTRY_VERIFY_WITH_TIMEOUT(
            child<TWebBrowser>(Form1, "WebBrowser1")->url().fileName() == QStringLiteral("Кіріспе.htm") &&
                !loaded.isEmpty(),
            20000);
        // The clipboard is cleared first, so stale text cannot satisfy the comparison.
        QApplication::clipboard()->clear();
        child<TWebBrowser>(Form1, "WebBrowser1")->view()->setFocus();
        child<TWebBrowser>(Form1, "WebBrowser1")->view()->page()->triggerAction(QWebEnginePage::SelectAll);
        Form1->Copy->trigger();
        // The page text is compared trimmed, since copying from a page may add white space around
        // it.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text().trimmed(), QStringLiteral("copied text"), 20000);
        QCOMPARE(course.dialogs.shown.size(), 0);
    }

    // ---- the edit bar -----------------------------------------------------------------------

    void editBarModes_data()
    {
        // Each letter triggers one command in order; both commands switch the bar.
        QTest::addColumn<QString>("commands");  // A: Add, B: Action1 ("Бақылау")
        QTest::addColumn<QString>("mode");
        QTest::newRow("at start") << ""
                                  << "hidden";
        QTest::newRow("Add") << "A"
                             << "add";
        QTest::newRow("Action1") << "B"
                                 << "delete";
        // The same command twice hides the bar again.
        QTest::newRow("Add twice") << "AA"
                                   << "hidden";
        QTest::newRow("Action1 twice") << "BB"
                                       << "hidden";
        // The other command while the bar is shown hides it; a third trigger shows the new mode,
        // as in "BAA" and "ABB".
        QTest::newRow("Action1 hides add mode") << "AB"
                                                << "hidden";
        QTest::newRow("Add hides delete mode") << "BA"
                                               << "hidden";
        QTest::newRow("add mode after delete mode") << "BAA"
                                                    << "add";
        QTest::newRow("delete mode after add mode") << "ABB"
                                                    << "delete";
    }
    void editBarModes()
    {
        QFETCH(QString, commands);
        QFETCH(QString, mode);
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        QCOMPARE(editBarMode(), QStringLiteral("hidden"));
        // Text and tick are set only after the first command, so the later commands are the ones
        // they must survive.
        bool first = true;
        for (const QChar c : commands) {
            (c == QLatin1Char('A') ? Form1->Add : Form1->Action1)->trigger();
            if (first) {
                // What the user types and ticks survives every change of the bar.
                child<QLineEdit>(Form1, "Edit1")->setText(QStringLiteral("typed"));
                child<QCheckBox>(Form1, "CheckBox1")->setChecked(true);
                first = false;
            }
        }
        QCOMPARE(editBarMode(), mode);
        if (!commands.isEmpty()) {
            QCOMPARE(child<QLineEdit>(Form1, "Edit1")->text(), QStringLiteral("typed"));
            QVERIFY(child<QCheckBox>(Form1, "CheckBox1")->isChecked());
        }
        // Panel6 sits at 52 with the bar hidden and moves down by the bar's 39 pixels, to 91, when
        // it shows.
        QCOMPARE(child<TPanel>(Form1, "Panel6")->geometry().top(), mode == QLatin1String("hidden") ? 52 : 52 + 39);
    }

    // ---- adding and deleting ----------------------------------------------------------------

    void add_data()
    {
        // ticked adds a test name, otherwise a topic.
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("itDat");     // the file afterwards; empty: left as it was
        QTest::addColumn<QByteArray>("comitBin");  // the file afterwards
        QTest::addColumn<QStringList>("tests");

        // The files are put in place with LF line ends: a rewrite shows as CR LF.
        const QByteArray tree = cp1251Lines(kTreeLines);
        // The list's expected bytes in CR LF form; since the file starts with LF ends, a topic row
        // expecting this shows adding a topic rewrites "comit.bin" as well.
        const QByteArray list = cp1251Lines(LarkonCourse::testNames());
        const QStringList names = LarkonCourse::testNames();
        // The expected file is the old tree plus the typed name's bytes and CR LF.
        QTest::newRow("topic") << false << "Тема 5" << tree + "\xD2\xE5\xEC\xE0 5\r\n" << list << names;
        // An empty topic caption is taken and written as an empty line.
        QTest::newRow("topic with an empty caption") << false << "" << tree + "\r\n" << list << names;
        QTest::newRow("topic with blanks inside and at the end") << false << "a  b " << tree + "a  b \r\n"
                                                                 << list << names;
        // Test-name rows leave "it.dat" untouched (empty itDat) and add the name to the end of the
        // list.
        QTest::newRow("test name") << true << "Тест 3" << QByteArray() << list + "\xD2\xE5\xF1\xF2 3\r\n"
                                   << names + QStringList{"Тест 3"};
        QTest::newRow("empty test name") << true << "" << QByteArray() << list + "\r\n" << names + QStringList{""};
        // A test name may be added twice, and may start with a blank, unlike a topic.
        QTest::newRow("test name twice") << true << "Тест 1" << QByteArray() << list + "\xD2\xE5\xF1\xF2 1\r\n"
                                         << names + QStringList{"Тест 1"};
        QTest::newRow("test name with a leading blank")
            << true << " Тест" << QByteArray() << list + " \xD2\xE5\xF1\xF2\r\n"
            << names + QStringList{" Тест"};
    }
    void add()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, typed);
        QFETCH(QByteArray, itDat);
        QFETCH(QByteArray, comitBin);
        QFETCH(QStringList, tests);
        LarkonCourse course;
        // The files start with LF line ends, so a byte comparison tells whether the program
        // rewrote them.
        const QByteArray lfTree = cp1251Lines(kTreeLines).replace("\r\n", "\n");
        course.put("it.dat", lfTree);
        course.put("comit.bin", cp1251Lines(LarkonCourse::testNames()).replace("\r\n", "\n"));
        course.createForms();
        openMainWindow();

        addThroughEditBar(typed, ticked);

        QCOMPARE(course.dialogs.shown.size(), 0);
        // An empty itDat means the file must still hold its LF bytes: it was not rewritten.
        QCOMPARE(course.read("it.dat"), itDat.isEmpty() ? lfTree : itDat);
        QCOMPARE(course.read("comit.bin"), comitBin);
        // Edit1 is cleared after each successful add.
        QCOMPARE(child<QLineEdit>(Form1, "Edit1")->text(), QString());
        QCOMPARE(comboItems(), tests);
        // A topic goes in last at the top level.
        QStringList shape = kFullTree;
        // Only a topic changes the tree.
        if (!ticked)
            shape << "0:" + typed;
        QCOMPARE(treeShape(), shape);
        // The list's choice is untouched: no test was chosen.
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentText(), QString());
        QVERIFY(!Form1->DBtest->Active());
        // The bar stays in add mode and the box keeps its tick for the next entry.
        QCOMPARE(editBarMode(), QStringLiteral("add"));
        QCOMPARE(child<QCheckBox>(Form1, "CheckBox1")->isChecked(), ticked);
    }

    void addTestNameToEmptyListKeepsChoice()
    {
        LarkonCourse course;
        // An empty list file leaves the list with no items.
        course.put("comit.bin", "");
        course.createForms();
        openMainWindow();
        // QComboBox makes the first item put into an empty box current; the expectations below
        // need that choice undone without the test being opened.
        addThroughEditBar(QStringLiteral("Тест 1"), true);
        QCOMPARE(comboItems(), QStringList{"Тест 1"});
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentText(), QString());
        QVERIFY(!Form1->DBtest->Active());
        QCOMPARE(course.dialogs.shown.size(), 0);
    }

    void topicWithLeadingBlankIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("blank") << " Тема";
        QTest::newRow("tab") << "\tТема";
    }
    // A leading blank or tab in a topic is refused with a message box, before anything is written.
    void topicWithLeadingBlankIsRefused()
    {
        QFETCH(QString, typed);
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        // The files' bytes are taken after start-up, so any later write would change them.
        const QByteArray tree = course.read("it.dat");
        const QByteArray list = course.read("comit.bin");
        addThroughEditBar(typed, false);
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::Message),
                 QStringList{QStringLiteral("Название раздела не может начинаться с пробела или табуляции!")});
        QCOMPARE(course.dialogs.shown.first().caption, LarkonTitle());
        QCOMPARE(treeShape(), kFullTree);
        QCOMPARE(course.read("it.dat"), tree);
        QCOMPARE(course.read("comit.bin"), list);
        // The refused text stays in Edit1 for the user to correct.
        QCOMPARE(child<QLineEdit>(Form1, "Edit1")->text(), typed);
    }

    // Names that "it.dat" or "comit.bin" cannot hold, or that would lead a topic's page out of
    // the folder "Info", are refused before anything changes; the next change works as usual.
    void namesTheFilesCannotHold_data()
    {
        // way picks the path the name takes: a topic or test name through the edit bar, or an
        // in-place edit of the last topic.
        QTest::addColumn<QString>("way");  // "topic", "test" or "edit in place"
        QTest::addColumn<QString>("text");
        // The expected box text; an empty one means the name must be taken.
        QTest::addColumn<QString>("message");  // empty: taken
        const QString topicWord = QStringLiteral("Название раздела");
        const QString testWord = QStringLiteral("Название теста");
        // The code-page message names the character and its code point: "%1" the character, "%2"
        // the code point.
        const QString codePage = QStringLiteral(
            " не может содержать символ «%1» (%2): его нельзя записать в "
            "кодировке Windows-1251!");
        const QString lineBreak = QStringLiteral(" не может содержать возврат каретки (U+000D)!");
        const QString dots = topicWord + QStringLiteral(" не может содержать «..»!");
        QTest::newRow("topic: Kazakh қ") << "topic"
                                         << "Тақырып" << topicWord + codePage.arg("қ", "U+049B");
        QTest::newRow("topic: Kazakh Ө") << "topic"
                                         << "Өлшем" << topicWord + codePage.arg("Ө", "U+04E8");
        QTest::newRow("topic: pasted two lines") << "topic"
                                                 << "Бірінші\r\nЕкінші" << topicWord + lineBreak;
        QTest::newRow("topic: line feed") << "topic"
                                          << "a\nb" << topicWord + " не может содержать перевод строки (U+000A)!";
        QTest::newRow("topic: other control character")
            << "topic" << QStringLiteral("a") + QChar(0x1B)
            << topicWord + " не может содержать управляющий символ (U+001B)!";
        // Topic names refuse "..", "/" and "\\", which could lead a topic's page out of its
        // folder.
        QTest::newRow("topic: out of the folder") << "topic"
                                                  << "../../x" << dots;
        QTest::newRow("topic: slash") << "topic"
                                      << "a/b" << topicWord + " не может содержать символ «/»!";
        QTest::newRow("topic: backslash") << "topic"
                                          << "a\\b" << topicWord + " не может содержать символ «\\»!";
        QTest::newRow("topic: leading blank")
            << "topic"
            << " Тема" << QStringLiteral("Название раздела не может начинаться с пробела или табуляции!");
        QTest::newRow("topic: empty is taken") << "topic"
                                               << ""
                                               << "";
        QTest::newRow("test: Kazakh ә") << "test"
                                        << "Тест ә" << testWord + codePage.arg("ә", "U+04D9");
        QTest::newRow("test: pasted two lines") << "test"
                                                << "Тест\r\n2" << testWord + lineBreak;
        QTest::newRow("test: tab") << "test"
                                   << "Тест\t2" << testWord + " не может содержать табуляцию (U+0009)!";
        // Test names accept a leading blank, slashes and dots; only characters the file cannot
        // hold are refused.
        QTest::newRow("test: leading blank is taken") << "test"
                                                      << " Тест"
                                                      << "";
        QTest::newRow("test: slashes and dots are taken") << "test"
                                                          << "../a\\b"
                                                          << "";
        QTest::newRow("edit in place: Kazakh қ") << "edit in place"
                                                 << "Тақырып" << topicWord + codePage.arg("қ", "U+049B");
        QTest::newRow("edit in place: pasted two lines") << "edit in place"
                                                         << "Бір\r\nЕкі" << topicWord + lineBreak;
        QTest::newRow("edit in place: out of the folder") << "edit in place"
                                                          << "../../x" << dots;
        // Russian letters encode in Windows-1251, so the edit is taken.
        QTest::newRow("edit in place: Russian is taken") << "edit in place"
                                                         << "Новая тема"
                                                         << "";
    }
    void namesTheFilesCannotHold()
    {
        QFETCH(QString, way);
        QFETCH(QString, text);
        QFETCH(QString, message);
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        const QByteArray tree = course.read("it.dat");
        const QByteArray list = course.read("comit.bin");
        const QStringList names = LarkonCourse::testNames();

        // The last top-level topic is the one renamed in place.
        QTreeWidgetItem *edited = topic(QStringLiteral("Деректер базасы"));
        if (way == QLatin1String("edit in place")) {
            renameInPlace(edited, text);
            // The in-place edit's box comes through the event loop, so the count is waited for.
            QTRY_COMPARE(course.dialogs.shown.size(), message.isEmpty() ? 0 : 1);
        } else {
            addThroughEditBar(text, way == QLatin1String("test"));
        }

        if (message.isEmpty()) {
            QCOMPARE(course.dialogs.shown.size(), 0);
            if (way == QLatin1String("edit in place")) {
                QCOMPARE(edited->text(0), text);
                QStringList lines = kTreeLines;
                // The renamed topic is the tree file's last line, so only that line changes.
                lines.last() = text;
                QTRY_COMPARE(course.read("it.dat"), cp1251Lines(lines));
                QCOMPARE(course.read("comit.bin"), list);
            } else if (way == QLatin1String("test"))
                QCOMPARE(comboItems(), names + QStringList{text});
            else
                QCOMPARE(treeShape(), kFullTree + QStringList{"0:" + text});
            return;
        }
        // Exactly one box, a message rather than an error, with the program's title.
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::Message), QStringList{message});
        QCOMPARE(course.dialogs.shown.size(), 1);
        QCOMPARE(course.dialogs.shown.first().caption, LarkonTitle());
        // Refusal leaves the tree, the list and both files exactly as before.
        QCOMPARE(treeShape(), kFullTree);
        QCOMPARE(comboItems(), names);
        QCOMPARE(course.read("it.dat"), tree);
        QCOMPARE(course.read("comit.bin"), list);
        // The refused text stays in Edit1 for edit-bar rows.
        if (way != QLatin1String("edit in place"))
            QCOMPARE(child<QLineEdit>(Form1, "Edit1")->text(), text);

        // Later changes are written as usual.
        course.dialogs.shown.clear();
        // The refusal is cleared, then one topic and one test name are added; both files must be
        // written, showing the refusal blocked nothing after it.
        addThroughEditBar(QStringLiteral("Тема"), false);
        addThroughEditBar(QStringLiteral("Тест 3"), true);
        QCOMPARE(course.dialogs.shown.size(), 0);
        QCOMPARE(course.read("it.dat"), cp1251Lines(kTreeLines + QStringList{"Тема"}));
        QCOMPARE(course.read("comit.bin"), cp1251Lines(names + QStringList{"Тест 3"}));
    }

    // A write that fails leaves the old file, no temporary file, and a box with the system's
    // reason; a file beside it named like a temporary file (a killed program's, or the user's)
    // stays after the next write too.
    void failedWriteKeepsOldFile_data()
    {
        // file is the file whose write must fail.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("failure");  // "folder" in place of the file, or "size limit"
        // reason is the system's text that the error box must end with.
        QTest::addColumn<QString>("reason");
        QTest::newRow("it.dat, folder in its place") << "it.dat"
                                                     << "folder"
                                                     << "Is a directory";
        QTest::newRow("it.dat, write fails") << "it.dat"
                                             << "size limit"
                                             << "File too large";
        QTest::newRow("comit.bin, write fails") << "comit.bin"
                                                << "size limit"
                                                << "File too large";
    }
    void failedWriteKeepsOldFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        LarkonCourse course;
        // A file named like a temporary file of the one under test, put in place before start-up;
        // it must outlast the next successful write.
        course.put(file + ".SNcWMM", "left by a killed program");
        course.createForms();
        openMainWindow();
        if (failure == QLatin1String("folder")) {
            // The file is replaced by a folder only after start-up, so it was read normally first.
            QVERIFY(QFile::remove(course.path(file)));
            QVERIFY(QDir(course.dir.path()).mkdir(file));
        }
        // The old contents and the folder's entries are taken just before the write, so any
        // leftover temporary file or change shows.
        const QByteArray old = course.read(file);
        const QStringList entries = QDir(course.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // A new name long enough to pass the limit.
        const QString name = QString(200, QLatin1Char('x'));
        // comit.bin rows add a test name, it.dat rows a topic, so the write goes to the file under
        // test.
        const bool test = file == QLatin1String("comit.bin");

        if (failure == QLatin1String("size limit")) {
            // RLIMIT_FSIZE caps the size of any file the process writes at 150 bytes; SIGXFSZ is
            // ignored so that passing the cap fails the write with "File too large" instead of
            // ending the process.
            rlimit saved{};
            QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 150;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
            addThroughEditBar(name, test);
            ::setrlimit(RLIMIT_FSIZE, &saved);
            // The cap and the signal handler are restored right after the add, since they apply to
            // the whole test process.
            std::signal(SIGXFSZ, oldHandler);
        } else {
            addThroughEditBar(name, test);
        }

        // The box names the course's own file, not a temporary one, followed by the system's
        // reason.
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::Error),
                 QStringList{QStringLiteral("Cannot create file \"%1\". %2").arg(course.path(file), reason)});
        QCOMPARE(course.read(file), old);
        // The same entries as before: no temporary file left, nothing removed.
        QCOMPARE(QDir(course.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);

        // The folder is removed so the next write can create the file again.
        if (failure == QLatin1String("folder"))
            QVERIFY(QDir(course.dir.path()).rmdir(file));
        course.dialogs.shown.clear();
        addThroughEditBar(QStringLiteral("Тема"), test);
        QCOMPARE(course.dialogs.shown.size(), 0);
        QCOMPARE(course.read(file + ".SNcWMM"), QByteArray("left by a killed program"));
        // After the next write the file ends with the new name and CR LF, and the look-alike file
        // keeps its bytes.
        QVERIFY(course.read(file).endsWith(EncodeWin1251(QStringLiteral("Тема\r\n"), file)));
    }

    void deleteTestName_data()
    {
        // typed is the text entered in delete mode.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("left");
        // Every entry equal to the text is removed: "Тест" at positions 2, 3 and 5 all go.
        QTest::newRow("positions 2, 3 and 5") << "Тест" << QStringList{"Бір", "Екі"};
        // The match is exact, case and trailing blanks included; with no match the list stays but
        // is still rewritten, as the CR LF bytes show.
        QTest::newRow("other letter case") << "тест" << QStringList{"Бір", "Тест", "Тест", "Екі", "Тест"};
        QTest::newRow("trailing blank differs") << "Тест " << QStringList{"Бір", "Тест", "Тест", "Екі", "Тест"};
        QTest::newRow("the only one") << "Бір" << QStringList{"Тест", "Тест", "Екі", "Тест"};
    }
    void deleteTestName()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, left);
        LarkonCourse course;
        course.setTestList({"Бір", "Тест", "Тест", "Екі", "Тест"});
        // The list file is given LF ends, so its rewrite shows in the bytes.
        course.put("comit.bin", course.read("comit.bin").replace("\r\n", "\n"));
        course.createForms();
        openMainWindow();
        const QByteArray tree = course.read("it.dat");
        {
            // "Екі" is the chosen entry, without running the choice.
            const QSignalBlocker block(child<QComboBox>(Form1, "ComboBox1"));
            // The blocker keeps the combo's signals from running the choice, so only the index
            // changes.
            child<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(3);
        }
        deleteThroughEditBar(typed);
        QCOMPARE(course.dialogs.shown.size(), 0);
        QCOMPARE(comboItems(), left);
        // The file holds exactly the entries left, in their order.
        QCOMPARE(course.read("comit.bin"), cp1251Lines(left));
        QCOMPARE(course.read("it.dat"), tree);
        QCOMPARE(child<QLineEdit>(Form1, "Edit1")->text(), typed);
        // The chosen entry follows its text to its new index, from 3 to 1 in the first row.
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentText(), QStringLiteral("Екі"));
        // The current index must equal "Екі"'s position in what is left.
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentIndex(), int(left.indexOf("Екі")));
    }

    void deleteChosenTestNameKeepsText()
    {
        LarkonCourse course;
        course.createForms();
        openMainWindow();
        {
            // "Тест 2" is chosen without running the choice, then deleted.
            const QSignalBlocker block(child<QComboBox>(Form1, "ComboBox1"));
            child<QComboBox>(Form1, "ComboBox1")->setCurrentIndex(1);
        }
        deleteThroughEditBar(QStringLiteral("Тест 2"));
        QCOMPARE(comboItems(), QStringList{"Тест 1"});
        // The list loses the chosen entry and no longer points at any item, but its text stays and
        // no test is opened.
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(Form1, "ComboBox1")->currentText(), QStringLiteral("Тест 2"));
        QVERIFY(!Form1->DBtest->Active());
        QCOMPARE(course.dialogs.shown.size(), 0);
    }

    void deleteTopic_data()
    {
        // tree picks the default course or an empty "it.dat".
        QTest::addColumn<QString>("tree");      // "course" or "empty"
        QTest::addColumn<QString>("focus");     // "tree" or "edit"
        QTest::addColumn<QString>("selected");  // empty: none
        QTest::addColumn<QString>("how");       // "action", "tool bar" or "menu"
        // An empty left list means the delete is refused with a message.
        QTest::addColumn<QStringList>("left");  // the tree afterwards; empty: refused
        // Deleting "Кіріспе" removes its whole branch, leaving only the other top-level topic.
        const QStringList branchGone{"0:Деректер базасы"};
        QTest::newRow("branch, focus in the tree") << "course"
                                                   << "tree"
                                                   << "Кіріспе"
                                                   << "action" << branchGone;
        QTest::newRow("branch from the tool bar") << "course"
                                                  << "tree"
                                                  << "Кіріспе"
                                                  << "tool bar" << branchGone;
        QTest::newRow("branch from the menu") << "course"
                                              << "tree"
                                              << "Кіріспе"
                                              << "menu" << branchGone;
        QTest::newRow("branch from the menu by keyboard") << "course"
                                                          << "tree"
                                                          << "Кіріспе"
                                                          << "keyboard" << branchGone;
        // Deleting an inner topic takes its subtopics with it.
        QTest::newRow("inner topic") << "course"
                                     << "tree"
                                     << "Алгоритмдер"
                                     << "action" << QStringList{"0:Кіріспе", "1:Массивтер", "0:Деректер базасы"};
        // With focus in Edit1 the delete is refused even when a topic is selected.
        QTest::newRow("focus in Edit1") << "course"
                                        << "edit"
                                        << "Кіріспе"
                                        << "action" << QStringList();
        QTest::newRow("focus in Edit1, from the tool bar") << "course"
                                                           << "edit"
                                                           << "Кіріспе"
                                                           << "tool bar" << QStringList();
        QTest::newRow("nothing selected") << "course"
                                          << "tree"
                                          << ""
                                          << "action" << QStringList();
        QTest::newRow("empty tree") << "empty"
                                    << "tree"
                                    << ""
                                    << "action" << QStringList();
    }
    void deleteTopic()
    {
        QFETCH(QString, tree);
        QFETCH(QString, focus);
        QFETCH(QString, selected);
        QFETCH(QString, how);
        QFETCH(QStringList, left);
        LarkonCourse course;
        // The tree file starts with LF ends or empty, so the rewrite after the command shows in
        // the bytes.
        if (tree == QLatin1String("empty"))
            course.put("it.dat", "");
        else
            course.put("it.dat", course.read("it.dat").replace("\r\n", "\n"));
        course.createForms();
        openMainWindow();
        // Add shows the edit bar, so Edit1 is visible and can take focus in the "edit" rows.
        Form1->Add->trigger();
        child<TTreeView>(Form1, "TreeView1")->expandAll();
        if (!selected.isEmpty())
            selectTopic(selected);
        if (focus == QLatin1String("tree")) {
            focusTree();
        } else {
            child<QLineEdit>(Form1, "Edit1")->setFocus();
            QTRY_VERIFY(child<QLineEdit>(Form1, "Edit1")->hasFocus());
        }
        // The shape before the command is what a refused delete must leave.
        const QStringList before = treeShape();

        deleteFromBars(how);

        if (left.isEmpty()) {
            // A refusal gives one message box asking for a selection, with the program's title.
            QCOMPARE(course.dialogs.texts(Dialogs::Kind::Message),
                     QStringList{QStringLiteral("Выделите раздел или главу!")});
            QCOMPARE(course.dialogs.shown.first().caption, LarkonTitle());
            QCOMPARE(treeShape(), before);
        } else {
            QCOMPARE(course.dialogs.shown.size(), 0);
            QCOMPARE(treeShape(), left);
        }
        // Every box shown, if any, is a message box.
        QCOMPARE(course.dialogs.shown.size(), int(course.dialogs.texts(Dialogs::Kind::Message).size()));
        // The tree is written in both cases.
        QStringList lines;
        // The expected file is rebuilt from the shape: "1:Массивтер" becomes a tab and
        // "Массивтер"; an empty tree gives an empty file.
        for (const QString &line : treeShape())
            lines << QString(line.section(':', 0, 0).toInt(), QLatin1Char('\t')) + line.section(':', 1);
        QCOMPARE(course.read("it.dat"), cp1251Lines(lines));
    }

    void deletingShownTopicKeepsItsPage()
    {
        LarkonCourse course;
        // The default course's last top-level topic is opened and then deleted.
        course.createForms();
        openMainWindow();
        selectTopic(QStringLiteral("Деректер базасы"));
        doubleClickSelectedTopic();
        const QString page = child<TWebBrowser>(Form1, "WebBrowser1")->LocationURL();
        focusTree();
        Form1->Del->trigger();
        // The tree loses its last top-level topic, but the browser keeps the page already shown.
        QCOMPARE(treeShape(), kFullTree.mid(0, 4));
        QCOMPARE(child<TWebBrowser>(Form1, "WebBrowser1")->LocationURL(), page);
    }

    // A caption edited in place reaches "it.dat" as soon as the edit is taken, so that closing
    // the program right after it loses nothing; an edit that changes nothing writes nothing.
    void captionEditReachesFile_data()
    {
        // text is the new caption for the last top-level topic.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("close");  // the program closed normally right after the edit
        QTest::newRow("renamed") << "Тема" << false;
        QTest::newRow("renamed, then the program closed") << "Тема" << true;
        QTest::newRow("same caption") << "Деректер базасы" << false;
    }
    void captionEditReachesFile()
    {
        QFETCH(QString, text);
        QFETCH(bool, close);
        LarkonCourse course;
        // Line feeds alone: a rewrite shows as CR LF.
        const QByteArray lfTree = cp1251Lines(kTreeLines).replace("\r\n", "\n");
        // The tree file starts with LF ends, so a rewrite shows as CR LF.
        course.put("it.dat", lfTree);
        course.createForms();
        openMainWindow();
        const QByteArray list = course.read("comit.bin");

        renameInPlace(topic(QStringLiteral("Деректер базасы")), text);
        if (close) {
            // The close is queued to run inside RunLarkon's event loop, which must then end with
            // 0.
            QTimer::singleShot(0, [] { Form1->close(); });
            QCOMPARE(RunLarkon(), 0);
        }

        QStringList lines = kTreeLines;
        lines.last() = text;
        // With the same caption the file must still hold its LF bytes after a short wait: nothing
        // was written.
        if (text == kTreeLines.last()) {
            QTest::qWait(50);
            QCOMPARE(course.read("it.dat"), lfTree);
        } else {
            // Otherwise the edited caption reaches the file, waited for since the write comes
            // through the event loop.
            QTRY_COMPARE(course.read("it.dat"), cp1251Lines(lines));
        }
        QCOMPARE(course.dialogs.shown.size(), 0);
        // The test list file is never touched by a rename.
        QCOMPARE(course.read("comit.bin"), list);
    }

    // Files beside the course's own, named like them with a dot and six letters (the user's
    // copies, or what a killed program left), stay through every kind of save.
    void filesBesideStay_data()
    {
        // command names the save that runs.
        QTest::addColumn<QString>("command");
        QTest::newRow("adding a topic") << "topic";
        QTest::newRow("adding a test name") << "test";
        QTest::newRow("deleting a test name") << "delete test";
        QTest::newRow("deleting a topic") << "delete topic";
        QTest::newRow("renaming a topic") << "rename topic";
    }
    void filesBesideStay()
    {
        QFETCH(QString, command);
        LarkonCourse course;
        // The look-alike names include one for a file the course does not use.
        const QStringList beside{"comit.bin.Backup", "it.dat.OldTop", "toolbar.dat.MyCopy", "it.dat.SNcWMM",
                                 "comit.bin.aBcDeF"};
        for (const QString &name : beside)
            course.put(name, name.toUtf8());
        course.createForms();
        openMainWindow();
        const QByteArray tree = course.read("it.dat");
        const QByteArray list = course.read("comit.bin");
        // The folder's entries are taken after start-up, so any entry added or removed by the save
        // shows.
        const QStringList entries = QDir(course.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        if (command == QLatin1String("topic") || command == QLatin1String("test")) {
            addThroughEditBar(QStringLiteral("Тема"), command == QLatin1String("test"));
        } else if (command == QLatin1String("delete test")) {
            deleteThroughEditBar(QStringLiteral("Тест 1"));
        } else if (command == QLatin1String("rename topic")) {
            renameInPlace(topic(QStringLiteral("Деректер базасы")), QStringLiteral("Тема"));
        } else {
            focusTree();
            selectTopic(QStringLiteral("Деректер базасы"));
            Form1->Del->trigger();
        }

        // Waits until at least one course file changed, which shows the save ran.
        QTRY_VERIFY(course.read("it.dat") != tree || course.read("comit.bin") != list);
        QCOMPARE(course.dialogs.shown.size(), 0);
        // No entry added or removed, and each look-alike file keeps its bytes.
        QCOMPARE(QDir(course.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
        for (const QString &name : beside)
            QCOMPARE(course.read(name), name.toUtf8());
    }

    // "it.dat" and "comit.bin" may be links (a course from an archive): written through when
    // they lead to a file inside the course folder, refused with the usual box otherwise, and
    // then nothing is written anywhere.
    void linkedFiles_data()
    {
        // file is the course file replaced by a symbolic link.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("link");    // where it leads: "outside", "nowhere", or a name inside
        QTest::addColumn<QString>("reason");  // of the refusal, %1 the course folder; empty: written
        // The refusal texts; "%1" is the course folder's canonical path.
        const QString out = QStringLiteral("The link leads out of the folder \"%1\"");
        const QString nowhere = QStringLiteral("The link cannot be followed: No such file or directory");
        QTest::newRow("it.dat out of the course") << "it.dat"
                                                  << "outside" << out;
        QTest::newRow("comit.bin out of the course") << "comit.bin"
                                                     << "outside" << out;
        QTest::newRow("it.dat to no file") << "it.dat"
                                           << "nowhere" << nowhere;
        QTest::newRow("comit.bin to no file") << "comit.bin"
                                              << "nowhere" << nowhere;
        QTest::newRow("it.dat inside") << "it.dat"
                                       << "data/topics.txt"
                                       << "";
        QTest::newRow("comit.bin inside") << "comit.bin"
                                          << "data/tests.txt"
                                          << "";
    }
    void linkedFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, link);
        QFETCH(QString, reason);
        LarkonCourse course;
        // A separate temporary folder stands outside the course folder.
        QTemporaryDir outside;
        const QByteArray outsideBytes = course.read(file);
        // The original file is copied outside as "bashrc", then removed so a link can take its
        // name.
        QVERIFY(QFile::copy(course.path(file), outside.filePath("bashrc")));
        QVERIFY(QFile::remove(course.path(file)));
        QVERIFY(QDir(course.dir.path()).mkdir("data"));
        // For an inside link the target is a path in the course's "data" folder, which gets the
        // original bytes.
        QString target = course.path(link);
        if (link == QLatin1String("outside"))
            target = outside.filePath("bashrc");
        else if (link == QLatin1String("nowhere"))
            target = outside.filePath("nowhere");
        else
            course.put(link, outsideBytes);
        // QFile::link takes the target first, then the link's path.
        QVERIFY(QFile::link(target, course.path(file)));
        course.createForms();
        // Boxes from start-up, such as a link that cannot be followed, are dropped so only the
        // save's boxes count.
        course.dialogs.shown.clear();
        openMainWindow();
        const QStringList entries = QDir(course.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        // A topic for "it.dat", a test name for "comit.bin".
        addThroughEditBar(QStringLiteral("Тема"), file == QLatin1String("comit.bin"));

        // The save leaves the link as a link, not a regular file in its place.
        QVERIFY(QFileInfo(course.path(file)).isSymLink());
        QCOMPARE(QDir(course.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
        // The outside folder still holds only "bashrc" with its first bytes, whatever the row.
        QCOMPARE(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"bashrc"});
        QFile outsideFile(outside.filePath("bashrc"));
        QVERIFY(outsideFile.open(QIODevice::ReadOnly));
        QCOMPARE(outsideFile.readAll(), outsideBytes);
        if (reason.isEmpty()) {
            QCOMPARE(course.dialogs.shown.size(), 0);
            // Through an inside link, the new line reaches the target file.
            QVERIFY(course.read(link).endsWith(EncodeWin1251(QStringLiteral("Тема\r\n"), file)));
            return;
        }
        // The canonical path resolves any links in the course folder's own path, as the message's
        // folder does.
        const QString folder = QFileInfo(course.dir.path()).canonicalFilePath();
        // replace is used instead of arg because the "nowhere" reason has no "%1".
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::Error),
                 QStringList{QStringLiteral("Cannot create file \"%1\". %2")
                                 .arg(course.path(file), QString(reason).replace(QStringLiteral("%1"), folder))});
    }

    // ---- files that cannot be written -------------------------------------------------------

    void unwritableFile_data()
    {
        // file is replaced by a folder after start-up, so its next write fails.
        QTest::addColumn<QString>("file");       // replaced by a folder of that name after start-up
        QTest::addColumn<QString>("command");    // "topic", "test", "delete test" or "delete topic"
        QTest::addColumn<QString>("edit");       // Edit1 afterwards
        QTest::addColumn<QStringList>("tests");  // the list in memory afterwards
        QTest::addColumn<QStringList>("tree");   // the tree in memory afterwards
        const QStringList names = LarkonCourse::testNames();
        const QStringList added = kFullTree + QStringList{"0:Тема"};
        // Deleting the last top-level topic leaves the first four lines of the shape.
        const QStringList deleted = kFullTree.mid(0, 4);
        QTest::newRow("topic, it.dat fails") << "it.dat"
                                             << "topic"
                                             << "Тема" << names << added;
        // When "comit.bin" fails after a topic, Edit1 is empty; when "it.dat" fails, Edit1 keeps
        // "Тема".
        QTest::newRow("topic, comit.bin fails") << "comit.bin"
                                                << "topic"
                                                << "" << names << added;
        QTest::newRow("test name") << "comit.bin"
                                   << "test"
                                   << "Тема" << names + QStringList{"Тема"} << kFullTree;
        QTest::newRow("deleting a test name") << "comit.bin"
                                              << "delete test"
                                              << "Тест 1" << QStringList{"Тест 2"} << kFullTree;
        QTest::newRow("deleting a topic") << "it.dat"
                                          << "delete topic"
                                          << "" << names << deleted;
        // The renamed topic keeps its place at the end of the tree.
        QTest::newRow("renaming a topic") << "it.dat"
                                          << "rename topic"
                                          << "" << names << kFullTree.mid(0, 4) + QStringList{"0:Тема"};
    }
    void unwritableFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, command);
        QFETCH(QString, edit);
        QFETCH(QStringList, tests);
        QFETCH(QStringList, tree);
        LarkonCourse course;
        // The list file gets LF ends, so a rewrite of it would show in the bytes.
        course.put("comit.bin", course.read("comit.bin").replace("\r\n", "\n"));
        course.createForms();
        openMainWindow();
        // The list's bytes are taken after start-up and before the failure is set up.
        const QByteArray list = course.read("comit.bin");
        if (!file.isEmpty()) {
            QVERIFY(QFile::remove(course.path(file)));
            QVERIFY(QDir(course.dir.path()).mkdir(file));
        }

        if (command == QLatin1String("topic") || command == QLatin1String("test")) {
            // A topic row adds "Тема"; the test row adds the row's edit text, which is also
            // "Тема".
            addThroughEditBar(command == QLatin1String("topic") ? QStringLiteral("Тема") : edit,
                              command == QLatin1String("test"));
        } else if (command == QLatin1String("delete test")) {
            deleteThroughEditBar(QStringLiteral("Тест 1"));
        } else if (command == QLatin1String("rename topic")) {
            renameInPlace(topic(QStringLiteral("Деректер базасы")), QStringLiteral("Тема"));
            // The rename's write runs through the event loop, so the box is waited for.
            QTRY_VERIFY(!course.dialogs.shown.isEmpty());
        } else {
            focusTree();
            selectTopic(QStringLiteral("Деректер базасы"));
            Form1->Del->trigger();
        }

        const QStringList errors = course.dialogs.texts(Dialogs::Kind::Error);
        QCOMPARE(errors.size(), 1);
        const QString failed = file.isEmpty() ? QStringLiteral("comit.bin") : file;
        // "create" is expected whenever file names the failing file, which every row gives.
        const QString start =
            QStringLiteral("Cannot %1 file \"%2\"").arg(file.isEmpty() ? "write" : "create", course.path(failed));
        QVERIFY2(errors[0].startsWith(start), qPrintable(errors[0]));
        // The one error is the only box.
        QCOMPARE(course.dialogs.shown.size(), 1);
        // The change stays in memory; the steps after the failed write did not run, and
        // nothing reached "comit.bin".
        QCOMPARE(comboItems(), tests);
        // Each change stays in memory despite the failed write.
        QCOMPARE(treeShape(), tree);
        QCOMPARE(child<QLineEdit>(Form1, "Edit1")->text(), edit);
        // When "it.dat" fails, "comit.bin" keeps its LF bytes: the add that would rewrite it
        // stopped at the failure.
        if (file != QLatin1String("comit.bin"))
            QCOMPARE(course.read("comit.bin"), list);
    }

    // A file that start-up could not read is not replaced by what the program holds.
    void unreadFileIsNotOverwritten_data()
    {
        // breakage is the start-up failure set up before the windows are built.
        QTest::addColumn<QString>("breakage");  // "deep tree", "no tree", "no list"
        QTest::addColumn<bool>("ticked");       // add a test name, else a topic
        // refused names the file whose every write must be refused.
        QTest::addColumn<QString>("refused");   // the file refused; empty: none
        QTest::addColumn<QStringList>("written");
        // A tree too deep stops start-up before the list is read, so the list counts as unread
        // too.
        QTest::newRow("tree too deep: topic") << "deep tree" << false << "it.dat" << QStringList();
        QTest::newRow("tree too deep: test name") << "deep tree" << true << "comit.bin" << QStringList();
        // With no tree, the first topic creates "it.dat", but the list, never read, is refused.
        QTest::newRow("no tree: topic creates it, the unread list stays")
            << "no tree" << false << "comit.bin" << QStringList{"it.dat"};
        // With no list, the test name creates "comit.bin" from the list in memory: "test1" and the
        // new name.
        QTest::newRow("no list: test name creates it") << "no list" << true << "" << QStringList{"comit.bin"};
    }
    void unreadFileIsNotOverwritten()
    {
        QFETCH(QString, breakage);
        QFETCH(bool, ticked);
        QFETCH(QString, refused);
        QFETCH(QStringList, written);
        LarkonCourse course;
        // The two-tab line under a top-level topic makes start-up fail on the tree.
        if (breakage == QLatin1String("deep tree"))
            SaveStringList(course.path("it.dat"), {"A", "\t\tdeep", "B"});
        else if (breakage == QLatin1String("no tree"))
            QVERIFY(QFile::remove(course.path("it.dat")));
        else
            QVERIFY(QFile::remove(course.path("comit.bin")));
        course.createForms();
        // Start-up gives exactly one error box, which is cleared before the adds.
        QCOMPARE(course.dialogs.texts(Dialogs::Kind::Error).size(), 1);
        course.dialogs.shown.clear();
        openMainWindow();
        const QByteArray tree = course.read("it.dat");
        const QByteArray list = course.read("comit.bin");

        addThroughEditBar(QStringLiteral("Тарау"), ticked);
        // A second topic shows each later write is refused too, or, with no tree, appended to the
        // new file.
        if (!ticked)
            addThroughEditBar(QStringLiteral("Тема"), false);

        const QStringList errors = course.dialogs.texts(Dialogs::Kind::Error);
        if (refused.isEmpty()) {
            QCOMPARE(errors, QStringList());
        } else {
            // One refusal per write of the unread file, nothing else.
            QVERIFY(!errors.isEmpty());
            // Every error is the refusal for the unread file; no error of another kind is allowed.
            for (const QString &e : errors)
                QCOMPARE(e, QStringLiteral("Файл \"%1\" не был прочитан при запуске программы и не перезаписан, "
                                           "чтобы не потерять его содержимое")
                                .arg(course.path(refused)));
            // The refused file keeps the bytes it had when the main window opened.
            QCOMPARE(course.read(refused), refused == QLatin1String("it.dat") ? tree : list);
        }
        if (written.contains("it.dat"))
            QCOMPARE(course.read("it.dat"), cp1251Lines({"Тарау", "Тема"}));
        if (written.contains("comit.bin"))
            QCOMPARE(course.read("comit.bin"), cp1251Lines({"test1", "Тарау"}));
    }
};

DORVAL_TEST_MAIN(TestTopics)
#include "tst_topics.moc"
