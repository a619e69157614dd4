#pragma once

#include <QString>

class QWidget;

// Every message box, input box, open and print dialog goes through this interface, so that
// tests can answer them. The Qt implementation shows real modal dialogs captioned with the
// application title; a test installs one of its own that records what was shown and returns
// queued answers.
class Dialogs {
public:
    enum class Kind { Message, Error, Confirm, YesNo, Input, OpenFile, Print };

    virtual ~Dialogs() = default;

    // A message with an OK button.
    virtual void message(const QString &text) = 0;
    // The error box of the handler guard and of start-up failures.
    virtual void error(const QString &text) = 0;
    // OK and Cancel; true for OK ("Delete record?").
    virtual bool confirm(const QString &text) = 0;
    // Yes and No under a caption of its own; true for Yes.
    virtual bool yesNo(const QString &caption, const QString &text) = 0;
    // The input box: returns the typed text, or the default on Cancel.
    virtual QString input(const QString &caption, const QString &prompt, const QString &def) = 0;
    // The open dialog: a filter written "Name|*.a;*.b|Name2|*.c";
    // returns the full path of the chosen file or the empty text.
    virtual QString openFile(const QString &filter, int filterIndex) = 0;
    // The print dialog; true when confirmed. Nothing is printed by the dialog itself.
    virtual bool print() = 0;

    // The implementation in use (the Qt one unless a test installed another).
    static Dialogs &instance();
    static void install(Dialogs *d);  // takes no ownership; nullptr restores the Qt one
};

class QtDialogs : public Dialogs {
public:
    void message(const QString &text) override;
    void error(const QString &text) override;
    bool confirm(const QString &text) override;
    bool yesNo(const QString &caption, const QString &text) override;
    QString input(const QString &caption, const QString &prompt, const QString &def) override;
    QString openFile(const QString &filter, int filterIndex) override;
    bool print() override;
};

// The text of the error box: the message with a period added when its last character has a
// code above that of ".".
QString ErrorBoxText(const QString &message);
// A filter written "Name|*.a;*.b|Name2|*.*", in Qt's form "Name (*.a *.b);;Name2 (*.*)".
QString QtFileFilter(const QString &filter);

// Short forms used by the forms.
inline void ShowMessage(const QString &text)
{
    Dialogs::instance().message(text);
}
