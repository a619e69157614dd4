#pragma once

// A control of the course program that the platform does not offer: an image list.

#include <QObject>
#include <QPixmap>
#include <QVector>

class QIcon;

// Images taken by index.
class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QObject *owner, const QString &name = QString()) : QObject(owner) { setObjectName(name); }
    void Add(const QPixmap &image) { images_.append(image); }
    int Count() const { return int(images_.size()); }
    QPixmap Image(int index) const { return images_.value(index); }
    QIcon Icon(int index) const;

private:
    QVector<QPixmap> images_;
};
