// larkon Form2 (TForm2): the about window.
#pragma once

#include "platform/widgets/Form.h"
#include "ui_Unit2.h"

#include <QPointer>

// The about window. When first shown it is centred on the place of the window given to
// CentreOn (the splash window, the application's main form, hidden or not); it keeps its
// place afterwards. It has no buttons:
// it closes through its title bar.
class TForm2 : public TForm, private Ui::TForm2 {
    Q_OBJECT
public:
    TForm2();

    // The window whose place the about window takes its own from when first shown.
    void CentreOn(QWidget *window) { centreOn_ = window; }

    void setVisible(bool visible) override;

private:
    void centreOnWindow();
    QPointer<QWidget> centreOn_;
    bool placed_ = false;
};

extern TForm2 *Form2;
