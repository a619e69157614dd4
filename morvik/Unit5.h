#pragma once

#include "Db.h"
#include "Form.h"

// User management.
class TForm5 : public TForm {
    Q_OBJECT
public:
    TForm5();
    TADOTable *ADOTable1;
    TDataSource *DataSource1;
    TADOQuery *ADOQuery1;
};

extern TForm5 *Form5;
