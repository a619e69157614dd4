#include "larkon/ImageList.h"

#include <QIcon>

// An index out of range gives a null pixmap, and so a null icon.
QIcon TImageList::Icon(int index) const
{
    return QIcon(Image(index));
}
