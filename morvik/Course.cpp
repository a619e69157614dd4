/*
 * Holds the state that morvik's windows share: the signed-in user in a single session object, and
 * the course connection in a guarded pointer. It also holds the helpers that read them. Queries
 * and table keys take the connection from here at the moment they are made, so SetCourseConnection
 * must come before CourseQuery or CourseTableKey.
 */
#include "morvik/Course.h"

#include "platform/db/Db.h"
#include "platform/widgets/Fonts.h"

#include <QPointer>

namespace {
// QPointer turns null once the connection object is destroyed, so CourseConnection then returns
// null rather than a dangling pointer.
QPointer<TADOConnection> courseConnection;
}  // namespace

QString MorvikTitle()
{
    return QStringLiteral("Электронный учебник по дисциплине \"Дорваль\"");
}

QFont MorvikFont(const char *family, int pixelSize, bool bold)
{
    return DesignFont(family, pixelSize, bold);
}

const QString PrivilegedLogin = QStringLiteral("Vardo");

bool IsPrivilegedLogin(const QString &login)
{
    return login == PrivilegedLogin;
}

TSession &TSession::instance()
{
    static TSession session;
    return session;
}

void TSession::SignIn(const QString &login)
{
    login_ = login;
    signedIn_ = true;
    // The state is set before the signal, so handlers reading Login() or SignedIn() see the new
    // user.
    emit SignedInAs(login_);
}

void TSession::Reset()
{
    login_.clear();
    // No signal is sent here.
    signedIn_ = false;
}

QString CurrentLogin()
{
    return TSession::instance().Login();
}

bool IsPrivileged()
{
    return IsPrivilegedLogin(CurrentLogin());
}

QString CurrentLoginCaption()
{
    const TSession &session = TSession::instance();
    return session.SignedIn() ? session.Login() : QStringLiteral("ЭУ \"Дорваль\"");
}

void SetCourseConnection(TADOConnection *connection)
{
    courseConnection = connection;
}

TADOConnection *CourseConnection()
{
    return courseConnection;
}

TADOQuery *CourseQuery(QObject *owner, const char *name, const QString &selectSql)
{
    auto *q = new TADOQuery(owner, QString::fromLatin1(name));
    q->Connection = CourseConnection();
    // With an empty select text the query is returned unopened, with nothing added to its SQL.
    if (!selectSql.isEmpty()) {
        q->SQL.Add(selectSql);
        q->Open();
    }
    return q;
}

TTableKey CourseTableKey(const QString &table)
{
    return TableKey(CourseConnection(), table);
}
