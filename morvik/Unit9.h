// morvik Form9 (TForm9): the about window.
#pragma once

#include "platform/widgets/Form.h"
#include "ui_Unit9.h"

// The about window: one picture, stretched to the window's one component; the window is sized
// to it.
class TForm9 : public TForm, private Ui::TForm9 {
    Q_OBJECT
public:
    TForm9();
};

extern TForm9 *Form9;
