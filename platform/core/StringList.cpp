/*
 * Bounds-checked access and removal for the string list, its CR LF joined text, and a strict
 * integer parser; every failure raises a PlatformError with the message the user reads.
 */
#include "platform/core/StringList.h"

#include "platform/core/Error.h"

namespace {
PlatformError outOfBounds(int index)
{
    return PlatformError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
}  // namespace

const QString &TStringList::Strings(int index) const
{
    if (index < 0 || index >= items_.size())
        throw outOfBounds(index);
    return items_.at(index);
}

void TStringList::Delete(int index)
{
    if (index < 0 || index >= items_.size())
        throw outOfBounds(index);
    items_.removeAt(index);
}

QString TStringList::Text() const
{
    QString text;
    // Each line adds its length plus two for the CR LF, so the text is reserved once before
    // joining.
    qsizetype size = 0;
    for (const QString &s : items_)
        size += s.size() + 2;
    text.reserve(size);
    for (const QString &s : items_) {
        text += s;
        text += QLatin1String("\r\n");
    }
    return text;
}

qint32 StrToInt(const QString &s)
{
    const auto invalid = [&s] { return PlatformError(QStringLiteral("'%1' is not a valid integer value").arg(s)); };
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Only spaces are skipped; a tab before the number, or any blank after it, makes the string
    // invalid.
    while (i < n && s[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    // The hexadecimal prefix comes after the sign, so "-$10" gives -16.
    if (i < n && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == QLatin1Char('0') &&
               (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Nothing left after the blanks, sign or prefix, as in "", "-" or "0x", is refused.
    if (i >= n)
        throw invalid();
    // The magnitude may reach 2^31 for the most negative value; anything beyond fails.
    const qint64 limit = negative ? qint64(1) << 31 : (qint64(1) << 31) - 1;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            throw invalid();
        value = value * base + digit;
        // Checked after each digit, so the value never leaves qint64; "2147483648" fails while
        // "-2147483648" passes as -2^31.
        if (value > limit)
            throw invalid();
    }
    return qint32(negative ? -value : value);
}
