/*
 * A table data set named by TableName. The name may change only while the table is closed, it must
 * be set before opening, and the select quotes it.
 */
#include "platform/db/Table.h"

#include "platform/db/DbEngine.h"

using namespace dbengine;

TADOTable::TADOTable(QObject *owner, const QString &name) : TDataSet(owner, name) {}

void TADOTable::SetTableName(const QString &name)
{
    // An equal name returns before the open check, so setting it again on an open table raises
    // nothing.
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
