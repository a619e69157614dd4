#pragma once

#include "platform/widgets/Controls.h"
#include "platform/db/Db.h"
#include "platform/widgets/Form.h"
#include "ui_Unit1.h"

#include <QAction>

// The main menu: the application's main window. It owns the course database connection,
// shows the Current login in the caption of its title panel and opens the other windows.
class TForm1 : public TForm, private Ui::TForm1 {
    Q_OBJECT
public:
    TForm1();

    TADOConnection *ADOConnection1;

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

private:
    // The menu items that open the "Настройка" and "Помощь" menus.
    QAction *N7, *N9;
};

extern TForm1 *Form1;
