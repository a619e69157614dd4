/*
 * Parses a filter expression into a column index and a literal, and applies it to the snapshot.
 * rebuildVisible recomputes visible_ from store_ one row at a time through rowMatches, and
 * showFiltered installs a parsed filter and tells the views. SetFilter and SetFiltered validate
 * first (validFilter raises), then post or drop a pending edit and read the snapshot if needed,
 * and only after that change any state, so a refused expression changes nothing. takeColumns swaps
 * in the column names of a reread and puts the old ones back if the filter in force no longer
 * parses. Locate scans the visible rows in order.
 */
#include "platform/db/DataSet.h"
#include "platform/db/RowStore.h"

using namespace dbengine;

// The filter and Locate.

TDataSet::FilterExpr TDataSet::parseFilter(const QString &expr) const
{
    // Only "Field = 'text'" or "[Field] = 'text'" is accepted, with blanks allowed around each
    // token; any other shape returns valid false. "[Last Name] = 'O''Brien'" gives the field "Last
    // Name" and the value O'Brien.
    FilterExpr f;
    const qsizetype n = expr.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && expr[i].isSpace())
            ++i;
    };
    skipBlanks();
    if (i == n) {
        f.valid = true;  // no expression: every row passes
        return f;
    }
    QString field;
    // A bracketed name may hold blanks or '=', and has no escape for ']'.
    if (expr[i] == QLatin1Char('[')) {
        const qsizetype close = expr.indexOf(QLatin1Char(']'), i + 1);
        if (close < 0)
            return f;
        field = expr.mid(i + 1, close - i - 1);
        i = close + 1;
    } else {
        const qsizetype start = i;
        // A bare name ends at a blank, '=' or apostrophe, so "Name='x'" parses as well as "Name =
        // 'x'".
        while (i < n && !expr[i].isSpace() && expr[i] != QLatin1Char('=') && expr[i] != QLatin1Char('\''))
            ++i;
        field = expr.mid(start, i - start);
    }
    skipBlanks();
    if (field.isEmpty() || i == n || expr[i] != QLatin1Char('='))
        return f;
    ++i;
    skipBlanks();
    if (i == n || expr[i] != QLatin1Char('\''))
        return f;
    ++i;
    QString value;
    bool closed = false;
    while (i < n) {
        if (expr[i] == QLatin1Char('\'')) {
            if (i + 1 < n && expr[i + 1] == QLatin1Char('\'')) {
                value += QLatin1Char('\'');
                i += 2;
                continue;
            }
            ++i;
            closed = true;
            break;
        }
        value += expr[i++];
    }
    // Anything but blanks after the closing apostrophe, or no closing apostrophe at all, refuses
    // the expression.
    skipBlanks();
    if (!closed || i != n)
        return f;
    // The column is found ignoring letter case; an unknown column makes the expression invalid.
    f.column = FindField(field);
    if (f.column < 0)
        return f;
    f.value = value;
    f.valid = true;
    return f;
}

TDataSet::FilterExpr TDataSet::validFilter(const QString &expr) const
{
    const FilterExpr f = parseFilter(expr);
    if (!f.valid)
        throw PlatformError(QString::fromLatin1(kBadFilter));
    return f;
}

TDataSet::FilterExpr TDataSet::takeColumns(const QStringList &columns)
{
    // The old names are kept so that a filter refused for the new columns can restore them.
    const QStringList oldColumns = columns_;
    columns_ = columns;
    if (!filtered_)
        return FilterExpr();
    try {
        return validFilter(filterText_);
    } catch (...) {
        columns_ = oldColumns;
        throw;
    }
}

bool TDataSet::rowMatches(int row) const
{
    if (filter_.column < 0)
        return true;
    // Null is refused before comparing, so it never matches, not even the value ''. A real 2.0 has
    // the text form "2", so it passes "X = '2'" but not "X = '2.0'".
    return !store_->isNullAt(row, filter_.column) && store_->text(row, filter_.column) == filter_.value;
}

void TDataSet::rebuildVisible()
{
    visible_.clear();
    const int count = store_ ? store_->rowCount() : 0;
    visible_.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (!filtered_ || rowMatches(i))
            visible_.append(i);
    }
    // Every rebuild makes the first visible row current and sets Bof.
    current_ = visible_.isEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = visible_.isEmpty();
}

void TDataSet::showFiltered(const FilterExpr &f)
{
    filter_ = f;
    rebuildVisible();
    emit dataChanged();
    emit currentChanged();
}

void TDataSet::SetFilter(const QString &expr)
{
    if (!Active() || !filtered_) {
        filterText_ = expr;
        return;
    }
    // Validation comes before checkBrowse, so a bad expression neither posts nor drops a pending
    // edit.
    const FilterExpr f = validFilter(expr);
    checkBrowse();
    needRows();
    filterText_ = expr;
    showFiltered(f);
}

void TDataSet::SetFiltered(bool on)
{
    if (on == filtered_)
        return;
    if (!Active()) {
        filtered_ = on;
        return;
    }
    // Switching off needs no parse: an empty FilterExpr has column -1 and lets every row through.
    const FilterExpr f = on ? validFilter(filterText_) : FilterExpr();
    checkBrowse();
    needRows();
    filtered_ = on;
    showFiltered(f);
}

bool TDataSet::Locate(const QString &field, const QVariant &value)
{
    checkActive();
    // An unknown field raises here, before any pending edit is posted.
    const int column = FieldByName(field).Index();
    checkBrowse();
    needRows();
    // The first match wins and clears Bof and Eof; with no match the position and flags stay.
    for (int i = 0; i < visible_.size(); ++i) {
        if (sameValue(store_->value(visible_[i], column), value)) {
            setCurrent(i);
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}
