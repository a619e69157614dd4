#pragma once

// A control of a window, found by its object name: the windows keep their controls to
// themselves. A missing control fails the test at once.
#include <QObject>
#include <QtGlobal>

template <class T>
T *child(const QObject *window, const char *name)
{
    T *c = window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!c)
        qFatal("%s has no control %s", window ? qPrintable(window->objectName()) : "(none)", name);
    return c;
}
