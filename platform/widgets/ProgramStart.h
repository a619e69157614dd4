#pragma once

// What a program's main block checks before its first window, and the defaults of its log.
//
// Qt ends a program that cannot open a display with an abort and a hint to reinstall it; the
// browser control's engine ends a program run by root with its sandbox the moment a page
// opens, without a word in a window. Both are told here instead, in plain words, and the
// program ends with status 1. A program started from a terminal shows only what concerns its
// user: Qt's own log categories and the browser engine's log lines stay off unless the user
// asks for them.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

class QApplication;

struct StartDecision {
    enum class Verdict {
        Run,
        NoDisplay,        // no display can be opened: told on stderr only
        RootWithSandbox,  // root, with the browser's sandbox on: told on stderr and in a box
    };
    Verdict verdict = Verdict::Run;
    // What a refusal says (without the program's name).
    QString reason;
    // Qt's own log categories are turned off (the user set no QT_LOGGING_RULES).
    bool quietQtLog = false;
    // The value QTWEBENGINE_CHROMIUM_FLAGS gets, or empty when the user's own value stays.
    QByteArray chromiumFlags;
};

// Says whether a display answers: the platform ("xcb" or "wayland") and the display's name as
// the environment or the command line gives it (empty for the default one).
using DisplayProbe = std::function<bool(const QByteArray &platform, const QString &display)>;

// The log filter rules of a quiet start: Qt's own categories off, and the debug and info notes
// that Qt's modules write without a category (the video decoder's "listing codecs" ...);
// warnings without a category stay.
QString QuietLogRules();

// The decision from the facts: the effective user id, the environment, the command-line
// arguments, and a probe of the displays. A platform chosen explicitly (QT_QPA_PLATFORM,
// "-platform") is taken as it is; otherwise the program runs when one of the displays that Qt
// would try answers. Root runs only with QTWEBENGINE_DISABLE_SANDBOX set (or the engine's own
// "--no-sandbox" flag in QTWEBENGINE_CHROMIUM_FLAGS).
StartDecision DecideStart(unsigned uid, const QProcessEnvironment &env, const QStringList &args,
                          const DisplayProbe &displayAnswers);

// The probe of the real displays: an X connection, or a Wayland display's socket.
bool RealDisplayAnswers(const QByteArray &platform, const QString &display);

// The main block of a program: decides with the real facts; a refusal is printed on stderr
// after the program's name (and, for root, also shown in an error box captioned with the
// title) and ends with status 1. Otherwise the log defaults are set, the application object is
// made and the program runs; its status is returned.
int RunProgram(int &argc, char **argv, const QString &title, const std::function<int(QApplication &)> &program);
