#pragma once

// Controls of the course program that the platform does not offer: a picture that takes
// clicks, a status bar of fixed-width panels, and an image list.

#include <QLabel>
#include <QPixmap>
#include <QStatusBar>
#include <QVector>

class QIcon;

// A picture. With AutoSize it takes the size of its picture; without a picture it keeps the
// size it was given. A press and release of the left button inside it is a click.
class TImage : public QLabel {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent = nullptr, const QString &name = QString());

    bool AutoSize = true;
    // Loads a JPEG picture. A file that cannot be read raises "Cannot open file "%s". %s";
    // a damaged picture raises the picture reader's error. The old picture stays then.
    void LoadFromFile(const QString &path);
    bool Empty() const { return picture_.isNull(); }
    const QPixmap &Picture() const { return picture_; }

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QPixmap picture_;
    bool pressed_ = false;
};

// A status bar made of panels of fixed width, from the left.
class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget *parent = nullptr, const QString &name = QString());
    void AddPanel(int width, const QString &text);
    int PanelCount() const { return int(panels_.size()); }
    QString PanelText(int index) const;
    int PanelWidth(int index) const;

private:
    QVector<QLabel *> panels_;
};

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
