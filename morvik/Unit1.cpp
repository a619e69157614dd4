// morvik Form1 (TForm1): the main menu, the program's main window.
#include "morvik/Unit1.h"

#include "morvik/Course.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guard.h"

TForm1 *Form1 = nullptr;

TForm1::TForm1()
    : TForm(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setMainForm(true);
    setupUi(this);
    ApplyFontPixelSizes(this);
    setWindowTitle(MorvikTitle());
    setWindowIcon(QIcon(QStringLiteral(":/morvik/icon.png")));

    // The connection opens while the form is built; a failure ends the start-up.
    ADOConnection1 = new TADOConnection(this, QStringLiteral("ADOConnection1"));
    ADOConnection1->Provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    ADOConnection1->Mode = TConnectMode::cmShareDenyNone;
    ADOConnection1->LoginPrompt = false;
    ADOConnection1->ConnectionString =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=db.mdb;Persist Security Info=False");
    ADOConnection1->Open();
    SetCourseConnection(ADOConnection1);

    N7 = SettingsMenu->menuAction();
    N9 = HelpMenu->menuAction();
    // The menu bar takes the height of its style; the panel below it follows.
    const int menuHeight = MainMenu1->sizeHint().height();
    MainMenu1->setGeometry(0, 0, 889, menuHeight);
    sPanel4->setGeometry(0, menuHeight, 889, 506);
    sPanel1->SetCaption(CurrentLoginCaption());
    for (TsSpeedButton *b : {sSpeedButton1, sSpeedButton2, sSpeedButton3, sSpeedButton4, sSpeedButton5})
        b->SetGroupIndex(1);

    setClientSizeCentred(889, menuHeight + 506);

    connect(sSpeedButton1, &QToolButton::clicked, this, guard(this, &TForm1::sSpeedButton1Click));
    connect(sSpeedButton2, &QToolButton::clicked, this, guard(this, &TForm1::sSpeedButton2Click));
    connect(sSpeedButton3, &QToolButton::clicked, this, guard(this, &TForm1::sSpeedButton3Click));
    connect(sSpeedButton4, &QToolButton::clicked, this, guard(this, &TForm1::sSpeedButton4Click));
    connect(sSpeedButton5, &QToolButton::clicked, this, guard(this, &TForm1::sSpeedButton5Click));
    connect(N6, &QAction::triggered, this, guard(this, &TForm1::N6Click));
    connect(N8, &QAction::triggered, this, guard(this, &TForm1::N8Click));
    connect(N10, &QAction::triggered, this, guard(this, &TForm1::N10Click));
    connect(N11, &QAction::triggered, this, guard(this, &TForm1::N11Click));

    // The sign-in shows the login in the title panel, the user button for the privileged
    // account only, and the window itself again.
    connect(&TSession::instance(), &TSession::SignedInAs, this, [this](const QString &login) {
        sPanel1->SetCaption(login);
        sSpeedButton5->setVisible(IsPrivilegedLogin(login));
        SetAlphaBlend(false);
    });
}

int TForm1::DownSection() const
{
    const TsSpeedButton *const sectionButtons[3] = {sSpeedButton1, sSpeedButton2, sSpeedButton3};
    for (int s = 1; s <= 3; ++s)
        if (sectionButtons[s - 1]->Down())
            return s;
    return 0;
}

void TForm1::LoginWindowOpened()
{
    SetAlphaBlend(true);
    SetAlphaBlendValue(0);
}

void TForm1::FormShow()
{
    emit LoginWanted();
}

// The three section buttons run the same step: the browser is told the button that is down.
void TForm1::sSpeedButton1Click()
{
    emit MaterialsWanted(DownSection());
}
void TForm1::sSpeedButton2Click()
{
    emit MaterialsWanted(DownSection());
}
void TForm1::sSpeedButton3Click()
{
    emit MaterialsWanted(DownSection());
}
void TForm1::sSpeedButton4Click()
{
    emit TestMenuWanted();
}
void TForm1::sSpeedButton5Click()
{
    emit UsersWanted();
}
void TForm1::N6Click()
{
    emit TestMenuWanted();
}
void TForm1::N8Click()
{
    emit UsersWanted();
}
void TForm1::N10Click()
{
    emit AboutWanted();
}
void TForm1::N11Click()
{
    close();
}
