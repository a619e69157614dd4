#include "morvik/Unit3.h"

#include "platform/widgets/BusyCursor.h"
#include "morvik/Course.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/core/Password.h"

#include <QKeyEvent>
#include <QTimer>

TForm3 *Form3 = nullptr;

namespace {

// The window's captions are drawn in Comic Sans MS. Where the machine lacks it, an Arial-sized
// sans serif stands in, so that every caption keeps fitting the fixed places of the layout.
QFont comicFont(int pixelSize, bool bold)
{
    QFont f = MorvikFont("Comic Sans MS", pixelSize, bold);
    f.setFamilies({QStringLiteral("Comic Sans MS"), QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    f.setStyleHint(QFont::SansSerif);
    return f;
}

}  // namespace

TForm3::TForm3() : TForm(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form3"));
    // The password edit reads its mask character when it is built, so the rule stands before.
    setStyleSheet(
        QStringLiteral("QFrame#Panel1 { background-color: rgb(255, 251, 240); }"
                       "QLabel#Label1 { color: rgb(36, 44, 53); background: transparent; }"
                       "QLineEdit { lineedit-password-character: 42; }"));
    // Both columns come from one select in the table's stored order: an index on the login
    // (or on login and password) must neither reorder nor pair a login with another row's
    // password, and of a login stored twice the first row keeps counting.
    ADOQuery1 = CourseQuery(this, "ADOQuery1", QStringLiteral("select Логин, Пароль from Пользователи order by rowid"));

    // Upper part: the heading and the two labelled edits on a cream ground.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 431, 98);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(1);

    Label1 = new QLabel(QStringLiteral("Введите пользователя и пароль"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(comicFont(16, true));
    Label1->move(96, 8);
    Label1->adjustSize();

    sPanel1 = new TsPanel(Panel1, QStringLiteral("sPanel1"));
    sPanel1->setGeometry(1, 32, 429, 65);

    sLabel1 = new TsLabel(QStringLiteral("Пользователь"), sPanel1);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setFont(comicFont(19, true));
    sLabel1->move(8, 8);
    sLabel1->adjustSize();

    UserName = new TsEdit(sPanel1);
    UserName->setObjectName(QStringLiteral("UserName"));
    UserName->setGeometry(150, 5, 153, 21);
    UserName->setMaxLength(31);

    sLabel2 = new TsLabel(QStringLiteral("Пароль"), sPanel1);
    sLabel2->setObjectName(QStringLiteral("sLabel2"));
    sLabel2->setFont(comicFont(19, true));
    sLabel2->move(192, 36);
    sLabel2->adjustSize();

    Password = new TsEdit(sPanel1);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setGeometry(270, 41, 153, 21);
    Password->setMaxLength(31);
    Password->setEchoMode(QLineEdit::Password);

    // Lower part: the two buttons.
    sPanel2 = new TsPanel(this, QStringLiteral("sPanel2"));
    sPanel2->setGeometry(0, 98, 431, 52);

    OKButton = new QPushButton(QStringLiteral("&OK"), sPanel2);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(69, 16, 108, 25);
    OKButton->setFont(comicFont(19, false));
    OKButton->setAutoDefault(false);
    OKButton->setDefault(true);

    CancelButton = new QPushButton(QStringLiteral("&Отмена"), sPanel2);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(222, 16, 107, 25);
    CancelButton->setFont(comicFont(19, false));
    CancelButton->setAutoDefault(false);

    setTabOrder(UserName, Password);
    setTabOrder(Password, OKButton);
    setTabOrder(OKButton, CancelButton);

    // Storage only: outside the client area and never shown.
    DBListBox1 = new TDBListBox(this, QStringLiteral("DBListBox1"));
    DBListBox1->setGeometry(440, 0, 0, 0);
    DBListBox1->hide();
    DBListBox2 = new TDBListBox(this, QStringLiteral("DBListBox2"));
    DBListBox2->setGeometry(440, 0, 0, 0);
    DBListBox2->hide();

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
