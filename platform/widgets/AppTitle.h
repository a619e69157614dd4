#pragma once

#include <QString>

// The application title: the caption of every dialog box. It is kept here rather than in
// Qt's application display name, which the window system would append to every caption.
void SetApplicationTitle(const QString &title);
QString ApplicationTitle();
