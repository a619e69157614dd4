// morvik Form1 (TForm1): the main menu, the program's main window.
#pragma once

#include "platform/widgets/Controls.h"
#include "platform/db/Db.h"
#include "platform/widgets/Form.h"
#include "ui_Unit1.h"

#include <QAction>

// The main menu: the application's main window. It owns the course database connection,
// shows the Current login in the caption of its title panel and asks for the other windows.
class TForm1 : public TForm, private Ui::TForm1 {
    Q_OBJECT
public:
    TForm1();

    TADOConnection *ADOConnection1;

    // The login window stands alone on the screen while it is up: the window turns fully
    // transparent until somebody signs in.
    void LoginWindowOpened();

signals:
    // The window is being shown: the login window is to show.
    void LoginWanted();
    // A section button: the materials browser is to show, with the section of the button that
    // is down (1 lectures, 2 exercises, 3 videos).
    void MaterialsWanted(int section);
    void TestMenuWanted();  // the test menu is to show
    void UsersWanted();     // user management is to show
    void AboutWanted();     // the about window is to show

protected:
    void FormShow() override;  // asks for the login window

private:
    // The main buttons, one group: the first three ask for the materials browser, which lists
    // the section of the button that is down.
    void sSpeedButton1Click();  // "Лекции": the lectures
    void sSpeedButton2Click();  // "Задачи и упражнения": the exercises
    void sSpeedButton3Click();  // "Видео": the videos
    void sSpeedButton4Click();  // "Тесты": the test menu
    void sSpeedButton5Click();  // "Пользователи", for the privileged account: user management
    // The menu bar.
    void N6Click();   // "Тестирование": the test menu
    void N8Click();   // "Настройка" > "Пользователи": user management
    void N10Click();  // "Помощь" > "О программе": the about window
    void N11Click();  // "Выход": ends the program

    // Which section button is down: 1 lectures, 2 exercises, 3 videos, 0 for none.
    int DownSection() const;

    // The menu items that open the "Настройка" and "Помощь" menus.
    QAction *N7, *N9;
};

extern TForm1 *Form1;
