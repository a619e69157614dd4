#pragma once

// A benchmark that measures in new processes of itself: the parent starts this program with
// "--child" and a mode in a course folder; the child prints one "key value" line per figure,
// which the parent reads back.

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <map>
#include <string>

namespace bench {

using Results = std::map<std::string, double>;

// A child's line: one figure.
inline void Report(const char *key, double value)
{
    std::printf("%s %.3f\n", key, value);
    std::fflush(stdout);
}

// A child's complaint; false, for the caller to return.
inline bool Failed(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    return false;
}

// Starts this program with "--child" and `args` in `folder` and waits for it; its figures in
// `out`, or false (with what it said on its error output) when it does not end well.
inline bool RunChild(const QStringList &args, const QString &folder, Results &out)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--child")} + args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "run %s failed (exit %d):\n%s\n", qPrintable(args.join(QLatin1Char(' '))), p.exitCode(),
                     p.readAllStandardError().constData());
        return false;
    }
    out.clear();
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            out[parts[0].toStdString()] = parts[1].toDouble();
    }
    return true;
}

}  // namespace bench
