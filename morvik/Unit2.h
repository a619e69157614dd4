// morvik Form2 (TForm2): the test runner.
#pragma once

#include "platform/db/Db.h"
#include "platform/widgets/Form.h"
#include "morvik/WrapSpeedButton.h"
#include "ui_Unit2.h"

#include <optional>

// The test runner: draws 30 questions with replacement from the question table, lets the user
// answer them in any order and stores the number of right answers under the Current login.
class TForm2 : public TForm, private Ui::TForm2 {
    Q_OBJECT
public:
    TForm2();
    ~TForm2() override;  // the run-time buttons go with the form

    // The draw: which rows the question table holds, and the drawn rows' seven columns in the
    // table's stored order. Then the hand-in command.
    TADOQuery *ADOQuery1;
    TADOQuery *ADOQuery8;

    // Controls of the design file: Panel1 holds the question buttons, Panel4 the answer buttons,
    // Panel5 the Current login (Label1, plain text: a login is shown as typed, never as markup)
    // and the hand-in (sSpeedButton3, "Сдать анкету"); Memo1 shows the current question and its
    // answers. The hidden lists DBListBox1 to DBListBox7 hold
    // the seven columns of the rows drawn at the last set-up (each drawn row once, in the
    // table's stored order): entry r of each list comes from the same row. The hidden buttons
    // SpeedButton1 and SpeedButton2 carry the handlers that the run-time buttons take.

    // Tests make the draws reproducible: after this call the n-th set-up seeds the generator
    // with seed + n (n from 0). std::nullopt goes back to a fresh seed at every set-up.
    static void SetSeedForTests(std::optional<quint32> seed);
    // The entry of the hidden lists (0-based) drawn at the last set-up for a question
    // position (1 to 30).
    static qint32 QuestionRow(int position);

protected:
    void FormShow() override { FormCreate(); }

private:
    void FormCreate();          // set-up of a new attempt
    void Button1Click();        // the draw, and the drawn rows read into the seven lists
    void SpeedButton1Click();   // question click
    void SpeedButton2Click();   // answer click
    void sSpeedButton3Click();  // hand-in
};

extern TForm2 *Form2;
