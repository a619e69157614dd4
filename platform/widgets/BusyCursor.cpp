#include "platform/widgets/BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace {

// Busy cursors pushed and not yet taken down. Only these are ever restored, so a cursor that
// another piece of code overrides is left alone.
int pushed = 0;

}  // namespace

BusyCursor::BusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++pushed;
}

BusyCursor::~BusyCursor()
{
    if (pushed > 0) {
        QApplication::restoreOverrideCursor();
        --pushed;
    }
}

void BusyCursor::endAll()
{
    while (pushed > 0) {
        QApplication::restoreOverrideCursor();
        --pushed;
    }
}

bool BusyCursor::shown()
{
    return pushed > 0;
}
