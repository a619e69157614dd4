#pragma once

#include "platform/widgets/Dialogs.h"
#include "platform/core/Error.h"

#include <exception>
#include <utility>

// Runs an event handler; an error thrown by it is shown in the error box and the program
// goes on. No exception ever crosses the event loop. Returns false when the handler failed.
template <class F>
bool guarded(F &&handler)
{
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const PlatformError &e) {
        Dialogs::instance().error(e.message());
    } catch (const std::exception &e) {
        Dialogs::instance().error(QString::fromUtf8(e.what()));
    } catch (...) {
        Dialogs::instance().error(QStringLiteral("Unknown error"));
    }
    return false;
}

// connect(sender, signal, form, guard(form, &TForm::Handler)) style helper.
template <class Obj, class R>
auto guard(Obj *obj, R (Obj::*method)())
{
    return [obj, method](auto &&...) { guarded([&] { (obj->*method)(); }); };
}
