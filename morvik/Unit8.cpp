// morvik Form8 (TForm8): the test menu.
#include "morvik/Unit8.h"

#include "platform/widgets/BusyCursor.h"
#include "morvik/Course.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guard.h"

TForm8 *Form8 = nullptr;

TForm8::TForm8() : TForm(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    ApplyFontPixelSizes(this);
    for (TsSpeedButton *b : {sSpeedButton1, sSpeedButton2, sSpeedButton3})
        b->SetGroupIndex(1);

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
    emit RunnerWanted();
}

void TForm8::sSpeedButton3Click()
{
    emit EditorWanted();
}

// The results of every user for the privileged account, otherwise those of the header's
// login. Only the privileged account may change the listed rows: for everyone else the grid
// is read-only.
void TForm8::sSpeedButton2Click()
{
    BusyCursor busy;  // the rows are read while it shows
    emit ResultsWanted(login_);
}
