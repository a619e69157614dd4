#pragma once

#include <QString>

// The key of larkon's course database: the setting LARKON_DB_PASSWORD in the environment,
// by default the course's own database password.
QString LarkonDbPassword();
