/*
 * Gives the rest of the database layer its shared dealings with the engine: compiling and running
 * statements, quoting identifiers, binding Qt values to parameters and turning column text into
 * values by affinity. Failures come back as one exception type, a PlatformError built from the
 * connection's last engine message. Values travel two ways: bindValue and bindNamed carry
 * QVariants into a prepared Stmt, while affinityOf and columnValue decide what a text given to a
 * column becomes.
 */
#include "platform/db/DbEngine.h"

#include "platform/core/StringList.h"
#include "platform/db/VariantText.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace dbengine {

PlatformError engineError(sqlite3 *db)
{
    // Reads the connection's latest message, so it must be called right after the failing call,
    // before another call on the same connection replaces it.
    return PlatformError(QString::fromUtf8(sqlite3_errmsg(db)));
}

void prepare(sqlite3 *db, const QString &sql, Stmt &st)
{
    const QByteArray utf8 = sql.toUtf8();
    // The byte length is passed, so no trailing zero byte is needed; the tail pointer is null, so
    // only the first statement in the text is compiled.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st.p, nullptr) != SQLITE_OK)
        throw engineError(db);
}

void step(sqlite3 *db, sqlite3_stmt *st)
{
    int rc;
    // Rows the statement yields are stepped over and dropped; any result other than the end after
    // them raises.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw engineError(db);
}

QString quoteIdent(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool isIntegerType(int type)
{
    switch (type) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}

bool isUnsignedType(int type)
{
    return type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::ULong ||
           type == QMetaType::UShort || type == QMetaType::UChar;
}

bool isNumber(const QVariant &v)
{
    const int t = v.typeId();
    return isIntegerType(t) || t == QMetaType::Double || t == QMetaType::Float;
}

QString formatDouble(double d)
{
    // Whole values under 1e15 print with no fraction or exponent, so 3.0 gives "3"; 2.5 and 1e15
    // take the 15-digit general form, "2.5" and "1e+15".
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

bool sameValue(const QVariant &cell, const QVariant &v)
{
    if (isNull(cell) || isNull(v))
        return isNull(cell) && isNull(v);
    if (isNumber(cell) && isNumber(v)) {
        // Compared exactly as 64-bit integers only when both are integers and v is signed;
        // otherwise both go through double, so an int 3 equals a double 3.0.
        if (isIntegerType(cell.typeId()) && isIntegerType(v.typeId()) && !isUnsignedType(v.typeId()))
            return cell.toLongLong() == v.toLongLong();
        return cell.toDouble() == v.toDouble();
    }
    return VarToStr(cell) == VarToStr(v);
}

quint8 affinityOf(const char *declaredType)
{
    const QByteArray type = QByteArray(declaredType).toUpper();
    // The first match wins in this order: "POINT" holds "INT" and is integer, "VARCHAR" is text,
    // and a type such as "DATE" falls through to numeric.
    if (type.contains("INT"))
        return AffinityInteger;
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        return AffinityText;
    if (type.isEmpty() || type.contains("BLOB"))
        return AffinityNone;
    if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB"))
        return AffinityReal;
    return AffinityNumeric;
}

QVariant columnValue(quint8 affinity, const QString &text)
{
    if (affinity == AffinityText || affinity == AffinityNone)
        return text;
    if (text.isEmpty())
        return QVariant();
    if (affinity == AffinityInteger)
        return QVariant(qint64(StrToInt(text)));
    // A decimal number: blanks around it, a sign, digits with one decimal point, an exponent;
    // nothing else, not even a line break at the end, and within the range of a double.
    static const QRegularExpression number(QStringLiteral(R"(\A *[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)? *\z)"));
    const auto invalid = [&text] {
        return PlatformError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    };
    // The pattern accepts " 12.5e3 " and ".5" but rejects "1,5", "0x10" and "12" followed by a
    // line break.
    if (!number.match(text).hasMatch())
        throw invalid();
    const QString trimmed = text.trimmed();
    // A numeric column keeps a text that reads as a 64-bit integer as one, so "7" gives 7; "7.0"
    // or a value past that range falls back to a double.
    if (affinity == AffinityNumeric) {
        bool whole = false;
        const qint64 i = trimmed.toLongLong(&whole);
        if (whole)
            return QVariant(i);
    }
    const double d = trimmed.toDouble();
    // A text that passes the pattern but overflows a double, such as "1e999", raises the same
    // error.
    if (!std::isfinite(d))
        throw invalid();
    return QVariant(d);
}

void bindValue(sqlite3_stmt *st, int index, const QVariant &v)
{
    if (isNull(v)) {
        sqlite3_bind_null(st, index);
        return;
    }
    const int type = v.typeId();
    if (isIntegerType(type)) {
        // An unsigned value above 9223372036854775807 doesn't fit a 64-bit signed integer, so it
        // is bound as a double and loses precision; smaller unsigned values bind as integers.
        if (isUnsignedType(type) && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            sqlite3_bind_double(st, index, double(v.toULongLong()));
        else
            sqlite3_bind_int64(st, index, isUnsignedType(type) ? qint64(v.toULongLong()) : v.toLongLong());
        return;
    }
    switch (type) {
        case QMetaType::Bool:
            sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(st, index, v.toDouble());
            return;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            // SQLITE_TRANSIENT makes the engine take its own copy, needed because the local buffer
            // is gone when this returns.
            sqlite3_bind_blob(st, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            return;
        }
        default: {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(st, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            return;
        }
    }
}

void bindNamed(sqlite3_stmt *st, const QVector<QPair<QString, QVariant>> &params)
{
    const int count = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= count; ++i) {
        const char *raw = sqlite3_bind_parameter_name(st, i);
        // Only ":name" parameters are bound here; "?", "@name" and "$name" ones stay unbound,
        // which the engine treats as Null.
        if (!raw || raw[0] != ':')
            continue;
        const QString name = QString::fromUtf8(raw + 1);
        for (const auto &p : params) {
            if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
                bindValue(st, i, p.second);
                break;
            }
        }
    }
}

}  // namespace dbengine
