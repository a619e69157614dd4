// Reading a large table through the data set layer against stepping it with the engine's own
// calls: makes a table of 100,000 rows, then times, best of a few runs,
//   layer: TADOQuery "select * from t", Open, First/Next over every row, AsString of every column
//   raw:   sqlite3_prepare_v2, sqlite3_step over every row, sqlite3_column_text of every column
// and prints both times and their ratio. Usage: bench_db [rows] [runs]
#include "Db.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err);
        std::exit(1);
    }
}

void makeTable(const QString &file, int rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    exec(db, "CREATE TABLE t (Вопрос TEXT, Номер INTEGER, Ответ1 TEXT, Балл INTEGER, Ответ2 TEXT, Код INTEGER)");
    exec(db, "BEGIN");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        const QByteArray q = QStringLiteral("Вопрос номер %1 о дисциплине").arg(i).toUtf8();
        const QByteArray a1 = QStringLiteral("Первый ответ %1").arg(i * 7).toUtf8();
        const QByteArray a2 = QStringLiteral("second answer %1").arg(i * 13).toUtf8();
        sqlite3_bind_text(st, 1, q.constData(), int(q.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, i);
        sqlite3_bind_text(st, 3, a1.constData(), int(a1.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 4, i % 31);
        sqlite3_bind_text(st, 5, a2.constData(), int(a2.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 6, qint64(i) * 1000003);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

struct Timing {
    double best = 1e300;
    qint64 check = 0;
};

void timeOnce(Timing &t, const std::function<qint64()> &body)
{
    QElapsedTimer timer;
    timer.start();
    t.check = body();
    t.best = std::min(t.best, timer.nsecsElapsed() / 1e6);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    makeTable(file, rows);

    TADOConnection connection(nullptr, QStringLiteral("ADOConnection1"));
    connection.ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;
    connection.Open();
    TADOQuery query(nullptr, QStringLiteral("ADOQuery1"));
    query.Connection = &connection;
    query.SQL.Add(QStringLiteral("select * from t"));

    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);

    const auto layer = [&] {
        qint64 sum = 0;
        query.Open();
        const int ncol = query.FieldCount();
        for (query.First(); !query.Eof(); query.Next()) {
            for (int c = 0; c < ncol; ++c)
                sum += query.Fields(c).AsString().size();
        }
        query.Close();
        return sum;
    };
    const auto named = [&] {
        qint64 sum = 0;
        query.Open();
        const QStringList names = query.FieldNames();
        for (query.First(); !query.Eof(); query.Next()) {
            for (const QString &name : names)
                sum += query.FieldByName(name).AsString().size();
        }
        query.Close();
        return sum;
    };
    const auto raw = [&] {
        qint64 sum = 0;
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "select * from t", -1, &st, nullptr);
        const int ncol = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < ncol; ++c)
                sum += qint64(std::strlen(reinterpret_cast<const char *>(sqlite3_column_text(st, c))));
        }
        sqlite3_finalize(st);
        return sum;
    };

    // The three are run in turn, so that a busy machine slows them alike. The first runs are
    // reported by themselves: the layer's fetches the memory that later openings reuse, and
    // makes the QStrings of the texts, which later openings of the unchanged table take again.
    Timing first, rawFirst, layerT, namedT, rawT;
    timeOnce(rawFirst, raw);
    timeOnce(first, layer);
    for (int r = 0; r < runs; ++r) {
        timeOnce(rawT, raw);
        timeOnce(layerT, layer);
        timeOnce(namedT, named);
    }
    sqlite3_close(db);
    const double layerMs = layerT.best, namedMs = namedT.best, rawMs = rawT.best;
    const qint64 layerCheck = layerT.check, namedCheck = namedT.check, rawCheck = rawT.check;

    std::printf("rows %d, columns 6, best of %d runs\n", rows, runs);
    std::printf("first runs: layer %.1f ms, raw %.1f ms\n", first.best, rawFirst.best);
    std::printf("layer (Open, First/Next, Fields(i).AsString, Close): %8.1f ms\n", layerMs);
    std::printf("layer (the same with FieldByName):                   %8.1f ms\n", namedMs);
    std::printf("raw   (sqlite3_step, sqlite3_column_text):           %8.1f ms\n", rawMs);
    std::printf("ratio layer/raw: %.2f (FieldByName: %.2f)\n", layerMs / rawMs, namedMs / rawMs);
    // The checks keep the reads from being optimised away; the layer counts characters, the
    // raw read bytes, so they differ.
    std::printf("checks: %lld %lld %lld\n", layerCheck, namedCheck, rawCheck);
    return layerCheck == namedCheck ? 0 : 1;
}
