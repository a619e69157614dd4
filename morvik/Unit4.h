// morvik Form4 (TForm4): the test editor.
#pragma once

#include "platform/db/Db.h"
#include "platform/widgets/Form.h"
#include "ui_Unit4.h"

// The test editor: one row of the question table at a time in bound fields, a navigator that
// moves, inserts, deletes and stores rows, and a search by a piece of the question's text.
// The navigator's enabled state tells the listing: enabled, the whole table; disabled, the
// rows of the last search. Rows, current row, pending edit and listing stay while the window
// is hidden.
//
// Only the privileged account may change questions. The editor checks the Current login
// itself each time it becomes visible and after each of its commands: for anyone else the
// bound fields refuse typing and the navigator stays disabled.
class TForm4 : public TForm, private Ui::TForm4 {
    Q_OBJECT
public:
    TForm4();

    TADOQuery *ADOQuery1;      // every column of the question table
    TDataSource *DataSource1;  // automatic edit on for the privileged account

    // Controls of the design file: sDBMemo1 holds the question, sDBMemo2 to sDBMemo6 the answers
    // A to E, sDBEdit1 the number of the right answer; sMemo1 is the search text, sButton1
    // searches ("НАЙТИ"), sButton2 lists every row ("Все записи"), sButton3 exits ("ВЫХОД").
    // In the captions of the answers the letters of A and E are Cyrillic, those of B, C and D
    // Latin.

protected:
    void FormShow() override { ApplyRights(); }

private:
    void sButton1Click();  // search
    void sButton2Click();  // list the whole table again
    void sButton3Click();  // exit (hide)

    // Whether the Current login may change questions: exactly the privileged login.
    static bool MayChange();
    // Gives the bound fields and the navigator the rights of the Current login.
    void ApplyRights();
    bool wholeTable_ = true;  // the whole table is listed (not a search result)
};

extern TForm4 *Form4;
