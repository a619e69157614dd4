#pragma once

#include <QString>

class QWidget;

#include <functional>

// What larkon's windows share, below all of them: the application title, the key of the
// course database and the program's immediate end.

// The application title: the title word in double quotes and the course's name, with the
// code page's letters ѕ, ќ and ѓ standing for ә, қ and ғ. It captions the program's message
// boxes and error boxes.
QString LarkonTitle();

// The key of the course database "Ado.mdb": the setting LARKON_DB_PASSWORD in the
// environment, by default the course's own database password.
QString LarkonDbPassword();

// Ends the program at once with this exit status: no window is closed and the message loop
// is not left. Tests replace it with a hook of their own (an empty hook restores the real end).
void Halt(int status);
void SetHaltHook(std::function<void(int)> hook);
