#pragma once

// Ending a child process by a signal, for tests of what a program does when it is interrupted.

#include <QProcess>

#include <csignal>

// Sends `signal` to the running process and waits for it to end (killing it after 30 s): true
// when it ended of that signal.
inline bool EndsBySignal(QProcess &p, int signal)
{
    if (::kill(pid_t(p.processId()), signal) != 0)
        return false;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::CrashExit && p.exitCode() == signal;
}
