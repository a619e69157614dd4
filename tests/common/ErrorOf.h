#pragma once

// The message of the platform error that a piece of code raises, or the empty text.

#include "platform/core/Error.h"

#include <functional>

inline QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const PlatformError &e) {
        return e.message();
    }
    return QString();
}
