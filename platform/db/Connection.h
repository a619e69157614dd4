#pragma once

// The connection to a course database file, SQLite (morvik) or SQLCipher (larkon): the same
// source builds against either engine (see CMakeLists.txt).

#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

struct sqlite3;

// `value` as it is to stand after "key=" in a connection string: as it is, or, when it holds a
// ";", a quote, or a blank at its start or end, in double quotes with every double quote
// doubled, so that the connection reads it back exactly.
QString ConnectionStringValue(const QString &value);

enum class TConnectMode { cmUnknown, cmRead, cmWrite, cmReadWrite, cmShareDenyNone };

// One connection to a database file that must exist; the file is never created.
// A busy timeout lets a second program wait for the file instead of failing.
class TADOConnection : public QObject {
    Q_OBJECT
public:
    explicit TADOConnection(QObject *owner = nullptr, const QString &name = QString());
    ~TADOConnection() override;

    QString Name;
    TConnectMode Mode = TConnectMode::cmShareDenyNone;
    // Settings the windows give as the course names them; the engine needs neither a provider
    // nor a login prompt, so these two are kept and never read.
    QString Provider;
    bool LoginPrompt = false;
    // "Provider=...;Data Source=<file>;...;Jet OLEDB:Database Password=<key>": the data
    // source names the file, the database password is the SQLCipher key. A value may stand in
    // double or single quotes (the quote doubled inside), which keep it exactly as written
    // (ConnectionStringValue quotes a value that needs it).
    QString ConnectionString;
    // Open the file read-only (larkon's course database is only read).
    bool ReadOnly = false;

    // Opens the file (read-only with ReadOnly or cmRead), applies the key and reads the
    // schema: a missing file, a file that is not a database and a wrong key fail here with
    // the engine's message. Opening an open connection does nothing.
    void Open();
    void Close();
    bool Connected() const { return db_ != nullptr; }

    // Runs the statements of `sql` (opening the connection if it is closed), with the
    // ":name" parameters bound by name (given without the colon, letter case ignored; a
    // name not given stays Null). Returns the number of rows changed.
    int Execute(const QString &sql, const QVector<QPair<QString, QVariant>> &params = {});

    sqlite3 *handle() const { return db_; }
    // The file named by the connection string ("Data Source="), or the whole string when it
    // holds no "key=value" pair (a plain file name). A relative name resolves against the
    // current directory; backslashes count as folder separators unless the file exists with
    // them as part of a name (a backslash is legal in a folder's name here).
    QString dataSource() const;
    QString password() const;  // the key named by the connection string
    // Whether rows may be written through this connection (not opened read-only).
    bool writable() const { return db_ != nullptr && !readOnlyOpen_; }

private:
    sqlite3 *db_ = nullptr;
    bool readOnlyOpen_ = false;
};
