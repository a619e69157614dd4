#pragma once

#include <QString>

// The application title: the caption of every dialog box. It is kept here rather than in
// Qt's application display name, which the window system would append to every caption.
void SetApplicationTitle(const QString &title);
QString ApplicationTitle();
// The caption of a dialog box: the application title, or Qt's application display name while
// no title is set.
QString DialogCaption();
