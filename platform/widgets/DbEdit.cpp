#include "platform/widgets/DbEdit.h"

TDBEdit::TDBEdit(QWidget *parent, const QString &name)
    : QLineEdit(parent),
      binding_(this, {[this] { return text(); },
                      [this](const QString &value) {
                          if (text() != value)
                              setText(value);
                      },
                      [this](bool on) { setReadOnly(on); }})
{
    setObjectName(name);
    setReadOnly(true);
    connect(this, &QLineEdit::textEdited, &binding_, &TextFieldBinding::typed);
}

void TDBEdit::Bind(TDataSource *ds, const QString &field)
{
    binding_.Bind(ds, field);
    binding_.showValue();
}

void TDBEdit::showEvent(QShowEvent *e)
{
    QLineEdit::showEvent(e);
    binding_.showValue();
}

void TDBEdit::focusInEvent(QFocusEvent *e)
{
    binding_.syncReadOnly();
    QLineEdit::focusInEvent(e);
}

void TDBEdit::keyPressEvent(QKeyEvent *e)
{
    binding_.syncReadOnly();
    QLineEdit::keyPressEvent(e);
}
