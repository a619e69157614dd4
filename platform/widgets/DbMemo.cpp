#include "platform/widgets/DbMemo.h"

namespace {

const QString kFieldBreak = QStringLiteral("\r\n");
const QChar kLineBreak = QLatin1Char('\n');

}  // namespace

TDBMemo::TDBMemo(QWidget *parent, const QString &name)
    : QPlainTextEdit(parent),
      binding_(this, {[this] { return toPlainText().replace(kLineBreak, kFieldBreak); },
                      [this](const QString &value) {
                          const QString lines = QString(value).replace(kFieldBreak, kLineBreak);
                          if (toPlainText() != lines)
                              setPlainText(lines);
                      },
                      [this](bool on) { setReadOnly(on); }})
{
    setObjectName(name);
    setReadOnly(true);
    connect(this, &QPlainTextEdit::textChanged, &binding_, &TextFieldBinding::typed);
}

void TDBMemo::Bind(TDataSource *ds, const QString &field)
{
    binding_.Bind(ds, field);
    binding_.showValue();
}

void TDBMemo::showEvent(QShowEvent *e)
{
    QPlainTextEdit::showEvent(e);
    binding_.showValue();
}

void TDBMemo::focusInEvent(QFocusEvent *e)
{
    binding_.syncReadOnly();
    QPlainTextEdit::focusInEvent(e);
}

void TDBMemo::keyPressEvent(QKeyEvent *e)
{
    binding_.syncReadOnly();
    QPlainTextEdit::keyPressEvent(e);
}
