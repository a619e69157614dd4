#pragma once

// A morvik course folder for one test: a temporary current directory holding "db.mdb" with
// the program's tables, filled by the test, and the nine windows built on it. Passwords are
// hashed at a low cost in the executables that use it.

#include "CheapPasswordHashing.h"
#include "Course.h"
#include "Dialogs.h"
#include "MorvikApp.h"
#include "TempDir.h"

#include <sqlite3.h>

#include <QFile>
#include <QStringList>
#include <QtTest>

class MorvikCourse {
public:
    // Makes "db.mdb" with the program's tables (unless withSchema is false) and runs `sql`.
    explicit MorvikCourse(const QString &sql = QString(), bool withSchema = true)
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(dir.file(QStringLiteral("db.mdb"))).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_close(db);
        if (withSchema) {
            QFile schema(QStringLiteral(DORVAL_SOURCE_DIR "/courses/sql/morvik-schema.sql"));
            if (!schema.open(QIODevice::ReadOnly))
                qFatal("cannot read the schema");
            exec(QString::fromUtf8(schema.readAll()));
        }
        if (!sql.isEmpty())
            exec(sql);
    }
    ~MorvikCourse() { DestroyMorvikForms(); }

    QString path(const QString &name) const { return dir.file(name); }

    // Runs SQL on "db.mdb" behind the program's back.
    void exec(const QString &sql) const
    {
        sqlite3 *db = open();
        char *err = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err);
            sqlite3_free(err);
            sqlite3_close(db);
            qFatal("%s", qPrintable(msg));
        }
        sqlite3_close(db);
    }

    // The rows of a select, each row's columns joined by "|" (NULL as "<null>").
    QStringList rows(const QString &sql) const
    {
        sqlite3 *db = open();
        sqlite3_stmt *st = nullptr;
        QStringList out;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList cols;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                    cols << (t ? QString::fromUtf8(t) : QStringLiteral("<null>"));
                }
                out << cols.join(QLatin1Char('|'));
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }

    // Builds the nine windows as the program's start-up does.
    void createForms() const
    {
        SetApplicationTitle(MorvikTitle());
        CreateMorvikForms();
    }

    TempCourseDir dir;

private:
    sqlite3 *open() const
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(dir.file(QStringLiteral("db.mdb"))).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr);
        return db;
    }
};

// Signs `login` in as the login window does; every window follows the sign-in.
inline void signInAs(const QString &login)
{
    TSession::instance().SignIn(login);
}

// The accounts that may change nothing, for the windows that check the privilege themselves.
// Columns `signedIn` and `login`; "nobody signed in" is the state from the building of the
// windows to the first sign-in, with an empty Current login.
inline void addNonPrivilegedAccounts()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("login");
    QTest::newRow("student") << true << QStringLiteral("ivanov");
    QTest::newRow("lower case") << true << QStringLiteral("vardo");
    QTest::newRow("upper case") << true << QStringLiteral("VARDO");
    QTest::newRow("trailing blank") << true << QStringLiteral("Vardo ");
    QTest::newRow("empty login") << true << QString();  // an account stored without one
    QTest::newRow("nobody signed in") << false << QString();
}

// Signs in as the current row of that table says.
inline void signInAsTheRow()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, login);
    if (signedIn)
        signInAs(login);
}
