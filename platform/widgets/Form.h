#pragma once

#include <QWidget>

#include <functional>

// Ends the program the way closing the main form does: the application's message loop is left
// (QCoreApplication::exit(0)). Called outside any loop, it takes effect when the loop starts.
// A test may install a hook that runs instead (nullptr removes it).
void EndApplication();
void SetEndApplicationHook(std::function<void()> hook);

// A window of the program: created once at start, shown and hidden, never created again.
// Showing a hidden form runs FormShow; showing a visible one only raises and activates it.
// Restoring a minimised window is not a show. Closing a form hides it, unless it is the
// application's main form, whose closing ends the program. A program built of forms turns
// off, once at its start, Qt's ending of the application when the last window closes
// (QGuiApplication::setQuitOnLastWindowClosed(false)): closing any other form, also the last
// one on the screen, then only hides it.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr, Qt::WindowFlags f = Qt::Window);

    // Shows a hidden form (FormShow runs), or brings a visible one to the front: restored if
    // minimised, raised and activated.
    void Show();
    // Closes the form as the user's close does: hides it, or ends the program for the main form.
    void Close();
    // Modal show; returns when the form is hidden again. A visible form cannot be made modal.
    void ShowModal();

    void setMainForm(bool on) { mainForm_ = on; }

    // Alpha blending: a switch and a level 0..255.
    void SetAlphaBlend(bool on);
    void SetAlphaBlendValue(int level);
    bool AlphaBlend() const { return alphaBlend_; }
    int AlphaBlendValue() const { return alphaLevel_; }

    // Sets the client area's size and centres the window on the screen.
    void setClientSizeCentred(int w, int h);

signals:
    void shown();  // the form became visible (after FormShow ran)
    void hidden();

protected:
    // Runs inside the handler guard each time the hidden form becomes visible.
    virtual void FormShow() {}
    // Runs inside the handler guard when the user closes the form; return false to keep it.
    virtual bool FormCloseQuery() { return true; }
    // Runs when the form closes (after FormCloseQuery allowed it), before it is hidden.
    virtual void FormClose() {}

    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void applyOpacity();
    bool mainForm_ = false;
    bool alphaBlend_ = false;
    int alphaLevel_ = 255;
    bool visibleBefore_ = false;
};

// Destroys a window held in a global and clears the global.
template <class T>
void FreeAndNil(T *&object)
{
    delete object;
    object = nullptr;
}
