/*
 * Paints a speed button in two passes: the style draws the face alone with caption and glyph
 * removed, then the caption is broken greedily at blanks into lines and drawn, with the glyph to
 * its left, centred as one block inside a small margin.
 */
#include "morvik/WrapSpeedButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

void TsWrapSpeedButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    const QString caption = opt.text;
    const QIcon glyph = opt.icon;
    // Clearing text and icon keeps the style from drawing them a second time under the wrapped
    // lines.
    opt.text.clear();
    opt.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, opt);  // the face alone

    constexpr int kMargin = 4;
    constexpr int kSpacing = 4;
    const QRect area = rect().adjusted(kMargin, kMargin / 2, -kMargin, -kMargin / 2);
    const bool hasGlyph = !glyph.isNull();
    const int glyphWidth = hasGlyph ? iconSize().width() + kSpacing : 0;
    // qMax keeps the room at least one pixel, so a button narrower than its margins and glyph
    // still gets one word per line.
    const int textRoom = qMax(1, area.width() - glyphWidth);

    // Greedy breaking at blanks; a word longer than the room stands on a line of its own.
    const QFontMetrics fm(font());
    QStringList lines;
    for (const QString &word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && fm.horizontalAdvance(lines.last() + QLatin1Char(' ') + word) <= textRoom)
            lines.last() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    int textWidth = 0;
    for (const QString &line : lines)
        textWidth = qMax(textWidth, fm.horizontalAdvance(line));
    // A single word longer than the room measures wider than it; the cap keeps the centring
    // arithmetic within the area.
    textWidth = qMin(textWidth, textRoom);

    // With an area 100 wide, a 16-pixel glyph plus 4 spacing and text 50 wide, x is left + (100 -
    // 20 - 50) / 2 = left + 15.
    int x = area.left() + qMax(0, (area.width() - glyphWidth - textWidth) / 2);
    if (hasGlyph) {
        const QSize s = iconSize();
        const QRect r(x, area.top() + (area.height() - s.height()) / 2, s.width(), s.height());
        glyph.paint(&painter, r, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        x += glyphWidth;
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.setFont(font());
    // The text rectangle spans the full button height, so the lines are centred vertically on the
    // whole button.
    painter.drawText(QRect(x, rect().top(), textWidth, rect().height()), Qt::AlignCenter,
                     lines.join(QLatin1Char('\n')));
}
