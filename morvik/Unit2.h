#pragma once

#include "Db.h"
#include "Form.h"

// The test runner.
class TForm2 : public TForm {
    Q_OBJECT
public:
    TForm2();
    TADOQuery *ADOQuery1, *ADOQuery2, *ADOQuery3, *ADOQuery4, *ADOQuery5, *ADOQuery6, *ADOQuery7;
    TADOQuery *ADOQuery8;
};

extern TForm2 *Form2;
