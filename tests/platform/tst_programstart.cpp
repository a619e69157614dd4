// The checks of a program's main block before its first window: a display that answers, root
// with the browser's sandbox, and the quiet defaults of the log. The decision is tested on
// made-up facts; the built programs are run without a display as a user would run them.
#include "platform/widgets/ProgramStart.h"
#include "tests/common/TempDir.h"

#include <QFileInfo>
#include <QProcess>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QtTest>

// The enum must be a registered metatype before it can serve as a QTest column and a QFETCH type.
Q_DECLARE_METATYPE(StartDecision::Verdict)

namespace {

// Turns "NAME=value" strings into an environment, splitting at the first "=". For example,
// "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox" keeps the whole flag list as the value.
// "DISPLAY=" yields a variable that is present but empty. Every row's string contains an "=".
QProcessEnvironment environment(const QStringList &assignments)
{
    // The environment starts empty, not as a copy of the system environment, so the decision sees
    // only the row's variables.
    QProcessEnvironment env;
    for (const QString &a : assignments) {
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        env.insert(a.left(eq), a.mid(eq + 1));
    }
    return env;
}

}  // namespace

class TestProgramStart : public QObject {
    Q_OBJECT

private slots:
    // uid, environment and arguments; the displays that answer ("platform display"); what is
    // decided, and the displays that were asked.
    void decide_data()
    {
        // uid 0 stands for root. Any other number is an ordinary user.
        QTest::addColumn<unsigned>("uid");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QStringList>("args");
        // These are the "platform display" keys for which the probe answers true. Any other key
        // probed is silent.
        QTest::addColumn<QStringList>("answering");
        QTest::addColumn<StartDecision::Verdict>("verdict");
        QTest::addColumn<QString>("reason");
        // This is the exact, ordered list of probes the decision must make. An empty list means no
        // display may be asked at all.
        QTest::addColumn<QStringList>("asked");

        using V = StartDecision::Verdict;
        const QStringList none;
        const QStringList x60{QStringLiteral("xcb :60")};
        const QStringList user60{QStringLiteral("DISPLAY=:60")};

        // An ordinary user with an answering X display runs after exactly one probe.
        QTest::newRow("user, X answers") << 1000u << user60 << none << x60 << V::Run << QString() << x60;
        // With no DISPLAY, the decision refuses without probing anything, and the reason is the
        // full sentence.
        QTest::newRow("no DISPLAY") << 1000u << none << none << x60 << V::NoDisplay
                                    << QStringLiteral("No display could be opened: DISPLAY is not set.") << none;
        // An empty DISPLAY counts as not set. Only part of the reason is given, because decide()
        // matches reasons as substrings.
        QTest::newRow("empty DISPLAY") << 1000u << QStringList{QStringLiteral("DISPLAY=")} << none << x60
                                       << V::NoDisplay << QStringLiteral("DISPLAY is not set") << none;
        QTest::newRow("X does not answer")
            << 1000u << QStringList{QStringLiteral("DISPLAY=:99")} << none << x60 << V::NoDisplay
            << QStringLiteral("No display could be opened: the X display \":99\" does not answer.")
            << QStringList{QStringLiteral("xcb :99")};
        // The "-display" argument overrides DISPLAY, so ":60" is probed instead of ":99". The
        // first argument is the program name.
        QTest::newRow("-display on the command line")
            << 1000u << QStringList{QStringLiteral("DISPLAY=:99")}
            << QStringList{QStringLiteral("morvik"), QStringLiteral("-display"), QStringLiteral(":60")} << x60 << V::Run
            << QString() << x60;

        // An explicit platform is taken as it is: nothing is asked.
        QTest::newRow("QT_QPA_PLATFORM=offscreen") << 1000u << QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")}
                                                   << none << none << V::Run << QString() << none;
        // "--platform" with two dashes is taken as the same option as "-platform".
        QTest::newRow("-platform") << 1000u << none
                                   << QStringList{QStringLiteral("larkon"), QStringLiteral("--platform"),
                                                  QStringLiteral("offscreen")}
                                   << none << V::Run << QString() << none;
        // An empty QT_QPA_PLATFORM counts as no choice, so the display check runs and fails for
        // lack of DISPLAY.
        QTest::newRow("empty QT_QPA_PLATFORM is no choice")
            << 1000u << QStringList{QStringLiteral("QT_QPA_PLATFORM=")} << none << none << V::NoDisplay
            << QStringLiteral("DISPLAY is not set") << none;

        // Wayland: the socket in the runtime folder, or the name itself when it is a path.
        const QStringList wayland{QStringLiteral("WAYLAND_DISPLAY=wayland-1"),
                                  QStringLiteral("XDG_RUNTIME_DIR=/run/user/1000")};
        // The probe key is the runtime folder, "/", and the display name. For example,
        // "/run/user/1000" and "wayland-1" give "/run/user/1000/wayland-1".
        const QStringList socket1{QStringLiteral("wayland /run/user/1000/wayland-1")};
        QTest::newRow("Wayland answers") << 1000u << wayland << none << socket1 << V::Run << QString() << socket1;
        // An absolute WAYLAND_DISPLAY is probed as it stands, and no runtime folder is needed.
        QTest::newRow("Wayland by path") << 1000u << QStringList{QStringLiteral("WAYLAND_DISPLAY=/tmp/w")} << none
                                         << QStringList{QStringLiteral("wayland /tmp/w")} << V::Run << QString()
                                         << QStringList{QStringLiteral("wayland /tmp/w")};
        // Wayland is always asked before X. When Wayland is silent, an answering X display still
        // lets the program run.
        QTest::newRow("Wayland silent, X answers")
            << 1000u << (wayland + user60) << none << x60 << V::Run << QString() << (socket1 + x60);
        // XDG_SESSION_TYPE=wayland alone makes "wayland-0" the probed name. Both silent displays
        // are named in one reason joined by ", and".
        QTest::newRow("Wayland session, neither answers")
            << 1000u
            << QStringList{QStringLiteral("XDG_SESSION_TYPE=wayland"), QStringLiteral("XDG_RUNTIME_DIR=/run/user/7"),
                           QStringLiteral("DISPLAY=:99")}
            << none << none << V::NoDisplay
            << QStringLiteral(
                   "the Wayland display \"wayland-0\" does not answer, and the X display \":99\" does not "
                   "answer")
            << QStringList{QStringLiteral("wayland /run/user/7/wayland-0"), QStringLiteral("xcb :99")};
        // Without XDG_RUNTIME_DIR, no Wayland probe is made, yet the reason still names the
        // Wayland display as not answering.
        QTest::newRow("Wayland without a runtime folder")
            << 1000u << QStringList{QStringLiteral("WAYLAND_DISPLAY=wayland-0")} << none << none << V::NoDisplay
            << QStringLiteral("the Wayland display \"wayland-0\" does not answer, and DISPLAY is not set") << none;

        // Root: the browser's sandbox cannot run; the engine turns it off for the variable set
        // to any value, and for its own flag.
        const QString rootReason = QStringLiteral(
            "The browser's sandbox cannot run as root. Run the program as an ordinary user, or set "
            "QTWEBENGINE_DISABLE_SANDBOX=1 to run it without the browser's sandbox.");
        // Root is refused even though the display answers, and the display is still probed first.
        QTest::newRow("root") << 0u << user60 << none << x60 << V::RootWithSandbox << rootReason << x60;
        // With an explicit platform, nothing is probed, but root is refused all the same.
        QTest::newRow("root, offscreen") << 0u << QStringList{QStringLiteral("QT_QPA_PLATFORM=offscreen")} << none
                                         << none << V::RootWithSandbox << rootReason << none;
        QTest::newRow("root, sandbox variable")
            << 0u << (user60 + QStringList{QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")}) << none << x60 << V::Run
            << QString() << x60;
        // The value "0" disables the sandbox too, because only the variable's presence counts.
        QTest::newRow("root, sandbox variable 0")
            << 0u << (user60 + QStringList{QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=0")}) << none << x60 << V::Run
            << QString() << x60;
        // "--no-sandbox" is found anywhere in the engine's flag list.
        QTest::newRow("root, engine flag")
            << 0u << (user60 + QStringList{QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox")})
            << none << x60 << V::Run << QString() << x60;
        // "--no-sandboxes" is not "--no-sandbox", so the flag must match as a whole word.
        QTest::newRow("root, other engine flags")
            << 0u << (user60 + QStringList{QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--no-sandboxes")}) << none << x60
            << V::RootWithSandbox << rootReason << x60;
        // The missing display is reported in preference to the root refusal.
        QTest::newRow("root without a display: the display is told")
            << 0u << none << none << none << V::NoDisplay << QStringLiteral("DISPLAY is not set") << none;
        // For an ordinary user the variable changes nothing.
        QTest::newRow("another user with the variable")
            << 1000u << (user60 + QStringList{QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1")}) << none << x60 << V::Run
            << QString() << x60;
    }

    void decide()
    {
        QFETCH(unsigned, uid);
        QFETCH(QStringList, env);
        QFETCH(QStringList, args);
        QFETCH(QStringList, answering);
        QFETCH(StartDecision::Verdict, verdict);
        QFETCH(QString, reason);
        QFETCH(QStringList, asked);

        // Rows with no arguments get a program name, so the argument list always has its first
        // entry.
        if (args.isEmpty())
            args << QStringLiteral("morvik");
        // The probe records each call as "platform display", in call order, and answers true only
        // for keys in the row's answering list.
        QStringList probed;
        const StartDecision d =
            DecideStart(uid, environment(env), args, [&](const QByteArray &platform, const QString &display) {
                const QString key = QString::fromLatin1(platform) + QLatin1Char(' ') + display;
                probed << key;
                return answering.contains(key);
            });
        QCOMPARE(d.verdict, verdict);
        // An empty expected reason demands an empty one. Otherwise the row's text need only appear
        // somewhere inside the actual reason.
        if (reason.isEmpty())
            QVERIFY(d.reason.isEmpty());
        else
            QVERIFY2(d.reason.contains(reason), qPrintable(d.reason));
        // The order of probes matters, not just which displays were asked.
        QCOMPARE(probed, asked);
    }

    // Qt's own categories and the engine's log lines are off unless the user set their rules.
    void logDefaults_data()
    {
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<bool>("quietQtLog");
        QTest::addColumn<QByteArray>("chromiumFlags");

        // With nothing set, the Qt log is quiet and the engine gets "--log-level=3".
        QTest::newRow("nothing set") << QStringList() << true << QByteArray("--log-level=3");
        QTest::newRow("rules set") << QStringList{QStringLiteral("QT_LOGGING_RULES=qt.webenginecontext=true")} << false
                                   << QByteArray("--log-level=3");
        // An empty QT_LOGGING_RULES still counts as the user's choice: presence matters, not
        // content.
        QTest::newRow("empty rules set") << QStringList{QStringLiteral("QT_LOGGING_RULES=")} << false
                                         << QByteArray("--log-level=3");
        // When the user sets engine flags, no flags are added (the value is empty), while the Qt
        // log stays quiet.
        QTest::newRow("engine flags set")
            << QStringList{QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu")} << true << QByteArray();
    }

    void logDefaults()
    {
        QFETCH(QStringList, env);
        QFETCH(bool, quietQtLog);
        QFETCH(QByteArray, chromiumFlags);

        // An offscreen platform is appended to every row, so no display is asked. That is why an
        // empty probe can be passed.
        const StartDecision d = DecideStart(1000, environment(env << QStringLiteral("QT_QPA_PLATFORM=offscreen")),
                                            {QStringLiteral("larkon")}, {});
        QCOMPARE(d.verdict, StartDecision::Verdict::Run);
        QCOMPARE(d.quietQtLog, quietQtLog);
        QCOMPARE(d.chromiumFlags, chromiumFlags);
    }

    // A quiet start keeps the warnings that come without a category and drops the rest of what
    // Qt and its modules note on their own.
    void quietLogRules()
    {
        // The guard clears the filter rules when the test returns, including after a failed check,
        // so later tests see Qt's defaults again.
        const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
        QLoggingCategory::setFilterRules(QuietLogRules());
        // The default category carries messages logged without a category.
        QLoggingCategory *uncategorised = QLoggingCategory::defaultCategory();
        QVERIFY(!uncategorised->isDebugEnabled());
        QVERIFY(!uncategorised->isInfoEnabled());
        QVERIFY(uncategorised->isWarningEnabled());
        QVERIFY(uncategorised->isCriticalEnabled());
        // A category created now takes its levels from the rules just set.
        QLoggingCategory engine("qt.webenginecontext");
        QVERIFY(!engine.isInfoEnabled());
        QVERIFY(!engine.isWarningEnabled());
    }

    // The built programs started without a display: a plain message and status 1, no abort.
    void runWithoutDisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("message");

        // The program's stderr must hold this text right after its own file name.
        const QString notSet = QStringLiteral(": No display could be opened: DISPLAY is not set.");
        QTest::newRow("morvik, no DISPLAY") << QStringLiteral(DORVAL_MORVIK) << QString() << notSet;
        QTest::newRow("larkon, no DISPLAY") << QStringLiteral(DORVAL_LARKON) << QString() << notSet;
        QTest::newRow("morvik, silent DISPLAY")
            << QStringLiteral(DORVAL_MORVIK) << QStringLiteral(":7391")
            << QStringLiteral(": No display could be opened: the X display \":7391\" does not answer.");
        QTest::newRow("larkon, silent DISPLAY")
            << QStringLiteral(DORVAL_LARKON) << QStringLiteral(":7391")
            << QStringLiteral(": No display could be opened: the X display \":7391\" does not answer.");
    }

    void runWithoutDisplay()
    {
        QFETCH(QString, program);
        QFETCH(QString, display);
        QFETCH(QString, message);
        // An X server for display :7391 would have this socket. If it exists, the display might
        // answer and the expected message would not appear.
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X7391")))
            QSKIP("display :7391 exists on this machine");

        TempCourseDir course;
        // Only the variables that could choose a display are removed. The rest of the environment,
        // logging rules included, is passed on.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            env.remove(QString::fromLatin1(name));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        QProcess p;
        p.setProcessEnvironment(env);
        // Standard input comes from the null device, so the program cannot wait for input.
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(program, {});
        // This is false if the program is still running after 60 seconds.
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // A normal exit with status 1 rules out a crash or an abort.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains(QFileInfo(program).fileName() + message), qPrintable(err));
        // Qt's own message when no platform plugin can start contains this word. Its absence shows
        // the program stopped before Qt tried to open a platform.
        QVERIFY2(!err.contains(QStringLiteral("Reinstalling")), qPrintable(err));
        // The message goes only to stderr.
        QVERIFY(p.readAllStandardOutput().isEmpty());
    }

    // The tests' own environment carries the whole logging rule, both its halves.
    void testEnvironmentKeepsTheWholeLoggingRule()
    {
        // This fails if whatever starts the tests passes only part of the rule, for example just
        // "*.debug=false".
        QCOMPARE(qgetenv("QT_LOGGING_RULES"), QByteArray("*.debug=false;qt.qpa.*=false"));
    }
};

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_programstart.moc"
