#pragma once

#include "platform/widgets/Controls.h"
#include "platform/db/Db.h"
#include "platform/widgets/Form.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>

// The main menu: the application's main window. It owns the course database connection,
// shows the Current login in the caption of its title panel and opens the other windows.
class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();

    TADOConnection *ADOConnection1;
    QMenuBar *MainMenu1;
    QAction *N6, *N7, *N8, *N9, *N10, *N11;
    TsPanel *sPanel4;
    TsPanel *sPanel1;  // title panel: the Current login
    TsSpeedButton *sSpeedButton1, *sSpeedButton2, *sSpeedButton3, *sSpeedButton4, *sSpeedButton5;
    QLabel *Image1;

    void sSpeedButton1Click();
    void sSpeedButton2Click();
    void sSpeedButton3Click();
    void sSpeedButton4Click();
    void sSpeedButton5Click();
    void N6Click();
    void N8Click();
    void N10Click();
    void N11Click();

    // Which section button is down: 1 lectures, 2 exercises, 3 videos, 0 for none.
    int DownSection() const;
    // The login window stands alone on the screen while it is up: the window turns fully
    // transparent until somebody signs in.
    void LoginWindowOpened();

protected:
    void FormShow() override;
};

extern TForm1 *Form1;
