/*
 * Shows a picture read whole from a file and decoded as JPEG, and turns a left-button press
 * followed by a release inside the widget into Click.
 */
#include "larkon/Image.h"

#include "platform/core/Error.h"
#include "platform/core/WholeFile.h"

#include <QBuffer>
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
