#pragma once

// A control of the course program that the platform does not offer: an image list.

#include <QObject>
#include <QPixmap>
#include <QVector>

class QIcon;

// Images of one size, taken by index.
class TImageList : public QObject {
    Q_OBJECT
public:
    TImageList(QObject *owner, int width, int height, const QString &name = QString())
        : QObject(owner), width_(width), height_(height)
    {
        setObjectName(name);
    }
    void Add(const QPixmap &image) { images_.append(image); }
    int Count() const { return int(images_.size()); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    QPixmap Image(int index) const { return images_.value(index); }
    QIcon Icon(int index) const;

private:
    int width_;
    int height_;
    QVector<QPixmap> images_;
};
