#pragma once

// The windows name the fonts of the system they were first made on ("Arial", "Comic Sans MS",
// "MS Sans Serif", "Times New Roman", "Segoe UI"). This maps each to the closest font that
// the machine has, so that captions keep their look and their width.
void InstallFontSubstitutes();

#include <QFont>

// A font as the windows give it: family, character height in pixels, bold.
QFont DesignFont(const char *family, int pixelSize, bool bold = false);

class QWidget;

// A design file gives fonts in points only; the windows give their height in pixels.
// Each widget of the window (the window included) with a "fontPixelSize" property gets that
// height after the design file is set up, parents before their children.
void ApplyFontPixelSizes(QWidget *window);
