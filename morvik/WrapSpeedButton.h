#pragma once

#include "platform/widgets/Controls.h"

// A skinned speed button whose caption, when it does not fit on one line, breaks at its
// blanks onto further lines; the glyph stands left of the caption and both are centred.
// Only the drawing differs: Caption() is the caption as given.
class TsWrapSpeedButton : public TsSpeedButton {
    Q_OBJECT
public:
    using TsSpeedButton::TsSpeedButton;

protected:
    void paintEvent(QPaintEvent *e) override;
};
