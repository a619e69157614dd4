// Walking a large table through the data set layer against stepping it with the engine's own
// calls. Two tables of the course's shapes are made: results (a login and a count) and
// questions (a question and six short texts). For each, three layer figures are printed, each
// beside its floor measured in the same run, alternated, best of a few runs:
//
//   reopened    one TADOQuery opened, walked and closed again and again, on an open connection;
//               floor: the select prepared, stepped and every value's bytes copied into a
//               buffer kept from run to run, on an open connection
//   new set     a new TADOQuery per run on an open connection; floor: the same with a new buffer
//   first walk  the file opened (a new TADOConnection), then a new TADOQuery walked; floor: the
//               file opened with sqlite3_open_v2, then the same with a new buffer
//
// A walk is what a window does with a listing: Open, RecordCount, First/Next over every row,
// and the text of every value of the first 30 rows (what a grid paints). The engine's
// connections get the layer's page cache. A last line gives, for the reopened set, the walk that
// reads the text of every value beside a floor that makes a QString of every text.
//
// Usage: bench_db [rows] [runs]
#include "platform/db/Db.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The layer's page cache (see Connection.cpp).
constexpr const char *kPageCache = "PRAGMA cache_size = -65536";
constexpr int kShownRows = 30;

void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err);
        std::exit(1);
    }
}

void makeTables(const QString &file, int rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    exec(db, "CREATE TABLE Тесты (Пользователь TEXT, Верно INTEGER)");
    exec(db,
         "CREATE TABLE БДТест (Вопрос TEXT, Ответ1 TEXT, Ответ2 TEXT, Ответ3 TEXT, Ответ4 TEXT, Ответ5 TEXT, "
         "ОтветПр TEXT)");
    exec(db, "BEGIN");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Тесты VALUES (?1, ?2)", -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        const QByteArray login = QStringLiteral("студент%1").arg(i % 10000).toUtf8();
        sqlite3_bind_text(st, 1, login.constData(), int(login.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, i % 31);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_prepare_v2(db, "INSERT INTO БДТест VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1, &st, nullptr);
    for (int i = 0; i < rows; ++i) {
        const QByteArray q = QStringLiteral("Вопрос номер %1 о дисциплине: что из перечисленного верно для случая %2?")
                                 .arg(i)
                                 .arg(i * 7)
                                 .toUtf8();
        sqlite3_bind_text(st, 1, q.constData(), int(q.size()), SQLITE_TRANSIENT);
        for (int a = 1; a <= 5; ++a) {
            const QByteArray answer = QStringLiteral("Ответ %1 на вопрос %2").arg(a).arg(i).toUtf8();
            sqlite3_bind_text(st, 1 + a, answer.constData(), int(answer.size()), SQLITE_TRANSIENT);
        }
        const QByteArray right = QByteArray::number(1 + i % 5);
        sqlite3_bind_text(st, 7, right.constData(), int(right.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

sqlite3 *rawOpen(const QByteArray &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    exec(db, kPageCache);
    return db;
}

// Where the floor copies the bytes: blocks of 1 MB that never move, kept when cleared.
class Bytes {
public:
    void clear()
    {
        block_ = 0;
        used_ = 0;
    }
    void append(const void *bytes, size_t n)
    {
        if (blocks_.empty() || used_ + n > kBlock) {
            if (!blocks_.empty())
                ++block_;
            if (block_ == blocks_.size())
                blocks_.emplace_back(new char[std::max(n, kBlock)]);
            used_ = 0;
        }
        std::memcpy(blocks_[block_].get() + used_, bytes, n);
        used_ += n;
    }

private:
    static constexpr size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t block_ = 0;
    size_t used_ = 0;
};

// Steps the select and copies the bytes of every value into `buf`; returns the rows.
qint64 rawWalk(sqlite3 *db, const QByteArray &sql, Bytes &buf)
{
    buf.clear();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    const int ncol = sqlite3_column_count(st);
    qint64 rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < ncol; ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_TEXT:
                    buf.append(sqlite3_column_text(st, c), size_t(sqlite3_column_bytes(st, c)));
                    break;
                case SQLITE_BLOB:
                    buf.append(sqlite3_column_blob(st, c), size_t(sqlite3_column_bytes(st, c)));
                    break;
                default: {
                    const qint64 number = sqlite3_column_int64(st, c);
                    buf.append(&number, sizeof number);
                }
            }
        }
    }
    sqlite3_finalize(st);
    return rows;
}

// The same, making a QString of every text instead of copying its bytes.
qint64 rawStrings(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    const int ncol = sqlite3_column_count(st);
    qint64 sum = 0;
    std::vector<QString> keep;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < ncol; ++c) {
            keep.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                             sqlite3_column_bytes(st, c)));
            sum += keep.back().size();
        }
    }
    sqlite3_finalize(st);
    return sum;
}

// A window's walk over a listing; returns the rows walked.
qint64 layerWalk(TDataSet &ds, bool everyText)
{
    ds.Open();
    const int count = ds.RecordCount();
    qint64 rows = 0;
    qint64 sum = 0;
    const int ncol = ds.FieldCount();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (everyText || rows < kShownRows) {
            for (int c = 0; c < ncol; ++c)
                sum += ds.Fields(c).AsString().size();
        }
        ++rows;
    }
    ds.Close();
    return sum > 0 && rows == count ? rows : -1;
}

struct Timing {
    double best = 1e300;
    qint64 check = 0;
    void run(const std::function<qint64()> &body)
    {
        QElapsedTimer timer;
        timer.start();
        check = body();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
};

void print(const char *what, const Timing &layer, const Timing &raw)
{
    std::printf("  %-12s layer %8.1f ms   floor %8.1f ms   ratio %5.2f\n", what, layer.best, raw.best,
                layer.best / raw.best);
}

bool benchShape(const char *title, const QString &file, const QString &select, int runs)
{
    const QByteArray path = file.toUtf8();
    const QByteArray sql = select.toUtf8();
    const QString connectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;

    TADOConnection connection(nullptr, QStringLiteral("ADOConnection1"));
    connection.ConnectionString = connectionString;
    connection.Open();
    TADOQuery kept(nullptr, QStringLiteral("ADOQuery1"));
    kept.Connection = &connection;
    kept.SQL.Add(select);
    sqlite3 *db = rawOpen(path);
    Bytes keptBuf;

    const auto newSet = [&] {
        TADOQuery q(nullptr, QStringLiteral("ADOQuery2"));
        q.Connection = &connection;
        q.SQL.Add(select);
        return layerWalk(q, false);
    };
    const auto firstWalk = [&] {
        TADOConnection c(nullptr, QStringLiteral("ADOConnection2"));
        c.ConnectionString = connectionString;
        c.Open();
        TADOQuery q(nullptr, QStringLiteral("ADOQuery3"));
        q.Connection = &c;
        q.SQL.Add(select);
        return layerWalk(q, false);
    };
    const auto rawFirst = [&] {
        sqlite3 *fresh = rawOpen(path);
        Bytes buf;
        const qint64 rows = rawWalk(fresh, sql, buf);
        sqlite3_close(fresh);
        return rows;
    };

    Timing reopenL, reopenR, newL, newR, firstL, firstR, allL, allR;
    // The first runs warm the file's pages in the system and each connection's cache; they
    // are left out of the figures, apart from the first walk, which opens the file every run.
    rawWalk(db, sql, keptBuf);
    layerWalk(kept, false);
    for (int r = 0; r < runs; ++r) {
        reopenR.run([&] { return rawWalk(db, sql, keptBuf); });
        reopenL.run([&] { return layerWalk(kept, false); });
        newR.run([&] {
            Bytes buf;
            return rawWalk(db, sql, buf);
        });
        newL.run(newSet);
        firstR.run(rawFirst);
        firstL.run(firstWalk);
        allR.run([&] { return rawStrings(db, sql); });
        allL.run([&] { return layerWalk(kept, true); });
    }
    sqlite3_close(db);

    std::printf("%s: %lld rows\n", title, reopenR.check);
    print("reopened", reopenL, reopenR);
    print("new set", newL, newR);
    print("first walk", firstL, firstR);
    std::printf(
        "  every value read as text (reopened): layer %.1f ms, floor (a QString of every text) "
        "%.1f ms, ratio %.2f\n",
        allL.best, allR.best, allL.best / allR.best);
    const bool ok = reopenL.check == reopenR.check && newL.check == newR.check && firstL.check == firstR.check;
    if (!ok)
        std::printf("  row counts differ\n");
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    makeTables(file, rows);
    std::printf("best of %d runs, each layer run beside its floor in turn\n", runs);
    bool ok = benchShape("results (Тесты)", file, QStringLiteral("select * from Тесты"), runs);
    ok = benchShape("questions (БДТест)", file, QStringLiteral("select * from БДТест"), runs) && ok;
    return ok ? 0 : 1;
}
