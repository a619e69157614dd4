#pragma once

#include "Db.h"
#include "Form.h"

// The test editor.
class TForm4 : public TForm {
    Q_OBJECT
public:
    TForm4();
    TADOQuery *ADOQuery1;
    TDataSource *DataSource1;
};

extern TForm4 *Form4;
