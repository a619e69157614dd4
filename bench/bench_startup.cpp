// Start-up of the two programs against two floor programs, as processes on an X server: the time
// from process start to the first window the benchmark waits for being mapped (MapNotify seen on
// the root window), and the process's peak memory (VmHWM) at that moment.
//
//   bench_startup [runs]        default 7 runs of each program, after one warm-up round
//
// Programs, started in turn in every round (so that machine load hits all of them alike):
//   floor_widgets   a minimal Qt Widgets program showing one window
//   floor_modules   the same, linking the Qt modules the programs link (web engine, multimedia,
//                   printing) without starting them
//   morvik          on a copy of the demo course, until its login window (431 x 150) maps
//   morvik          on a big course (100,000 questions, 10,000 accounts, 100,000 results), same
//   larkon          on a copy of the demo course, until its splash (649 x 514) maps
// Each figure is printed as median and min beside its floor, with their ratios.
//
// With DISPLAY unset, an Xvfb of its own is started on a free display number and stopped at the
// end; with DISPLAY set, that server is used (it should have no window manager, which would
// delay or reparent the maps). Run as root, the programs get QTWEBENGINE_DISABLE_SANDBOX=1.
// The program paths and the demo courses are those of the build tree this was built in.

#include "bench/BigCourse.h"
#include "bench/Figures.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QDir>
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
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using bench::loadLine;
using bench::median;
using bench::minimum;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The peak resident size of a process in kB, 0 when it cannot be read.
long peakKb(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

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
        if (msSince(t0) > 10000) {
            std::fprintf(stderr, "process group %d does not end\n", int(pgid));
            return;
        }
        ::kill(-pgid, SIGKILL);
        ::usleep(2000);
    }
}

class XServer {
public:
    ~XServer() { stop(); }

    // Connects to DISPLAY, or starts an Xvfb of its own when DISPLAY is unset.
    bool start()
    {
        const char *env = std::getenv("DISPLAY");
        if (env && *env) {
            display_ = env;
        } else {
            int n = 90;
            for (; n < 300; ++n) {
                struct stat st;
                if (::stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &st) != 0 &&
                    ::stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) != 0)
                    break;
            }
            display_ = ":" + std::to_string(n);
            xvfb_ = ::fork();
            if (xvfb_ == 0) {
                ::setpgid(0, 0);
                const int null = ::open("/dev/null", O_RDWR);
                ::dup2(null, 1);
                ::dup2(null, 2);
                ::execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                         "-noreset", static_cast<char *>(nullptr));
                ::_exit(127);
            }
            if (xvfb_ < 0)
                return false;
        }
        const auto t0 = Clock::now();
        do {
            conn_ = xcb_connect(display_.c_str(), nullptr);
            if (!xcb_connection_has_error(conn_))
                break;
            xcb_disconnect(conn_);
            conn_ = nullptr;
            ::usleep(20000);
        } while (xvfb_ > 0 && msSince(t0) < 15000);
        if (!conn_) {
            std::fprintf(stderr, "cannot reach the X server %s\n", display_.c_str());
            return false;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
        return true;
    }

    void stop()
    {
        if (conn_)
            xcb_disconnect(conn_);
        conn_ = nullptr;
        if (xvfb_ > 0) {
            ::kill(xvfb_, SIGTERM);
            ::waitpid(xvfb_, nullptr, 0);
        }
        xvfb_ = -1;
    }

    const std::string &display() const { return display_; }
    bool own() const { return xvfb_ > 0; }

    void drain()
    {
        while (xcb_generic_event_t *e = xcb_poll_for_event(conn_))
            std::free(e);
    }

    // Waits until a window is mapped; returns false when `giveUp` says so first.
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
    std::string display_;
    pid_t xvfb_ = -1;
    xcb_connection_t *conn_ = nullptr;
    xcb_window_t root_ = 0;
};

struct Program {
    // `width` x `height`: the window waited for; 0 x 0: the first window mapped. A window of
    // another size mapped first (an error box) is named in the report.
    Program(const char *label, std::string exe, QString dir, int width = 0, int height = 0)
        : label(label), exe(std::move(exe)), dir(std::move(dir)), width(width), height(height)
    {
    }
    const char *label;
    std::string exe;
    QString dir;  // current directory
    int width, height;
    std::vector<double> ms;
    std::vector<long> kb;
    std::string timedWindow;  // the size of the window timed, for the report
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

// One start of `p`: its time to the awaited window and its peak memory then.
bool runOnce(XServer &x, Program &p, const std::vector<std::string> &env, bool keep)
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
    std::string seen;
    const auto giveUp = [&] {
        if (::waitpid(pid, &exitStatus, WNOHANG) == pid)
            exited = true;
        return exited || msSince(t0) > 60000;
    };
    bool found = false;
    double ms = 0;
    long kb = 0;
    xcb_window_t w = 0;
    while (!found && x.nextMap(w, giveUp)) {
        const double at = msSince(t0);
        int width = 0, height = 0;
        const bool sized = x.size(w, width, height);
        if (!p.width || (sized && width == p.width && height == p.height)) {
            ms = at;
            kb = peakKb(pid);
            found = true;
            p.timedWindow = std::to_string(width) + "x" + std::to_string(height) +
                            (seen.empty() ? std::string() : ", mapped after" + seen);
        } else {
            seen += " " + std::to_string(width) + "x" + std::to_string(height);
        }
    }
    if (exited)
        std::fprintf(stderr, "%s ended before its window was mapped (status %d)\n", p.label, exitStatus);
    killGroup(pid);
    if (!found) {
        std::fprintf(stderr, "%s: the awaited window was not mapped; windows mapped:%s\n", p.label,
                     seen.empty() ? " none" : seen.c_str());
        return false;
    }
    if (keep) {
        p.ms.push_back(ms);
        p.kb.push_back(kb);
    }
    return true;
}

std::vector<double> megabytes(const std::vector<long> &kb)
{
    std::vector<double> mb;
    for (long k : kb)
        mb.push_back(double(k) / 1024.0);
    return mb;
}

void printTime(const Program &p)
{
    std::printf("%-34s median %8.1f ms   min %8.1f ms   (%zu runs, window %s)\n", p.label, median(p.ms), minimum(p.ms),
                p.ms.size(), p.timedWindow.c_str());
}

// `target` 0: the ratio is shown for information only.
void printRatio(const char *what, const Program &p, const Program &floor, double target = 0)
{
    const double rMed = median(p.ms) / median(floor.ms);
    const double rMin = minimum(p.ms) / minimum(floor.ms);
    std::printf("  %-42s median %7.1f / %7.1f ms = %5.2f x   min %7.1f / %7.1f ms = %5.2f x", what, median(p.ms),
                median(floor.ms), rMed, minimum(p.ms), minimum(floor.ms), rMin);
    if (target > 0)
        std::printf("   target %.1f x: %s", target, rMed <= target ? "met" : "NOT MET");
    std::printf("\n");
}

}  // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::signal(SIGPIPE, SIG_IGN);

    QTemporaryDir work;
    const QString demo = work.filePath(QStringLiteral("morvik-demo"));
    const QString big = work.filePath(QStringLiteral("morvik-big"));
    const QString larkon = work.filePath(QStringLiteral("larkon"));
    std::printf("making the courses in %s ...\n", qPrintable(work.path()));
    std::fflush(stdout);
    if (!bench::CopyFolder(QStringLiteral(DORVAL_BUILD_DIR "/courses/morvik"), demo) ||
        !bench::CopyFolder(QStringLiteral(DORVAL_BUILD_DIR "/courses/larkon"), larkon) ||
        !bench::MakeBigCourse(big, QStringLiteral(DORVAL_BUILD_DIR "/courses/morvik"),
                              QStringLiteral(DORVAL_SOURCE_DIR "/courses/sql/morvik-schema.sql"))) {
        std::fprintf(stderr, "cannot make the course folders (is the build complete?)\n");
        return 1;
    }
    std::printf("big course db.mdb: %.1f MB\n", double(QFileInfo(big + QStringLiteral("/db.mdb")).size()) / 1048576.0);

    XServer x;
    if (!x.start())
        return 1;
    std::printf("X server %s (%s)\n", x.display().c_str(), x.own() ? "own Xvfb" : "from DISPLAY");
    const std::vector<std::string> env = childEnvironment(x.display());

    Program floorWidgets{"floor: Widgets window", FLOOR_WIDGETS_EXE, work.path()};
    Program floorModules{"floor: same Qt modules", FLOOR_MODULES_EXE, work.path()};
    Program morvikDemo{"morvik -> login, demo course", MORVIK_EXE, demo, 431, 150};
    Program morvikBig{"morvik -> login, big course", MORVIK_EXE, big, 431, 150};
    Program larkonSplash{"larkon -> splash, demo course", LARKON_EXE, larkon, 649, 514};
    std::vector<Program *> all{&floorWidgets, &floorModules, &morvikDemo, &morvikBig, &larkonSplash};

    const std::string loadBefore = loadLine();
    bool ok = true;
    for (int round = 0; ok && round <= runs; ++round)  // round 0 warms the caches and is not kept
        for (Program *p : all)
            ok = ok && runOnce(x, *p, env, round > 0);
    x.stop();
    if (!ok)
        return 1;

    std::printf("\nload before: %s\n\n", loadBefore.c_str());
    for (Program *p : all)
        printTime(*p);
    std::printf("\nratios (median and min, each beside its floor):\n");
    printRatio("morvik login, demo / same-modules floor", morvikDemo, floorModules, 1.5);
    printRatio("morvik login, demo / Widgets floor", morvikDemo, floorWidgets);
    printRatio("morvik login, big / demo course", morvikBig, morvikDemo, 1.3);
    printRatio("larkon splash / same-modules floor", larkonSplash, floorModules, 1.5);
    printRatio("larkon splash / Widgets floor", larkonSplash, floorWidgets);

    const double demoMb = median(megabytes(morvikDemo.kb));
    const double bigMb = median(megabytes(morvikBig.kb));
    std::printf("\npeak memory (VmHWM) when the window maps, median:\n");
    std::printf("  floor: same Qt modules %8.1f MB\n", median(megabytes(floorModules.kb)));
    std::printf("  morvik, demo course    %8.1f MB\n", demoMb);
    std::printf("  morvik, big course     %8.1f MB   big - demo = %+.1f MB   target <= 30 MB  %s\n", bigMb,
                bigMb - demoMb, bigMb - demoMb <= 30 ? "met" : "NOT MET");
    std::printf("  larkon                 %8.1f MB\n", median(megabytes(larkonSplash.kb)));
    std::printf("\nload after:  %s\n", loadLine().c_str());
    return 0;
}
