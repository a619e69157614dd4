// morvik Form3 (TForm3): the login window.
#pragma once

#include "platform/widgets/Controls.h"
#include "platform/db/Db.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Form.h"
#include "ui_Unit3.h"

// The login window: shown over the fully transparent main menu until a user signs in.
// It reads every login and every password of the user table once, when it is created, into
// two hidden lists: one select of both columns in the table's stored order, so that entry i of
// each list comes from the same row. A successful sign-in sets the Current login, which the
// other windows follow (the privileged controls for "Vardo" only, the main menu opaque again),
// and closes the window.
// Cancel, Esc and a close by the window system end the program.
class TForm3 : public TForm, private Ui::TForm3 {
    Q_OBJECT
public:
    TForm3();

    TADOQuery *ADOQuery1;  // "select Логин, Пароль from Пользователи" in the table's stored order

signals:
    // The window is being shown: the main menu turns transparent behind it.
    void Opened();

protected:
    void FormShow() override;  // announces the window (Opened) and puts the focus on the login
    // A close that is not the sign-in's own (Alt+F4, the window system) counts as Cancel.
    bool FormCloseQuery() override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void FormCreate();         // reads every login and password into the hidden lists
    void OKButtonClick();      // "OK": checks the login and the password, signs the user in
    void CancelButtonClick();  // "Отмена": ends the program

    // Design (Unit3.ui): an upper part on a cream ground with the heading "Введите пользователя
    // и пароль" (Label1) and the labelled edits UserName and Password, a lower part with the
    // default button OKButton (Enter) and the cancel button CancelButton (Esc), and two hidden
    // lists outside the visible area as storage: entry i of DBListBox1 (logins) and of
    // DBListBox2 (passwords: hash strings, or clear texts of an outside database) comes from
    // row i of the query.
    void signIn(const QString &login);
    bool signedIn_ = false;
};

extern TForm3 *Form3;
