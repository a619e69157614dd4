#pragma once

#include <QLineEdit>
#include "platform/widgets/FieldBinding.h"

class TDataSource;

// Edit bound to one column of the current row: shows its value, empty while the data set is
// closed. Typing starts an edit of the row (with AutoEdit on) and sets the field; the row is
// stored by Post or when it is left.
class TDBEdit : public BoundTextControl<QLineEdit> {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr, const QString &name = QString());
};
class TsDBEdit : public TDBEdit {
    Q_OBJECT
public:
    using TDBEdit::TDBEdit;
};
