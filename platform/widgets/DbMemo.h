#pragma once

#include <QPlainTextEdit>
#include "platform/widgets/FieldBinding.h"

class TDataSource;

// Memo bound to one column of the current row: shows its value (lines broken at CR LF),
// empty while the data set is closed. Typing starts an edit of the row (with AutoEdit on)
// and sets the field, lines joined by CR LF; the row is stored by Post or when it is left.
class TDBMemo : public BoundTextControl<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr, const QString &name = QString());
};
class TsDBMemo : public TDBMemo {
    Q_OBJECT
public:
    using TDBMemo::TDBMemo;
};
