// Dialog texts, the handler guard, speed button groups, forms and the skin.

#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/AppTitle.h"
#include "platform/widgets/Dialogs.h"
#include "tests/common/ScriptedDialogs.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/Shell.h"
#include "platform/widgets/Skin.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestMain.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTimer>

#include <stdexcept>

namespace {

// A form that counts its show handler runs and can refuse closing or fail to show.
class CountingForm : public TForm {
public:
    // Counts FormShow runs, so the tests can compare it with the number of times the form became
    // visible.
    int shows = 0;
    bool allowClose = true;
    // When set, FormShow throws after it counts, so a failed show still raises the count.
    bool failShow = false;

protected:
    // It increments before it may throw, so formShowErrorIsShownAndFormStillShows sees the run
    // even though the handler fails.
    void FormShow() override
    {
        ++shows;
        if (failShow)
            throw PlatformError(QStringLiteral("show failed"));
    }
    // Answers the form's close query: false keeps the form open, and
    // closingMainFormEndsProgramUnlessRefused flips it between two calls to Close.
    bool FormCloseQuery() override { return allowClose; }
};

// Records, at the moment a button's clicked() runs, which buttons of a list are down.
struct ClickLog {
    // One entry per click, written as "name:bits" with one character per watched button in list
    // order, '1' for down; clicking c of a, b, c while only c is down gives "c:001".
    QStringList entries;
    // The lambda captures the list by value so it outlives the argument, but it captures this by
    // pointer, so the log must stay alive while the buttons can still be clicked.
    void watch(const QList<TSpeedButton *> &all)
    {
        for (TSpeedButton *b : all) {
            QObject::connect(b, &QToolButton::clicked, [this, b, all] {
                QString downs;
                // Reads Down() of every button while the clicked handler runs, which shows whether
                // the group changed before the handler or after it.
                for (TSpeedButton *x : all)
                    downs += x->Down() ? QLatin1Char('1') : QLatin1Char('0');
                entries << b->objectName() + QLatin1Char(':') + downs;
            });
        }
    }
};

// The button's name and caption are the same and it gets the given group index; the 60x30 size
// gives QTest::mouseClick, which clicks the widget's centre by default, something to hit.
TSpeedButton *speedButton(QWidget *parent, const QString &name, int group)
{
    auto *b = new TSpeedButton(parent, name);
    b->SetCaption(name);
    b->SetGroupIndex(group);
    b->setGeometry(0, 0, 60, 30);
    return b;
}

}  // namespace

// Each private slot is one test, and every slot ending in _data supplies the rows of the slot of
// the same name; the slots run in declared order, which matters for the last one.
class TestWidgets : public QObject {
    Q_OBJECT

private slots:
    void errorBoxAddsPeriod_data();
    void errorBoxAddsPeriod();
    void fileFilterInQtForm_data();
    void fileFilterInQtForm();
    void scriptedDialogsAnswerInOrderThenDefaults();
    void qtDialogsShowCaptionedBoxes_data();
    void qtDialogsShowCaptionedBoxes();
    void openDialogShowsEachFilterOnce_data();
    void openDialogShowsEachFilterOnce();

    void guardShowsTheErrorAndGoesOn_data();
    void guardShowsTheErrorAndGoesOn();
    void guardedSlotKeepsExceptionsOutOfTheEventLoop();

    void clickPutsButtonDownBeforeItsHandler();
    void clickOnDownButtonKeepsItDownAndRunsHandler();
    void setDownUpdatesGroupAndRunsNoHandler();
    void groupsAreSeparateByParentAndIndex();
    void buttonWithoutGroupNeverStaysDown();
    void deletedButtonLeavesItsGroup();

    void showRunsFormShowOnlyWhenBecomingVisible();
    void formShowErrorIsShownAndFormStillShows();
    void closingOtherFormHidesIt();
    void closingMainFormEndsProgramUnlessRefused();
    void formLeavesTheQuitPolicyToTheProgram();
    void alphaBlendSetsOpacity_data();
    void alphaBlendSetsOpacity();
    void showModalReturnsWhenHidden();

    void skinKeepsFormFontsAndFontColor();
    void panelCaptionIsCentred();
    void labelsShowMarkupAsWritten_data();
    void labelsShowMarkupAsWritten();
    void shellRecorderTakesTheCalls();

    // Leaves the test's event loop for good (QCoreApplication::exit): keep it last.
    void endApplicationLeavesTheRunningLoop();
};

// ---- dialogs -------------------------------------------------------------------------------

void TestWidgets::errorBoxAddsPeriod_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rows show that a period is added after a letter, including a Cyrillic one, after a digit
    // or after a slash, but not after a closing bracket, a period or an exclamation mark, and that
    // an empty message stays empty.
    QTest::newRow("letter") << "'x' is not a valid integer value"
                            << "'x' is not a valid integer value.";
    QTest::newRow("cyrillic") << "Ошибка"
                              << "Ошибка.";
    QTest::newRow("digit") << "code 5"
                           << "code 5.";
    QTest::newRow("slash above period") << "C:/dir/"
                                        << "C:/dir/.";
    QTest::newRow("closing bracket") << "List index out of bounds (0)"
                                     << "List index out of bounds (0)";
    QTest::newRow("period") << "Done."
                            << "Done.";
    QTest::newRow("exclamation") << "Stop!"
                                 << "Stop!";
    QTest::newRow("empty") << ""
                           << "";
}

void TestWidgets::errorBoxAddsPeriod()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // Tests ErrorBoxText on its own, with no box shown.
    QCOMPARE(ErrorBoxText(message), shown);
}

void TestWidgets::fileFilterInQtForm_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    // The program form is "name|patterns|name|patterns" with ';' between patterns. The Qt form
    // puts the patterns in parentheses after the name, separated by spaces, and joins filters with
    // ";;". Commas inside the name stay as written.
    QTest::newRow("videos") << "Видео (*.avi,*.wmv,*.mpg,*.ppt)|*.avi;*.wmv;*.mpg;*.ppt"
                            << "Видео (*.avi,*.wmv,*.mpg,*.ppt) (*.avi *.wmv *.mpg *.ppt)";
    // The blank at the end of the name is dropped, so "Все файлы |*.*" becomes "Все файлы (*.*)".
    QTest::newRow("all files, blank in the name") << "Все файлы |*.*"
                                                  << "Все файлы (*.*)";
    QTest::newRow("two filters") << "Pages|*.htm;*.html|All|*.*"
                                 << "Pages (*.htm *.html);;All (*.*)";
    // A trailing name with no pattern after it yields no filter at all.
    QTest::newRow("name without pattern is dropped") << "Pages|*.htm|Lonely"
                                                     << "Pages (*.htm)";
}

void TestWidgets::fileFilterInQtForm()
{
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(QtFileFilter(filter), qt);
}

void TestWidgets::scriptedDialogsAnswerInOrderThenDefaults()
{
    // The application title is the default caption of every box, so shown[0] is checked against
    // it.
    SetApplicationTitle(QStringLiteral("Course"));
    {
        ScriptedDialogs dialogs;
        // Constructing a ScriptedDialogs makes it the object that Dialogs::instance returns for as
        // long as it lives.
        QCOMPARE(&Dialogs::instance(), static_cast<Dialogs *>(&dialogs));
        // One queued answer per kind: the first confirm gets false and the second falls back to
        // true, while the first input gets "typed" and the second gets its default "d".
        dialogs.confirmAnswers = {false};
        dialogs.inputAnswers = {QStringLiteral("typed")};
        QCOMPARE(Dialogs::instance().confirm(QStringLiteral("Delete record?")), false);
        QCOMPARE(Dialogs::instance().confirm(QStringLiteral("again")), true);
        QCOMPARE(Dialogs::instance().input(QStringLiteral("Найти"), QStringLiteral("p"), "d"), QStringLiteral("typed"));
        QCOMPARE(Dialogs::instance().input(QStringLiteral("Найти"), QStringLiteral("p"), "d"), QStringLiteral("d"));
        // With nothing queued, yesNo gives false, openFile gives an empty string and print gives
        // false.
        QCOMPARE(Dialogs::instance().yesNo(QStringLiteral("Own"), QStringLiteral("q")), false);
        QCOMPARE(Dialogs::instance().openFile(QStringLiteral("All|*.*"), 1), QString());
        QCOMPARE(Dialogs::instance().print(), false);
        // Every call is recorded: two confirms, two inputs, yesNo, openFile and print make seven,
        // and index 4 is the yesNo call with its own caption.
        QCOMPARE(dialogs.shown.size(), 7);
        QCOMPARE(dialogs.shown[0].caption, QStringLiteral("Course"));
        QCOMPARE(dialogs.shown[4].caption, QStringLiteral("Own"));
        // texts picks out the recorded texts of one kind, in call order.
        QCOMPARE(dialogs.texts(Dialogs::Kind::Confirm),
                 QStringList({QStringLiteral("Delete record?"), QStringLiteral("again")}));
    }
    // Once the scripted object is out of scope, the instance is a QtDialogs again.
    QVERIFY(dynamic_cast<QtDialogs *>(&Dialogs::instance()) != nullptr);
}

void TestWidgets::openDialogShowsEachFilterOnce_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");    // the filters as the dialog's list shows them
    QTest::addColumn<QStringList>("offered");  // the files of the folder that the dialog lists
    QTest::newRow("videos") << "Видео (*.avi,*.wmv,*.mpg,*.ppt)|*.avi;*.wmv;*.mpg;*.ppt"
                            << QStringList{"Видео (*.avi,*.wmv,*.mpg,*.ppt)"}
                            << QStringList{"clip.avi", "lecture.mpg", "show.ppt", "talk.wmv"};
    // The name is shown trimmed and without its pattern, and *.* lists all five files, notes.txt
    // included, which the video filter leaves out.
    QTest::newRow("all files") << "Все файлы |*.*" << QStringList{"Все файлы"}
                               << QStringList{"clip.avi", "lecture.mpg", "notes.txt", "show.ppt", "talk.wmv"};
}

// The open dialog names each filter by the text the program gives, without the patterns added
// a second time, and the patterns still choose the files it lists.
void TestWidgets::openDialogShowsEachFilterOnce()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, offered);
    // Five empty files go into a fresh folder; notes.txt is the only one that matches no video
    // pattern.
    TempCourseDir dir;
    for (const char *name : {"clip.avi", "lecture.mpg", "notes.txt", "show.ppt", "talk.wmv"}) {
        QFile f(dir.file(QLatin1String(name)));
        // Opening for writing creates the empty file, and the QFile closes it at the end of each
        // pass.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QStringList seenFilters, seenFiles;
    bool answered = false;
    bool stuck = false;      // a box came up over the dialog, or the dialog stayed after the answer
    bool answering = false;  // the waits below run the event loop, and with it this timer
    // openFile does not return until its dialog closes, so a 10 ms timer running inside the
    // dialog's loop plays the user.
    QTimer timer;
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, [&] {
        if (answering)
            return;
        // Any modal widget other than the file dialog, or any modal widget after the answer, marks
        // the run stuck and is rejected, so openFile returns and the test fails instead of
        // hanging.
        QWidget *modal = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (modal && (answered || !dialog)) {
            stuck = true;
            if (auto *box = qobject_cast<QDialog *>(modal))
                box->reject();
            return;
        }
        if (!dialog)
            return;
        answered = true;
        answering = true;
        // If no child with this name exists, the loop adds nothing and the comparison with shown
        // fails.
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && i < types->count(); ++i)
            seenFilters << types->itemText(i);
        // Filters are read first; the dialog is then moved to the test folder so that the listed
        // files come from it.
        dialog->setDirectory(dir.path());
        auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
        auto listed = [list] {
            QStringList names;
            // Rows are read under the view's root index and sorted, so the comparison does not
            // depend on the model's order.
            for (int r = 0; list && r < list->model()->rowCount(list->rootIndex()); ++r)
                names << list->model()->index(r, 0, list->rootIndex()).data().toString();
            names.sort();
            return names;
        };
        // The folder is read in the background, and until it is the list may still show the
        // folder the dialog opened on; what is missing shows in the comparison below.
        if (!QTest::qWaitFor([&] { return listed() == offered; }, 10000))
            qWarning("the dialog did not list the expected files");
        // Read again after the wait, so a timeout shows up as a mismatch in the comparison rather
        // than only as a warning.
        seenFiles = listed();
        // Selecting clip.avi and accepting should make openFile return that file's full path.
        dialog->selectFile(dir.file(QStringLiteral("clip.avi")));
        static_cast<QDialog *>(dialog)->accept();
        // Cleared only after the accept, so ticks that fire during qWaitFor return at the check
        // above instead of handling the dialog a second time.
        answering = false;
    });
    timer.start();
    // The timer starts before the blocking call; openFile runs the dialog's event loop, and the
    // timer fires inside it.
    QtDialogs dialogs;
    const QString chosen = dialogs.openFile(filter, 1);
    timer.stop();
    // answered proves the file dialog came up; !stuck proves that nothing else did and that the
    // dialog closed on the answer.
    QVERIFY(answered && !stuck);
    QCOMPARE(seenFilters, shown);
    QCOMPARE(seenFiles, offered);
    QCOMPARE(chosen, dir.file(QStringLiteral("clip.avi")));
}

void TestWidgets::qtDialogsShowCaptionedBoxes_data()
{
    // Kinds and buttons are stored as int and cast back in the test slot.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("button");  // the button the user presses
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    // -1 for input rows, because seenIcon stays -1 when the box is not a QMessageBox.
    QTest::addColumn<int>("icon");
    // "true" or "false" for the kinds that return a bool, the returned text for input, and empty
    // for message and error, which return nothing.
    QTest::addColumn<QString>("result");
    using K = Dialogs::Kind;
    const QString title = QStringLiteral("Электронный учебник");
    QTest::newRow("message") << int(K::Message) << int(QMessageBox::Ok) << title << "Привет"
                             << int(QMessageBox::Information) << "";
    // error is called with "Нет файла" and no period, so the expected "Нет файла." shows the
    // period rule applied inside the box.
    QTest::newRow("error with period") << int(K::Error) << int(QMessageBox::Ok) << title << "Нет файла."
                                       << int(QMessageBox::Critical) << "";
    QTest::newRow("confirm, OK") << int(K::Confirm) << int(QMessageBox::Ok) << title << "Delete record?"
                                 << int(QMessageBox::Question) << "true";
    QTest::newRow("confirm, Cancel") << int(K::Confirm) << int(QMessageBox::Cancel) << title << "Delete record?"
                                     << int(QMessageBox::Question) << "false";
    // yesNo takes its own caption in place of the application title.
    QTest::newRow("yes/no, own caption") << int(K::YesNo) << int(QMessageBox::Yes) << "Выход"
                                         << "Выйти?" << int(QMessageBox::Question) << "true";
    QTest::newRow("input, OK") << int(K::Input) << int(QDialogButtonBox::Ok) << "Найти"
                               << "Введите имя" << -1 << "typed";
    // Cancel returns the default even though "typed" was entered in the field.
    QTest::newRow("input, Cancel gives the default") << int(K::Input) << int(QDialogButtonBox::Cancel) << "Найти"
                                                     << "Введите имя" << -1 << "default";
}

void TestWidgets::qtDialogsShowCaptionedBoxes()
{
    QFETCH(int, kind);
    QFETCH(int, button);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(QString, result);
    SetApplicationTitle(QStringLiteral("Электронный учебник"));
    QtDialogs dialogs;
    QString seenCaption, seenText;
    int seenIcon = -1;
    bool answered = false;
    bool plain = true;        // every label of the box shows its text as written
    bool cursorFree = false;  // no busy cursor while the user reads the box
    QTimer timer;
    timer.setInterval(10);
    // Only the first modal widget is handled; answered keeps later ticks from pressing anything.
    connect(&timer, &QTimer::timeout, this, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || answered)
            return;
        answered = true;
        seenCaption = w->windowTitle();
        // busy is alive during every dialog call, so this checks that the box comes up with no
        // override cursor set.
        cursorFree = QApplication::overrideCursor() == nullptr;
        // Any label with text whose format is not PlainText clears plain, so markup in a message
        // would not be interpreted.
        for (QLabel *label : w->findChildren<QLabel *>())
            if (!label->text().isEmpty() && label->textFormat() != Qt::PlainText)
                plain = false;
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            seenText = box->text();
            seenIcon = box->icon();
            // Presses the row's button, found by its standard button value, which ends the box's
            // loop and returns the call.
            box->button(QMessageBox::StandardButton(button))->click();
        } else if (auto *input = qobject_cast<QInputDialog *>(w)) {
            seenText = input->labelText();
            // Puts "typed" in the input's line edit, then presses the row's OK or Cancel in the
            // input's button box.
            input->findChild<QLineEdit *>()->setText(QStringLiteral("typed"));
            input->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::StandardButton(button))->click();
        }
    });
    timer.start();
    QString got;
    // Lives until the end of the slot, so it covers every dialog call in the switch below.
    BusyCursor busy;  // a wait in progress when the box comes up
    switch (Dialogs::Kind(kind)) {
        case Dialogs::Kind::Message:
            dialogs.message(QStringLiteral("Привет"));
            break;
        case Dialogs::Kind::Error:
            dialogs.error(QStringLiteral("Нет файла"));
            break;
        case Dialogs::Kind::Confirm:
            got = dialogs.confirm(QStringLiteral("Delete record?")) ? "true" : "false";
            break;
        case Dialogs::Kind::YesNo:
            got = dialogs.yesNo(QStringLiteral("Выход"), QStringLiteral("Выйти?")) ? "true" : "false";
            break;
        case Dialogs::Kind::Input:
            got = dialogs.input(QStringLiteral("Найти"), QStringLiteral("Введите имя"), QStringLiteral("default"));
            break;
        default:
            break;
    }
    QVERIFY(answered);
    QVERIFY(cursorFree);
    QVERIFY(plain);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenText, text);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(got, result);
}

// ---- guard ---------------------------------------------------------------------------------

void TestWidgets::guardShowsTheErrorAndGoesOn_data()
{
    // Kind codes: 0 throws nothing, 1 throws PlatformError, 2 throws a standard exception, 3
    // throws an int.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::newRow("no error") << 0 << true << QString();
    QTest::newRow("platform error") << 1 << false << QStringLiteral("Нет файла");
    QTest::newRow("standard exception") << 2 << false << QStringLiteral("bad thing");
    // Something thrown that is neither a PlatformError nor a standard exception shows the fixed
    // text "Unknown error".
    QTest::newRow("anything else") << 3 << false << QStringLiteral("Unknown error");
}

void TestWidgets::guardShowsTheErrorAndGoesOn()
{
    QFETCH(int, kind);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    // Collects the error boxes that guarded shows, so the test can count them.
    ScriptedDialogs dialogs;
    bool after = false;
    // guarded returns true only when the callable finishes; after is set last, so any throw leaves
    // it false.
    const bool result = guarded([&] {
        if (kind == 1)
            throw PlatformError(QStringLiteral("Нет файла"));
        if (kind == 2)
            throw std::runtime_error("bad thing");
        if (kind == 3)
            throw 42;
        after = true;
    });
    QCOMPARE(result, ok);
    QCOMPARE(after, ok);
    // Exactly one error box per failure, and none on success.
    QCOMPARE(dialogs.texts(Dialogs::Kind::Error), error.isEmpty() ? QStringList() : QStringList{error});
}

void TestWidgets::guardedSlotKeepsExceptionsOutOfTheEventLoop()
{
    // A local QObject whose slot always throws.
    struct Handler : QObject {
        int runs = 0;
        void Click()
        {
            ++runs;
            throw PlatformError(QStringLiteral("List index out of bounds (0)"));
        }
    } handler;
    ScriptedDialogs dialogs;
    TSpeedButton button(nullptr, QStringLiteral("b"));
    // guard wraps the member function so that the exception is caught and shown; handler is the
    // connection's context object.
    QObject::connect(&button, &QToolButton::clicked, &handler, guard(&handler, &Handler::Click));
    button.click();
    // The second click reaching the handler shows that the first throw did not escape the emit and
    // break the connection.
    button.click();
    QCOMPARE(handler.runs, 2);
    QCOMPARE(dialogs.texts(Dialogs::Kind::Error).size(), 2);
    QCOMPARE(dialogs.last(), QStringLiteral("List index out of bounds (0)"));
}

// ---- speed buttons -------------------------------------------------------------------------

void TestWidgets::clickPutsButtonDownBeforeItsHandler()
{
    QWidget panel;
    auto *a = speedButton(&panel, "a", 1);
    auto *b = speedButton(&panel, "b", 1);
    auto *c = speedButton(&panel, "c", 1);
    ClickLog log;
    log.watch({a, b, c});
    QVERIFY(!a->Down() && !b->Down() && !c->Down());
    QTest::mouseClick(a, Qt::LeftButton);
    QTest::mouseClick(c, Qt::LeftButton);
    QTest::mouseClick(b, Qt::LeftButton);
    // Every entry shows the clicked button already down and the other two up, so the group is
    // updated before clicked runs.
    QCOMPARE(log.entries, QStringList({"a:100", "c:001", "b:010"}));
    QVERIFY(b->Down() && !a->Down() && !c->Down());
    // Speed buttons take no keyboard focus.
    QCOMPARE(b->focusPolicy(), Qt::NoFocus);
}

void TestWidgets::clickOnDownButtonKeepsItDownAndRunsHandler()
{
    QWidget panel;
    auto *a = speedButton(&panel, "a", 1);
    auto *b = speedButton(&panel, "b", 1);
    ClickLog log;
    log.watch({a, b});
    QTest::mouseClick(b, Qt::LeftButton);
    // A second click on the down button leaves it down and still runs its handler, and the
    // programmatic click() behaves the same way.
    QTest::mouseClick(b, Qt::LeftButton);
    b->click();
    QCOMPARE(log.entries, QStringList({"b:01", "b:01", "b:01"}));
    QVERIFY(b->Down());
}

void TestWidgets::setDownUpdatesGroupAndRunsNoHandler()
{
    QWidget panel;
    auto *a = speedButton(&panel, "a", 1);
    auto *b = speedButton(&panel, "b", 1);
    ClickLog log;
    log.watch({a, b});
    // Setting Down from code must not emit toggled either, only change the group.
    QSignalSpy toggles(a, &QAbstractButton::toggled);
    a->SetDown(true);
    QVERIFY(a->Down() && !b->Down());
    b->SetDown(true);
    QVERIFY(!a->Down() && b->Down());
    // The down button of a group goes up only when another one goes down.
    b->SetDown(false);
    // SetDown(false) on the group's down button has no effect.
    QVERIFY(b->Down());
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(toggles.count(), 0);
}

void TestWidgets::groupsAreSeparateByParentAndIndex()
{
    // Each parent has its own group 1, and q3 sits alone in group 2 of questions.
    QWidget questions, answers;
    auto *q1 = speedButton(&questions, "q1", 1);
    auto *q2 = speedButton(&questions, "q2", 1);
    auto *q3 = speedButton(&questions, "q3", 2);
    auto *a1 = speedButton(&answers, "a1", 1);
    auto *a2 = speedButton(&answers, "a2", 1);
    QTest::mouseClick(q2, Qt::LeftButton);
    QTest::mouseClick(a1, Qt::LeftButton);
    QTest::mouseClick(q3, Qt::LeftButton);
    QVERIFY(q2->Down() && q3->Down() && a1->Down());
    QVERIFY(!q1->Down() && !a2->Down());
    // Pressing a2 raises only a1, the other button of answers' group 1; the groups under questions
    // stay as they were.
    a2->SetDown(true);
    QVERIFY(q2->Down() && q3->Down() && a2->Down() && !a1->Down());
    // A button that joins a group with a down button while down itself takes over.
    q1->SetDown(true);
    QVERIFY(q1->Down() && !q2->Down() && q3->Down());
    // q3 is down when it joins group 1, where q1 is down, so q3 stays down and q1 goes up.
    q3->SetGroupIndex(1);
    QVERIFY(q3->Down() && !q1->Down());
}

void TestWidgets::buttonWithoutGroupNeverStaysDown()
{
    QWidget panel;
    // Group index 0 means no group.
    auto *plain = speedButton(&panel, "plain", 0);
    int clicks = 0;
    connect(plain, &QToolButton::clicked, this, [&] { ++clicks; });
    QTest::mouseClick(plain, Qt::LeftButton);
    plain->SetDown(true);
    // clicks is 1, from the mouse click alone: SetDown(true) runs no handler, and the button stays
    // up after both.
    QCOMPARE(clicks, 1);
    QVERIFY(!plain->Down());
}

void TestWidgets::deletedButtonLeavesItsGroup()
{
    QWidget panel;
    auto *a = speedButton(&panel, "a", 1);
    auto *b = speedButton(&panel, "b", 1);
    // a is down when it is deleted; the group must forget it so that clicking b still works.
    a->SetDown(true);
    delete a;
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(b->Down());
    // A new set of buttons on the same panel starts with none down.
    delete b;
    // The new buttons start up even though the panel's group 1 once held a down button.
    auto *c = speedButton(&panel, "c", 1);
    auto *d = speedButton(&panel, "d", 1);
    QVERIFY(!c->Down() && !d->Down());
    // Two children remain, so the deletes removed a and b from the panel.
    QCOMPARE(panel.findChildren<TSpeedButton *>().size(), 2);
}

// ---- forms ---------------------------------------------------------------------------------

void TestWidgets::showRunsFormShowOnlyWhenBecomingVisible()
{
    // Stands in for real boxes; an empty shown list at the end means no error was reported.
    ScriptedDialogs dialogs;
    CountingForm form;
    // The shown signal must fire as often as FormShow runs, here twice.
    QSignalSpy shown(&form, &TForm::shown);
    form.Show();
    QVERIFY(form.isVisible());
    QCOMPARE(form.shows, 1);
    form.Show();  // visible already: only raised
    form.raise();
    QCOMPARE(form.shows, 1);
    // Close hides the form, so the next Show makes it visible again and runs FormShow again.
    form.Close();
    QVERIFY(!form.isVisible());
    form.Show();
    QCOMPARE(form.shows, 2);
    QCOMPARE(shown.count(), 2);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestWidgets::formShowErrorIsShownAndFormStillShows()
{
    ScriptedDialogs dialogs;
    CountingForm form;
    form.failShow = true;
    // The throw from FormShow is reported through the error dialog, and the form is still made
    // visible.
    form.Show();
    QVERIFY(form.isVisible());
    QCOMPARE(dialogs.texts(Dialogs::Kind::Error), QStringList{QStringLiteral("show failed")});
}

void TestWidgets::closingOtherFormHidesIt()
{
    int ends = 0;
    // The hook replaces ending the application with a counter and is reset to nullptr at the end.
    SetEndApplicationHook([&] { ++ends; });
    CountingForm main, other;
    // Only the form marked as main ends the program when closed; other forms just hide.
    main.setMainForm(true);
    main.Show();
    other.Show();
    QVERIFY(other.close());  // as the close box does
    QVERIFY(!other.isVisible());
    QVERIFY(main.isVisible());
    // Showing the hidden form again runs its handler a second time.
    other.Show();
    QCOMPARE(other.shows, 2);
    QCOMPARE(ends, 0);
    SetEndApplicationHook(nullptr);
}

void TestWidgets::closingMainFormEndsProgramUnlessRefused()
{
    int ends = 0;
    SetEndApplicationHook([&] { ++ends; });
    CountingForm main;
    main.setMainForm(true);
    main.Show();
    // With the close refused, Close leaves the main form visible and does not call the hook.
    main.allowClose = false;
    main.Close();
    QVERIFY(main.isVisible());
    QCOMPARE(ends, 0);
    main.allowClose = true;
    // With close allowed, the form hides and the hook runs once.
    main.Close();
    QVERIFY(!main.isVisible());
    QCOMPARE(ends, 1);
    SetEndApplicationHook(nullptr);
}

// Whether closing the last window ends the application is the program's to set once, at its
// start: building a form does not change it.
void TestWidgets::formLeavesTheQuitPolicyToTheProgram()
{
    // Both policies are tried, so a form that forced either value would fail one of the passes;
    // the policy is set back to true afterwards.
    for (const bool quit : {true, false}) {
        QGuiApplication::setQuitOnLastWindowClosed(quit);
        CountingForm form;
        QCOMPARE(QGuiApplication::quitOnLastWindowClosed(), quit);
    }
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

void TestWidgets::alphaBlendSetsOpacity_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("opacity");
    // The level runs from 0 to 255 and maps to level/255; 128 gives about 0.502. With blending off
    // the form stays at 1.0 whatever the level.
    QTest::newRow("on, transparent") << true << 0 << 0.0;
    QTest::newRow("on, half") << true << 128 << 128 / 255.0;
    QTest::newRow("on, opaque") << true << 255 << 1.0;
    QTest::newRow("off keeps it opaque") << false << 0 << 1.0;
}

void TestWidgets::alphaBlendSetsOpacity()
{
    QFETCH(bool, on);
    QFETCH(int, level);
    QFETCH(double, opacity);
    TForm form;
    form.Show();
    form.SetAlphaBlend(on);
    form.SetAlphaBlendValue(level);
    // Compared within 0.01 rather than exactly.
    QVERIFY(qAbs(form.windowOpacity() - opacity) < 0.01);
    // Switching it off makes the form opaque; on again restores the level.
    form.SetAlphaBlend(false);
    QCOMPARE(form.windowOpacity(), 1.0);
    // The stored level survives switching blending off.
    QCOMPARE(form.AlphaBlendValue(), level);
}

void TestWidgets::showModalReturnsWhenHidden()
{
    ScriptedDialogs dialogs;
    CountingForm form;
    // A zero timer runs inside ShowModal's loop. It checks that the form is visible and
    // application modal, then closes it, which must make ShowModal return.
    QTimer::singleShot(0, &form, [&] {
        QVERIFY(form.isVisible());
        QCOMPARE(form.windowModality(), Qt::ApplicationModal);
        form.Close();
    });
    form.ShowModal();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.shows, 1);
    // Modality goes back to NonModal once ShowModal returns.
    QCOMPARE(form.windowModality(), Qt::NonModal);
    form.Show();
    // ShowModal on a form that is already visible throws; guarded catches it, returns false and
    // shows the message.
    QVERIFY(!guarded([&] { form.ShowModal(); }));
    QCOMPARE(dialogs.last(), QStringLiteral("Cannot make a visible window modal"));
}

// ---- skin ----------------------------------------------------------------------------------

void TestWidgets::skinKeepsFormFontsAndFontColor()
{
    // The skin is an application style sheet with a TsSpeedButton selector; it is cleared at the
    // end so later tests run without it.
    ApplySkin(*qApp);
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("TsSpeedButton")));
    QCOMPARE(SkinName(), QStringLiteral("NextAlpha (внутренний)"));
    // The version names the skin itself, a style sheet, and no other product.
    QCOMPARE(SkinVersion(), QStringLiteral("Qt style sheet skin, version 1.0"));

    TForm form;
    form.resize(400, 300);
    // Three fonts by pixel size: arial 13, big 21 and bold, comic 19.
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(13);
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(21);
    big.setBold(true);
    QFont comic(QStringLiteral("Comic Sans MS"));
    comic.setPixelSize(19);

    // panel carries a caption; holder carries a label, a button with its own font, and a speed
    // button with a red font colour.
    auto *panel = new TsPanel(&form, QStringLiteral("sPanel1"));
    panel->setGeometry(0, 0, 400, 50);
    panel->SetCaption(QStringLiteral("ЭУ"));
    auto *holder = new TsPanel(&form, QStringLiteral("sPanel2"));
    holder->setGeometry(0, 50, 400, 250);
    auto *label = new TsLabel(QStringLiteral("Вопрос"), holder);
    auto *own = new TsButton(QStringLiteral("OK"), holder);
    own->setFont(comic);
    auto *button = new TsSpeedButton(holder, QStringLiteral("sSpeedButton1"));
    button->setGeometry(10, 60, 200, 60);
    button->SetCaption(QStringLiteral("██████"));
    button->SetFontColor(QColor(255, 0, 0));
    // Fonts set on a panel reach what is on it, set before or after the controls exist.
    panel->setFont(big);
    // The form's font is set after the panel's, yet the caption keeps 21 bold, the label on holder
    // takes 13 from the form, and own keeps its 19.
    form.setFont(arial);
    form.Show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(panel->captionLabel()->font().pixelSize(), 21);
    QVERIFY(panel->captionLabel()->font().bold());
    QCOMPARE(label->font().pixelSize(), 13);
    QCOMPARE(own->font().pixelSize(), 19);
    // Setting holder's font after its controls exist reaches both the label and the speed button.
    holder->setFont(big);
    QCOMPARE(label->font().pixelSize(), 21);
    QCOMPARE(button->font().pixelSize(), 21);
    QCOMPARE(own->font().family(), QStringLiteral("Comic Sans MS"));
    // Once the label has its own font, later changes to holder's font no longer reach it, but they
    // still reach the speed button, which drops to 13.
    label->setFont(comic);
    holder->setFont(arial);
    QCOMPARE(label->font().pixelSize(), 19);
    QCOMPARE(button->font().pixelSize(), 13);
    // A control made later takes the panel's font, and keeps what it changes in it.
    auto *late = new TsSpeedButton(holder, QStringLiteral("late"));
    QFont bold = late->font();
    bold.setBold(true);
    late->setFont(bold);
    late->show();
    // late took 13 from holder and kept the bold that it set itself.
    QCOMPARE(late->font().pixelSize(), 13);
    QVERIFY(late->font().bold());

    // The caption is drawn in the button's own colour under the skin.
    button->setFont(big);
    // Renders the button and counts strongly red pixels; more than 100 means the caption was drawn
    // in the button's red, and the count is printed on failure.
    const QImage img = button->grab().toImage();
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                ++red;
        }
    QVERIFY2(red > 100, qPrintable(QString::number(red)));
    QCOMPARE(button->FontColor(), QColor(255, 0, 0));
    qApp->setStyleSheet(QString());
}

void TestWidgets::labelsShowMarkupAsWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("font tag") << "<font color=red>BIG</font>";
    // The tags must appear as characters; the path inside the img tag is only text here.
    QTest::newRow("image tag") << "<img src=\"/etc/hostname\">";
    QTest::newRow("bold and entity") << "<b>a</b>&amp;";
}

// A label or panel that shows a login or a line of a file draws its characters, tags and
// all: the drawn width is that of the whole text, not of what markup would leave.
void TestWidgets::labelsShowMarkupAsWritten()
{
    QFETCH(QString, text);
    // The same text is checked in a TsLabel and in a panel's caption label.
    TsLabel label{QString()};
    label.setText(text);
    TsPanel panel(nullptr, QStringLiteral("p"));
    panel.resize(600, 40);
    panel.SetCaption(text);
    for (QLabel *shown : {static_cast<QLabel *>(&label), panel.captionLabel()}) {
        QCOMPARE(shown->text(), text);
        // Interpreted markup would drop the tags and be narrower, so a size hint at least as wide
        // as the full text shows it is drawn as plain text.
        QVERIFY2(shown->sizeHint().width() >= shown->fontMetrics().horizontalAdvance(text),
                 qPrintable(QStringLiteral("drawn as markup: %1").arg(text)));
    }
}

void TestWidgets::panelCaptionIsCentred()
{
    TsPanel panel(nullptr, QStringLiteral("p"));
    panel.resize(200, 40);
    panel.SetCaption(QStringLiteral("Заголовок"));
    panel.show();
    QCOMPARE(panel.Caption(), QStringLiteral("Заголовок"));
    // The caption is centre-aligned, and its label is placed so that its centre is the centre of
    // the panel's contents rect.
    QVERIFY(panel.captionLabel()->alignment() & Qt::AlignCenter);
    QCOMPARE(panel.captionLabel()->geometry().center(), panel.contentsRect().center());
    // The caption lies under the panel's own controls and lets clicks through.
    auto *child = new QPushButton(QStringLiteral("x"), &panel);
    child->show();
    // childAt at the child's centre must find the child, not the caption label that lies under it.
    QCOMPARE(panel.childAt(child->geometry().center()), child);
}

void TestWidgets::shellRecorderTakesTheCalls()
{
    QStringList calls;
    // Calls to ShellOpen and ShellStart go to the recorder as "verb target" while it is set; it is
    // reset to nullptr before the comparison.
    SetShellRecorder([&](const QString &verb, const QString &target) { calls << verb + QLatin1Char(' ') + target; });
    ShellOpen(QStringLiteral("1.pps"));
    ShellStart(QStringLiteral("HELPS.EXE"));
    SetShellRecorder(nullptr);
    // ShellOpen records the verb "open" and ShellStart records "start".
    QCOMPARE(calls, QStringList({"open 1.pps", "start HELPS.EXE"}));
}

void TestWidgets::endApplicationLeavesTheRunningLoop()
{
    CountingForm main;
    main.setMainForm(true);
    main.Show();
    QEventLoop loop;
    // The zero timer closes the main form inside the loop, and with no end hook set, ending the
    // application must make this loop return 0.
    QTimer::singleShot(0, &main, [&] { main.Close(); });
    // The 10 second timer exits with 2, so a loop that never ends fails the comparison instead of
    // hanging.
    QTimer::singleShot(10000, &loop, [&] { loop.exit(2); });
    QCOMPARE(loop.exec(), 0);
}

// The moc include after this is needed because TestWidgets declares Q_OBJECT in this .cpp file.
DORVAL_TEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
