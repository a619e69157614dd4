#include "morvik/Unit1.h"

#include "morvik/Course.h"
#include "platform/widgets/Guard.h"
#include "morvik/Unit3.h"
#include "morvik/Unit5.h"
#include "morvik/Unit7.h"
#include "morvik/Unit8.h"
#include "morvik/Unit9.h"

#include <QPixmap>

TForm1 *Form1 = nullptr;

namespace {
TsSpeedButton *mainButton(QWidget *parent, const char *name, const QString &caption, int top, const QString &picture)
{
    auto *b = new TsSpeedButton(parent, QString::fromLatin1(name));
    b->setGeometry(8, top, 289, 57);
    b->SetCaption(caption);
    b->SetGroupIndex(1);
    b->setFont(MorvikFont("Arial", 21, true));
    b->setIcon(QPixmap(picture));
    b->setIconSize(QSize(40, 40));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}
}  // namespace

TForm1::TForm1()
    : TForm(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                         Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form1"));
    setMainForm(true);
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

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    N6 = MainMenu1->addAction(QStringLiteral("Тестирование"));
    QMenu *settings = MainMenu1->addMenu(QStringLiteral("Настройка"));
    N7 = settings->menuAction();
    N8 = settings->addAction(QStringLiteral("Пользователи"));
    QMenu *help = MainMenu1->addMenu(QStringLiteral("Помощь"));
    N9 = help->menuAction();
    N10 = help->addAction(QStringLiteral("О программе"));
    N11 = MainMenu1->addAction(QStringLiteral("Выход"));
    const int menuHeight = MainMenu1->sizeHint().height();
    MainMenu1->setGeometry(0, 0, 889, menuHeight);

    sPanel4 = new TsPanel(this, QStringLiteral("sPanel4"));
    sPanel4->setGeometry(0, menuHeight, 889, 506);

    sPanel1 = new TsPanel(sPanel4, QStringLiteral("sPanel1"));
    sPanel1->setGeometry(0, 0, 889, 32);
    sPanel1->setFont(MorvikFont("Arial", 19, true));
    sPanel1->SetCaption(CurrentLoginCaption());

    sSpeedButton1 =
        mainButton(sPanel4, "sSpeedButton1", QStringLiteral("Лекции"), 72, QStringLiteral(":/morvik/btn1.png"));
    sSpeedButton2 = mainButton(sPanel4, "sSpeedButton2", QStringLiteral("Задачи и упражнения"), 168,
                               QStringLiteral(":/morvik/btn2.png"));
    sSpeedButton3 =
        mainButton(sPanel4, "sSpeedButton3", QStringLiteral("Видео"), 264, QStringLiteral(":/morvik/btn3.png"));
    sSpeedButton4 =
        mainButton(sPanel4, "sSpeedButton4", QStringLiteral("Тесты"), 352, QStringLiteral(":/morvik/btn4.png"));
    sSpeedButton5 =
        mainButton(sPanel4, "sSpeedButton5", QStringLiteral("Пользователи"), 440, QStringLiteral(":/morvik/btn5.png"));

    // The picture is drawn at its own size from its top-left corner and clipped to the area.
    Image1 = new QLabel(sPanel4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(312, 32, 577, 465);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(QPixmap(QStringLiteral(":/morvik/main.jpg")));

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
    Form3->Show();
}

// The three section buttons run the same step: the browser tells them apart by the button
// that is down.
void TForm1::sSpeedButton1Click()
{
    Form7->Show();
}
void TForm1::sSpeedButton2Click()
{
    Form7->Show();
}
void TForm1::sSpeedButton3Click()
{
    Form7->Show();
}
void TForm1::sSpeedButton4Click()
{
    Form8->Show();
}
void TForm1::sSpeedButton5Click()
{
    Form5->Show();
}
void TForm1::N6Click()
{
    Form8->Show();
}
void TForm1::N8Click()
{
    Form5->Show();
}
void TForm1::N10Click()
{
    Form9->Show();
}
void TForm1::N11Click()
{
    close();
}
