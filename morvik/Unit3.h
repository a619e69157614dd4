#pragma once

#include "Db.h"
#include "Form.h"

// The login window.
class TForm3 : public TForm {
    Q_OBJECT
public:
    TForm3();
    TADOQuery *ADOQuery1, *ADOQuery2;
};

extern TForm3 *Form3;
