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
    if (recorder()) {
        recorder()(QStringLiteral("open"), file);
        return;
    }
    const QString path = QDir::current().absoluteFilePath(ResolvePath(file));
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ShellStart(const QString &program)
{
    if (recorder()) {
        recorder()(QStringLiteral("start"), program);
        return;
    }
    // As the shell does, a program in the current directory comes before the search path.
    const QString local = ResolvePath(program);
    const QFileInfo info(local);
    const QString target = info.isFile() ? info.absoluteFilePath() : program;
    QProcess::startDetached(target, {});
}
