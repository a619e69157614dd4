#pragma once

// Include in exactly one source file of a test executable: from then on HashPassword hashes at
// libsodium's lowest cost, so that fixtures and windows that hash passwords stay fast. The
// programs never define the function below and keep the interactive limits.
// `cheapPasswordHashing = false` goes back to the programs' own cost. `onPasswordHashing`, when
// set, runs each time a hash is computed (a new hash, or the check of a stored one).

#include <sodium.h>

#include <cstddef>
#include <functional>

inline bool cheapPasswordHashing = true;
inline std::function<void()> onPasswordHashing;

extern "C" void dorvalPasswordHashing()
{
    if (onPasswordHashing)
        onPasswordHashing();
}

extern "C" bool dorvalPasswordHashCost(unsigned long long *opsLimit, size_t *memLimit)
{
    if (!cheapPasswordHashing)
        return false;
    *opsLimit = crypto_pwhash_OPSLIMIT_MIN;
    *memLimit = crypto_pwhash_MEMLIMIT_MIN;
    return true;
}
