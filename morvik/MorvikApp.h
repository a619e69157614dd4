#pragma once

#include "morvik/Course.h"  // the title and the signed-in user, for those who start the windows

class QApplication;

// Creates the nine windows in their fixed order (main menu, test runner, login, test editor,
// user management, results, materials browser, test menu, about) and connects what each
// window asks for to the window that shows it. Each window opens its data sets as it is built; a failure raises
// PlatformError and leaves no window created.
void CreateMorvikForms();
// Destroys the windows and signs the user out (the end of the program, and between tests).
void DestroyMorvikForms();

// The program's steps after the application object exists: title, skin, the nine windows,
// the message loop. A failure while the windows are built is shown in an error box and
// ends the program with status 1 before any window shows.
int RunMorvik(QApplication &app);
