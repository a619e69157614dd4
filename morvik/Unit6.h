// morvik Form6 (TForm6): the results list.
#pragma once

#include "platform/db/Db.h"
#include "platform/widgets/Form.h"
#include "ui_Unit6.h"

// The results list: a grid over the rows of the result table that the test menu's reports
// command selected. The grid starts read-only; the reports command lets the privileged
// account edit it.
class TForm6 : public TForm, private Ui::TForm6 {
    Q_OBJECT
public:
    TForm6();

    // Lists the results of every user for the privileged login, otherwise those of `login`;
    // only the privileged account may change the listed rows. The rows are read here.
    void ListResults(const QString &login);

    TADOQuery *ADOQuery1;
    TDataSource *DataSource1;
};

extern TForm6 *Form6;
