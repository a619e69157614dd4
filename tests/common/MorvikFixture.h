#pragma once

// A morvik course folder for one test: a temporary current directory holding "db.mdb" with
// the program's tables, filled by the test, and the nine windows built on it. Passwords are
// hashed at a low cost in the executables that use it.

#include "tests/common/CheapPasswordHashing.h"
#include "morvik/Course.h"
#include "platform/widgets/AppTitle.h"
#include "morvik/MorvikApp.h"
#include "tests/common/RawDb.h"
#include "tests/common/TempDir.h"

#include <QFile>
#include <QStringList>
#include <QtTest>

class MorvikCourse {
public:
    // Makes "db.mdb" with the program's tables (unless withSchema is false) and runs `sql`.
    explicit MorvikCourse(const QString &sql = QString(), bool withSchema = true)
    {
        RawDb(path(QStringLiteral("db.mdb")), RawDb::Create);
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
    void exec(const QString &sql) const { RawDb(path(QStringLiteral("db.mdb"))).exec(sql); }

    // The rows of a select, each row's columns joined by "|" (NULL as "<null>").
    QStringList rows(const QString &sql) const { return RawDb(path(QStringLiteral("db.mdb"))).rows(sql); }

    // Builds the nine windows as the program's start-up does.
    void createForms() const
    {
        SetApplicationTitle(MorvikTitle());
        CreateMorvikForms();
    }

    TempCourseDir dir;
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
