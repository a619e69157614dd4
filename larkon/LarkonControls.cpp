/*
 * Implements the picture, the status bar and the image list. The picture decodes a whole file as
 * JPEG and turns a left-button press and release inside it into Click. The status bar keeps its
 * panels in the order they were added, so an index names a panel counted from the left.
 */
#include "larkon/LarkonControls.h"

#include "platform/core/Error.h"
#include "platform/core/WholeFile.h"

#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QMouseEvent>

TImage::TImage(QWidget *parent, const QString &name) : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::LoadFromFile(const QString &path)
{
    QByteArray bytes = ReadWholeFile(path);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is fixed to JPEG, so bytes of any other image type fail to read.
    QImageReader reader(&buffer, "jpg");
    QImage image;
    if (!reader.read(&image))
        throw PlatformError(QStringLiteral("JPEG error: %1").arg(reader.errorString()));
    picture_ = QPixmap::fromImage(image);
    setPixmap(picture_);
    if (AutoSize)
        resize(picture_.size());
}

void TImage::mousePressEvent(QMouseEvent *e)
{
    pressed_ = e->button() == Qt::LeftButton;
    QLabel::mousePressEvent(e);
}

void TImage::mouseReleaseEvent(QMouseEvent *e)
{
    // A click needs a left-button press and a left-button release, with the release inside the
    // widget's own rect.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(e);
    if (click)
        emit Click();
}

TStatusBar::TStatusBar(QWidget *parent, const QString &name) : QStatusBar(parent)
{
    setObjectName(name);
    setSizeGripEnabled(true);
}

void TStatusBar::AddPanel(int width, const QString &text)
{
    auto *panel = new QLabel(text, this);
    panel->setTextFormat(Qt::PlainText);
    // The width is fixed, so PanelWidth reads it back from minimumWidth.
    panel->setFixedWidth(width);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    addWidget(panel);
    panels_.append(panel);
}

QString TStatusBar::PanelText(int index) const
{
    // value gives nullptr for an index out of range, so such an index yields an empty text here
    // and a width of 0 in PanelWidth.
    return panels_.value(index) ? panels_[index]->text() : QString();
}

int TStatusBar::PanelWidth(int index) const
{
    return panels_.value(index) ? panels_[index]->minimumWidth() : 0;
}

QIcon TImageList::Icon(int index) const
{
    return QIcon(Image(index));
}
