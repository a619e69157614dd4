#pragma once

#include "platform/widgets/Controls.h"
#include "platform/db/Db.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/Form.h"

// The test editor: one row of the question table at a time in bound fields, a navigator that
// moves, inserts, deletes and stores rows, and a search by a piece of the question's text.
// The navigator's enabled state tells the listing: enabled, the whole table; disabled, the
// rows of the last search. Rows, current row, pending edit and listing stay while the window
// is hidden.
//
// Only the privileged account may change questions. The editor checks the Current login
// itself each time it becomes visible and after each of its commands: for anyone else the
// bound fields refuse typing and the navigator stays disabled.
class TForm4 : public TForm {
    Q_OBJECT
public:
    TForm4();

    TADOQuery *ADOQuery1;      // every column of the question table
    TDataSource *DataSource1;  // automatic edit on for the privileged account

    TsPanel *sPanel2;
    TsLabel *sLabel1, *sLabel2, *sLabel3, *sLabel4, *sLabel5, *sLabel6, *sLabel7;
    // The question, answers A to E and the number of the right answer.
    TsDBMemo *sDBMemo1, *sDBMemo2, *sDBMemo3, *sDBMemo4, *sDBMemo5, *sDBMemo6;
    TsDBEdit *sDBEdit1;
    TsGroupBox *sGroupBox1;  // "ПОИСК"
    TsLabel *sLabel8;
    TsMemo *sMemo1;      // the search text
    TsButton *sButton1;  // "НАЙТИ"
    TsButton *sButton2;  // "Все записи"
    TsDBNavigator *sDBNavigator1;
    TsButton *sButton3;  // "ВЫХОД"

    void sButton1Click();  // search
    void sButton2Click();  // list the whole table again
    void sButton3Click();  // exit (hide)

    // Whether the Current login may change questions: exactly the privileged login.
    static bool MayChange();

protected:
    void FormShow() override { ApplyRights(); }

private:
    // Gives the bound fields and the navigator the rights of the Current login.
    void ApplyRights();
    bool wholeTable_ = true;  // the whole table is listed (not a search result)
};

extern TForm4 *Form4;
