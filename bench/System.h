#pragma once

// What the benchmarks ask of the system: an X server of their own, the page cache of a file
// dropped (a cold figure), and the memory of a process tree.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace bench {

// An X server for the windows: the one DISPLAY names, or, when DISPLAY is unset, an Xvfb of
// its own (1280 x 1024, 24 bits), started on a free display and stopped with this object.
// start() sets DISPLAY for this process and the ones it starts.
class XDisplay {
public:
    XDisplay() = default;
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;
    ~XDisplay() { stop(); }

    bool start()
    {
        const char *env = std::getenv("DISPLAY");
        if (env && *env) {
            name_ = env;
            return true;
        }
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            // -displayfd: the server picks a free display and writes its number when it is ready.
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     "-noreset", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return false;
        }
        std::string number;
        pollfd pfd{fds[0], POLLIN, 0};
        char c;
        while (::poll(&pfd, 1, 30000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty()) {
            std::fprintf(stderr, "Xvfb did not start (is it installed?)\n");
            stop();
            return false;
        }
        name_ = ":" + number;
        ::setenv("DISPLAY", name_.c_str(), 1);
        return true;
    }

    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    const std::string &name() const { return name_; }
    bool own() const { return pid_ > 0; }
    // "X server :93 (own Xvfb)"
    std::string describe() const { return "X server " + name_ + (own() ? " (own Xvfb)" : " (from DISPLAY)"); }

private:
    std::string name_;
    pid_t pid_ = -1;
};

// Drops the pages of the file from the system's page cache, so that the next read comes from
// the disk: a cold read. Needs no privilege (dirty pages are written first). Pages that a
// running process maps stay.
inline bool DropPages(const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;  // only the pages of files (not of devices) are dropped
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fdatasync(fd);
    const bool ok = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    return ok;
}

// The share of the file's pages in the page cache, 0 to 1 (-1 when it cannot be told).
inline double ResidentShare(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    double share = -1;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        void *map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const long page = ::sysconf(_SC_PAGESIZE);
            const size_t pages = (size_t(st.st_size) + size_t(page) - 1) / size_t(page);
            std::vector<unsigned char> in(pages);
            if (::mincore(map, size_t(st.st_size), in.data()) == 0) {
                size_t resident = 0;
                for (unsigned char v : in)
                    resident += v & 1;
                share = double(resident) / double(pages);
            }
            ::munmap(map, size_t(st.st_size));
        }
    }
    ::close(fd);
    return share;
}

// The processes whose parent is `pid`, found through /proc.
inline std::vector<pid_t> ChildrenOf(pid_t pid)
{
    std::vector<pid_t> children;
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return children;
    while (dirent *e = ::readdir(proc)) {
        const pid_t p = pid_t(std::atoi(e->d_name));
        if (p <= 0)
            continue;
        std::ifstream f("/proc/" + std::to_string(p) + "/stat");
        std::string line;
        if (!std::getline(f, line))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == pid)
            children.push_back(p);
    }
    ::closedir(proc);
    return children;
}

// The proportional set size of one process in kB (its pages, shared ones divided among the
// processes that map them), 0 when it cannot be read.
inline long PssKb(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string key;
    long kb = 0;
    while (f >> key) {
        if (key == "Pss:") {
            f >> kb;
            return kb;
        }
        f.ignore(1 << 16, '\n');
    }
    return 0;
}

// The proportional set size of the process and all its descendants (the web engine's helper
// processes among them), in kB.
inline long PssTreeKb(pid_t pid)
{
    long kb = PssKb(pid);
    for (pid_t child : ChildrenOf(pid))
        kb += PssTreeKb(child);
    return kb;
}

inline double MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench
