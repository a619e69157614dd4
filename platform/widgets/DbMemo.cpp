/*
 * Binds a plain-text edit to a field, turning the field's CR LF line breaks into the widget's '\n'
 * and back.
 */
#include "platform/widgets/DbMemo.h"

namespace {

const QString kFieldBreak = QStringLiteral("\r\n");
const QChar kLineBreak = QLatin1Char('\n');

}  // namespace

TDBMemo::TDBMemo(QWidget *parent, const QString &name)
    : BoundTextControl(
          parent, name, [this] { return toPlainText().replace(kLineBreak, kFieldBreak); },
          [this](const QString &value) {
              const QString lines = QString(value).replace(kFieldBreak, kLineBreak);
              // setPlainText fires textChanged, which reaches typed; comparing first keeps a
              // redisplay from counting as typing.
              if (toPlainText() != lines)
                  setPlainText(lines);
          })
{
    connect(this, &QPlainTextEdit::textChanged, &binding_, &TextFieldBinding::typed);
}
