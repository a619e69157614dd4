#include "platform/widgets/AppTitle.h"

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
