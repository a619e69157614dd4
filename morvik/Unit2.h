#pragma once

#include "platform/widgets/Controls.h"
#include "platform/db/Db.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Form.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <optional>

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

// The test runner: draws 30 questions with replacement from the question table, lets the user
// answer them in any order and stores the number of right answers under the Current login.
class TForm2 : public TForm {
    Q_OBJECT
public:
    TForm2();
    ~TForm2() override;  // the run-time buttons go with the form

    // The draw: which rows the question table holds, and the drawn rows' seven columns in the
    // table's stored order. Then the hand-in command.
    TADOQuery *ADOQuery1;
    TADOQuery *ADOQuery8;

    TPanel *Panel1;  // the question buttons
    TPanel *Panel2;
    TPanel *Panel4;  // the answer buttons
    TPanel *Panel5;
    TPanel *Panel3;
    QLabel *Label1;                // the Current login
    TsSpeedButton *sSpeedButton3;  // "Сдать анкету"
    QPlainTextEdit *Memo1;         // the current question and its answers
    // Hidden lists holding the seven columns of the rows drawn at the last set-up (each drawn
    // row once, in the table's stored order): entry r of each list comes from the same row.
    TDBListBox *DBListBox1, *DBListBox2, *DBListBox3, *DBListBox4, *DBListBox5, *DBListBox6, *DBListBox7;
    // Never shown: they carry the handlers that the run-time buttons take.
    TSpeedButton *SpeedButton1, *SpeedButton2;

    void FormCreate();          // set-up of a new attempt
    void Button1Click();        // the draw, and the drawn rows read into the seven lists
    void SpeedButton1Click();   // question click
    void SpeedButton2Click();   // answer click
    void sSpeedButton3Click();  // hand-in

    // Tests make the draws reproducible: after this call the n-th set-up seeds the generator
    // with seed + n (n from 0). std::nullopt goes back to a fresh seed at every set-up.
    static void SetSeedForTests(std::optional<quint32> seed);

protected:
    void FormShow() override { FormCreate(); }
};

extern TForm2 *Form2;

// The runner's state. Arrays are indexed from 1; element 0 is not used.
constexpr int kQuestionCount = 30;
constexpr int kAnswerCount = 5;
extern TsSpeedButton *QuestionButtons[kQuestionCount + 1];
extern TsSpeedButton *AnswerButtons[kAnswerCount + 1];
extern qint32 QuestionRows[kQuestionCount + 1];   // 0-based entry of the hidden lists
extern quint8 ChosenAnswers[kQuestionCount + 1];  // 1 ("A") to 5 ("E")
extern quint8 RightCount;
