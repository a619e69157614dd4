#include "platform/core/Password.h"
#include "platform/core/Error.h"

#include <sodium.h>

// The cost of a new hash. The programs hash at libsodium's interactive limits. A test
// executable may define this function to lower the cost (its fixtures hash many passwords);
// the programs never define it, so for them the weak reference stays empty.
extern "C" __attribute__((weak)) bool dorvalPasswordHashCost(unsigned long long *opsLimit, size_t *memLimit);
// Told each time a hash is computed, for a new hash or to check a password against a stored
// one: a test executable may define it to learn when the costly work runs.
extern "C" __attribute__((weak)) void dorvalPasswordHashing();

namespace {
void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw PlatformError(QStringLiteral("The password library cannot be initialised"));
}
}  // namespace

bool IsPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX));
}

QString HashPassword(const QString &password)
{
    ensureSodium();
    unsigned long long opsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t memLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    if (dorvalPasswordHashCost) {
        unsigned long long ops = opsLimit;
        size_t mem = memLimit;
        if (dorvalPasswordHashCost(&ops, &mem)) {
            opsLimit = ops;
            memLimit = mem;
        }
    }
    if (dorvalPasswordHashing)
        dorvalPasswordHashing();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), opsLimit, memLimit) != 0)
        throw PlatformError(QStringLiteral("Out of memory while hashing a password"));
    return QString::fromLatin1(out);
}

bool PasswordMatches(const QString &typed, const QString &stored)
{
    if (!IsPasswordHash(stored))
        return typed == stored;
    ensureSodium();
    if (dorvalPasswordHashing)
        dorvalPasswordHashing();
    const QByteArray hash = stored.toLatin1();
    const QByteArray utf8 = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}
