// morvik Form8 (TForm8): the test menu.
#pragma once

#include "platform/widgets/Form.h"
#include "ui_Unit8.h"

// The test menu: asks for the test runner, the results list and, for the privileged account,
// the test editor. Its header shows a copy of the Current login taken at the last set-up.
class TForm8 : public TForm, private Ui::TForm8 {
    Q_OBJECT
public:
    TForm8();

    // Controls of the design file: sPanel1 shows the Current login; sSpeedButton1 to 3 start a
    // test, list the results and open the test editor (the last for the privileged account only).

signals:
    void RunnerWanted();  // the test runner is to show
    // The results list is to show the results of every user for the privileged login, otherwise
    // those of `login`; it reads them while the busy cursor shows.
    void ResultsWanted(const QString &login);
    void EditorWanted();  // the test editor is to show

protected:
    void FormShow() override { FormCreate(); }

private:
    // Set-up: runs when the form is created and each time it becomes visible.
    void FormCreate();
    void sSpeedButton1Click();  // "Начать тестирование": the test runner
    void sSpeedButton2Click();  // "Отчеты по тестированию": the results list
    void sSpeedButton3Click();  // "Редактирование тестов": the test editor

    QString login_;  // the Current login at the last set-up
};

extern TForm8 *Form8;
