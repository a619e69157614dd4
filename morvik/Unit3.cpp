// morvik Form3 (TForm3): the login window.
#include "morvik/Unit3.h"

#include "platform/widgets/BusyCursor.h"
#include "morvik/Course.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guard.h"
#include "platform/core/Password.h"
#include "platform/db/Db.h"

#include <QKeyEvent>
#include <QTimer>

TForm3 *Form3 = nullptr;

TForm3::TForm3() : TForm(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The design file's style sheet gives the password edit its mask character before the
    // edit is built.
    setupUi(this);
    ApplyFontPixelSizes(this);
    // The window's captions are drawn in Comic Sans MS. Where the machine lacks it, an
    // Arial-sized sans serif stands in, and each caption takes the size of its text, so that
    // every caption keeps fitting the fixed places of the layout.
    for (QWidget *w : std::initializer_list<QWidget *>{Label1, sLabel1, sLabel2, OKButton, CancelButton}) {
        QFont f = w->font();
        f.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
        f.setStyleHint(QFont::SansSerif);
        w->setFont(f);
    }
    for (QLabel *l : {Label1, static_cast<QLabel *>(sLabel1), static_cast<QLabel *>(sLabel2)})
        l->adjustSize();

    // Both columns come from one select in the table's stored order (by row id, or by the
    // primary key in a table without row id): an index on the login (or on login and password)
    // must neither reorder nor pair a login with another row's password, and of a login stored
    // twice the first row keeps counting.
    ADOQuery1 = CourseQuery(this, "ADOQuery1",
                            QStringLiteral("select Логин, Пароль from Пользователи") +
                                CourseTableKey(QStringLiteral("Пользователи")).orderBy());

    setClientSizeCentred(431, 150);

    connect(OKButton, &QPushButton::clicked, this, guard(this, &TForm3::OKButtonClick));
    connect(CancelButton, &QPushButton::clicked, this, guard(this, &TForm3::CancelButtonClick));

    guarded([this] { FormCreate(); });
}

void TForm3::FormCreate()
{
    DBListBox1->Items.Clear();
    DBListBox2->Items.Clear();
    ADOQuery1->Close();
    ADOQuery1->Open();
    ADOQuery1->First();
    while (!ADOQuery1->Eof()) {
        DBListBox1->Items.Add(ADOQuery1->Fields(0).AsString());
        DBListBox2->Items.Add(ADOQuery1->Fields(1).AsString());
        ADOQuery1->Next();
    }
}

void TForm3::FormShow()
{
    emit Opened();
    UserName->setFocus(Qt::OtherFocusReason);
    activateWindow();
    // The main menu is still being shown while this runs and would take the activation once it
    // appears; this window takes it back as soon as both are up.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !signedIn_) {
            raise();
            activateWindow();
        }
    });
}

void TForm3::OKButtonClick()
{
    // Checking a password hash takes a noticeable moment. Every message box takes the busy
    // cursor down before it shows.
    BusyCursor busy;
    const QString noAccount = QStringLiteral("Данная учетная запись не существует");
    const int n = ADOQuery1->RecordCount();
    if (n == 0) {
        ShowMessage(noAccount);
        return;
    }
    const QString login = UserName->text();
    int found = -1;
    for (int i = 0; i < n; ++i) {
        if (DBListBox1->Items.Strings(i) == login) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        ShowMessage(noAccount);
        return;
    }
    // A stored hash string is verified; a clear value (a database made outside the program)
    // is compared exactly.
    if (!PasswordMatches(Password->text(), DBListBox2->Items.Strings(found))) {
        ShowMessage(QStringLiteral("Не верен Логин или Пароль!"));
        return;
    }
    signIn(login);
}

void TForm3::signIn(const QString &login)
{
    TSession::instance().SignIn(login);
    signedIn_ = true;
    Close();
}

void TForm3::CancelButtonClick()
{
    EndApplication();
}

bool TForm3::FormCloseQuery()
{
    if (signedIn_)
        return true;
    CancelButtonClick();
    return false;
}

void TForm3::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The default button, unless the focus is on the other one.
            (focusWidget() == CancelButton ? CancelButton : OKButton)->click();
            return;
        case Qt::Key_Escape:
            CancelButton->click();
            return;
        default:
            TForm::keyPressEvent(e);
    }
}
