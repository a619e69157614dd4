// morvik Form5 (TForm5): user management ("Регистрация пользователей").
#pragma once

#include "platform/widgets/Controls.h"
#include "platform/db/Db.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Form.h"
#include "ui_Unit5.h"

// User management: lists the user table (logins and groups), finds a login, adds and deletes
// accounts and changes the password of the privileged account. The window opens for every
// signed-in user, but only the privileged account ("Vardo") may change the table: for anyone
// else the three command buttons are disabled and the commands themselves do nothing.
// Passwords are stored as hashes and shown nowhere; the password edits mask what is typed.
class TForm5 : public TForm, private Ui::TForm5 {
    Q_OBJECT
public:
    TForm5();

    TADOTable *ADOTable1;  // the user table, feeds the grid and carries the search filter
    TDataSource *DataSource1;
    TADOQuery *ADOQuery1;  // the commands

protected:
    // Enables the commands that change the table for the privileged account only.
    void FormShow() override;
    // Enter that no focused button takes runs the password change; Escape runs the delete
    // while "Удалить" shows.
    void keyPressEvent(QKeyEvent *e) override;

private:
    void sButton1Click();       // "ПОИСК": filters the grid on the login, or finds the login in it
    void sSpeedButton1Click();  // "ДОБАВИТЬ": add mode (the group edit and "Добавить" show)
    void sSpeedButton2Click();  // "УДАЛИТЬ": delete mode ("Удалить" shows)
    void sBitBtn1Click();       // "Добавить": adds an account
    void sBitBtn2Click();       // "Удалить": deletes the account of the typed login and password
    void sBitBtn3Click();       // "OK": changes the privileged account's password

    // The stored passwords of the rows with this login, each once; no value is left out.
    QStringList storedPasswords(const QString &login);
    // Those of them that the typed password matches (checking a hash takes a moment).
    QStringList matchingPasswords(const QString &login, const QString &password);
    // Deletes the rows with this login and exactly this stored password.
    void deleteRows(const QString &login, const QString &stored);
    void reopenTable();
};

extern TForm5 *Form5;
