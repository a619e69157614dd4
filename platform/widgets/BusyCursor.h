#pragma once

// Shows the busy cursor for a wait that can last a few tenths of a second (a password check, a
// large read). The cursor goes when the scope ends, by a return or an error, and before any
// dialog box: Dialogs takes every busy cursor down before it shows a box, so a user never
// answers a question under an hourglass.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    // Takes down every busy cursor still shown; the scopes that showed them end quietly.
    static void endAll();
    // True while a busy cursor is shown.
    static bool shown();
};
