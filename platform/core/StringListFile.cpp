/*
 * Reads and writes line lists in Windows-1251: loading decodes the whole file and splits it into
 * lines, saving joins every item with CR LF and encodes before writing, so an unencodable
 * character raises before the file is touched.
 */
#include "platform/core/StringListFile.h"

#include "platform/core/CodePage.h"
#include "platform/core/WholeFile.h"

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    const qsizetype end = [&] {
        const qsizetype nul = text.indexOf(QChar(0));
        return nul < 0 ? text.size() : nul;
    }();
    qsizetype p = 0;
    // The loop stops at the NUL or the end, so a trailing line end adds no empty line.
    while (p < end) {
        const qsizetype start = p;
        while (p < end && text[p] != QLatin1Char('\r') && text[p] != QLatin1Char('\n'))
            ++p;
        lines.append(text.mid(start, p - start));
        // A CR followed by an LF is one line end; "a\r\n\rb" gives "a", "", "b".
        if (p < end && text[p] == QLatin1Char('\r'))
            ++p;
        if (p < end && text[p] == QLatin1Char('\n'))
            ++p;
    }
    return lines;
}

QStringList LoadStringList(const QString &path)
{
    return SplitTextLines(DecodeWin1251(ReadWholeFile(path)));
}

void SaveStringList(const QString &path, const QStringList &items)
{
    QString text;
    for (const QString &item : items) {
        text += item;
        text += QLatin1String("\r\n");
    }
    WriteWholeFile(path, EncodeWin1251(text, path));
}
