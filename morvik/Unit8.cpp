#include "morvik/Unit8.h"

#include "platform/widgets/BusyCursor.h"
#include "morvik/Course.h"
#include "platform/widgets/Guard.h"
#include "morvik/Unit2.h"
#include "morvik/Unit4.h"
#include "morvik/Unit6.h"

#include <QIcon>

TForm8 *Form8 = nullptr;

namespace {

TsSpeedButton *menuButton(QWidget *parent, const char *name, const QString &caption, int top, const QString &picture)
{
    auto *b = new TsWrapSpeedButton(parent, QString::fromLatin1(name));
    b->setGeometry(16, top, 289, 57);
    b->SetCaption(caption);
    b->SetGroupIndex(1);
    b->setFont(MorvikFont("Comic Sans MS", 21, true));
    b->setIcon(QIcon(picture));
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
}
}  // namespace

TForm8::TForm8() : TForm(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Тестирование"));
    setFont(MorvikFont("Arial", 11, true));

    sPanel4 = new TsPanel(this, QStringLiteral("sPanel4"));
    sPanel4->setGeometry(0, 0, 321, 449);

    sPanel1 = new TsPanel(sPanel4, QStringLiteral("sPanel1"));
    sPanel1->setGeometry(1, 1, 319, 48);
    sPanel1->setFont(MorvikFont("Arial", 21, true));

    sSpeedButton1 = menuButton(sPanel4, "sSpeedButton1", QStringLiteral("Начать тестирование"), 88,
                               QStringLiteral(":/morvik/testmenu1.png"));
    sSpeedButton2 = menuButton(sPanel4, "sSpeedButton2", QStringLiteral("Отчеты по тестированию"), 184,
                               QStringLiteral(":/morvik/testmenu2.png"));
    sSpeedButton3 = menuButton(sPanel4, "sSpeedButton3", QStringLiteral("Редактирование тестов"), 280,
                               QStringLiteral(":/morvik/testmenu3.png"));

    // A dialog-style window: fixed border, not resizable.
    setClientSizeCentred(321, 450);
    setFixedSize(size());

    connect(sSpeedButton1, &QToolButton::clicked, this, guard(this, &TForm8::sSpeedButton1Click));
    connect(sSpeedButton2, &QToolButton::clicked, this, guard(this, &TForm8::sSpeedButton2Click));
    connect(sSpeedButton3, &QToolButton::clicked, this, guard(this, &TForm8::sSpeedButton3Click));

    guarded([this] { FormCreate(); });
}

void TForm8::FormCreate()
{
    login_ = CurrentLogin();
    sPanel1->SetCaption(CurrentLoginCaption());
    sSpeedButton3->setVisible(IsPrivilegedLogin(login_));
}

void TForm8::sSpeedButton1Click()
{
    Form2->Show();
}

void TForm8::sSpeedButton3Click()
{
    Form4->Show();
}

// The results of every user for the privileged account, otherwise those of the header's
// login. Only the privileged account may change the listed rows: for everyone else the grid
// is read-only.
void TForm8::sSpeedButton2Click()
{
    BusyCursor busy;  // the rows are read while it shows
    Form6->ListResults(login_);
    Form6->Show();
}
