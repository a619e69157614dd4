// Makes a course database from SQL scripts: coursedb [--key KEY] OUT SCRIPT...
// A script may call hash_password('text') to store a password as its hash string.
// With a KEY (SQLCipher build only) the database is encrypted with it. The file is made
// under a temporary name and moved into place when complete.

#if PLATFORM_SQLCIPHER
#include <sqlcipher/sqlite3.h>
#else
#include <sqlite3.h>
#endif

#include "Password.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>

static void hashPasswordFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray hash = HashPassword(QString::fromUtf8(text ? text : "")).toUtf8();
    sqlite3_result_text(ctx, hash.constData(), int(hash.size()), SQLITE_TRANSIENT);
}

int main(int argc, char **argv)
{
    int arg = 1;
    QByteArray key;
    if (argc > 2 && QByteArray(argv[1]) == "--key") {
        key = argv[2];
        arg = 3;
    }
    if (argc - arg < 2) {
        std::fprintf(stderr, "usage: coursedb [--key KEY] OUT SCRIPT...\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[arg++]);
    const QString tmp = out + QStringLiteral(".tmp");
    QByteArray sql;
    for (; arg < argc; ++arg) {
        QFile script(QString::fromLocal8Bit(argv[arg]));
        if (!script.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "coursedb: cannot read %s\n", argv[arg]);
            return 1;
        }
        sql += script.readAll() + "\n";
    }
    QFile::remove(tmp);

    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(tmp.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "coursedb: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    if (!key.isEmpty()) {
#if PLATFORM_SQLCIPHER
        sqlite3_key(db, key.constData(), int(key.size()));
#else
        std::fprintf(stderr, "coursedb: this build cannot encrypt\n");
        return 2;
#endif
    }
    sqlite3_create_function(db, "hash_password", 1, SQLITE_UTF8, nullptr, hashPasswordFn, nullptr, nullptr);
    char *err = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "coursedb: %s\n", err ? err : "error");
        sqlite3_free(err);
        sqlite3_close(db);
        QFile::remove(tmp);
        return 1;
    }
    sqlite3_close(db);
    QFile::remove(out);
    if (!QFile::rename(tmp, out)) {
        std::fprintf(stderr, "coursedb: cannot move the database into place\n");
        return 1;
    }
    return 0;
}
