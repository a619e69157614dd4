// The waits of larkon after its splash, each beside its floor, on the demo course (18 topics)
// and on topic trees of 20,000 and 100,000 topics, with the windows shown and painted on an X
// server.
//
// Each run starts new processes of this program on the X server: one runs larkon (its main
// block, with a driver that acts as the user: it clicks the splash picture, types and runs the
// actions), one runs the floor of the start page.
//
//   splash click -> main window with the start page shown: from the click on the splash
//       picture until the main window is painted and its start page has loaded and been painted
//       (the web engine starts here: the first in the process, cold); floor: a minimal program
//       that, after showing a window of the splash's size, shows one web view of the same page
//       in a window of the main window's size
//   memory then: PSS of the process tree (the web engine's processes with it); floor: the same
//       of the floor (no target)
//   adding a topic: from the click on "Қосу" until the tree shows it ("it.dat" and "comit.bin"
//       written); floor: the same bytes written to new files beside them, flushed and renamed
//       (no target)
//   deleting it: from the action "Өшіру" until the tree has lost it ("it.dat" written); floor:
//       the same (no target)
//
// The folder is put back as it was after each run (the topic added is deleted again, the bar
// layout file the program writes at its end is removed), so that every run meets the same
// files.
//
// Usage: bench_larkon [runs]     default 7; needs Xvfb unless DISPLAY is set (an X server
//        without a window manager). Run as root, the web engine gets no sandbox.

#include "bench/BigCourse.h"
#include "bench/Children.h"
#include "bench/Figures.h"
#include "bench/System.h"
#include "bench/Windows.h"

#include "larkon/LarkonApp.h"
#include "larkon/Image.h"
#include "larkon/LarkonShared.h"
#include "larkon/TopicTreeView.h"
#include "larkon/Unit1.h"
#include "larkon/Unit3.h"
#include "platform/widgets/AppTitle.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/WebBrowser.h"
#include "tests/common/FormChild.h"
#include "tests/common/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;

// The floor of a file written: the same bytes to a new file beside it, flushed and put in
// place of another new name by a rename. The time in ms.
double writeLikeFile(const QString &name)
{
    QFile source(name);
    if (!source.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = source.readAll();
    const QByteArray temporary = QFile::encodeName(name + QStringLiteral(".floor-new"));
    const QByteArray target = QFile::encodeName(name + QStringLiteral(".floor"));
    QElapsedTimer t;
    t.start();
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size() && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok && ::rename(temporary.constData(), target.constData()) == 0;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    ::unlink(target.constData());
    return ok ? ms : -1;
}

// ---- the program ------------------------------------------------------------------------

bool driveProgram()
{
    if (!WaitUntil([] { return Form3 && Form3->isVisible(); }))
        return Failed("the splash does not show");
    Pause(500);

    auto *browser = child<TWebBrowser>(Form1, "WebBrowser1");
    PageWatch page(browser);
    QObject::connect(browser, &TWebBrowser::loadFinished, &page, [&](bool ok) {
        if (ok)
            page.loaded();
    });
    auto *picture = child<TImage>(Form3, "Image1");
    const double shown = TimeToPaint(
        {Form1}, [&] { Click(picture); }, [&] { return page.done(); });
    if (shown < 0)
        return Failed("the main window or its start page does not show");
    Report("splash-click", shown);
    Report("memory", double(PssTreeKb(::getpid())) / 1024.0);
    Pause(300);

    auto *tree = child<TTreeView>(Form1, "TreeView1");
    const int topics = tree->topLevelItemCount();
    Form1->Add->trigger();
    child<QCheckBox>(Form1, "CheckBox1")->setChecked(false);
    child<QLineEdit>(Form1, "Edit1")->setText(QStringLiteral("Новая тема"));
    Pause(200);
    QElapsedTimer t;
    t.start();
    child<QAbstractButton>(Form1, "BitBtn1")->click();
    QCoreApplication::processEvents();
    Report("add", double(t.nsecsElapsed()) / 1e6);
    if (tree->topLevelItemCount() != topics + 1)
        return Failed("the topic was not added");
    Report("add-floor", writeLikeFile(QStringLiteral("it.dat")) + writeLikeFile(QStringLiteral("comit.bin")));
    Pause(200);

    tree->setCurrentItem(tree->topLevelItem(topics));
    Form1->activateWindow();
    tree->setFocus();
    if (!WaitUntil([&] { return tree->hasFocus(); }))
        return Failed("the tree does not take the focus");
    t.restart();
    Form1->Del->trigger();
    QCoreApplication::processEvents();
    Report("delete", double(t.nsecsElapsed()) / 1e6);
    if (tree->topLevelItemCount() != topics)
        return Failed("the topic was not deleted");
    Report("delete-floor", writeLikeFile(QStringLiteral("it.dat")));
    return true;
}

int programChild(QApplication &app)
{
    ScriptedDialogs dialogs;  // a message would be recorded, not shown
    app.setApplicationVersion(QStringLiteral("1.0.0.0"));
    SetApplicationTitle(LarkonTitle());
    InstallFontSubstitutes();
    CreateLarkonForms();
    bool ok = false;
    QTimer::singleShot(0, &app, [&] {
        ok = driveProgram();
        QCoreApplication::exit(0);
    });
    const int status = RunLarkon();
    DestroyLarkonForms();
    for (const ScriptedDialogs::Shown &s : dialogs.shown)
        std::fprintf(stderr, "the program said: %s\n", qPrintable(s.text));
    return ok && status == 0 && dialogs.shown.empty() ? 0 : 3;
}

// ---- the floor --------------------------------------------------------------------------

int floorChild()
{
    QWidget splash;
    splash.resize(649, 514);
    if (TimeToPaint({&splash}, [&] { splash.show(); }) < 0)
        return Failed("the floor's first window does not show"), 3;
    Pause(500);
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<QWebEngineView> view;
    QWidget window;  // holds the view, so that the page's surface is found inside it
    window.resize(837, 633);
    PageWatch page(&window);
    const QUrl url = QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("Info/КІРІСПЕ.html")));
    const double shown = TimeToPaint(
        {&window},
        [&] {
            splash.hide();
            profile = std::make_unique<QWebEngineProfile>();
            view = std::make_unique<QWebEngineView>(&window);
            view->setPage(new QWebEnginePage(profile.get(), view.get()));
            QObject::connect(view.get(), &QWebEngineView::loadFinished, &page, [&](bool ok) {
                if (ok)
                    page.loaded();
            });
            view->setGeometry(window.rect());
            view->setUrl(url);
            window.show();
        },
        [&] { return page.done(); });
    if (shown < 0)
        return Failed("the floor's page does not show"), 3;
    Report("splash-click", shown);
    Report("memory", double(PssTreeKb(::getpid())) / 1024.0);
    view.reset();  // the page goes before its profile
    return 0;
}

// ---- the runs ---------------------------------------------------------------------------

// A child run on the course folder; the bar layout the program writes at its end is removed
// after it, so that every run starts without it.
bool runChild(const QString &mode, const QString &folder, Results &out)
{
    const bool ok = RunChild({mode}, folder, out);
    QFile::remove(folder + QStringLiteral("/toolbar.dat"));
    return ok;
}

struct Course {
    std::string name;
    QString folder;
    QByteArray treeBytes;  // "it.dat" as made, to check that the runs leave it so
    std::unique_ptr<Figure> shown, memory, add, remove;
};

int parent(int runs)
{
    PrintLoad("load at start");
    QTemporaryDir work(QStringLiteral(DORVAL_BUILD_DIR "/bench/larkon-XXXXXX"));
    const QString source = QStringLiteral(DORVAL_BUILD_DIR "/courses/larkon");
    std::vector<Course> courses;
    for (const auto &[name, topics] : {std::pair{"demo course (18 topics)", 0}, std::pair{"20,000 topics", 20000},
                                       std::pair{"100,000 topics", 100000}}) {
        Course c;
        c.name = name;
        c.folder = work.filePath(QStringLiteral("course-%1").arg(topics));
        if (topics ? !MakeBigTopicCourse(c.folder, source, topics) : !CopyFolder(source, c.folder)) {
            std::fprintf(stderr, "cannot make the courses (is the demo course built?)\n");
            return 1;
        }
        QFile tree(c.folder + QStringLiteral("/it.dat"));
        if (tree.open(QIODevice::ReadOnly))
            c.treeBytes = tree.readAll();
        const std::string n = c.name + ": ";
        c.shown = std::make_unique<Figure>(n + "splash click -> main window with the start page shown",
                                           "a minimal program showing one web view of the page",
                                           "cold: first in the process, the web engine starts");
        c.memory = std::make_unique<Figure>(n + "memory then (PSS of the process tree)", "the same of that program",
                                            "after the first showing", Figure::Target::None, kTargetRatio, "MB");
        c.add = std::make_unique<Figure>(n + "adding a topic", "the same bytes written, flushed and renamed", "warm",
                                         Figure::Target::None);
        c.remove = std::make_unique<Figure>(n + "deleting a topic", "the same bytes written, flushed and renamed",
                                            "warm", Figure::Target::None);
        courses.push_back(std::move(c));
    }
    XDisplay x;
    if (!x.start())
        return 1;
    std::printf("%s\n", x.describe().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    std::vector<Figure *> all;
    for (Course &c : courses)
        all.insert(all.end(), {c.shown.get(), c.memory.get(), c.add.get(), c.remove.get()});
    int round = 0;
    const bool ok = Settle(all, runs, [&] {
        ++round;
        for (Course &c : courses) {
            if (!c.shown->wanted && !c.memory->wanted && !c.add->wanted && !c.remove->wanted)
                continue;
            Results program, floor;
            const auto runProgram = [&] { return runChild(QStringLiteral("program"), c.folder, program); };
            if (round % 2 && !runProgram())
                return false;
            if (!runChild(QStringLiteral("floor"), c.folder, floor))
                return false;
            if (round % 2 == 0 && !runProgram())
                return false;
            QFile tree(c.folder + QStringLiteral("/it.dat"));
            if (!tree.open(QIODevice::ReadOnly) || tree.readAll() != c.treeBytes) {
                std::fprintf(stderr, "%s: the topic tree file did not come back as it was\n", c.name.c_str());
                return false;
            }
            c.shown->add(program["splash-click"], floor["splash-click"]);
            c.memory->add(program["memory"], floor["memory"]);
            c.add->add(program["add"], program["add-floor"]);
            c.remove->add(program["delete"], program["delete-floor"]);
        }
        std::printf("  run %d done (%s)\n", round, LoadLine().c_str());
        std::fflush(stdout);
        return true;
    });
    if (!ok)
        return 1;
    std::printf("\n");
    PrintReport(all);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (argc > 2 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        if (QByteArray(argv[2]) == "program")
            return programChild(app);
        if (QByteArray(argv[2]) == "floor")
            return floorChild();
        return 2;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QCoreApplication app(argc, argv);  // the parent only starts the runs
    return parent(runs);
}
