#pragma once

#include "platform/widgets/Controls.h"
#include "platform/db/Db.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

// The login window: shown over the fully transparent main menu until a user signs in.
// It reads every login and every password of the user table once, when it is created, into
// two hidden lists: one select of both columns in the table's stored order, so that entry i of
// each list comes from the same row. A successful sign-in sets the Current login, which the
// other windows follow (the privileged controls for "Vardo" only, the main menu opaque again),
// and closes the window.
// Cancel, Esc and a close by the window system end the program.
class TForm3 : public TForm {
    Q_OBJECT
public:
    TForm3();

    TADOQuery *ADOQuery1;  // "select Логин, Пароль from Пользователи order by rowid"
    // Hidden storage, outside the visible area: entry i of each comes from row i of the query.
    TDBListBox *DBListBox1;  // logins
    TDBListBox *DBListBox2;  // passwords (hash strings, or clear texts of an outside database)

    QFrame *Panel1;    // upper part: cream, lowered bevel
    QLabel *Label1;    // "Введите пользователя и пароль"
    TsPanel *sPanel1;  // the two labelled edits
    TsLabel *sLabel1;  // "Пользователь"
    TsLabel *sLabel2;  // "Пароль"
    TsEdit *UserName;
    TsEdit *Password;
    TsPanel *sPanel2;           // lower part: the buttons
    QPushButton *OKButton;      // default button (Enter)
    QPushButton *CancelButton;  // cancel button (Esc)

    void FormCreate();
    void OKButtonClick();
    void CancelButtonClick();

signals:
    // The window is being shown: the main menu turns transparent behind it.
    void Opened();

protected:
    void FormShow() override;
    // A close that is not the sign-in's own (Alt+F4, the window system) counts as Cancel.
    bool FormCloseQuery() override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void signIn(const QString &login);
    bool signedIn_ = false;
};

extern TForm3 *Form3;
