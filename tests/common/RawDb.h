#pragma once

// A course database file reached with the engine's own calls, behind the programs' back: to
// make a test's file, to change it while a window has it open, and to read what reached it.
// An executable built on SQLCipher (the build defines SQLITE_HAS_CODEC for it, the definition
// under which SQLCipher's header declares its key calls) gets the SQLCipher build, with a key;
// every other gets plain SQLite.

#ifdef SQLITE_HAS_CODEC
#include "platform/db/CipherKey.h"

#include <sqlcipher/sqlite3.h>
#else
#include <sqlite3.h>
#endif

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class RawDb {
public:
    enum Mode {
        ReadOnly = SQLITE_OPEN_READONLY,
        ReadWrite = SQLITE_OPEN_READWRITE,
        Create = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
    };

    // Opens `file` (a file that cannot be opened ends the test executable). With a key the
    // connection is keyed once, as the programs key theirs (KeyConnection): the costly
    // derivation of the key happens once per RawDb, not once per statement, so keep one RawDb
    // for a run of statements.
#ifdef SQLITE_HAS_CODEC
    explicit RawDb(const QString &file, Mode mode = ReadWrite, const QString &key = QString())
#else
    explicit RawDb(const QString &file, Mode mode = ReadWrite)
#endif
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, int(mode), nullptr) != SQLITE_OK)
            qFatal("cannot open %s: %s", qPrintable(file), sqlite3_errmsg(db_));
#ifdef SQLITE_HAS_CODEC
        if (KeyConnection(db_, key.toUtf8()) != SQLITE_OK)
            qFatal("cannot key %s: %s", qPrintable(file), sqlite3_errmsg(db_));
#endif
    }
    ~RawDb()
    {
        sqlite3_close(db_);
    }
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    sqlite3 *handle() const
    {
        return db_;
    }

    // Runs the statements of `sql`; returns the engine's message, or the empty text when all ran.
    QString run(const QString &sql) const
    {
        char *err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK)
            return QString();
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(db_));
        sqlite3_free(err);
        return msg;
    }

    // Runs the statements of `sql`; an error ends the test executable with the engine's message.
    void exec(const QString &sql) const
    {
        const QString msg = run(sql);
        if (!msg.isEmpty())
            qFatal("%s: %s", qPrintable(sql), qPrintable(msg));
    }

    // Runs one statement with its "?" parameters bound in order: an invalid or null QVariant
    // binds Null, an integer an integer, a double a real, anything else its text. An error ends
    // the test executable.
    void exec(const QString &sql, const QVariantList &params) const
    {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &st, nullptr);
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
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            qFatal("%s: %s", qPrintable(sql), qPrintable(msg));
    }

    // The rows of a select, each as its values joined by "|" (NULL as "<null>"); a select the
    // engine refuses gives no rows.
    QStringList rows(const QString &sql) const
    {
        sqlite3_stmt *st = nullptr;
        QStringList out;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList values;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, i));
                    values << (t ? QString::fromUtf8(t) : QStringLiteral("<null>"));
                }
                out << values.join(QLatin1Char('|'));
            }
        }
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3 *db_ = nullptr;
};
