// The waits of a morvik session, each beside its floor, on the demo course and on a big course
// (100,000 questions, 10,000 accounts, 100,000 results, 20,000 lectures), with the windows
// shown and painted on an X server.
//
// Each run starts new processes of this program on the X server: one runs morvik (its main
// block, RunMorvik, with a driver that acts as the user: it types, presses keys and clicks the
// real controls), one runs the floor, one the memory floor. A wait is timed inside the process
// from the user's action until the window that shows its result has been painted. Every first
// showing is cold: it is the first in its process, and the pages of "db.mdb" are dropped from
// the system's page cache just before it; a repeated command is warm.
//
//   wait (privileged account, then a student)   floor: the same rows read with the engine's own
//                                                calls on one connection opened at start with the
//                                                program's page cache size, shown in a plain window
//                                                of the same size
//   sign-in: Enter -> main menu ready           one password check
//   editor's first showing (cold)               every question read, the first in six memos
//   memory after it (PSS of the process tree)   a process of this program (the same Qt modules)
//                                                holding the rows the program holds then as
//                                                engine bytes (logins and passwords, materials,
//                                                the runner's draw, every question), showing the
//                                                first question in six memos
//   editor "Все записи" (warm)                  the questions read again, the first shown
//   results window, first (cold) and again      every result (a student's: theirs), in a grid
//   runner's first showing after sign-in (cold) the bounds of the row ids and 30 rows by id, the
//                                                texts made, a window with 35 new buttons
//   hand-in                                     the result row inserted and committed
//   materials window, first showing (cold)      the three lists read, the lectures in a list, a
//                                                web view of "Clear.htm" loaded and painted
//
// Usage: bench_morvik_windows [runs]     default 7; needs Xvfb unless DISPLAY is set (an X
//        server without a window manager). Run as root, the web engine gets no sandbox.

#include "bench/BigCourse.h"
#include "bench/Children.h"
#include "bench/Figures.h"
#include "bench/MorvikFloors.h"
#include "bench/RawRows.h"
#include "bench/System.h"
#include "bench/Windows.h"

#include "morvik/Course.h"
#include "morvik/MorvikApp.h"
#include "morvik/Unit1.h"
#include "morvik/Unit2.h"
#include "morvik/Unit3.h"
#include "morvik/Unit4.h"
#include "morvik/Unit6.h"
#include "morvik/Unit7.h"
#include "morvik/Unit8.h"
#include "platform/db/Db.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupListBox.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/AppTitle.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/WebBrowser.h"
#include "tests/common/FormChild.h"
#include "tests/common/ScriptedDialogs.h"

#include <sodium.h>
#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;

// The runner's draws: at its creation with this seed, at its first showing with the next.
constexpr quint32 kSeed = 1105;

QByteArray dbFile()
{
    return QFile::encodeName(QDir::current().filePath(QStringLiteral("db.mdb")));
}

double mostResident = 0;  // the largest share of the file's pages left after a drop

// Drops the pages of "db.mdb" before a cold figure.
void dropDb()
{
    DropPages(dbFile().toStdString());
    mostResident = std::max(mostResident, ResidentShare(dbFile().toStdString()));
}

// Lets the event loop run for a while (a user looking at a window before acting).
// ---- the program ------------------------------------------------------------------------

// Acts as the user of a morvik session and reports each wait; false when something fails.
bool driveProgram(const QString &login, const QString &password, ScriptedDialogs &dialogs)
{
    const bool privileged = IsPrivilegedLogin(login);
    if (!WaitUntil([] { return Form3 && Form3->isVisible(); }))
        return Failed("the login window does not show");
    Pause(300);
    Report("cache", CacheSize(Form1->ADOConnection1->handle()));

    child<QLineEdit>(Form3, "UserName")->setText(login);
    auto *passwordEdit = child<QLineEdit>(Form3, "Password");
    passwordEdit->setText(password);
    const double signIn = TimeToPaint(
        {child<QWidget>(Form1, "sPanel1")},
        [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(passwordEdit, &press);
        },
        [&] { return !Form3->isVisible() && CurrentLogin() == login; });
    if (signIn < 0)
        return Failed("the sign-in does not end");
    Report("signin", signIn);

    // The test menu, from the main menu's button "Тесты".
    if (TimeToPaint({Form8}, [] { child<QAbstractButton>(Form1, "sSpeedButton4")->click(); }) < 0)
        return Failed("the test menu does not show");
    Pause(200);

    if (privileged) {
        auto *memo = child<TsDBMemo>(Form4, "sDBMemo1");
        dropDb();
        const double first = TimeToPaint(
            {memo}, [] { child<QAbstractButton>(Form8, "sSpeedButton3")->click(); },
            [&] { return Form4->isVisible() && !memo->toPlainText().isEmpty(); });
        Report("editor-first", first);
        Report("memory", double(PssTreeKb(::getpid())) / 1024.0);
        Pause(200);
        Form4->ADOQuery1->Last();  // another row on show, so that the first is shown anew
        Pause(100);
        Report("editor-all", TimeToPaint(
                                 {memo}, [] { child<QAbstractButton>(Form4, "sButton2")->click(); },
                                 [] { return Form4->ADOQuery1->RecNo() == 0; }));
        child<QAbstractButton>(Form4, "sButton3")->click();
        Pause(200);
    }

    auto *grid = child<TDBGrid>(Form6, "DBGrid1");
    const auto results = [&] {
        return TimeToPaint(
            {grid}, [] { child<QAbstractButton>(Form8, "sSpeedButton2")->click(); }, [] { return Form6->isVisible(); });
    };
    dropDb();
    Report("results-first", results());
    Report("rows", grid->model()->rowCount());
    Form6->Close();
    Pause(200);
    Report("results-again", results());
    Form6->Close();
    Pause(200);

    dropDb();
    Report("runner-first", TimeToPaint(
                               {Form2}, [] { child<QAbstractButton>(Form8, "sSpeedButton1")->click(); },
                               [] { return Form2->isVisible(); }));
    Pause(200);
    {
        QElapsedTimer t;
        t.start();
        child<QAbstractButton>(Form2, "sSpeedButton3")->click();
        const bool closed = WaitUntil([] { return !Form2->isVisible(); });
        Report("handin", closed ? double(t.nsecsElapsed()) / 1e6 : -1);
    }
    Pause(200);

    if (privileged) {
        auto *browser = child<TWebBrowser>(Form7, "WebBrowser1");
        PageWatch page(browser);
        QObject::connect(browser, &TWebBrowser::loadFinished, &page, [&](bool) { page.loaded(); });
        dropDb();
        Report("materials-first",
               TimeToPaint(
                   {child<QWidget>(Form7, "sDBLookupListBox1")},
                   [] { child<QAbstractButton>(Form1, "sSpeedButton1")->click(); }, [&] { return page.done(); }));
        Report("lectures", child<TDBLookupListBox>(Form7, "sDBLookupListBox1")->count());
    }

    Report("resident", mostResident);
    for (const ScriptedDialogs::Shown &s : dialogs.shown)
        if (s.kind != Dialogs::Kind::Message)
            return Failed(qPrintable(QStringLiteral("the program showed an error: ") + s.text));
    return true;
}

int programChild(QApplication &app, const QString &login, const QString &password)
{
    ScriptedDialogs dialogs;  // the hand-in's message is answered at once
    TForm2::SetSeedForTests(kSeed);
    bool ok = false;
    QTimer::singleShot(0, &app, [&] {
        ok = driveProgram(login, password, dialogs);
        QCoreApplication::exit(0);
    });
    const int status = RunMorvik(app);
    return ok && status == 0 ? 0 : 3;
}

// ---- the floors -------------------------------------------------------------------------

int floorChild(const QString &login, const QString &password, int cacheSize)
{
    const bool privileged = IsPrivilegedLogin(login);
    if (sodium_init() < 0)
        return Failed("libsodium does not start"), 3;
    sqlite3 *db = OpenRaw(dbFile(), cacheSize);
    // What the program reads before its first window shows: the logins with their passwords,
    // and a draw of the runner.
    RawRows users;
    users.read(db, "select Логин, Пароль from Пользователи order by rowid");
    RunnerFloor runner;
    DrawQuestions(db, kSeed, runner.columns);
    QWidget loginWindow;
    loginWindow.resize(431, 150);
    if (TimeToPaint({&loginWindow}, [&] { loginWindow.show(); }) < 0)
        return Failed("the floor's first window does not show"), 3;
    Pause(300);

    QByteArray stored;
    for (int r = 0; r < users.rows(); ++r)
        if (users.text(r, 0) == login) {
            stored = users.text(r, 1).toUtf8();
            break;
        }
    const QByteArray typed = password.toUtf8();
    {
        QElapsedTimer t;
        t.start();
        const bool match = crypto_pwhash_str_verify(stored.constData(), typed.constData(), typed.size()) == 0;
        Report("signin", double(t.nsecsElapsed()) / 1e6);
        if (!match)
            return Failed("the floor's password check fails"), 3;
    }
    loginWindow.hide();
    Pause(200);

    if (privileged) {
        EditorFloor editor;
        dropDb();
        Report("editor-first", TimeToPaint({editor.memos[0]}, [&] { editor.list(db); }));
        Pause(200);
        Report("editor-all", TimeToPaint({editor.memos[0]}, [&] { editor.list(db); }));
        editor.hide();
        Pause(200);
    }

    ResultsFloor results;
    const QString who = privileged ? QString() : login;
    dropDb();
    Report("results-first", TimeToPaint({&results.grid}, [&] { results.list(db, who); }));
    Report("rows", results.rows.rows());
    results.hide();
    Pause(200);
    Report("results-again", TimeToPaint({&results.grid}, [&] { results.list(db, who); }));
    results.hide();
    Pause(200);

    dropDb();
    Report("runner-first", TimeToPaint({&runner}, [&] { runner.start(db, kSeed + 1, login); }));
    Pause(200);
    {
        QElapsedTimer t;
        t.start();
        InsertResult(db, login, 0);
        runner.hide();
        const bool closed = WaitUntil([&] { return !runner.isVisible(); });
        Report("handin", closed ? double(t.nsecsElapsed()) / 1e6 : -1);
    }
    Pause(200);

    if (privileged) {
        MaterialsFloor materials;
        const QUrl page = QUrl::fromLocalFile(QDir::current().filePath(QStringLiteral("Clear.htm")));
        dropDb();
        Report("materials-first",
               TimeToPaint(
                   {&materials.list}, [&] { materials.start(db, page); }, [&] { return materials.watch.done(); }));
        Report("lectures", materials.lectures.rows());
    }
    Report("resident", mostResident);
    sqlite3_close(db);
    return 0;
}

// The memory floor: the rows the program holds at that moment held as engine bytes (the
// logins with their passwords, the three lists of materials, the runner's draw, every
// question), on a connection with the engine's own page cache; the first question shown in six
// memos.
int memoryFloorChild()
{
    sqlite3 *db = OpenRaw(dbFile(), 0);
    RawRows users, lectures, labs, videos;
    users.read(db, "select Логин, Пароль from Пользователи order by rowid");
    lectures.read(db, "select * from Лекции");
    labs.read(db, "select * from Лабы");
    videos.read(db, "select * from Видео");
    std::array<QStringList, 7> drawn;
    DrawQuestions(db, kSeed, drawn);
    EditorFloor editor;
    if (TimeToPaint({editor.memos[0]}, [&] { editor.list(db); }) < 0)
        return Failed("the memory floor does not show"), 3;
    Report("memory", double(PssTreeKb(::getpid())) / 1024.0);
    sqlite3_close(db);
    return 0;
}

// ---- the runs ---------------------------------------------------------------------------

struct Account {
    const char *label;
    QString login, password;
};

struct Course {
    std::string name;
    QString folder;
    std::vector<Account> accounts;
};

// A child run on the course folder, the results it handed in taken out again after it.
bool runChild(const QStringList &args, const QString &folder, Results &out)
{
    const QByteArray file = QFile::encodeName(folder + QStringLiteral("/db.mdb"));
    const qint64 last = LastResult(file);
    if (!RunChild(args, folder, out))
        return false;
    RemoveResultsAfter(file, last);
    return true;
}

struct Step {
    const char *key;
    const char *what;
    const char *floorWhat;
    const char *state;
    bool privilegedOnly;
};

const Step kSteps[] = {
    {"signin", "sign-in: Enter -> main menu ready", "one password check", "warm", false},
    {"editor-first", "test editor, first showing -> first question painted",
     "every question read, the first shown in memos", "cold: first in the process, file's pages dropped", true},
    {"editor-all", "test editor \"Все записи\" -> first question painted", "every question read again, the first shown",
     "warm", true},
    {"results-first", "reports -> results window painted, first time", "the results read, shown in a grid",
     "cold: first in the process, file's pages dropped", false},
    {"results-again", "reports -> results window painted, again", "the results read again, shown in a grid", "warm",
     false},
    {"runner-first", "start test -> runner shown after sign-in, first time",
     "bounds and 30 rows by id, window with new buttons", "cold: first in the process, file's pages dropped", false},
    {"handin", "hand-in (message answered at once) -> runner closed", "the result inserted and committed", "warm",
     false},
    {"materials-first", "\"Лекции\" -> materials window painted, page loaded",
     "three lists read, lectures in a list, web view of the page",
     "cold: first in the process (web engine starts), file's pages dropped", true},
};

struct Group {
    const Course *course;
    const Account *account;
    std::vector<std::pair<std::string, std::unique_ptr<Figure>>> figures;
    std::unique_ptr<Figure> memory;
    bool wanted() const
    {
        for (const auto &f : figures)
            if (f.second->wanted)
                return true;
        return memory && memory->wanted;
    }
};

int parent(int runs)
{
    PrintLoad("load at start");
    QTemporaryDir work(QStringLiteral(DORVAL_BUILD_DIR "/bench/morvik-windows-XXXXXX"));
    const QString demo = work.filePath(QStringLiteral("demo"));
    const QString big = work.filePath(QStringLiteral("big"));
    std::printf("making the courses in %s ...\n", qPrintable(work.path()));
    std::fflush(stdout);
    if (!CopyFolder(QStringLiteral(DORVAL_BUILD_DIR "/courses/morvik"), demo) ||
        !MakeBigCourse(big, QStringLiteral(DORVAL_BUILD_DIR "/courses/morvik"),
                       QStringLiteral(DORVAL_SOURCE_DIR "/courses/sql/morvik-schema.sql"))) {
        std::fprintf(stderr, "cannot make the courses (is the demo course built?)\n");
        return 1;
    }
    XDisplay x;
    if (!x.start())
        return 1;
    std::printf("%s\n", x.describe().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    const std::vector<Course> courses = {
        {"demo course",
         demo,
         {{"Vardo", QStringLiteral("Vardo"), QStringLiteral("dorval")},
          {"student", QStringLiteral("ivanov"), QStringLiteral("ivanov1")}}},
        {"big course",
         big,
         {{"Vardo", QStringLiteral("Vardo"), BigCoursePassword()},
          {"student", QStringLiteral("student00001"), BigCoursePassword()}}},
    };
    std::vector<Group> groups;
    for (const Course &c : courses) {
        for (const Account &a : c.accounts) {
            Group g{&c, &a, {}, nullptr};
            const bool privileged = IsPrivilegedLogin(a.login);
            for (const Step &s : kSteps) {
                if (s.privilegedOnly && !privileged)
                    continue;
                g.figures.emplace_back(
                    s.key, std::make_unique<Figure>(c.name + ", " + a.label + ": " + s.what, s.floorWhat, s.state));
            }
            if (privileged && c.folder == big)
                g.memory = std::make_unique<Figure>(
                    c.name + ", " + a.label + ": memory after the editor's first showing (PSS of the process tree)",
                    "same modules, the same rows held as engine bytes, engine's own page cache",
                    "after the cold first showing", Figure::Target::Ratio, 1.3, "MB");
            groups.push_back(std::move(g));
        }
    }
    std::vector<Figure *> all;
    for (Group &g : groups) {
        for (auto &f : g.figures)
            all.push_back(f.second.get());
        if (g.memory)
            all.push_back(g.memory.get());
    }

    int cacheSize = 0;
    int round = 0;
    const bool ok = Settle(all, runs, [&] {
        ++round;
        for (Group &g : groups) {
            if (!g.wanted())
                continue;
            const QStringList who{g.account->login, g.account->password};
            Results program, floor;
            // The order alternates, so that neither side always runs after the other.
            const auto runProgram = [&] {
                return runChild(QStringList{QStringLiteral("program")} + who, g.course->folder, program);
            };
            if (round % 2 && !runProgram())
                return false;
            if (!program.empty())
                cacheSize = int(program["cache"]);
            const QStringList floorArgs =
                QStringList{QStringLiteral("floor")} + who + QStringList{QString::number(cacheSize)};
            if (!runChild(floorArgs, g.course->folder, floor))
                return false;
            if (round % 2 == 0 && !runProgram())
                return false;
            if (std::max(program["resident"], floor["resident"]) > 0.01)
                std::printf("  note: up to %.0f%% of the file's pages stayed in the page cache after a drop\n",
                            100 * std::max(program["resident"], floor["resident"]));
            if (program["cache"] != cacheSize)
                std::printf("  note: the floor ran with page cache %d, the program has %d\n", cacheSize,
                            int(program["cache"]));
            if (program["rows"] != floor["rows"] || program["lectures"] != floor["lectures"])
                std::printf("  note: rows differ: program %g results, %g lectures; floor %g, %g\n", program["rows"],
                            program["lectures"], floor["rows"], floor["lectures"]);
            for (auto &[key, f] : g.figures) {
                if (program[key] < 0 || floor[key] < 0) {
                    std::fprintf(stderr, "%s: a window was not painted\n", f->what.c_str());
                    return false;
                }
                f->add(program[key], floor[key]);
            }
            if (g.memory && g.memory->wanted) {
                Results memoryFloor;
                if (!runChild({QStringLiteral("memory-floor")}, g.course->folder, memoryFloor))
                    return false;
                g.memory->add(program["memory"], memoryFloor["memory"]);
            }
        }
        std::printf("  run %d done (%s)\n", round, LoadLine().c_str());
        std::fflush(stdout);
        return true;
    });
    if (!ok)
        return 1;
    std::printf(
        "\npage cache of the program's connection (PRAGMA cache_size): %d; the floors' connections: the "
        "same; the memory floor's: the engine's default\n\n",
        cacheSize);
    PrintReport(all);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (argc > 2 && QByteArray(argv[1]) == "--child") {
        QApplication app(argc, argv);
        const QString mode = QString::fromLocal8Bit(argv[2]);
        const QString login = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
        const QString password = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString();
        if (mode == QLatin1String("program"))
            return programChild(app, login, password);
        if (mode == QLatin1String("floor"))
            return floorChild(login, password, argc > 5 ? std::atoi(argv[5]) : 0);
        if (mode == QLatin1String("memory-floor"))
            return memoryFloorChild();
        return 2;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QCoreApplication app(argc, argv);  // the parent only starts the runs
    return parent(runs);
}
