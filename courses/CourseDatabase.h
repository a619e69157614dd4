#pragma once

// The course-database command's scripts and the database it makes from them.

#include <QByteArray>
#include <QString>

#include <stdexcept>

struct sqlite3;

// A failure of the command, its message as the user reads it.
struct CourseDbFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const QString &message);

// A script as the teacher wrote it: UTF-8 text, without the byte-order mark it may start with.
struct CourseScript {
    QString file;  // as named on the command line
    QByteArray sql;
};

// Reads a script; a file that cannot be read, or that is not UTF-8 text (a Windows-1251
// script, say), fails naming the file and its first line that is not.
CourseScript ReadCourseScript(const QString &file);

class CourseDatabase {
public:
    // A database in memory, for morvik: deleted or overwritten values are overwritten with
    // zeros, and nothing goes to a temporary file, so a clear password that is replaced by its
    // hash is gone before saveTo writes anything.
    static CourseDatabase inMemory();
    // The new, empty file `path`, keyed with `key` (none when empty), for larkon. The file is
    // thrown away on any failure: it is written without a journal or syncs.
    CourseDatabase(const QString &path, const QByteArray &key);
    ~CourseDatabase();
    CourseDatabase(CourseDatabase &&other) noexcept;
    CourseDatabase(const CourseDatabase &) = delete;
    CourseDatabase &operator=(const CourseDatabase &) = delete;
    CourseDatabase &operator=(CourseDatabase &&) = delete;

    // Runs the statements of a script one by one; the first that fails stops it, with its
    // message preceded by the file and the line on which the statement starts.
    void run(const CourseScript &script);

    // Whether a table of that name exists, letter case ignored as the engine ignores it.
    bool hasTable(const QString &name);
    // Whether the select gives a row; a select that the engine refuses gives none.
    bool hasRow(const char *sql);

    // Stores every password of Пользователи that is not yet a hash as its hash; returns how
    // many were stored so.
    int hashPasswords();

    // Writes the database into the empty file `path` (the in-memory database's way to a file).
    void saveTo(const QString &path);

private:
    explicit CourseDatabase(sqlite3 *db) : db_(db) {}
    void exec(const char *sql);
    QString error() const;

    sqlite3 *db_ = nullptr;
};
