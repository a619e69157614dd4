#pragma once

// Large courses for the benchmarks.
//
// morvik: the demo course folder (pages, pictures) with its "db.mdb" replaced by one holding
// 100,000 questions, 10,000 accounts, 100,000 results and 20,000 lectures (beside the demo
// course's exercises and videos). Every account has the same stored password hash (one hash,
// computed once); the privileged account "Vardo" is the first row of the user table, the
// students are "student00001" and on.
//
// larkon: the demo course folder with a topic tree file of many topics.

#include "platform/core/Password.h"
#include "platform/core/TopicTreeFile.h"

#include <sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdio>

namespace bench {

struct BigCourseSize {
    int questions = 100000;
    int accounts = 10000;
    int results = 100000;
    int lectures = 20000;
};

// The password of every account of the big course.
inline QString BigCoursePassword()
{
    return QStringLiteral("bench-pass");
}

// Copies the folder `from` into `to` (created), file by file.
inline bool CopyFolder(const QString &from, const QString &to)
{
    const QDir src(from);
    if (!src.exists() || !QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + src.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

namespace detail {

inline bool Exec(sqlite3 *db, const QByteArray &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "big course: %s\n", err ? err : "error");
        sqlite3_free(err);
        return false;
    }
    return true;
}

inline bool BindText(sqlite3_stmt *st, int i, const QString &s)
{
    const QByteArray b = s.toUtf8();
    return sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

inline bool Step(sqlite3_stmt *st)
{
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    return ok;
}

// Inserts `rows` rows with `fill` binding one row's values.
template <class Fill>
bool InsertRows(sqlite3 *db, const char *sql, int rows, Fill fill)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "big course: %s\n", sqlite3_errmsg(db));
        return false;
    }
    bool ok = true;
    for (int r = 0; ok && r < rows; ++r) {
        fill(st, r);
        ok = Step(st);
    }
    if (!ok)
        std::fprintf(stderr, "big course: %s\n", sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return ok;
}

inline QString Login(int account)
{
    return account == 0 ? QStringLiteral("Vardo") : QStringLiteral("student%1").arg(account, 5, 10, QLatin1Char('0'));
}

}  // namespace detail

// Makes `folder` a copy of the demo course folder `demoFolder` whose "db.mdb" is made anew
// from `schemaFile` and filled to `size`; the material tables are copied from the demo course.
inline bool MakeBigCourse(const QString &folder, const QString &demoFolder, const QString &schemaFile,
                          const BigCourseSize &size = {})
{
    using namespace detail;
    if (!CopyFolder(demoFolder, folder))
        return false;
    const QString file = folder + QStringLiteral("/db.mdb");
    const QString demoDb = demoFolder + QStringLiteral("/db.mdb");
    QFile::remove(file);
    QFile schema(schemaFile);
    if (!schema.open(QIODevice::ReadOnly))
        return false;

    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const QString hash = HashPassword(BigCoursePassword());
    bool ok = Exec(db, schema.readAll()) && Exec(db, "BEGIN");
    ok =
        ok && InsertRows(db, "INSERT INTO БДТест VALUES(?,?,?,?,?,?,?)", size.questions, [](sqlite3_stmt *st, int r) {
            BindText(st, 1, QStringLiteral("Вопрос номер %1: какое из утверждений о реляционной модели верно?").arg(r));
            for (int k = 1; k <= 5; ++k)
                BindText(st, 1 + k, QStringLiteral("Вариант ответа %1 к вопросу %2").arg(k).arg(r));
            BindText(st, 7, QString::number(r % 5 + 1));
        });
    ok = ok && InsertRows(db, "INSERT INTO Пользователи VALUES(?,?,?)", size.accounts, [&](sqlite3_stmt *st, int r) {
             BindText(st, 1, Login(r));
             BindText(st, 2, hash);
             BindText(st, 3, r == 0 ? QStringLiteral("Преподаватель") : QStringLiteral("ИС-%1").arg(20 + r % 8));
         });
    ok = ok && InsertRows(db, "INSERT INTO Тесты VALUES(?,?)", size.results, [&](sqlite3_stmt *st, int r) {
             BindText(st, 1, Login(1 + (r * 7919) % std::max(1, size.accounts - 1)));
             sqlite3_bind_int(st, 2, (r * 13) % 31);
         });
    // The lectures lead to the demo course's pages.
    ok = ok && InsertRows(db, "INSERT INTO Лекции VALUES(?,?)", size.lectures, [](sqlite3_stmt *st, int r) {
             BindText(st, 1, QStringLiteral("Лекция %1. Тема занятия по реляционным базам данных").arg(r + 1));
             BindText(st, 2, QStringLiteral("lectures/lecture%1.htm").arg(r % 4 + 1));
         });
    // The other material tables of the demo course, so that the browser lists what the folder
    // holds.
    const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(demoDb).replace("'", "''") + "' AS demo";
    ok = ok && Exec(db, "COMMIT") && Exec(db, attach) &&
         Exec(db, "INSERT INTO Лабы SELECT * FROM demo.Лабы; INSERT INTO Видео SELECT * FROM demo.Видео;") &&
         Exec(db, "DETACH DATABASE demo");
    sqlite3_close(db);
    return ok;
}

// Makes `folder` a copy of the larkon demo course folder `demoFolder` whose topic tree file
// holds `topics` topics: chapters of 20 topics, each chapter's topics under it.
inline bool MakeBigTopicCourse(const QString &folder, const QString &demoFolder, int topics)
{
    if (!CopyFolder(demoFolder, folder))
        return false;
    TopicTree tree;
    for (int t = 0; t < topics; ++t) {
        const QString caption = QStringLiteral("Тарау %1. Деректер базасы").arg(t + 1);
        if (t % 20 == 0)
            tree.push_back({caption, {}});
        else
            tree.back().children.push_back({caption, {}});
    }
    try {
        SaveTopicTree(folder + QStringLiteral("/it.dat"), tree);
    } catch (...) {
        return false;
    }
    return true;
}

}  // namespace bench
