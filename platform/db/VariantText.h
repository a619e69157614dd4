#pragma once

#include <QString>
#include <QVariant>

// Strict conversion of a variant to text, for a value joined to a string: Null raises
// "Could not convert variant of type (Null) into type (String)".
QString VarToStrStrict(const QVariant &v);
// The text form used by fields: numbers as decimal digits, Null as the empty text.
QString VarToStr(const QVariant &v);
