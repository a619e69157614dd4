#pragma once

#include "platform/widgets/Controls.h"
#include "platform/widgets/Form.h"

// The test menu: starts a test, lists the results and, for the privileged account, opens the
// test editor. Its header shows a copy of the Current login taken at the last set-up.
class TForm8 : public TForm {
    Q_OBJECT
public:
    TForm8();

    TsPanel *sPanel4;
    TsPanel *sPanel1;              // header: the Current login
    TsSpeedButton *sSpeedButton1;  // "Начать тестирование"
    TsSpeedButton *sSpeedButton2;  // "Отчеты по тестированию"
    TsSpeedButton *sSpeedButton3;  // "Редактирование тестов", privileged account only

    // Set-up: runs when the form is created and each time it becomes visible.
    void FormCreate();
    void sSpeedButton1Click();
    void sSpeedButton2Click();
    void sSpeedButton3Click();

protected:
    void FormShow() override { FormCreate(); }

private:
    QString login_;  // the Current login at the last set-up
};

extern TForm8 *Form8;
