// Two morvik windows over a big course (100,000 questions, 10,000 accounts, 100,000 results),
// in-process, each beside its floor measured in the same run:
//   reports     the test menu's "Отчеты по тестированию" clicked by the privileged account (who
//               sees every result) until the results window is painted with its first rows;
//               floor: "select * from Тесты" stepped through SQLite, every value's bytes copied
//   all rows    the test editor's "Все записи" clicked until the question field is painted with
//               the first question; floor: "select * from БДТест" stepped the same way
// The floor is run on the program's own connection, so that both share its page cache, warm;
// floors and commands alternate. The first command after start-up is measured on a new start
// each run, when the program's page cache holds only what start-up read; it is judged against
// a cold floor, the same stepping on a new connection given the page cache size of the
// program's one, run just before that first command (the file itself is in the system's cache
// for both), so that the floor has the same cache as the command. Its ratio to the warm floor
// is shown for information.
//
//   bench_morvik_windows [runs]     default 7 (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "bench/BigCourse.h"
#include "bench/Figures.h"

#include "platform/db/Db.h"
#include "platform/widgets/AppTitle.h"
#include "tests/common/ScriptedDialogs.h"
#include "morvik/Course.h"
#include "morvik/MorvikApp.h"
#include "morvik/Unit1.h"
#include "morvik/Unit4.h"
#include "morvik/Unit6.h"
#include "morvik/Unit8.h"
#include "tests/common/FormChild.h"

#include <sqlite3.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using bench::loadLine;
using bench::median;
using bench::minimum;

// Notes the paint events of one widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *w) : w_(w) { w_->installEventFilter(this); }
    ~PaintWatch() override { w_->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }

private:
    QWidget *w_;
};

// Runs `command` and the event loop until `w` has been painted; the time in ms (-1: no paint).
double timeToPaint(QWidget *w, const std::function<void()> &command)
{
    PaintWatch watch(w);
    QElapsedTimer t;
    t.start();
    command();
    while (!watch.painted && t.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return watch.painted ? ms : -1;
}

// The floor: every row of `sql` stepped and the bytes of every value copied. Returns the time in
// ms; `rows` gets the number of rows.
double stepAndCopy(sqlite3 *db, const char *sql, long &rows)
{
    static std::string copy;
    QElapsedTimer t;
    t.start();
    copy.clear();
    rows = 0;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(st, c);
                copy.append(reinterpret_cast<const char *>(&v), sizeof v);
            } else {
                const auto *p = static_cast<const char *>(sqlite3_column_blob(st, c));
                copy.append(p ? p : "", size_t(sqlite3_column_bytes(st, c)));
            }
        }
        ++rows;
    }
    sqlite3_finalize(st);
    return double(t.nsecsElapsed()) / 1e6;
}

// The page cache size the connection was given, as "PRAGMA cache_size" reports it.
int cacheSize(sqlite3 *db)
{
    int size = 0;
    sqlite3_exec(
        db, "PRAGMA cache_size",
        [](void *out, int, char **values, char **) {
            *static_cast<int *>(out) = values[0] ? std::atoi(values[0]) : 0;
            return 0;
        },
        &size, nullptr);
    return size;
}

// The floor on a new connection to `file` whose page cache is empty and sized `cache`.
double coldStepAndCopy(const QString &file, int cache, const char *sql, long &rows)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_exec(db, ("PRAGMA cache_size = " + std::to_string(cache)).c_str(), nullptr, nullptr, nullptr);
    const double ms = stepAndCopy(db, sql, rows);
    sqlite3_close(db);
    return ms;
}

const char *verdict(double ratio)
{
    return ratio <= 1.5 ? "met" : "NOT MET";
}

void times(const char *what, const std::vector<double> &ms)
{
    std::printf("  %-36s median %8.2f ms   min %8.2f ms\n", what, median(ms), minimum(ms));
}

// The figure beside the floor with the same cache, against the target.
void ratio(const char *what, const std::vector<double> &ms, const std::vector<double> &floor)
{
    const double r = median(ms) / median(floor);
    std::printf("  %-36s median %5.2f x   min %5.2f x   target 1.5 x: %s\n", what, r, minimum(ms) / minimum(floor),
                verdict(r));
}

void report(const char *what, long rows, const std::vector<double> &first, const std::vector<double> &coldFloor,
            const std::vector<double> &ms, const std::vector<double> &floor)
{
    std::printf("%s, %ld rows, %zu runs\n", what, rows, ms.size());
    times("floor, warm (program's connection)", floor);
    times("floor, cold (new connection)", coldFloor);
    times("first command after start-up", first);
    times("later commands", ms);
    ratio("first command / cold floor", first, coldFloor);
    ratio("later commands / warm floor", ms, floor);
    std::printf("  %-36s median %5.2f x   (information)\n", "first command / warm floor",
                median(first) / median(floor));
    std::fflush(stdout);
}

bool fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    QTemporaryDir work;
    const QString folder = work.filePath(QStringLiteral("course"));
    std::printf("making the big course in %s ...\n", qPrintable(folder));
    std::fflush(stdout);
    if (!bench::MakeBigCourse(folder, QStringLiteral(DORVAL_BUILD_DIR "/courses/morvik"),
                              QStringLiteral(DORVAL_SOURCE_DIR "/courses/sql/morvik-schema.sql"))) {
        std::fprintf(stderr, "cannot make the big course (is the demo course built?)\n");
        return 1;
    }
    QDir::setCurrent(folder);
    SetApplicationTitle(MorvikTitle());
    ScriptedDialogs dialogs;  // any message or error is recorded, not shown
    const QString file = folder + QStringLiteral("/db.mdb");

    // The program started and the privileged account signed in (the title panel holds the
    // Current login), with the test menu and the editor on screen.
    const auto start = [] {
        CreateMorvikForms();
        TSession::instance().SignIn(QStringLiteral("Vardo"));
        Form8->Show();
        Form4->Show();
        QCoreApplication::processEvents();
        Form1->ADOConnection1->Open();
    };
    const auto reports = [] {
        Form6->Close();
        QCoreApplication::processEvents();
        return timeToPaint(child<TDBGrid>(Form6, "DBGrid1")->viewport(),
                           [] { child<TsSpeedButton>(Form8, "sSpeedButton2")->click(); });
    };
    const auto allRows = [] {
        Form4->ADOQuery1->Last();  // another row on show, so that the first row is painted anew
        QCoreApplication::processEvents();
        return timeToPaint(child<TsDBMemo>(Form4, "sDBMemo1")->viewport(),
                           [] { child<TsButton>(Form4, "sButton2")->click(); });
    };
    const auto check = [&](const std::vector<double> &a, const std::vector<double> &b) -> bool {
        if (std::min(minimum(a), minimum(b)) < 0)
            return fail("a window was not painted");
        if (!dialogs.shown.empty())
            return fail("a message was shown");
        if (!Form6->isVisible() || child<TDBGrid>(Form6, "DBGrid1")->model()->rowCount() < 100000)
            return fail("the results window does not list the 100,000 results");
        if (!child<TsDBMemo>(Form4, "sDBMemo1")->toPlainText().startsWith(QStringLiteral("Вопрос номер 0:")))
            return fail("the editor does not show the first question");
        return true;
    };

    const std::string loadBefore = loadLine();
    long resultRows = 0, questionRows = 0;
    int cache = 0;

    // The first command after start-up, each run on a new start (a new connection, its page
    // cache empty), beside the floor on a new connection of the same cache size.
    std::vector<double> firstReports, coldReports, firstAll, coldAll;
    for (int r = 0; r < runs; ++r) {
        start();
        cache = cacheSize(Form1->ADOConnection1->handle());
        coldReports.push_back(coldStepAndCopy(file, cache, "select * from Тесты", resultRows));
        firstReports.push_back(reports());
        coldAll.push_back(coldStepAndCopy(file, cache, "select * from БДТест", questionRows));
        firstAll.push_back(allRows());
        if (!check(firstReports, firstAll))
            return 1;
        if (r + 1 < runs)
            DestroyMorvikForms();
    }

    // Later commands, warm, beside the floor on the program's own connection.
    sqlite3 *db = Form1->ADOConnection1->handle();
    std::vector<double> reportMs, reportFloor, allMs, allFloor;
    stepAndCopy(db, "select * from Тесты", resultRows);
    stepAndCopy(db, "select * from БДТест", questionRows);
    for (int r = 0; r < runs; ++r) {
        reportFloor.push_back(stepAndCopy(db, "select * from Тесты", resultRows));
        reportMs.push_back(reports());
        allFloor.push_back(stepAndCopy(db, "select * from БДТест", questionRows));
        allMs.push_back(allRows());
    }
    if (!check(reportMs, allMs))
        return 1;

    std::printf("\nload before: %s\n\n", loadBefore.c_str());
    std::printf("page cache of the program's connection: cache_size %d\n", cache);
    report("reports command, privileged account -> results window painted", resultRows, firstReports, coldReports,
           reportMs, reportFloor);
    report("test editor \"Все записи\" -> first question painted", questionRows, firstAll, coldAll, allMs, allFloor);
    std::printf("\nload after:  %s\n", loadLine().c_str());

    Form8->Close();
    Form4->Close();
    Form6->Close();
    DestroyMorvikForms();
    return 0;
}
