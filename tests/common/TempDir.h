#pragma once

// A temporary folder that becomes the current directory for the life of the object, as a
// course folder does for the programs.
#include <QDir>
#include <QTemporaryDir>

class TempCourseDir {
public:
    TempCourseDir() : old_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~TempCourseDir() { QDir::setCurrent(old_); }
    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString old_;
};
