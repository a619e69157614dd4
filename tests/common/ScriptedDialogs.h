#pragma once

// The dialogs of the tests: installed for its lifetime in place of the real ones, it records
// every dialog with the caption the real one would show, and answers from queues (defaults
// when a queue is empty: confirm true, yesNo false, input the default, openFile empty, print
// false). Like the real dialogs it first ends every busy cursor.

#include "platform/widgets/AppTitle.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/Dialogs.h"

#include <QString>
#include <QStringList>
#include <QVector>

class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        Kind kind;
        QString caption;
        QString text;
    };
    QVector<Shown> shown;
    QVector<bool> confirmAnswers;
    QVector<bool> yesNoAnswers;
    QStringList inputAnswers;
    QStringList openFileAnswers;
    QVector<bool> printAnswers;

    ScriptedDialogs() { install(this); }
    ~ScriptedDialogs() override { install(nullptr); }

    QStringList texts(Kind kind) const
    {
        QStringList out;
        for (const Shown &s : shown)
            if (s.kind == kind)
                out << s.text;
        return out;
    }
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }

    void message(const QString &text) override
    {
        BusyCursor::endAll();
        shown.append({Kind::Message, DialogCaption(), text});
    }

    void error(const QString &text) override
    {
        BusyCursor::endAll();
        shown.append({Kind::Error, DialogCaption(), text});
    }

    bool confirm(const QString &text) override
    {
        BusyCursor::endAll();
        shown.append({Kind::Confirm, DialogCaption(), text});
        return takeFirst(confirmAnswers, true);
    }

    bool yesNo(const QString &title, const QString &text) override
    {
        BusyCursor::endAll();
        shown.append({Kind::YesNo, title, text});
        return takeFirst(yesNoAnswers, false);
    }

    QString input(const QString &title, const QString &prompt, const QString &def) override
    {
        BusyCursor::endAll();
        shown.append({Kind::Input, title, prompt});
        return inputAnswers.isEmpty() ? def : inputAnswers.takeFirst();
    }

    QString openFile(const QString &filter, int) override
    {
        BusyCursor::endAll();
        shown.append({Kind::OpenFile, DialogCaption(), filter});
        return openFileAnswers.isEmpty() ? QString() : openFileAnswers.takeFirst();
    }

    bool print() override
    {
        BusyCursor::endAll();
        shown.append({Kind::Print, DialogCaption(), QString()});
        return takeFirst(printAnswers, false);
    }

private:
    template <class T>
    static T takeFirst(QVector<T> &queue, T fallback)
    {
        return queue.isEmpty() ? fallback : queue.takeFirst();
    }
};
