/*
 * Supplies the shared title, the database key and the program's immediate end. Halt calls a
 * replaceable hook when one is set; otherwise it flushes every C stream and ends the process
 * without exit handlers or destructors.
 */
#include "larkon/LarkonShared.h"

#include <QVariant>
#include <QWidget>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

QString LarkonTitle()
{
    return QStringLiteral("\"Дорваль\" пѕні бойынша электронды оќулыѓын жасау");
}

QString LarkonDbPassword()
{
    if (qEnvironmentVariableIsSet("LARKON_DB_PASSWORD"))
        return qEnvironmentVariable("LARKON_DB_PASSWORD");
    return QStringLiteral("гюрпэ");
}

namespace {
std::function<void(int)> &haltHook()
{
    static std::function<void(int)> hook;
    return hook;
}
}  // namespace

void SetHaltHook(std::function<void(int)> hook)
{
    haltHook() = std::move(hook);
}

[[noreturn]] static void haltNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

void Halt(int status)
{
    if (haltHook()) {
        // With a hook set, Halt returns to its caller, unlike the real end.
        haltHook()(status);
        return;
    }
    haltNow(status);
}
