/*
 * Keeps a query's named parameters: parseFrom rebuilds the list from the SQL text, ParamByName and
 * FindParam look entries up by name without regard to case, and bound hands name-value pairs, in
 * list order, to bindNamed. A miss in ParamByName raises an error naming the owning data set, or
 * no name when there is no owner.
 */
#include "platform/db/Parameters.h"

#include "platform/db/DataSet.h"
#include "platform/db/DbEngine.h"

#include <algorithm>

using namespace dbengine;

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
        // A quoted run ends at its own quote character, and a doubled one such as 'it''s' stays
        // inside it; an unclosed quote swallows the rest of the text.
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
            // A lone colon with no name after it is skipped; "a = :x or b = :X" yields one
            // parameter, x, since repeats are matched without regard to case.
            if (j > i + 1) {
                const QString name = sql.mid(i + 1, j - i - 1);
                const bool known = std::any_of(found.begin(), found.end(), [&name](const TParameter &p) {
                    return p.Name.compare(name, Qt::CaseInsensitive) == 0;
                });
                if (!known) {
                    TParameter p;
                    p.Name = name;
                    // FindParam still searches the old list here, because list_ is replaced only
                    // at the end, so a value set before the text changed carries over to a name
                    // that stays.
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
