// larkon Form3 (TForm3): the splash window, the application's main form.
#include "larkon/Unit3.h"

#include "platform/widgets/Guard.h"
#include "larkon/Image.h"
#include "larkon/LarkonShared.h"
#include "platform/widgets/Fonts.h"
#include "platform/core/Paths.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>

TForm3 *Form3 = nullptr;

TForm3::TForm3() : TForm(nullptr, Qt::Window)
{
    // A sizeable window: until the region is set, its client area is the outer size less the
    // frames and the title bar.
    setupUi(this);
    ApplyFontPixelSizes(this);
    setMainForm(true);
    // A design file places no window on the screen.
    move(kLeft, kTop);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);

    connect(Image1, &TImage::Click, this, guard(this, &TForm3::Image1Click));
    connect(Timer1, &QTimer::timeout, this, guard(this, &TForm3::Timer1Timer));

    guarded([this] { FormCreate(); });
    Timer1->start();
}

void TForm3::FormCreate()
{
    AlphaLevel = 5;
    Image1->LoadFromFile(ResolvePath(CurrentPath(QStringLiteral("fon.jpg"))));
    setRegion();
}

// The region: a rectangle from (5, 30) to (810, 590) in window coordinates, its corners drawn
// by a 90 x 90 ellipse. Only its top-left corner lies inside the window, so the window loses
// its title bar and its top and left frames and keeps straight right and bottom edges.
void TForm3::setRegion()
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    resize(kOuterWidth, kOuterHeight);
    move(kLeft, kTop);
    Image1->move(kClientLeft, kClientTop);

    QPainterPath path;
    path.addRoundedRect(QRectF(5, 30, 810 - 5, 590 - 30), 45, 45);
    const QRegion region = QRegion(path.toFillPolygon().toPolygon()) & QRegion(0, 0, kOuterWidth, kOuterHeight);
    setMask(region);
    hasRegion_ = true;
}

void TForm3::paintEvent(QPaintEvent *e)
{
    TForm::paintEvent(e);
    if (!hasRegion_)
        return;
    // The right and bottom frame edges that the region leaves.
    QPainter p(this);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(outer.topRight(), outer.bottomRight());
    p.drawLine(outer.bottomLeft(), outer.bottomRight());
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(outer.topRight() - QPoint(1, 0), outer.bottomRight() - QPoint(1, 1));
    p.drawLine(outer.bottomLeft() - QPoint(0, 1), outer.bottomRight() - QPoint(1, 1));
}

void TForm3::Image1Click()
{
    hide();
    emit MainWindowWanted();
}

void TForm3::Timer1Timer()
{
    AlphaLevel = quint8(AlphaLevel + 5);
    scr();
}

void TForm3::scr()
{
    if (AlphaLevel == 255)
        Timer1->stop();
    SetAlphaBlendValue(AlphaLevel);
}
