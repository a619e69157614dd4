#pragma once

// Course files spelled in another letter case, as a course folder copied from Windows has them.

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTest>

// Renames the file `from` under the folder `root` to `to`, folder by folder: the two paths
// differ only in letter case.
inline void RenameInOtherCase(const QString &root, const QString &from, const QString &to)
{
    const QStringList a = from.split(QLatin1Char('/'));
    const QStringList b = to.split(QLatin1Char('/'));
    QVERIFY(a.size() == b.size());
    QString folder = root;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            QVERIFY2(QDir(folder).rename(a[i], b[i]), qPrintable(a[i]));
        folder += QLatin1Char('/') + b[i];
    }
}

// The entries of the folder of `file` named as `file` in any letter case.
inline QStringList EntriesNamed(const QString &file)
{
    const QFileInfo info(file);
    const QString name = info.fileName().toCaseFolded();
    QStringList out;
    for (const QString &entry : QDir(info.path()).entryList(QDir::Files))
        if (entry.toCaseFolded() == name)
            out << entry;
    return out;
}
