// larkon Form3 (TForm3): the splash window, the application's main form.
#pragma once

#include "platform/widgets/Form.h"
#include "ui_Unit3.h"

class QTimer;

// The splash window: the picture "fon.jpg" in a window whose region cuts away the title bar
// and the top and left frames and rounds the top-left corner. It is the application's main
// form: closing it while it shows ends the program. A click on the picture hides it for good
// and asks for the main window (MainWindowWanted).
class TForm3 : public TForm, private Ui::TForm3 {
    Q_OBJECT
public:
    TForm3();

    // Outer size and place of the window, and the place of its client area inside the outer
    // window (left frame, and title bar with the top frame) on common system metrics.
    static constexpr int kOuterWidth = 649;
    static constexpr int kOuterHeight = 514;
    static constexpr int kLeft = 351;
    static constexpr int kTop = 93;
    static constexpr int kClientLeft = 4;
    static constexpr int kClientTop = 30;

    QTimer *Timer1;
    // The alpha level the timer raises; the window's alpha blending stays off.
    quint8 AlphaLevel = 5;
    // Whether the window region is in force.
    bool HasRegion() const { return hasRegion_; }

signals:
    // The user is done with the splash: the main window is to show.
    void MainWindowWanted();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void FormCreate();   // loads the picture and cuts the window to its region
    void Image1Click();  // hides the splash for good and asks for the main window
    void Timer1Timer();  // every 2 s: raises the alpha level by 5 and hands it on (scr)
    void scr();          // gives the window the alpha level; at 255 the timer stops

    void setRegion();
    bool hasRegion_ = false;
};

extern TForm3 *Form3;
