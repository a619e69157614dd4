#pragma once

#include "Form.h"

class QLabel;
class QPlainTextEdit;

// The about window. When first shown it is centred on the splash window's place (the
// application's main form, hidden or not); it keeps its place afterwards. It has no buttons:
// it closes through its title bar.
class TForm2 : public TForm {
    Q_OBJECT
public:
    TForm2();

    QLabel *Image1;
    QLabel *Label5;
    QLabel *Label1;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label2;
    QLabel *Label3;
    QPlainTextEdit *Memo1;
    QLabel *Label6;
    QLabel *Label4;

    void setVisible(bool visible) override;

private:
    void centreOnMainForm();
    bool placed_ = false;
};

extern TForm2 *Form2;
