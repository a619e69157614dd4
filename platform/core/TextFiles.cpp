#include "platform/core/TextFiles.h"

#include "platform/core/Error.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

PlatformError openError(const QString &path, int err)
{
    return PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, systemReason(err)));
}

PlatformError createError(const QString &path, const QString &reason)
{
    return PlatformError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
}

// One iconv conversion descriptor for the life of a conversion.
class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw PlatformError(
                QStringLiteral("The Windows-1251 code page is not available: %1").arg(systemReason(errno)));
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

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    const qsizetype end = [&] {
        const qsizetype nul = text.indexOf(QChar(0));
        return nul < 0 ? text.size() : nul;
    }();
    qsizetype p = 0;
    while (p < end) {
        const qsizetype start = p;
        while (p < end && text[p] != QLatin1Char('\r') && text[p] != QLatin1Char('\n'))
            ++p;
        lines.append(text.mid(start, p - start));
        if (p < end && text[p] == QLatin1Char('\r'))
            ++p;
        if (p < end && text[p] == QLatin1Char('\n'))
            ++p;
    }
    return lines;
}

QByteArray ReadWholeFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw openError(path, errno);

    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            throw openError(path, err);
        }
        bytes.append(buffer, qsizetype(n));
    }
    ::close(fd);
    return bytes;
}

namespace {

// The file that a write of `path` replaces: the path itself, or, for a link, the file that the
// link leads to. A link is followed only to an existing file inside the folder that holds the
// link (both with every link resolved): a course folder from elsewhere cannot make a write land
// outside it.
QString writeTarget(const QString &path)
{
    const QFileInfo named(path);
    if (!named.isSymLink())
        return path;
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), resolved))
        throw createError(path, QStringLiteral("The link cannot be followed: %1").arg(systemReason(errno)));
    char folder[PATH_MAX];
    if (!::realpath(QFile::encodeName(named.absolutePath()).constData(), folder))
        throw createError(path, systemReason(errno));
    const QString target = QFile::decodeName(resolved);
    QString inside = QFile::decodeName(folder);
    if (!inside.endsWith(QLatin1Char('/')))
        inside += QLatin1Char('/');
    if (!target.startsWith(inside))
        throw createError(path,
                          QStringLiteral("The link leads out of the folder \"%1\"").arg(QFile::decodeName(folder)));
    return target;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace

void WriteWholeFile(const QString &path, const QByteArray &bytes)
{
    const QString target = writeTarget(path);
    // A file that may not be written, or a folder in its place, is refused with the system's
    // reason before anything is made, although its folder might allow replacing it.
    const QByteArray name = QFile::encodeName(target);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw createError(path, systemReason(EISDIR));
        if (::access(name.constData(), W_OK) != 0)
            throw createError(path, systemReason(errno));
    }

    // The bytes go to a new file (unnamed where the file system allows it) that takes the old
    // one's place and permission bits only on commit; where the folder may not be written but
    // the file may, the file is written in place.
    QSaveFile file(target);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw createError(path, file.errorString());
    // Written through the descriptor, for the system's reason of a failure (the discarded new
    // file goes with `file`).
    if (!writeAll(file.handle(), bytes))
        throw createError(path, systemReason(errno));
    if (!file.commit())
        throw createError(path, file.errorString());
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

void ParseTopicLines(const QStringList &lines, TopicTree &tree)
{
    tree.clear();
    // lists[d] is the list that holds the topic at depth d on the path to the last topic made.
    // A list stays in place while topics are added to it or below it, so the pointers hold.
    std::vector<TopicTree *> lists;
    for (const QString &line : lines) {
        int level = 0;
        while (level < line.size() && (line[level] == QLatin1Char('\t') || line[level] == QLatin1Char(' ')))
            ++level;
        const QString caption = line.mid(level);

        if (lists.empty()) {
            lists.push_back(&tree);
        } else {
            const int depth = int(lists.size()) - 1;
            if (level > depth + 1)
                throw PlatformError(
                    QStringLiteral("Invalid level (%1) for item \"%2\"").arg(QString::number(level), caption));
            if (level == depth + 1)
                lists.push_back(&lists.back()->back().children);
            else
                lists.resize(size_t(level) + 1);
        }
        lists.back()->push_back(TopicNode{caption, {}});
    }
}

namespace {
void appendLines(const TopicTree &list, int depth, QStringList &out)
{
    for (const TopicNode &node : list) {
        out.append(QString(depth, QLatin1Char('\t')) + node.caption);
        appendLines(node.children, depth + 1, out);
    }
}
}  // namespace

QStringList TopicTreeLines(const TopicTree &tree)
{
    QStringList lines;
    appendLines(tree, 0, lines);
    return lines;
}

void LoadTopicTree(const QString &path, TopicTree &tree)
{
    tree.clear();
    ParseTopicLines(LoadStringList(path), tree);
}

void SaveTopicTree(const QString &path, const TopicTree &tree)
{
    SaveStringList(path, TopicTreeLines(tree));
}
