/*
 * Decides whether a program may start and then starts it. DecideStart reads only its arguments
 * (user id, environment, command line, and a display probe), so it can be tested with any facts;
 * RunProgram gives it the real ones and RealDisplayAnswers. A missing display is reported before
 * the QApplication exists, so Qt never tries to open one. The log rules, the message handler and
 * the engine's flags are also set before the QApplication is made. The root refusal comes after
 * it, so that an error box can be shown.
 */
#include "platform/widgets/ProgramStart.h"

#include "platform/widgets/AppTitle.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// The value of a Qt option given on the command line ("-platform NAME", "--platform NAME"), or
// a null text when it is not given.
QString optionValue(const QStringList &args, const QString &name)
{
    // The search starts at 1, skipping the program's name, and ends one short of the last
    // argument, so a matching option always has a value: {"prog", "-platform", "xcb"} gives "xcb",
    // while a trailing "-platform" gives a null text.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1Char('-') + name || args[i] == QLatin1String("--") + name)
            return args[i + 1];
    }
    // Null rather than empty, so callers can tell an option given with an empty value from one not
    // given.
    return QString();
}

// QTWEBENGINE_DISABLE_SANDBOX counts as soon as it is present, whatever its value, including empty
// or "0".
bool sandboxOff(const QProcessEnvironment &env)
{
    if (env.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
        return true;
    // Flags are split on single spaces; only the exact token "--no-sandbox" counts.
    const QStringList flags =
        env.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return flags.contains(QStringLiteral("--no-sandbox"));
}

// Where the Wayland display of the environment has its socket: the name itself when it is a
// path, otherwise the name in the user's runtime folder (empty when that folder is not set).
QString waylandSocket(const QProcessEnvironment &env)
{
    QString name = env.value(QStringLiteral("WAYLAND_DISPLAY"));
    if (name.isEmpty())
        name = QStringLiteral("wayland-0");
    if (name.startsWith(QLatin1Char('/')))
        return name;
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    // An empty result makes DecideStart count the Wayland display as failed without probing it.
    return runtime.isEmpty() ? QString() : runtime + QLatin1Char('/') + name;
}

QtMessageHandler previousHandler = nullptr;

// Qt's notes on the user's runtime folder ("XDG_RUNTIME_DIR not set, defaulting to ...") come
// without a category; they are Qt's own all the same.
void quietMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only warnings starting with "QStandardPaths: " are dropped; every other message goes to the
    // handler that was installed before this one.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    previousHandler(type, context, message);
}

void tell(const char *argv0, const QString &reason)
{
    // Only the file name of argv[0] is printed: "/usr/bin/morvik" gives "morvik: <reason>".
    const QByteArray name = QFileInfo(QString::fromLocal8Bit(argv0)).fileName().toLocal8Bit();
    std::fprintf(stderr, "%s: %s\n", name.constData(), reason.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace

QString QuietLogRules()
{
    // Messages without a category are in "default", so this leaves their warnings and critical
    // messages on.
    return QStringLiteral("qt.*=false\ndefault.debug=false\ndefault.info=false");
}

StartDecision DecideStart(unsigned uid, const QProcessEnvironment &env, const QStringList &args,
                          const DisplayProbe &displayAnswers)
{
    StartDecision d;
    // A QT_LOGGING_RULES that is set but empty still counts as the user's choice.
    d.quietQtLog = !env.contains(QStringLiteral("QT_LOGGING_RULES"));
    if (!env.contains(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")))
        d.chromiumFlags = "--log-level=3";

    // A "-platform" given with an empty value is still explicit, because optionValue is checked
    // for null. An explicit platform skips every probe.
    const bool explicitPlatform = !env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() ||
                                  !optionValue(args, QStringLiteral("platform")).isNull();
    if (!explicitPlatform) {
        // The displays Qt tries: a Wayland one when the session has one, and X.
        QStringList failed;
        bool opened = false;
        const QString waylandName = env.value(QStringLiteral("WAYLAND_DISPLAY"));
        if (!waylandName.isEmpty() || env.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")) {
            const QString socket = waylandSocket(env);
            opened = !socket.isEmpty() && displayAnswers("wayland", socket);
            if (!opened) {
                failed << QStringLiteral("the Wayland display \"%1\" does not answer")
                              .arg(waylandName.isEmpty() ? QStringLiteral("wayland-0") : waylandName);
            }
        }
        // X is tried only when Wayland was not tried or did not answer. A "-display" option takes
        // precedence over DISPLAY; an empty "-display" value does not fall back to DISPLAY and is
        // reported as "DISPLAY is not set".
        if (!opened) {
            QString x = optionValue(args, QStringLiteral("display"));
            if (x.isNull())
                x = env.value(QStringLiteral("DISPLAY"));
            if (x.isEmpty())
                failed << QStringLiteral("DISPLAY is not set");
            else if (displayAnswers("xcb", x))
                opened = true;
            else
                failed << QStringLiteral("the X display \"%1\" does not answer").arg(x);
        }
        if (!opened) {
            d.verdict = StartDecision::Verdict::NoDisplay;
            // For example: "No display could be opened: the Wayland display "wayland-0" does not
            // answer, and DISPLAY is not set. Start the program inside a desktop session."
            d.reason = QStringLiteral("No display could be opened: %1. Start the program inside a desktop session.")
                           .arg(failed.join(QStringLiteral(", and ")));
            return d;
        }
    }

    // Checked after the displays, so NoDisplay takes precedence over this refusal. The log fields
    // are filled in either case.
    if (uid == 0 && !sandboxOff(env)) {
        d.verdict = StartDecision::Verdict::RootWithSandbox;
        d.reason = QStringLiteral(
            "The browser's sandbox cannot run as root. Run the program as an ordinary user, or set "
            "QTWEBENGINE_DISABLE_SANDBOX=1 to run it without the browser's sandbox.");
    }
    return d;
}

bool RealDisplayAnswers(const QByteArray &platform, const QString &display)
{
    if (platform == "xcb") {
        // The result is disconnected whether or not it has an error; only the error state is kept.
        xcb_connection_t *c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
        const bool ok = !xcb_connection_has_error(c);
        xcb_disconnect(c);
        return ok;
    }
    if (platform == "wayland") {
        const QByteArray path = display.toLocal8Bit();
        sockaddr_un address{};
        // The path must leave room for a terminating zero in sun_path; the zero-initialised
        // address supplies that zero after the copy.
        if (path.size() >= qsizetype(sizeof address.sun_path))
            return false;
        address.sun_family = AF_UNIX;
        std::copy(path.begin(), path.end(), address.sun_path);
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return false;
        // Only whether the socket accepts a connection matters; the socket is closed straight
        // away.
        const bool ok = ::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        ::close(s);
        return ok;
    }
    // Any other platform name counts as a display that does not answer.
    return false;
}

int RunProgram(int &argc, char **argv, const QString &title, const std::function<int(QApplication &)> &program)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const StartDecision d =
        DecideStart(::geteuid(), QProcessEnvironment::systemEnvironment(), args, RealDisplayAnswers);
    // Guards against an empty argv, so tell still has a name to print.
    const char *argv0 = argc > 0 ? argv[0] : "";

    if (d.verdict == StartDecision::Verdict::NoDisplay) {
        tell(argv0, d.reason);
        return 1;
    }
    if (d.quietQtLog) {
        QLoggingCategory::setFilterRules(QuietLogRules());
        previousHandler = qInstallMessageHandler(quietMessageHandler);
    }
    // Set in the environment before the QApplication and the engine start, so the engine reads the
    // new value.
    if (!d.chromiumFlags.isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", d.chromiumFlags);

    QApplication app(argc, argv);
    SetApplicationTitle(title);
    // SetApplicationTitle runs first so that the error box carries the program's title.
    if (d.verdict == StartDecision::Verdict::RootWithSandbox) {
        tell(argv0, d.reason);
        Dialogs::instance().error(d.reason);
        return 1;
    }
    return program(app);
}
