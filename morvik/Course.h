#pragma once

#include <QFont>
#include <QObject>
#include <QString>

class TADOConnection;
class TADOQuery;
struct TTableKey;

// What morvik's windows share: the application title, the fonts of their controls, the
// signed-in user and the course database connection. It sits below every window and knows
// none of them; windows learn of the sign-in through its signal.

// The application title: captions the main menu, the task bar button and every message box.
QString MorvikTitle();

// A font given by family, height in pixels and bold.
QFont MorvikFont(const char *family, int pixelSize, bool bold = false);

// The login of the privileged account.
extern const QString PrivilegedLogin;
// Whether a login is the privileged account's (exact comparison, letter case counts).
bool IsPrivilegedLogin(const QString &login);

// The signed-in user. Nobody is signed in at start: the Current login is then empty. The
// login window signs a user in once per run; the login of an account stored without one is
// the empty text.
class TSession : public QObject {
    Q_OBJECT
public:
    static TSession &instance();

    bool SignedIn() const { return signedIn_; }
    const QString &Login() const { return login_; }

    void SignIn(const QString &login);
    // Back to the state at start, nobody signed in (the windows are destroyed).
    void Reset();

signals:
    void SignedInAs(const QString &login);

private:
    QString login_;
    bool signedIn_ = false;
};

// The Current login: empty until somebody signs in.
QString CurrentLogin();
// Whether the Current login is the privileged account's.
bool IsPrivileged();
// What the windows show for the Current login: "ЭУ "Дорваль"" until somebody signs in, then
// the login.
QString CurrentLoginCaption();

// The course database connection: the main menu opens it while it is built and names it here.
void SetCourseConnection(TADOConnection *connection);
TADOConnection *CourseConnection();

// A query on the course database connection. With a select text it opens at once, while its
// window is built: a failure then ends the start-up.
TADOQuery *CourseQuery(QObject *owner, const char *name, const QString &selectSql = QString());

// How a table of the course database keeps its rows: by row id, or by its primary key in a
// table made without row id.
TTableKey CourseTableKey(const QString &table);
