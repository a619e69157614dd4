// The test runner's costs over large question tables, each beside its floor measured in the
// same run: SQLite itself preparing one select of the seven question columns and stepping
// every row, every value read as text bytes, on a connection with the layer's page cache.
//   - the set-up at the first showing after start-up (the windows just built, as the program
//     starts), against the floor on a connection just opened;
//   - the set-up at later showings, against the floor on a connection already used;
//   - the hand-in (count, message, insert).
// Prints the times and their ratios to the floors; run by hand.
//
//   bench_morvik_runner [rows ...]     default: 1000 10000 100000

#include "platform/widgets/AppTitle.h"
#include "tests/common/ScriptedDialogs.h"
#include "morvik/Course.h"
#include "morvik/MorvikApp.h"
#include "morvik/Unit1.h"
#include "morvik/Unit2.h"
#include "tests/common/FormChild.h"

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char *const kSchema = R"(
CREATE TABLE БДТест (Вопрос TEXT, Ответ1 TEXT, Ответ2 TEXT, Ответ3 TEXT, Ответ4 TEXT, Ответ5 TEXT, ОтветПр TEXT);
CREATE TABLE Пользователи (Логин TEXT, Пароль TEXT, Группа TEXT);
CREATE TABLE Тесты (Пользователь TEXT, Верно INTEGER);
CREATE TABLE Лекции (НазваниеЛекции TEXT, АдресЛекции TEXT);
CREATE TABLE Лабы (НазваниеЛабы TEXT, АдресЛабы TEXT);
CREATE TABLE Видео (НазваниеВидео TEXT, АдресВидео TEXT);
)";

bool makeCourse(const QString &file, int rows)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *st = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO БДТест VALUES(?,?,?,?,?,?,?)", -1, &st, nullptr) == SQLITE_OK;
    for (int r = 0; ok && r < rows; ++r) {
        const QByteArray q =
            QStringLiteral("Вопрос номер %1: какое из утверждений о реляционной модели верно?").arg(r).toUtf8();
        sqlite3_bind_text(st, 1, q.constData(), int(q.size()), SQLITE_TRANSIENT);
        for (int k = 1; k <= 5; ++k) {
            const QByteArray a = QStringLiteral("Вариант ответа %1 к вопросу %2").arg(k).arg(r).toUtf8();
            sqlite3_bind_text(st, 1 + k, a.constData(), int(a.size()), SQLITE_TRANSIENT);
        }
        const QByteArray right = QByteArray::number(r % 5 + 1);
        sqlite3_bind_text(st, 7, right.constData(), int(right.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The floor: one select of the seven columns stepped through SQLite, every value read as
// text bytes, on a new connection (fresh) or one kept across runs, with the layer's page cache.
class Floor {
public:
    explicit Floor(const QString &file) : file_(QFile::encodeName(file)) {}
    ~Floor() { sqlite3_close(kept_); }

    void fresh()
    {
        sqlite3 *db = open();
        step(db);
        sqlite3_close(db);
    }
    void warm()
    {
        if (!kept_)
            kept_ = open();
        step(kept_);
    }
    qint64 bytes = 0;  // read, so that nothing is optimised away

private:
    sqlite3 *open() const
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(file_.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);  // as the layer's
        return db;
    }
    void step(sqlite3 *db)
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "select Вопрос, Ответ1, Ответ2, Ответ3, Ответ4, Ответ5, ОтветПр from БДТест", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 7; ++c) {
                bytes += sqlite3_column_text(st, c) ? 1 : 0;
                bytes += sqlite3_column_bytes(st, c);
            }
        sqlite3_finalize(st);
    }
    QByteArray file_;
    sqlite3 *kept_ = nullptr;
};

struct Stats {
    double min = 0, median = 0, max = 0;
};

double timed(const std::function<void()> &step)
{
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e6;
}

Stats stats(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

void print(const char *what, int rows, const Stats &s, const Stats &floor)
{
    std::printf("%-34s %7d rows   median %8.2f ms (min %8.2f, max %8.2f)   floor %8.2f ms   ratio %5.2f\n", what, rows,
                s.median, s.min, s.max, floor.median, s.median / floor.median);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    SetApplicationTitle(MorvikTitle());
    ScriptedDialogs dialogs;  // answers the count message

    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(QString::fromLocal8Bit(argv[i]).toInt());
    if (sizes.empty())
        sizes = {1000, 10000, 100000};

    const QString start = QDir::currentPath();
    for (int rows : sizes) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("db.mdb"));
        if (!makeCourse(file, rows)) {
            std::fprintf(stderr, "cannot make the course database\n");
            return 1;
        }
        QDir::setCurrent(dir.path());
        const int runs = rows >= 100000 ? 7 : 15;
        Floor floor(file);

        // Runs alternate between the program and its floor, so that both meet the same load.
        std::vector<double> first, firstFloor, later, laterFloor, handIn, handInFloor;
        for (int run = 0; run < runs; ++run) {
            CreateMorvikForms();  // the start-up: the set-up at creation runs here, as in the program
            TSession::instance().SignIn(QStringLiteral("ivanov"));
            // The set-up runs as the hidden window is shown. Its native window and its style
            // are made before the timing, so that the times are the set-up's.
            Form2->ensurePolished();
            Form2->winId();
            first.push_back(timed([] { Form2->Show(); }));
            firstFloor.push_back(timed([&] { floor.fresh(); }));
            for (int again = 0; again < 3; ++again) {
                Form2->hide();
                later.push_back(timed([] { Form2->Show(); }));
                laterFloor.push_back(timed([&] { floor.warm(); }));
            }
            handIn.push_back(timed([] { child<TsSpeedButton>(Form2, "sSpeedButton3")->click(); }));
            handInFloor.push_back(timed([&] { floor.warm(); }));
            dialogs.shown.clear();
            DestroyMorvikForms();
        }
        print("set-up, first showing after start", rows, stats(first), stats(firstFloor));
        print("set-up, later showings", rows, stats(later), stats(laterFloor));
        print("hand-in (sSpeedButton3Click)", rows, stats(handIn), stats(handInFloor));
        QDir::setCurrent(start);
    }
    return 0;
}
