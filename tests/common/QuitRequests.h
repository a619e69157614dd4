#pragma once

// Counts the requests to end the application's message loop (Qt's Quit event, which Qt posts
// when the last window on the screen closes while the application ends on that) that reach the
// application while it lives.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

class QuitRequests : public QObject {
public:
    QuitRequests() { QCoreApplication::instance()->installEventFilter(this); }
    ~QuitRequests() override { QCoreApplication::instance()->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (receiver == QCoreApplication::instance() && event->type() == QEvent::Quit)
            ++count;
        return false;
    }
};
