// Start-up of the two programs beside floor programs, as processes on an X server: the time from
// process start to the window the user waits for being mapped (MapNotify seen on the root
// window), and the memory of the process tree at that moment (PSS summed over the process and
// its descendants).
//
//   morvik -> login window (431 x 150)   on the demo course and on a big course (100,000
//                                        questions, 10,000 accounts, 100,000 results, 20,000
//                                        lectures); floor:
//                                        floor_modules, a program linking the same Qt modules
//                                        that shows one window
//   larkon -> splash (649 x 514)         on the demo course (18 topics) and on 20,000 and
//                                        100,000 topics (larkon reads its topic tree before the
//                                        splash shows); floor: floor_tree, a program linking the
//                                        same modules that reads the same topic tree file into a
//                                        plain tree widget, then shows a window of the same size
//   floor_modules beside floor_widgets   what linking the other modules costs (no target)
//
// Every start is timed warm (the files of the program and of the course in the system's page
// cache, as after an earlier start) and cold: the pages of the program, of every file it mapped
// in its first start (its libraries) and of every file of the course folder dropped from the
// page cache first (pages that another running process maps stay; the share of the largest
// library that stayed is printed). In each run the programs start one after the other, warm,
// then cold.
//
//   bench_startup [runs]        default 7
//
// With DISPLAY unset, an Xvfb of its own is started (-displayfd picks a free display) and
// stopped at the end; with DISPLAY set, that server is used (it should have no window manager,
// which would delay or reparent the maps). Run as root, the programs get
// QTWEBENGINE_DISABLE_SANDBOX=1. The program paths and the demo courses are those of the build
// tree this was built in.

#include "bench/BigCourse.h"
#include "bench/Figures.h"
#include "bench/System.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

// Kills a process group started here and reaps every process of it (the program's helper
// processes included: this process is their subreaper).
void killGroup(pid_t pgid)
{
    ::kill(-pgid, SIGKILL);
    const auto t0 = Clock::now();
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(-pgid, &status, WNOHANG);
        if (r > 0)
            continue;
        if (r < 0 && errno == ECHILD && ::kill(-pgid, 0) != 0)
            return;
        if (MsSince(t0) > 10000) {
            std::fprintf(stderr, "process group %d does not end\n", int(pgid));
            return;
        }
        ::kill(-pgid, SIGKILL);
        ::usleep(2000);
    }
}

// Watches the X server's root window for windows being mapped.
class MapWatch {
public:
    ~MapWatch()
    {
        if (conn_)
            xcb_disconnect(conn_);
    }

    bool connect(const std::string &display)
    {
        conn_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(conn_)) {
            std::fprintf(stderr, "cannot reach the X server %s\n", display.c_str());
            return false;
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
        return true;
    }

    void drain()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(conn_))
            std::free(e);
    }

    // Waits until a window is mapped; false when `giveUp` says so first.
    bool nextMap(xcb_window_t &window, const std::function<bool()> &giveUp)
    {
        for (;;) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(conn_)) {
                const bool map = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
                if (map)
                    window = reinterpret_cast<xcb_map_notify_event_t *>(e)->window;
                std::free(e);
                if (map)
                    return true;
            }
            if (xcb_connection_has_error(conn_) || giveUp())
                return false;
            pollfd pfd{xcb_get_file_descriptor(conn_), POLLIN, 0};
            ::poll(&pfd, 1, 20);
        }
    }

    bool size(xcb_window_t w, int &width, int &height)
    {
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
        if (!g)
            return false;
        width = g->width;
        height = g->height;
        std::free(g);
        return true;
    }

private:
    xcb_connection_t *conn_ = nullptr;
};

// The files a process maps (its program and libraries), from /proc.
std::set<std::string> mappedFiles(pid_t pid)
{
    std::set<std::string> files;
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        if (slash > 0 && !line.endsWith("(deleted)"))
            files.insert(line.mid(slash).toStdString());
    }
    return files;
}

std::vector<std::string> folderFiles(const QString &folder)
{
    std::vector<std::string> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(QFile::encodeName(it.next()).toStdString());
    return files;
}

struct Program {
    Program(std::string label, std::string exe, QString dir, int width = 0, int height = 0)
        : label(std::move(label)), exe(std::move(exe)), dir(std::move(dir)), width(width), height(height)
    {
    }
    std::string label;
    std::string exe;
    QString dir;  // the current directory: the course folder
    int width;    // the window waited for; 0 x 0: the first window mapped
    int height;
    std::set<std::string> mapped;  // learnt in the first start
    // The last start: time to the window and memory of the process tree then.
    double ms = -1;
    double mb = 0;
    std::string seen;  // other windows mapped first (an error box)
};

std::vector<std::string> childEnvironment(const std::string &display)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string s = *e;
        if (s.rfind("DISPLAY=", 0) == 0 || s.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
            s.rfind("QTWEBENGINE_DISABLE_SANDBOX=", 0) == 0)
            continue;
        env.push_back(s);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    if (::geteuid() == 0)
        env.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
    return env;
}

// The pages of the program, of what it maps and of its course folder dropped.
void makeCold(const Program &p)
{
    DropPages(p.exe);
    for (const std::string &f : p.mapped)
        DropPages(f);
    for (const std::string &f : folderFiles(p.dir))
        DropPages(f);
}

// One start of `p`: its time to the awaited window, and the memory of its tree then.
bool start(MapWatch &x, Program &p, const std::vector<std::string> &env)
{
    std::vector<char *> envp;
    for (const std::string &s : env)
        envp.push_back(const_cast<char *>(s.c_str()));
    envp.push_back(nullptr);
    const QByteArray dir = QFile::encodeName(p.dir);
    char *argv[] = {const_cast<char *>(p.exe.c_str()), nullptr};

    x.drain();
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        if (::chdir(dir.constData()) != 0)
            ::_exit(126);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    if (pid < 0)
        return false;
    ::setpgid(pid, pid);

    int exitStatus = 0;
    bool exited = false;
    const auto giveUp = [&] {
        if (::waitpid(pid, &exitStatus, WNOHANG) == pid)
            exited = true;
        return exited || MsSince(t0) > 60000;
    };
    bool found = false;
    p.seen.clear();
    xcb_window_t w = 0;
    while (!found && x.nextMap(w, giveUp)) {
        const double at = MsSince(t0);
        int width = 0, height = 0;
        const bool sized = x.size(w, width, height);
        if (!p.width || (sized && width == p.width && height == p.height)) {
            p.ms = at;
            p.mb = double(PssTreeKb(pid)) / 1024.0;
            if (p.mapped.empty())
                p.mapped = mappedFiles(pid);
            found = true;
        } else {
            p.seen += " " + std::to_string(width) + "x" + std::to_string(height);
        }
    }
    if (exited)
        std::fprintf(stderr, "%s ended before its window was mapped (status %d)\n", p.label.c_str(), exitStatus);
    killGroup(pid);
    if (!found) {
        std::fprintf(stderr, "%s: the awaited window was not mapped; windows mapped:%s\n", p.label.c_str(),
                     p.seen.empty() ? " none" : p.seen.c_str());
        return false;
    }
    return true;
}

// A program beside its floor, warm and cold, time and memory.
struct Pair {
    Program *program;
    Program *floor;
    std::unique_ptr<Figure> warm, cold, warmMemory;
};

}  // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::signal(SIGPIPE, SIG_IGN);
    PrintLoad("load at start");

    QTemporaryDir work(QStringLiteral(DORVAL_BUILD_DIR "/bench/startup-XXXXXX"));
    const QString morvikDemo = work.filePath(QStringLiteral("morvik-demo"));
    const QString morvikBig = work.filePath(QStringLiteral("morvik-big"));
    const QString larkonDemo = work.filePath(QStringLiteral("larkon-demo"));
    const QString larkon20k = work.filePath(QStringLiteral("larkon-20000"));
    const QString larkon100k = work.filePath(QStringLiteral("larkon-100000"));
    const QString larkonSource = QStringLiteral(DORVAL_BUILD_DIR "/courses/larkon");
    std::printf("making the courses in %s ...\n", qPrintable(work.path()));
    std::fflush(stdout);
    if (!CopyFolder(QStringLiteral(DORVAL_BUILD_DIR "/courses/morvik"), morvikDemo) ||
        !CopyFolder(larkonSource, larkonDemo) ||
        !MakeBigCourse(morvikBig, QStringLiteral(DORVAL_BUILD_DIR "/courses/morvik"),
                       QStringLiteral(DORVAL_SOURCE_DIR "/courses/sql/morvik-schema.sql")) ||
        !MakeBigTopicCourse(larkon20k, larkonSource, 20000) || !MakeBigTopicCourse(larkon100k, larkonSource, 100000)) {
        std::fprintf(stderr, "cannot make the course folders (is the build complete?)\n");
        return 1;
    }

    XDisplay display;
    MapWatch x;
    if (!display.start() || !x.connect(display.name()))
        return 1;
    std::printf("%s\n", display.describe().c_str());
    const std::vector<std::string> env = childEnvironment(display.name());

    const QString none = work.path();
    Program floorWidgets{"floor_widgets", FLOOR_WIDGETS_EXE, none};
    Program floorModules{"floor_modules", FLOOR_MODULES_EXE, none};
    Program morvikD{"morvik, demo course", MORVIK_EXE, morvikDemo, 431, 150};
    Program morvikB{"morvik, big course", MORVIK_EXE, morvikBig, 431, 150};
    Program larkonD{"larkon, demo course", LARKON_EXE, larkonDemo, 649, 514};
    Program larkon20{"larkon, 20,000 topics", LARKON_EXE, larkon20k, 649, 514};
    Program larkon100{"larkon, 100,000 topics", LARKON_EXE, larkon100k, 649, 514};
    Program treeD{"floor_tree, demo course", FLOOR_TREE_EXE, larkonDemo};
    Program tree20{"floor_tree, 20,000 topics", FLOOR_TREE_EXE, larkon20k};
    Program tree100{"floor_tree, 100,000 topics", FLOOR_TREE_EXE, larkon100k};
    // In the order they start in a run: each program right after its floor.
    std::vector<Program *> all{&floorWidgets, &floorModules, &morvikD,  &morvikB, &treeD,
                               &larkonD,      &tree20,       &larkon20, &tree100, &larkon100};

    std::vector<Pair> pairs;
    const auto pair = [&](Program &p, Program &f, const std::string &what, const std::string &floorWhat,
                          Figure::Target target = Figure::Target::Wait) {
        pairs.push_back(
            {&p, &f, std::make_unique<Figure>(what, floorWhat, "warm: files in the page cache", target),
             std::make_unique<Figure>(what, floorWhat,
                                      "cold: pages of the program, its libraries and the course dropped", target),
             std::make_unique<Figure>(what + ": memory when the window maps (PSS of the process tree)", floorWhat,
                                      "warm", Figure::Target::None, kTargetRatio, "MB")});
    };
    pair(morvikD, floorModules, "morvik start -> login window, demo course", "floor_modules: same modules, one window");
    pair(morvikB, floorModules, "morvik start -> login window, big course", "floor_modules: same modules, one window");
    pair(larkonD, treeD, "larkon start -> splash, demo course (18 topics)",
         "floor_tree: same modules, the tree read into a tree widget");
    pair(larkon20, tree20, "larkon start -> splash, 20,000 topics",
         "floor_tree: same modules, the tree read into a tree widget");
    pair(larkon100, tree100, "larkon start -> splash, 100,000 topics",
         "floor_tree: same modules, the tree read into a tree widget");
    pair(floorModules, floorWidgets, "floor_modules start -> window (the cost of linking the other modules)",
         "floor_widgets: Qt Widgets alone", Figure::Target::None);
    std::vector<Figure *> figures;
    for (Pair &p : pairs)
        figures.insert(figures.end(), {p.warm.get(), p.cold.get(), p.warmMemory.get()});

    // The first start of each program learns what it maps and is not counted.
    bool ok = true;
    for (Program *p : all)
        ok = ok && start(x, *p, env);
    std::string largest;
    long largestSize = 0;
    for (const std::string &f : larkon100.mapped)
        if (QFileInfo(QFile::decodeName(f.c_str())).size() > largestSize) {
            largest = f;
            largestSize = long(QFileInfo(QFile::decodeName(f.c_str())).size());
        }
    double stayed = 0;

    int run = 0;
    ok = ok && Settle(figures, runs, [&] {
             ++run;
             for (const bool cold : {false, true}) {
                 for (Program *p : all) {
                     if (cold) {
                         makeCold(*p);
                         if (p == &larkon100)
                             stayed = std::max(stayed, ResidentShare(largest));
                     }
                     if (!start(x, *p, env))
                         return false;
                 }
                 for (Pair &p : pairs) {
                     (cold ? p.cold : p.warm)->add(p.program->ms, p.floor->ms);
                     if (!cold)
                         p.warmMemory->add(p.program->mb, p.floor->mb);
                 }
             }
             std::printf("  run %d done (%s)\n", run, LoadLine().c_str());
             std::fflush(stdout);
             return true;
         });
    display.stop();
    if (!ok)
        return 1;

    std::printf("\nlargest library (%s): at most %.0f%% of its pages stayed in the page cache after a drop\n\n",
                largest.c_str(), 100 * stayed);
    PrintReport(figures);
    return 0;
}
