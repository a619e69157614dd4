#include "platform/core/CodePage.h"

#include "platform/core/Error.h"

#include <QList>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// One iconv conversion descriptor for the life of a conversion.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw PlatformError(QStringLiteral("The Windows-1251 code page is not available: %1")
                                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts as much of the input as it can; returns false with the input left at the first
    // character that the target cannot hold.
    bool run(const char *&in, size_t &inLeft, QByteArray &out)
    {
        char buffer[4096];
        while (inLeft > 0) {
            char *inPtr = const_cast<char *>(in);
            char *outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, int(outPtr - buffer));
            in = inPtr;
            if (r == size_t(-1)) {
                if (errno == E2BIG)
                    continue;
                return false;  // EILSEQ, or EINVAL for a cut sequence at the end
            }
        }
        return true;
    }

private:
    iconv_t cd_;
};

// The byte that Windows-1251 leaves unassigned and its stand-in character.
constexpr unsigned char kUnassignedByte = 0x98;
constexpr char16_t kUnassignedChar = 0x0098;

}  // namespace

QString DecodeWin1251(const QByteArray &bytes)
{
    Converter conv("UTF-8", "CP1251");
    QByteArray utf8;
    const char *in = bytes.constData();
    size_t left = size_t(bytes.size());
    while (!conv.run(in, left, utf8)) {
        // Only the unassigned byte stops the conversion; it stands for itself.
        utf8.append(QString(QChar(kUnassignedChar)).toUtf8());
        ++in;
        --left;
    }
    return QString::fromUtf8(utf8);
}

QByteArray EncodeWin1251(const QString &text, const QString &file)
{
    Converter conv("CP1251", "UTF-8");
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    const char *in = utf8.constData();
    size_t left = size_t(utf8.size());
    while (!conv.run(in, left, out)) {
        const QString rest = QString::fromUtf8(in, qsizetype(left));
        const char32_t code = rest.isEmpty() ? 0xFFFD : rest.toUcs4().value(0, 0xFFFD);
        if (code == kUnassignedChar) {
            out.append(char(kUnassignedByte));
            in += 2;  // U+0098 takes two bytes in UTF-8
            left -= 2;
            continue;
        }
        throw PlatformError(
            QStringLiteral(
                "Cannot write file \"%1\". The character \"%2\" (U+%3) cannot be written in the Windows-1251 code page")
                .arg(file, QString::fromUcs4(&code, 1),
                     QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper()));
    }
    return out;
}

qsizetype FirstNonWin1251(const QString &text)
{
    Converter conv("CP1251", "UTF-8");
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (character.front().unicode() >= 0x80 && character.front() != QChar(kUnassignedChar)) {
            const QByteArray utf8 = character.toUtf8();
            const char *in = utf8.constData();
            size_t left = size_t(utf8.size());
            QByteArray out;
            if (!conv.run(in, left, out))
                return i;
        }
        i += length;
    }
    return -1;
}
