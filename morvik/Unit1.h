#pragma once

#include "Controls.h"
#include "Db.h"
#include "Form.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>

// The main menu: the application's main window. It owns the course database connection,
// holds the Current login in the caption of its title panel and opens the other windows.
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

protected:
    void FormShow() override;
};

extern TForm1 *Form1;
// Which list the materials browser shows: 0 until it is first shown, then 1 lectures,
// 2 exercises, 3 videos. Written and read only by the materials browser.
extern quint8 Section;

// The Current login: the caption of the main menu's title panel.
QString CurrentLogin();
// The login of the privileged account.
extern const QString PrivilegedLogin;
// Whether the Current login is the privileged account's (exact comparison, letter case counts).
bool IsPrivileged();

// A query on the course database connection. With a select text it opens at once, as a
// query set active in a window's design does: a failure then ends the start-up.
TADOQuery *CourseQuery(QObject *owner, const char *name, const QString &designSql = QString());
