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
