// larkon Form2 (TForm2): the about window.
#include "larkon/Unit2.h"

#include "larkon/LarkonShared.h"
#include "platform/widgets/Fonts.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2()
    : TForm(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    ApplyFontPixelSizes(this);
}

void TForm2::setVisible(bool visible)
{
    const bool place = visible && !placed_ && centreOn_;
    if (place)
        centreOnWindow();
    TForm::setVisible(visible);
    if (place) {
        // The frame is known once the window exists on the screen: centre its outer
        // rectangle again with it.
        centreOnWindow();
        placed_ = true;
    }
}

void TForm2::centreOnWindow()
{
    QRect r = frameGeometry();
    r.moveCenter(centreOn_->frameGeometry().center());
    move(r.topLeft());
}
