#pragma once

#include <QString>

// Passwords are kept as Argon2id hash strings. A stored value that is not such a string
// (a database prepared outside the program) is compared exactly.
QString HashPassword(const QString &password);
bool PasswordMatches(const QString &typed, const QString &stored);
bool IsPasswordHash(const QString &stored);
