#pragma once

#include "Db.h"
#include "Form.h"

// The results list.
class TForm6 : public TForm {
    Q_OBJECT
public:
    TForm6();
    TADOQuery *ADOQuery1;
    TDataSource *DataSource1;
};

extern TForm6 *Form6;
