#include "platform/db/CipherKey.h"

#include "platform/db/DbEngine.h"

bool CipherNeedsCompatibility(const QByteArray &version)
{
    const QByteArray v = version.trimmed();
    qsizetype digits = 0;
    while (digits < v.size() && v[digits] >= '0' && v[digits] <= '9')
        ++digits;
    if (digits == 0)
        return false;
    // A number too long for an integer is a version far above 4 all the same.
    bool ok = false;
    const qlonglong major = v.left(digits).toLongLong(&ok);
    return !ok || major >= 4;
}

#ifdef SQLITE_HAS_CODEC

QByteArray CipherVersion(sqlite3 *db)
{
    // Answered by the library itself: nothing of the file is read.
    dbengine::Stmt st;
    if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st.p, nullptr) != SQLITE_OK || !st.p ||
        sqlite3_step(st) != SQLITE_ROW)
        return QByteArray();
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
    return text ? QByteArray(text, sqlite3_column_bytes(st, 0)) : QByteArray();
}

int KeyConnection(sqlite3 *db, const QByteArray &key)
{
    if (key.isEmpty())
        return SQLITE_OK;
    const int rc = sqlite3_key(db, key.constData(), int(key.size()));
    if (rc != SQLITE_OK || !CipherNeedsCompatibility(CipherVersion(db)))
        return rc;
    return sqlite3_exec(db, "PRAGMA cipher_compatibility = 3", nullptr, nullptr, nullptr);
}

#endif
