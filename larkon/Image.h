#pragma once

// A control of the course program that the platform does not offer: a picture that takes clicks.

#include <QLabel>
#include <QPixmap>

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
