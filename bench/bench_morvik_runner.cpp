// The test runner's costs over large question tables: the set-up (reload of the seven lists
// and the draw of 30 questions with their buttons), the reload alone, and the hand-in (count,
// message, insert). Prints the times; run by hand.
//
//   bench_morvik_runner [rows ...]     default: 1000 10000 100000

#include "Dialogs.h"
#include "MorvikApp.h"
#include "Unit1.h"
#include "Unit2.h"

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

std::vector<TADOQuery *> columnQueries()
{
    return {Form2->ADOQuery1, Form2->ADOQuery2, Form2->ADOQuery3, Form2->ADOQuery4,
            Form2->ADOQuery5, Form2->ADOQuery6, Form2->ADOQuery7};
}

struct Stats {
    double min = 0, median = 0, max = 0;
};

Stats measure(int runs, const std::function<void()> &step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

void print(const char *what, int rows, const Stats &s)
{
    std::printf("%-28s %8d rows   min %9.2f ms   median %9.2f ms   max %9.2f ms\n", what, rows, s.min, s.median, s.max);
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
        if (!makeCourse(dir.filePath(QStringLiteral("db.mdb")), rows)) {
            std::fprintf(stderr, "cannot make the course database\n");
            return 1;
        }
        QDir::setCurrent(dir.path());
        CreateMorvikForms();
        Form1->sPanel1->SetCaption(QStringLiteral("ivanov"));

        const int runs = rows >= 100000 ? 7 : 15;
        print("set-up (FormCreate)", rows, measure(runs, [] { Form2->FormCreate(); }));
        print("  reload (Button1Click)", rows, measure(runs, [] { Form2->Button1Click(); }));
        // The two halves of the reload in the data-set layer: the seven data sets opened
        // again, and their rows walked front to back into lists of texts, as the reload does.
        print("    reopen the 7 queries", rows, measure(runs, [] {
                  for (TADOQuery *q : columnQueries()) {
                      q->Close();
                      q->Open();
                  }
              }));
        print("    walk the 7 queries", rows, measure(runs, [] {
                  std::vector<QStringList> kept;
                  for (TADOQuery *q : columnQueries()) {
                      QStringList items;
                      items.reserve(q->RecordCount());
                      q->First();
                      while (!q->Eof()) {
                          items.append(q->Fields(0).AsString());
                          q->Next();
                      }
                      kept.push_back(std::move(items));
                  }
              }));
        // Diagnosis: the same set-up when the engine's page cache holds the whole table
        // (the connection keeps the engine's default cache of about 2 MB).
        Form1->ADOConnection1->Execute(QStringLiteral("PRAGMA cache_size=-262144"));
        print("set-up, 256 MB page cache", rows, measure(runs, [] { Form2->FormCreate(); }));
        print("    reopen, 256 MB page cache", rows, measure(runs, [] {
                  for (TADOQuery *q : columnQueries()) {
                      q->Close();
                      q->Open();
                  }
              }));
        Form1->ADOConnection1->Execute(QStringLiteral("PRAGMA cache_size=-2000"));

        Form2->FormCreate();
        print("hand-in (sSpeedButton3Click)", rows, measure(runs, [] { Form2->sSpeedButton3Click(); }));

        dialogs.shown.clear();
        DestroyMorvikForms();
        QDir::setCurrent(start);
    }
    return 0;
}
