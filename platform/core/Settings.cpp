/*
 * Reads the database key from the environment, falling back to a built-in default.
 */
#include "Settings.h"

#include <QByteArray>
#include <QtGlobal>

QString LarkonDbPassword()
{
    if (qEnvironmentVariableIsSet("LARKON_DB_PASSWORD"))
        return qEnvironmentVariable("LARKON_DB_PASSWORD");
    return QStringLiteral("гюрпэ");
}
