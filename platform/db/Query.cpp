/*
 * TADOQuery keeps its SQL in SqlLines, and every edit there (Clear, Add, SetText) calls back
 * sqlChanged, which closes the query and parses the parameters again from the joined text. ExecSQL
 * runs that text with the bound parameters. The data set base reads the select text, the
 * parameters and the base table through the overrides. singleTableOf lets a plain single-table
 * select name the table it reads.
 */
#include "platform/db/Query.h"

#include "platform/db/DbEngine.h"

#include <QRegularExpression>

#include <algorithm>

using namespace dbengine;

namespace {

// "select * from X", optionally followed by a where or order clause: the rows of one table.
QString singleTableOf(const QString &sql)
{
    // The name may be double-quoted, bracketed, backquoted or bare, and a doubled quote inside is
    // undone below; select * from "a""b" where x=1 gives a"b, while a join or a column list
    // matches nothing and gives the empty text.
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
    // CR LF is tried first, so the pair makes one break rather than two with an empty line
    // between.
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

void TADOQuery::NewSQL(const QStringList &lines)
{
    SQL.Clear();  // closes the query
    // The SQL is empty at this point, so the parameters that the Adds below find start with no
    // value.
    Parameters.Clear();
    for (const QString &line : lines)
        SQL.Add(line);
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
