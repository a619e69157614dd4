#include "DbEngine.h"

#include <QRegularExpression>

#include <algorithm>

using namespace dbengine;

namespace {

// "select * from X", optionally followed by a where or order clause: the rows of one table.
QString singleTableOf(const QString &sql)
{
    static const QRegularExpression re(
        QStringLiteral(R"re(^\s*select\s+\*\s+from\s+(?:"((?:[^"]|"")+)"|\[([^\]]+)\]|`((?:[^`]|``)+)`|([\w$]+)))re"
                       R"re((?:\s*;?\s*|\s+(?:where|order)\b.*)$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption |
            QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return QString();
    if (m.capturedLength(1))
        return m.captured(1).replace(QLatin1String("\"\""), QLatin1String("\""));
    if (m.capturedLength(2))
        return m.captured(2);
    if (m.capturedLength(3))
        return m.captured(3).replace(QLatin1String("``"), QLatin1String("`"));
    return m.captured(4);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Parameters

TParameter *TParameters::FindParam(const QString &name)
{
    for (TParameter &p : list_) {
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

TParameter *TParameters::ParamByName(const QString &name)
{
    if (TParameter *p = FindParam(name))
        return p;
    throw dataSetError(owner_ ? owner_->Name : QString(), QStringLiteral("Parameter '%1' not found").arg(name));
}

void TParameters::parseFrom(const QString &sql)
{
    // A name is what the engine takes as one: letters, digits, "_", "$" and any character
    // beyond ASCII.
    const auto nameChar = [](QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x80 || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'_' || u == u'$';
    };
    QVector<TParameter> found;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = sql.indexOf(QLatin1Char(']'), i + 1);
            i = close < 0 ? n : close + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const qsizetype eol = sql.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol + 1;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char(':')) {
            qsizetype j = i + 1;
            while (j < n && nameChar(sql[j]))
                ++j;
            if (j > i + 1) {
                const QString name = sql.mid(i + 1, j - i - 1);
                const bool known = std::any_of(found.begin(), found.end(), [&name](const TParameter &p) {
                    return p.Name.compare(name, Qt::CaseInsensitive) == 0;
                });
                if (!known) {
                    TParameter p;
                    p.Name = name;
                    if (const TParameter *old = FindParam(name))
                        p.Value = old->Value;
                    found.append(p);
                }
            }
            i = j;
        } else {
            ++i;
        }
    }
    list_ = found;
}

QVector<QPair<QString, QVariant>> TParameters::bound() const
{
    QVector<QPair<QString, QVariant>> out;
    out.reserve(list_.size());
    for (const TParameter &p : list_)
        out.append({p.Name, p.Value});
    return out;
}

// ---------------------------------------------------------------------------------------
// TADOQuery

TADOQuery::TADOQuery(QObject *owner, const QString &name) : TDataSet(owner, name) {}

void TADOQuery::SqlLines::Clear()
{
    lines_.Clear();
    q_->sqlChanged();
}

void TADOQuery::SqlLines::Add(const QString &line)
{
    lines_.Add(line);
    q_->sqlChanged();
}

void TADOQuery::SqlLines::SetText(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();  // a break after the last line ends it, it starts no new one
    lines_.setItems(lines);
    q_->sqlChanged();
}

void TADOQuery::sqlChanged()
{
    Close();
    Parameters.parseFrom(SQL.Text());
}

void TADOQuery::ExecSQL()
{
    connectionForUse()->Execute(SQL.Text(), Parameters.bound());
}

QString TADOQuery::selectText() const
{
    return SQL.Text();
}

QVector<QPair<QString, QVariant>> TADOQuery::selectParams() const
{
    return Parameters.bound();
}

QString TADOQuery::baseTable() const
{
    return singleTableOf(SQL.Text());
}

// ---------------------------------------------------------------------------------------
// TADOTable

TADOTable::TADOTable(QObject *owner, const QString &name) : TDataSet(owner, name) {}

void TADOTable::SetTableName(const QString &name)
{
    if (name == table_)
        return;
    if (Active())
        throw dataSetError(Name, QStringLiteral("Cannot perform this operation on an open dataset"));
    table_ = name;
}

void TADOTable::checkCanOpen() const
{
    if (table_.isEmpty())
        throw dataSetError(Name, QStringLiteral("Missing TableName property"));
}

QString TADOTable::selectText() const
{
    return QStringLiteral("SELECT * FROM ") + quoteIdent(table_);
}

// ---------------------------------------------------------------------------------------
// Variants as text

QString VarToStr(const QVariant &v)
{
    if (isNull(v))
        return QString();
    const int type = v.typeId();
    if (type == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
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