/*
 * Constructs the list box under the given name and hides it at once.
 */
#include "platform/widgets/DbListBox.h"

TDBListBox::TDBListBox(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
    hide();
}
