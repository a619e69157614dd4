/*
 * Both calls map the name given to a file with ResolvePath. When a recorder is set, it receives
 * the verb and the resolved target and nothing is opened or started. Otherwise the desktop or
 * QProcess acts, and the result is ignored.
 */
#include "platform/widgets/Shell.h"

#include "platform/core/Paths.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
std::function<void(const QString &, const QString &)> &recorder()
{
    // A function-local static, so it exists on first use whatever the order of start-up. It is
    // empty until SetShellRecorder is called.
    static std::function<void(const QString &, const QString &)> r;
    return r;
}
}  // namespace

void SetShellRecorder(std::function<void(const QString &verb, const QString &target)> r)
{
    recorder() = std::move(r);
}

void ShellOpen(const QString &file)
{
    const QString found = ResolvePath(file);
    if (recorder()) {
        recorder()(QStringLiteral("open"), found);
        return;
    }
    // A relative path is made absolute against the current directory at the moment of the call.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(found)));
}

void ShellStart(const QString &program)
{
    const QString local = ResolvePath(program);
    if (recorder()) {
        recorder()(QStringLiteral("start"), local);
        return;
    }
    // As the shell does, a program in the current directory comes before the search path.
    const QFileInfo info(local);
    // When no file matches, the name as given is passed on, so QProcess looks for it on the search
    // path.
    const QString target = info.isFile() ? info.absoluteFilePath() : program;
    QProcess::startDetached(target, {});
}
