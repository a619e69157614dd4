#pragma once

#include "platform/widgets/Form.h"

class QLabel;

// The about window: one picture.
class TForm9 : public TForm {
    Q_OBJECT
public:
    TForm9();
    QLabel *Image1;
};

extern TForm9 *Form9;
