// Two morvik windows over a big course (100,000 questions, 10,000 accounts, 100,000 results),
// in-process, each beside its floor measured in the same run:
//   reports     the test menu's "Отчеты по тестированию" clicked by the privileged account (who
//               sees every result) until the results window is painted with its first rows;
//               floor: "select * from Тесты" stepped through SQLite, every value's bytes copied
//   all rows    the test editor's "Все записи" clicked until the question field is painted with
//               the first question; floor: "select * from БДТест" stepped the same way
// The floors run on the program's own connection, so they share its page cache; they and the
// windows' commands are alternated and measured warm. The first command after start-up is
// measured once, beside a cold floor: the same stepping on a new connection with the page cache
// size of the program's one, just before (the file itself is in the system's cache for both).
//
//   bench_morvik_windows [runs]     default 7 (offscreen unless QT_QPA_PLATFORM says otherwise)

#include "BigCourse.h"

#include "Db.h"
#include "Dialogs.h"
#include "MorvikApp.h"
#include "Unit1.h"
#include "Unit4.h"
#include "Unit6.h"
#include "Unit8.h"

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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double minimum(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

const char *verdict(double ratio)
{
    return ratio <= 1.5 ? "met" : "NOT MET";
}

void report(const char *what, double first, double coldFloor, const std::vector<double> &ms,
            const std::vector<double> &floor, long floorRows)
{
    const double r = median(ms) / median(floor);
    std::printf("%s (%ld rows)\n", what, floorRows);
    std::printf("  first after start-up %8.2f ms, cold floor %8.2f ms = %5.2f x   target 1.5 x: %s\n", first, coldFloor,
                first / coldFloor, verdict(first / coldFloor));
    std::printf("  window  median %8.2f ms   min %8.2f ms\n", median(ms), minimum(ms));
    std::printf("  floor   median %8.2f ms   min %8.2f ms\n", median(floor), minimum(floor));
    std::printf("  ratio   median %5.2f x   min %5.2f x   target 1.5 x: %s\n", r, minimum(ms) / minimum(floor),
                verdict(r));
    std::fflush(stdout);
}

std::string loadLine()
{
    std::string out;
    if (FILE *p = popen("uptime", "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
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
    CreateMorvikForms();
    // The privileged account signed in: the title panel holds the Current login.
    Form1->sPanel1->SetCaption(QStringLiteral("Vardo"));
    Form8->Show();
    Form4->Show();
    QCoreApplication::processEvents();

    Form1->ADOConnection1->Open();
    sqlite3 *db = Form1->ADOConnection1->handle();
    const int cache = cacheSize(db);
    const QString file = folder + QStringLiteral("/db.mdb");

    const auto reports = [] {
        Form6->Close();
        QCoreApplication::processEvents();
        return timeToPaint(Form6->DBGrid1->viewport(), [] { Form8->sSpeedButton2->click(); });
    };
    const auto allRows = [] {
        Form4->ADOQuery1->Last();  // another row on show, so that the first row is painted anew
        QCoreApplication::processEvents();
        return timeToPaint(Form4->sDBMemo1->viewport(), [] { Form4->sButton2->click(); });
    };
    const auto check = [&]() -> bool {
        if (!dialogs.shown.empty())
            return fail("a message was shown");
        if (!Form6->isVisible() || Form6->DBGrid1->model()->rowCount() < 100000)
            return fail("the results window does not list the 100,000 results");
        if (!Form4->sDBMemo1->toPlainText().startsWith(QStringLiteral("Вопрос номер 0:")))
            return fail("the editor does not show the first question");
        return true;
    };

    const std::string loadBefore = loadLine();
    std::vector<double> reportMs, reportFloor, allMs, allFloor;
    long resultRows = 0, questionRows = 0;
    const double coldReports = coldStepAndCopy(file, cache, "select * from Тесты", resultRows);
    const double firstReports = reports();
    const double coldAll = coldStepAndCopy(file, cache, "select * from БДТест", questionRows);
    const double firstAll = allRows();
    if (firstReports < 0 || firstAll < 0 || !check())
        return 1;
    stepAndCopy(db, "select * from Тесты", resultRows);  // warms the floor
    stepAndCopy(db, "select * from БДТест", questionRows);
    for (int r = 0; r < runs; ++r) {
        reportFloor.push_back(stepAndCopy(db, "select * from Тесты", resultRows));
        reportMs.push_back(reports());
        allFloor.push_back(stepAndCopy(db, "select * from БДТест", questionRows));
        allMs.push_back(allRows());
    }
    if (std::min(minimum(reportMs), minimum(allMs)) < 0 || !check())
        return 1;

    std::printf("\nload before: %s\n\n", loadBefore.c_str());
    std::printf("page cache of the program's connection: cache_size %d\n", cache);
    report("reports command, privileged account -> results window painted", firstReports, coldReports, reportMs,
           reportFloor, resultRows);
    report("test editor \"Все записи\" -> first question painted", firstAll, coldAll, allMs, allFloor, questionRows);
    std::printf("\nload after:  %s\n", loadLine().c_str());

    Form8->Close();
    Form4->Close();
    Form6->Close();
    DestroyMorvikForms();
    return 0;
}
