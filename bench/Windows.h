#pragma once

// Timing a window as a user sees it: from the user's action until the widget that shows the
// awaited content has been painted on the X server, with the event loop running meanwhile.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <QApplication>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace bench {

// Counts the paint events of a widget and of every widget inside it (those made later too,
// such as the page view that a web view makes when its page starts).
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *root) : root_(root) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && root_ && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w == root_ || root_->isAncestorOf(w))
                ++paints;
        }
        return false;
    }

private:
    QPointer<QWidget> root_;
};

constexpr int kGiveUpMs = 60000;

// Runs the event loop until `done` holds; false when it does not within kGiveUpMs.
inline bool WaitUntil(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > kGiveUpMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Lets the event loop run for `ms` (a user looking at a window before acting).
inline void Pause(int ms)
{
    QElapsedTimer t;
    t.start();
    WaitUntil([&] { return t.elapsed() >= ms; });
}

// Runs `action`, then the event loop until `ready` holds and each of `painted` (with what lies
// inside it) has been painted since the action began. The time in ms, -1 when that does not
// happen within kGiveUpMs.
inline double TimeToPaint(
    std::initializer_list<QWidget *> painted, const std::function<void()> &action,
    const std::function<bool()> &ready = [] { return true; })
{
    std::vector<std::unique_ptr<PaintWatch>> watches;
    for (QWidget *w : painted)
        watches.push_back(std::make_unique<PaintWatch>(w));
    QElapsedTimer t;
    t.start();
    action();
    const bool ok = WaitUntil([&] {
        for (const auto &w : watches)
            if (w->paints == 0)
                return false;
        return ready();
    });
    return ok ? double(t.nsecsElapsed()) / 1e6 : -1;
}

// Watches a page viewer: done once its page has loaded (loaded() called on the viewer's load
// signal) and the page's surface, a widget inside `root` made by the web engine, has been
// painted after that.
class PageWatch : public QObject {
public:
    explicit PageWatch(QWidget *root) : root_(root) { qApp->installEventFilter(this); }
    ~PageWatch() override { qApp->removeEventFilter(this); }
    void loaded() { loaded_ = true; }
    bool done() const { return loaded_ && paintsAfterLoad_ > 0; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (loaded_ && e->type() == QEvent::Paint && root_ && o != root_ && o->isWidgetType() &&
            root_->isAncestorOf(static_cast<QWidget *>(o)))
            ++paintsAfterLoad_;
        return false;
    }

private:
    QPointer<QWidget> root_;
    bool loaded_ = false;
    int paintsAfterLoad_ = 0;
};

// A key pressed and released on the widget that has the keyboard focus.
inline void PressKey(int key)
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

// A left click in the middle of the widget.
inline void Click(QWidget *w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

}  // namespace bench
