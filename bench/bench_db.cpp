// Walks of large tables through the data set layer, each beside a floor that does the same
// work with the engine's own calls (RawRows: the rows stepped and every value's bytes copied
// into blocks, the texts made of them). Two tables of the course's shapes: results (a login
// and a count) and questions (a question and six short texts).
//
// A walk is what a window does with a listing: Open, RecordCount, First/Next over every row,
// and the text of every value of the first 30 rows (what a grid paints). Both sides make the
// same texts in the same state, on connections with the same page cache:
//
//   new data set        a new query on an open connection, texts made anew; floor: new rows
//                       read, the texts made anew (warm)
//   reopened, texts kept the same query closed and opened again: the layer takes again the texts
//                       it made of values that have not changed; floor: its rows read again into
//                       the memory it kept, and the texts of values whose bytes have not changed
//                       taken again (warm)
//   every value's text  a new query, the text of every value made; floor: the same (warm)
//   first walk          the file opened anew (a new connection) with its pages dropped from the
//                       system's page cache, then a new query; floor: sqlite3_open_v2 and the
//                       same (cold)
//
// Usage: bench_db [rows] [runs]     default 100000 rows, 7 runs

#include "bench/Figures.h"
#include "bench/RawRows.h"
#include "bench/System.h"

#include "platform/db/Db.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace bench;

constexpr int kShownRows = 30;

void exec(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail(sql, db);
}

void makeTables(const QByteArray &file, int rows)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        Fail("create", db);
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

// A window's walk over a listing; the rows walked, -1 when the count disagrees.
qint64 layerWalk(TDataSet &ds, bool everyText)
{
    ds.Open();
    const int count = ds.RecordCount();
    qint64 rows = 0, chars = 0;
    const int ncol = ds.FieldCount();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (everyText || rows < kShownRows)
            for (int c = 0; c < ncol; ++c)
                chars += ds.Fields(c).AsString().size();
        ++rows;
    }
    ds.Close();
    return chars > 0 && rows == count ? rows : -1;
}

// The texts the floor keeps of the values of the first rows, with the bytes they were made of.
struct KeptTexts {
    std::vector<QString> texts;
    std::vector<QByteArray> bytes;
};

// The floor's walk: the rows read into `rows`, the texts of the first rows (or of all) made,
// or taken from `kept` where a value's bytes have not changed.
qint64 rawWalk(sqlite3 *db, const char *sql, RawRows &rows, bool everyText, KeptTexts *kept = nullptr)
{
    rows.read(db, sql);
    qint64 chars = 0;
    const int shown = everyText ? rows.rows() : std::min(rows.rows(), kShownRows);
    for (int r = 0; r < shown; ++r) {
        for (int c = 0; c < rows.columns(); ++c) {
            if (!kept) {
                chars += rows.text(r, c).size();
                continue;
            }
            const size_t i = size_t(r) * size_t(rows.columns()) + size_t(c);
            if (i >= kept->texts.size()) {
                kept->texts.resize(i + 1);
                kept->bytes.resize(i + 1);
            }
            if (kept->texts[i].isNull() || kept->bytes[i] != rows.bytes(r, c)) {
                kept->texts[i] = rows.text(r, c);
                kept->bytes[i] = rows.bytes(r, c).toByteArray();
            }
            chars += kept->texts[i].size();
        }
    }
    return chars > 0 ? rows.rows() : -1;
}

double timed(const std::function<qint64()> &body, qint64 &check)
{
    QElapsedTimer t;
    t.start();
    check = body();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Shape {
    std::string title;
    QString select;
    std::unique_ptr<Figure> fresh, reopened, everyText, first;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    PrintLoad("load at start");
    QTemporaryDir dir(QStringLiteral(DORVAL_BUILD_DIR "/bench/db-XXXXXX"));
    const QString file = dir.filePath(QStringLiteral("db.mdb"));
    const QByteArray path = QFile::encodeName(file);
    makeTables(path, rows);
    const QString connectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file;

    TADOConnection connection(nullptr, QStringLiteral("ADOConnection1"));
    connection.ConnectionString = connectionString;
    connection.Open();
    const int cacheSize = CacheSize(connection.handle());
    sqlite3 *db = OpenRaw(path, cacheSize);
    std::printf("%d rows per table; page cache of both sides' connections (PRAGMA cache_size): %d\n", rows, cacheSize);

    std::vector<Shape> shapes;
    for (const auto &[title, select] : {std::pair{"results (Тесты)", "select * from Тесты"},
                                        std::pair{"questions (БДТест)", "select * from БДТест"}}) {
        const std::string t = title;
        shapes.push_back(
            {t, QString::fromUtf8(select),
             std::make_unique<Figure>(t + ": new data set, texts of 30 rows", "rows read anew, the same texts made",
                                      "warm", Figure::Target::Ratio),
             std::make_unique<Figure>(t + ": data set reopened, texts of 30 rows kept",
                                      "rows read into the kept memory, unchanged texts kept", "warm",
                                      Figure::Target::Ratio),
             std::make_unique<Figure>(t + ": new data set, every value's text",
                                      "rows read anew, every value's text made", "warm", Figure::Target::Ratio),
             std::make_unique<Figure>(t + ": first walk, file opened anew",
                                      "sqlite3_open_v2, rows read, texts of 30 rows", "cold: file's pages dropped",
                                      Figure::Target::Ratio)});
    }
    std::vector<Figure *> figures;
    for (Shape &s : shapes)
        figures.insert(figures.end(), {s.fresh.get(), s.reopened.get(), s.everyText.get(), s.first.get()});

    bool countsAgree = true;
    const auto pair = [&](Figure &f, const std::function<qint64()> &layer, const std::function<qint64()> &floor) {
        if (!f.wanted)
            return;
        qint64 a = 0, b = 0;
        const double l = timed(layer, a);
        const double r = timed(floor, b);
        if (a != b || a < 0) {
            std::fprintf(stderr, "%s: %lld rows against %lld\n", f.what.c_str(), a, b);
            countsAgree = false;
        }
        f.add(l, r);
    };

    for (Shape &s : shapes) {
        const QByteArray sql = s.select.toUtf8();
        TADOQuery kept(nullptr, QStringLiteral("ADOQuery1"));
        kept.Connection = &connection;
        kept.SQL.Add(s.select);
        RawRows keptRows;
        KeptTexts keptTexts;
        // A walk of each side first: the file's pages in the system's page cache, the kept texts made.
        layerWalk(kept, false);
        rawWalk(db, sql.constData(), keptRows, false, &keptTexts);
        const auto newQuery = [&](TADOConnection &c, bool everyText) {
            TADOQuery q(nullptr, QStringLiteral("ADOQuery2"));
            q.Connection = &c;
            q.SQL.Add(s.select);
            return layerWalk(q, everyText);
        };
        if (!Settle({s.fresh.get(), s.reopened.get(), s.everyText.get(), s.first.get()}, runs, [&] {
                pair(
                    *s.fresh, [&] { return newQuery(connection, false); },
                    [&] {
                        RawRows fresh;
                        return rawWalk(db, sql.constData(), fresh, false);
                    });
                pair(
                    *s.reopened, [&] { return layerWalk(kept, false); },
                    [&] { return rawWalk(db, sql.constData(), keptRows, false, &keptTexts); });
                pair(
                    *s.everyText, [&] { return newQuery(connection, true); },
                    [&] {
                        RawRows fresh;
                        return rawWalk(db, sql.constData(), fresh, true);
                    });
                pair(
                    *s.first,
                    [&] {
                        DropPages(path.toStdString());
                        TADOConnection c(nullptr, QStringLiteral("ADOConnection2"));
                        c.ConnectionString = connectionString;
                        c.Open();
                        return newQuery(c, false);
                    },
                    [&] {
                        DropPages(path.toStdString());
                        sqlite3 *fresh = OpenRaw(path, cacheSize);
                        RawRows r;
                        const qint64 n = rawWalk(fresh, sql.constData(), r, false);
                        sqlite3_close(fresh);
                        return n;
                    });
                return countsAgree;
            }))
            break;
    }
    sqlite3_close(db);
    if (!countsAgree)
        return 1;
    std::printf("\n");
    PrintReport(figures);
    return 0;
}
