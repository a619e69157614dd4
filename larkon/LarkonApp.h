#pragma once

#include <QFont>
#include <QString>

#include <functional>

// The application title: the title word in double quotes and the course's name, with the
// code page's letters ѕ, ќ and ѓ standing for ә, қ and ғ. It captions the program's message
// boxes and error boxes.
QString LarkonTitle();

// A font given as the designer gives it: family, height in pixels, bold.
QFont LarkonFont(const char *family, int pixelSize, bool bold = false);

// Creates the three windows in their order: the splash window Form3 (the main form, whose
// closing ends the program), the main window Form1 and the about window Form2. Start-up
// failures are shown in error boxes while the windows are built; the windows are created
// all the same.
void CreateLarkonForms();
// Runs the program once the windows exist: the message loop first shows the splash window,
// the main form, and dispatches every event until the application is told to end (the main
// window or the splash window closed). After such a normal end the bar layout is saved to
// "toolbar.dat"; Exit ends the program inside the loop, so nothing of this runs then.
// Returns the loop's exit status.
int RunLarkon();
// Destroys the windows (the end of the program, and between tests).
void DestroyLarkonForms();

// Ends the program at once with this exit status: no window is closed and the message loop
// is not left. Tests replace it with a hook of their own (an empty hook restores the real end).
void Halt(int status);
void SetHaltHook(std::function<void(int)> hook);
