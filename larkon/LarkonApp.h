#pragma once

// The program's frame: it creates the windows, connects their events to one another and runs
// the message loop. No window includes this module; what the windows share is in LarkonShared.

#include "larkon/LarkonShared.h"

// Creates the three windows in their order: the splash window Form3 (the main form, whose
// closing ends the program), the main window Form1 and the about window Form2. Start-up
// failures are shown in error boxes while the windows are built; the windows are created
// all the same. A click on the splash shows the main window; the main window's About command
// shows the about window modally, centred on the splash window's place.
void CreateLarkonForms();
// Runs the program once the windows exist: the message loop first shows the splash window,
// the main form, and dispatches every event until the application is told to end (the main
// window or the splash window closed). After such a normal end the bar layout is saved to
// "toolbar.dat"; Exit ends the program inside the loop, so nothing of this runs then.
// Returns the loop's exit status.
int RunLarkon();
// Destroys the windows (the end of the program, and between tests).
void DestroyLarkonForms();
