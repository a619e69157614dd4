// morvik Form9 (TForm9): the about window.
#include "morvik/Unit9.h"

TForm9 *Form9 = nullptr;

TForm9::TForm9()
    : TForm(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    move(396, 134);
}
