#pragma once

#include "platform/widgets/Controls.h"

// The skinned controls whose constructors take their caption first, in the form a design file
// builds them: from the parent alone, the caption set afterwards. Each has no meta-object of its
// own, so it is the class it extends to the skin's style sheet, to qobject_cast and to findChild.
class TsGroupBoxD : public TsGroupBox {
public:
    explicit TsGroupBoxD(QWidget *parent = nullptr) : TsGroupBox(QString(), parent) {}
};

class TsButtonD : public TsButton {
public:
    explicit TsButtonD(QWidget *parent = nullptr) : TsButton(QString(), parent) {}
};

class TsBitBtnD : public TsBitBtn {
public:
    explicit TsBitBtnD(QWidget *parent = nullptr) : TsBitBtn(QString(), parent) {}
};

class TsLabelD : public TsLabel {
public:
    explicit TsLabelD(QWidget *parent = nullptr) : TsLabel(QString(), parent) {}
};

class TsCheckBoxD : public TsCheckBox {
public:
    explicit TsCheckBoxD(QWidget *parent = nullptr) : TsCheckBox(QString(), parent) {}
};
