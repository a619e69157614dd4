/*
 * Keeps fixed-width, sunken, plain-text label panels in panels_, in the order they were added from
 * the left; the two getters read them by index.
 */
#include "larkon/StatusBar.h"

TStatusBar::TStatusBar(QWidget *parent, const QString &name) : QStatusBar(parent)
{
    setObjectName(name);
    setSizeGripEnabled(true);
}

void TStatusBar::AddPanel(int width, const QString &text)
{
    auto *panel = new QLabel(text, this);
    panel->setTextFormat(Qt::PlainText);
    panel->setFixedWidth(width);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    addWidget(panel);
    panels_.append(panel);
}

QString TStatusBar::PanelText(int index) const
{
    // value() gives null for an index out of range, so such an index yields an empty text here and
    // a width of 0 below.
    return panels_.value(index) ? panels_[index]->text() : QString();
}

int TStatusBar::PanelWidth(int index) const
{
    return panels_.value(index) ? panels_[index]->minimumWidth() : 0;
}
