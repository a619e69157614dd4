#pragma once

// A larkon course folder for one test: a temporary current directory holding the splash
// picture, the topic tree file, the test list, the start page and "Ado.mdb" encrypted with
// a key, and the three windows built on it as the program's start-up builds them.

#include "tests/common/RawDb.h"

#include "platform/widgets/AppTitle.h"
#include "tests/common/ScriptedDialogs.h"
#include "larkon/LarkonApp.h"
#include "tests/common/TempDir.h"
#include "platform/core/StringListFile.h"
#include "larkon/Unit1.h"
#include "larkon/Unit2.h"
#include "larkon/Unit3.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtTest>

#include <memory>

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
    // The course folder is the temporary folder itself, or the folder of that name inside it.
    explicit LarkonCourse(bool complete = true, const QString &folder = QString())
        : folder_(folder.isEmpty() ? dir.path() : dir.file(folder))
    {
        qunsetenv("LARKON_DB_PASSWORD");
        if (!folder.isEmpty() && !(QDir(dir.path()).mkdir(folder) && QDir::setCurrent(folder_)))
            qFatal("cannot make the course folder %s", qPrintable(folder));
        if (!complete)
            return;
        writePicture();
        SaveStringList(path("it.dat"), treeLines());
        SaveStringList(path("comit.bin"), testNames());
        QDir(folder_).mkpath(QStringLiteral("Info"));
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

    QString folder() const { return folder_; }
    QString path(const QString &name) const { return folder_ + QLatin1Char('/') + name; }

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
        connection(key, RawDb::Create)
            .exec(QStringLiteral("CREATE TABLE \"Тест 1\" (Vopros TEXT, Otv1 TEXT, Otv2 TEXT, Otv3 TEXT, Otv4 TEXT, "
                                 "Otv5 TEXT, prav TEXT);"
                                 "INSERT INTO \"Тест 1\" VALUES ('Q', 'a1', 'a2', 'a3', 'a4', 'a5', 'A');"
                                 "CREATE TABLE Oc (udo INTEGER, hor INTEGER, otl INTEGER);"
                                 "INSERT INTO Oc VALUES (1, 2, 3);"));
    }

    // Runs one statement on "Ado.mdb" (made with the default key), with its "?" parameters
    // bound in order; an invalid QVariant binds Null.
    void execSql(const QString &sql, const QVariantList &params = {})
    {
        connection(defaultKey(), RawDb::ReadWrite).exec(sql, params);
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
    QString folder_;

    // The fixture's connection to "Ado.mdb", keyed with `key`: deriving the key from the
    // password is the costly step, so it is done once per connection, not per statement.
    RawDb &connection(const QString &key, RawDb::Mode mode)
    {
        if (!db_ || dbKey_ != key) {
            closeDatabase();
            db_ = std::make_unique<RawDb>(path(QStringLiteral("Ado.mdb")), mode, key);
            dbKey_ = key;
        }
        return *db_;
    }
    void closeDatabase()
    {
        db_.reset();
        dbKey_.clear();
    }

    std::unique_ptr<RawDb> db_;
    QString dbKey_;
};
