/*
 * Keeps the application title in one static, which DialogCaption prefers, falling back to Qt's
 * display name while the title is empty.
 */
#include "platform/widgets/AppTitle.h"

#include <QGuiApplication>

namespace {
QString &titleStore()
{
    static QString title;
    return title;
}
}  // namespace

void SetApplicationTitle(const QString &title)
{
    titleStore() = title;
}
QString ApplicationTitle()
{
    return titleStore();
}

QString DialogCaption()
{
    const QString title = ApplicationTitle();
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}
