/*
 * Converts variants to text. VarToStr gives Null as the empty text and numbers, booleans and bytes
 * in fixed forms, while VarToStrStrict raises on Null.
 */
#include "platform/db/VariantText.h"

#include "platform/db/DbEngine.h"

using namespace dbengine;

QString VarToStr(const QVariant &v)
{
    if (isNull(v))
        return QString();
    const int type = v.typeId();
    if (type == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    // Checked before the switch so that every integer type prints in full; an unsigned one goes
    // through toULongLong, so values above the signed range stay positive.
    if (isIntegerType(type))
        return isUnsignedType(type) ? QString::number(v.toULongLong()) : QString::number(v.toLongLong());
    switch (type) {
        case QMetaType::Double:
        case QMetaType::Float:
            return formatDouble(v.toDouble());
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QByteArray:
            return QString::fromUtf8(v.toByteArray());
        default:
            return v.toString();
    }
}

QString VarToStrStrict(const QVariant &v)
{
    if (isNull(v))
        throw PlatformError(QStringLiteral("Could not convert variant of type (Null) into type (String)"));
    return VarToStr(v);
}
