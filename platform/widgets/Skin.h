#pragma once

#include <QString>

class QApplication;

// The skin "NextAlpha (внутренний)": one style sheet that gives the skinned controls
// (TsPanel, TsButton, TsSpeedButton ...), every QPushButton, the menus and the menu bar one
// look. The sheet sets no fonts, so the fonts that the forms give their controls stand.
void ApplySkin(QApplication &app);
// The sheet itself, as applied.
QString SkinStyleSheet();
// The skin's name, and its version: the kind of skin it is and the version of the sheet.
QString SkinName();
QString SkinVersion();
