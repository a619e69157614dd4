#include "platform/core/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString CurrentDir()
{
    return QDir::currentPath();
}

QString CurrentPath(const QString &rest)
{
    return CurrentDir() + QLatin1Char('/') + rest;
}

namespace {

// The entries of `folder` named `name` without regard to case, in name order so that the
// choice among several is stable.
QStringList foldedMatches(const QString &folder, const QString &name)
{
    const QString folded = name.toCaseFolded();
    QStringList matches;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry != name && entry.toCaseFolded() == folded)
            matches.append(entry);
    }
    return matches;
}

// Resolves parts[i..] below `built` (which ends with a separator or is empty). The part as
// spelled is tried first, then the entries that differ from it only in case; a part that
// leads nowhere is given up for the next candidate.
QString resolveFrom(const QStringList &parts, int i, const QString &built)
{
    if (i == parts.size())
        return QFileInfo::exists(built) ? built : QString();
    const QString &part = parts[i];
    const bool last = i + 1 == parts.size();
    const QString sep = last ? QString() : QStringLiteral("/");

    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        return last ? QString() : resolveFrom(parts, i + 1, built + part + sep);

    QStringList candidates{part};
    candidates += foldedMatches(built.isEmpty() ? QStringLiteral(".") : built, part);
    for (const QString &candidate : candidates) {
        const QString path = built + candidate;
        if (!QFileInfo::exists(path))
            continue;
        const QString found = last ? path : resolveFrom(parts, i + 1, path + sep);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

}  // namespace

QString ResolvePath(const QString &path)
{
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const QString found = resolveFrom(path.split(QLatin1Char('/')), 0, QString());
    return found.isEmpty() ? path : found;
}
