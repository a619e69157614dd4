#include "platform/core/WholeFile.h"

#include "platform/core/Error.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

}  // namespace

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
