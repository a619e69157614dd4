/*
 * Checks the names of topics and tests, returning a message for the first problem found or an
 * empty string when there is none. Both run textProblem, which rejects control characters first
 * and then any character Windows-1251 cannot hold. Topic captions also refuse a leading space or
 * tab, "..", and slashes of either kind.
 */
#include "larkon/NameRules.h"

#include "platform/core/CodePage.h"

#include <QList>

namespace {

QString codeOf(char32_t code)
{
    // A tab gives U+0009; padding never cuts digits, so a code above FFFF keeps them all, as in
    // U+1F600.
    return QStringLiteral("U+") + QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

bool isControl(char32_t c)
{
    // Code points below 0x20, plus DEL and the range up to 0x9F.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

QString controlName(char32_t c)
{
    // Line feed, carriage return and tab get names of their own; every other control character
    // gets the general name.
    switch (c) {
        case U'\n':
            return QStringLiteral("перевод строки");
        case U'\r':
            return QStringLiteral("возврат каретки");
        case U'\t':
            return QStringLiteral("табуляцию");
        default:
            return QStringLiteral("управляющий символ");
    }
}

// The checks that both kinds of name share: no control character, nothing that Windows-1251
// cannot hold. `what` opens the message.
QString textProblem(const QString &text, const QString &what)
{
    // Reading whole code points lets the message name a character outside the basic plane rather
    // than half of a surrogate pair.
    for (const char32_t c : text.toUcs4()) {
        if (isControl(c))
            return QStringLiteral("%1 не может содержать %2 (%3)!").arg(what, controlName(c), codeOf(c));
    }
    const qsizetype bad = FirstNonWin1251(text);
    if (bad >= 0) {
        // FirstNonWin1251 gives a position in UTF-16 units; two units are taken so that a
        // surrogate pair decodes to its single code point.
        const char32_t c = text.mid(bad, 2).toUcs4().value(0);
        return QStringLiteral("%1 не может содержать символ «%2» (%3): его нельзя записать в кодировке Windows-1251!")
            .arg(what, QString::fromUcs4(&c, 1), codeOf(c));
    }
    return QString();
}

}  // namespace

QString TopicCaptionProblem(const QString &caption)
{
    const QString what = QStringLiteral("Название раздела");
    // Only the first character is tested, so spaces elsewhere are allowed.
    if (caption.startsWith(QLatin1Char(' ')) || caption.startsWith(QLatin1Char('\t')))
        return QStringLiteral("Название раздела не может начинаться с пробела или табуляции!");
    QString problem = textProblem(caption, what);
    if (!problem.isEmpty())
        return problem;
    // The caption names the topic's page inside the folder "Info".
    if (caption.contains(QLatin1String("..")))
        return QStringLiteral("%1 не может содержать «..»!").arg(what);
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('\\')}) {
        if (caption.contains(c))
            return QStringLiteral("%1 не может содержать символ «%2»!").arg(what, c);
    }
    return QString();
}

QString TestNameProblem(const QString &name)
{
    return textProblem(name, QStringLiteral("Название теста"));
}
