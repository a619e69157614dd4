#include "platform/widgets/Controls.h"

#include <QSignalBlocker>

// ---- panels ------------------------------------------------------------------------------

TPanel::TPanel(QWidget *parent, const QString &name) : QFrame(parent), caption_(new QLabel(this))
{
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setAlignment(Qt::AlignCenter);
    // Captions often show data (the signed-in login): shown as written, never as markup.
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    caption_->setGeometry(rect());
    caption_->lower();
}

QString TPanel::Caption() const
{
    return caption_->text();
}

void TPanel::SetCaption(const QString &text)
{
    caption_->setText(text);
}

void TPanel::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    caption_->setGeometry(contentsRect());
    caption_->lower();
}

// ---- skinned standard controls -------------------------------------------------------------

TsGroupBox::TsGroupBox(const QString &title, QWidget *parent) : QGroupBox(title, parent) {}

TsButton::TsButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

TsBitBtn::TsBitBtn(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

TsLabel::TsLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    // Labels show texts from the database, files and the user as written, never as markup.
    setTextFormat(Qt::PlainText);
    setText(text);
}

TsEdit::TsEdit(QWidget *parent) : QLineEdit(parent) {}

TsMemo::TsMemo(QWidget *parent) : QPlainTextEdit(parent) {}

TsCheckBox::TsCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent) {}

// ---- speed buttons -------------------------------------------------------------------------

TSpeedButton::TSpeedButton(QWidget *parent, const QString &name) : QToolButton(parent), fontColor_(Qt::black)
{
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setCheckable(false);
}

// Nothing to undo: the group is found among the siblings at each change, so a deleted
// button has left it already.
TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGroupIndex(int index)
{
    if (index == groupIndex_)
        return;
    groupIndex_ = index;
    const QSignalBlocker block(this);
    if (index == 0) {
        setChecked(false);
        setCheckable(false);
        return;
    }
    setCheckable(true);
    if (isChecked())
        popOthersUp();
}

void TSpeedButton::SetDown(bool down)
{
    if (groupIndex_ == 0 || down == isChecked() || !down)
        return;
    const QSignalBlocker block(this);
    setChecked(true);
    popOthersUp();
}

void TSpeedButton::nextCheckState()
{
    // A click always leaves the clicked button down; its group follows before clicked().
    if (!isChecked())
        setChecked(true);
    popOthersUp();
}

void TSpeedButton::popOthersUp()
{
    QWidget *p = parentWidget();
    if (!p || groupIndex_ == 0)
        return;
    const auto siblings = p->findChildren<TSpeedButton *>(Qt::FindDirectChildrenOnly);
    for (TSpeedButton *b : siblings) {
        if (b != this && b->groupIndex_ == groupIndex_ && b->isChecked()) {
            const QSignalBlocker block(b);
            b->setChecked(false);
        }
    }
}

void TSpeedButton::SetFontColor(const QColor &c)
{
    fontColor_ = c;
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, c);
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
    // A rule of the widget's own wins over the skin's sheet, whatever its selectors.
    setStyleSheet(QStringLiteral("color: %1;").arg(c.name()));
}
