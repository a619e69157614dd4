#include "morvik/Unit9.h"

#include <QLabel>
#include <QPixmap>

TForm9 *Form9 = nullptr;

TForm9::TForm9()
    : TForm(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("О программе"));
    // The picture is stretched to the window's one component; the window is sized to it.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 641, 457);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap(QStringLiteral(":/morvik/about.jpg")));
    setFixedSize(641, 457);
    move(396, 134);
}
