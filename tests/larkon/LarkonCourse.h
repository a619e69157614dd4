#pragma once

// A larkon course folder for one test: a temporary current directory holding the splash
// picture, the topic tree file, the test list, the start page and "Ado.mdb" encrypted with
// a key, and the three windows built on it as the program's start-up builds them.

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "Dialogs.h"
#include "LarkonApp.h"
#include "TempDir.h"
#include "TextFiles.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

class LarkonCourse {
public:
    static QString defaultKey() { return QStringLiteral("гюрпэ"); }

    // The topic tree of the course: depths 0, 1, 2, 1, 0.
    static QStringList treeLines()
    {
        return {"Кіріспе", "\tАлгоритмдер", "\t\tЦиклдер", "\tМассивтер", "Деректер базасы"};
    }
    static QStringList testNames() { return {"Тест 1", "Тест 2"}; }

    // With `complete`, every file of the course is made; otherwise the test adds what it needs.
    explicit LarkonCourse(bool complete = true)
    {
        qunsetenv("LARKON_DB_PASSWORD");
        if (!complete)
            return;
        writePicture();
        SaveStringList(path("it.dat"), treeLines());
        SaveStringList(path("comit.bin"), testNames());
        QDir(dir.path()).mkpath(QStringLiteral("Info"));
        put(QStringLiteral("Info/КІРІСПЕ.html"), "<html><body>start</body></html>");
        makeDatabase(defaultKey());
    }
    ~LarkonCourse()
    {
        DestroyLarkonForms();
        closeDatabase();
        qunsetenv("LARKON_DB_PASSWORD");
    }
    LarkonCourse(const LarkonCourse &) = delete;
    LarkonCourse &operator=(const LarkonCourse &) = delete;

    QString path(const QString &name) const { return dir.file(name); }

    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(name));
    }

    // The bytes of a file of the course folder (empty when it cannot be read).
    QByteArray read(const QString &name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void writePicture() const
    {
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor(30, 90, 160));
        if (!picture.save(path(QStringLiteral("fon.jpg")), "JPG"))
            qFatal("cannot write fon.jpg");
    }

    // "Ado.mdb" with one test table and the grades table, encrypted with `key`. The fixture
    // keeps its connection, keyed once, for the statements that follow.
    void makeDatabase(const QString &key)
    {
        closeDatabase();
        QFile::remove(path(QStringLiteral("Ado.mdb")));
        sqlite3 *db = connection(key, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        const char *sql =
            "CREATE TABLE \"Тест 1\" (Vopros TEXT, Otv1 TEXT, Otv2 TEXT, Otv3 TEXT, Otv4 TEXT, Otv5 TEXT, prav TEXT);"
            "INSERT INTO \"Тест 1\" VALUES ('Q', 'a1', 'a2', 'a3', 'a4', 'a5', 'A');"
            "CREATE TABLE Oc (udo INTEGER, hor INTEGER, otl INTEGER);"
            "INSERT INTO Oc VALUES (1, 2, 3);";
        char *err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err);
            sqlite3_free(err);
            closeDatabase();
            qFatal("%s", qPrintable(msg));
        }
    }

    // Runs one statement on "Ado.mdb" (made with the default key), with its "?" parameters
    // bound in order; an invalid QVariant binds Null.
    void execSql(const QString &sql, const QVariantList &params = {})
    {
        sqlite3 *db = connection(defaultKey(), SQLITE_OPEN_READWRITE);
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr);
        for (int i = 0; rc == SQLITE_OK && i < params.size(); ++i) {
            const QVariant &v = params[i];
            if (!v.isValid() || v.isNull()) {
                rc = sqlite3_bind_null(st, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                rc = sqlite3_bind_double(st, i + 1, v.toDouble());
            } else {
                const QByteArray value = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
            }
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st);
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            qFatal("%s: %s", qPrintable(sql), qPrintable(msg));
    }

    // A test table: each row Vopros, Otv1 ... Otv5 and prav (an invalid QVariant is Null).
    void addTestTable(const QString &name, const QList<QVariantList> &rows)
    {
        const QString table =
            QStringLiteral("\"%1\"").arg(QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")));
        execSql(QStringLiteral("CREATE TABLE %1 (Vopros TEXT, Otv1 TEXT, Otv2 TEXT, Otv3 TEXT, Otv4 TEXT, Otv5 TEXT, "
                               "prav TEXT)")
                    .arg(table));
        for (const QVariantList &row : rows)
            execSql(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?)").arg(table), row);
    }

    // The grades table Oc holding this one row.
    void setGrades(const QVariant &udo, const QVariant &hor, const QVariant &otl)
    {
        execSql(QStringLiteral("DELETE FROM Oc"));
        execSql(QStringLiteral("INSERT INTO Oc VALUES (?, ?, ?)"), {udo, hor, otl});
    }

    void setTestList(const QStringList &names) const { SaveStringList(path("comit.bin"), names); }

    // Builds the three windows as the main block does.
    void createForms() const
    {
        SetApplicationTitle(LarkonTitle());
        CreateLarkonForms();
    }

    TempCourseDir dir;
    ScriptedDialogs dialogs;

private:
    // The fixture's connection to "Ado.mdb", keyed with `key`: deriving the key from the
    // password is the costly step, so it is done once per connection, not per statement.
    sqlite3 *connection(const QString &key, int flags)
    {
        if (db_ && dbKey_ == key)
            return db_;
        closeDatabase();
        if (sqlite3_open_v2(QFile::encodeName(path(QStringLiteral("Ado.mdb"))).constData(), &db_, flags, nullptr) !=
            SQLITE_OK)
            qFatal("cannot open Ado.mdb: %s", sqlite3_errmsg(db_));
        const QByteArray k = key.toUtf8();
        sqlite3_key(db_, k.constData(), int(k.size()));
        dbKey_ = key;
        return db_;
    }
    void closeDatabase()
    {
        sqlite3_close(db_);
        db_ = nullptr;
        dbKey_.clear();
    }

    sqlite3 *db_ = nullptr;
    QString dbKey_;
};
