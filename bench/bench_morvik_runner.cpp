// The test runner's waits over question tables of 1,000, 10,000 and 100,000 rows, each beside
// its floor, with the runner shown and painted on an X server:
//
//   first showing after sign-in  from the test menu's start button until the runner is painted,
//                                on windows just built (their set-up at creation has run, as at
//                                start-up) with the pages of "db.mdb" dropped from the system's
//                                page cache (cold); floor: on a connection opened before that
//                                made the same draw at start, the lowest and highest row id, then
//                                30 rows by id, their texts made, and a plain window of the same
//                                size with 35 new buttons, a label and a memo shown
//   later showings               the runner closed and started again (warm); floor: the same on
//                                its connection
//   hand-in                      from the hand-in button (its message answered at once) until
//                                the runner is closed; floor: the result row inserted and
//                                committed on the same file, the window hidden
//
// Both sides draw with the same seeds, so that they read the same rows. Program and floor run
// in turn in one process, the order alternating; a first round that is not counted makes Qt's
// own first-time work (fonts, styles) before any figure.
//
// Usage: bench_morvik_runner [runs] [rows ...]     default: 7 runs; 1000 10000 100000 rows.
//        Needs Xvfb unless DISPLAY is set.

#include "bench/BigCourse.h"
#include "bench/Figures.h"
#include "bench/MorvikFloors.h"
#include "bench/RawRows.h"
#include "bench/System.h"
#include "bench/Windows.h"

#include "morvik/Course.h"
#include "morvik/MorvikApp.h"
#include "morvik/Unit2.h"
#include "morvik/Unit8.h"
#include "platform/widgets/AppTitle.h"
#include "platform/widgets/Dialogs.h"
#include "tests/common/FormChild.h"
#include "tests/common/ScriptedDialogs.h"

#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;

const QString kLogin = QStringLiteral("student00001");

struct Sample {
    double first = -1, later = -1, handIn = -1;
};

struct Size {
    int rows;
    QString folder;
    std::unique_ptr<Figure> first, later, handIn;
};

constexpr int kLater = 3;  // later showings per run

// The program: the windows built, the student signed in, the test menu on screen.
Sample program(const QByteArray &file, quint32 seed)
{
    Sample s;
    TForm2::SetSeedForTests(seed);
    CreateMorvikForms();
    TSession::instance().SignIn(kLogin);
    if (TimeToPaint({Form8}, [] { Form8->Show(); }) >= 0) {
        auto *start = child<QAbstractButton>(Form8, "sSpeedButton1");
        const auto show = [&] {
            return TimeToPaint(
                {Form2}, [&] { start->click(); }, [] { return Form2->isVisible(); });
        };
        DropPages(file.toStdString());
        s.first = show();
        std::vector<double> later;
        for (int i = 0; i < kLater; ++i) {
            Form2->Close();
            QCoreApplication::processEvents();
            later.push_back(show());
        }
        s.later = StatsOf(later).median;
        QElapsedTimer t;
        t.start();
        child<QAbstractButton>(Form2, "sSpeedButton3")->click();
        if (WaitUntil([] { return !Form2->isVisible(); }))
            s.handIn = double(t.nsecsElapsed()) / 1e6;
    }
    Form8->Close();
    DestroyMorvikForms();
    TForm2::SetSeedForTests(std::nullopt);
    return s;
}

// The floor, with the same seeds: the draw at start on a connection opened then, and the
// showings of a plain window.
Sample floor(const QByteArray &file, quint32 seed)
{
    Sample s;
    sqlite3 *db = OpenRaw(file, 0);
    RunnerFloor runner;
    DrawQuestions(db, seed, runner.columns);  // the set-up at creation
    const auto show = [&](quint32 k) { return TimeToPaint({&runner}, [&] { runner.start(db, seed + k, kLogin); }); };
    DropPages(file.toStdString());
    s.first = show(1);
    std::vector<double> later;
    for (int i = 0; i < kLater; ++i) {
        runner.hide();
        QCoreApplication::processEvents();
        later.push_back(show(quint32(2 + i)));
    }
    s.later = StatsOf(later).median;
    QElapsedTimer t;
    t.start();
    InsertResult(db, kLogin, 0);
    runner.hide();
    if (WaitUntil([&] { return !runner.isVisible(); }))
        s.handIn = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return s;
}

}  // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000, 100000};

    PrintLoad("load at start");
    XDisplay x;
    if (!x.start())
        return 1;
    std::printf("%s\n", x.describe().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    SetApplicationTitle(MorvikTitle());
    ScriptedDialogs dialogs;  // the hand-in's message is answered at once

    QTemporaryDir work(QStringLiteral(DORVAL_BUILD_DIR "/bench/morvik-runner-XXXXXX"));
    std::vector<Size> all;
    for (int rows : sizes) {
        Size s{rows, work.filePath(QStringLiteral("course-%1").arg(rows)), nullptr, nullptr, nullptr};
        BigCourseSize size;
        size.questions = rows;
        size.accounts = 10;
        size.results = 10;
        size.lectures = 0;
        if (!MakeBigCourse(s.folder, QStringLiteral(DORVAL_BUILD_DIR "/courses/morvik"),
                           QStringLiteral(DORVAL_SOURCE_DIR "/courses/sql/morvik-schema.sql"), size)) {
            std::fprintf(stderr, "cannot make the course (is the demo course built?)\n");
            return 1;
        }
        const std::string n = std::to_string(rows) + " questions: ";
        s.first = std::make_unique<Figure>(n + "runner's first showing after sign-in",
                                           "draw at start; bounds and 30 rows by id, texts, plain window shown",
                                           "cold: windows just built, file's pages dropped");
        s.later = std::make_unique<Figure>(n + "runner's later showings (median of 3 per run)",
                                           "bounds and 30 rows by id, texts, plain window shown", "warm");
        s.handIn = std::make_unique<Figure>(n + "hand-in -> runner closed",
                                            "result inserted and committed, window hidden", "warm");
        all.push_back(std::move(s));
    }
    std::vector<Figure *> figures;
    for (Size &s : all)
        figures.insert(figures.end(), {s.first.get(), s.later.get(), s.handIn.get()});

    int run = 0;
    bool ok = true;
    const auto measure = [&](Size &s, bool keep) {
        const QString start = QDir::currentPath();
        QDir::setCurrent(s.folder);
        const QByteArray file = QFile::encodeName(s.folder + QStringLiteral("/db.mdb"));
        const qint64 last = LastResult(file);
        const quint32 seed = quint32(1000 + 10 * run);
        Sample p, f;
        if (run % 2) {
            p = program(file, seed);
            f = floor(file, seed);
        } else {
            f = floor(file, seed);
            p = program(file, seed);
        }
        RemoveResultsAfter(file, last);
        QDir::setCurrent(start);
        if (p.first < 0 || p.later < 0 || p.handIn < 0 || f.first < 0 || f.later < 0 || f.handIn < 0) {
            std::fprintf(stderr, "%d questions: a window was not painted or not closed\n", s.rows);
            ok = false;
            return;
        }
        for (const ScriptedDialogs::Shown &shown : dialogs.shown)
            if (shown.kind != Dialogs::Kind::Message) {
                std::fprintf(stderr, "the program showed an error: %s\n", qPrintable(shown.text));
                ok = false;
            }
        dialogs.shown.clear();
        if (keep) {
            s.first->add(p.first, f.first);
            s.later->add(p.later, f.later);
            s.handIn->add(p.handIn, f.handIn);
        }
    };
    for (Size &s : all)  // the round not counted
        measure(s, false);
    const bool settled = Settle(figures, runs, [&] {
        ++run;
        for (Size &s : all)
            if (s.first->wanted || s.later->wanted || s.handIn->wanted)
                measure(s, true);
        return ok;
    });
    if (!settled || !ok)
        return 1;
    std::printf("\n");
    PrintReport(figures);
    return 0;
}
