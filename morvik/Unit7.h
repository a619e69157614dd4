#pragma once

#include "Controls.h"
#include "Db.h"
#include "Form.h"

// The learning materials browser.
class TForm7 : public TForm {
    Q_OBJECT
public:
    TForm7();
    TADOQuery *ADOQuery1, *ADOQuery2, *ADOQuery3, *ADOQuery4;
    TDataSource *DataSource1, *DataSource2, *DataSource3;
    TsPanel *sPanel1;
    TsGroupBox *sGroupBox1;  // "Редактировать": add and delete, for the privileged account
    TsButton *sButton3, *sButton4;
};

extern TForm7 *Form7;
