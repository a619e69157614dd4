/*
 * Binds a line edit to a field: only user edits reach the binding, and the field's value replaces
 * differing text.
 */
#include "platform/widgets/DbEdit.h"

TDBEdit::TDBEdit(QWidget *parent, const QString &name)
    : BoundTextControl(
          parent, name, [this] { return text(); },
          [this](const QString &value) {
              if (text() != value)
                  setText(value);
          })
{
    connect(this, &QLineEdit::textEdited, &binding_, &TextFieldBinding::typed);
}
