/*
 * Reads and writes one column of a data set's current row by asking the data set; reads of an
 * index out of range give Null or the empty text instead of raising.
 */
#include "platform/db/Field.h"

#include "platform/db/RowStore.h"

using namespace dbengine;

QString TField::FieldName() const
{
    return ds_->columns_.value(index_);
}

QVariant TField::Value() const
{
    if (index_ < 0 || index_ >= ds_->FieldCount())
        return QVariant();
    return ds_->value(index_);
}

bool TField::IsNull() const
{
    if (index_ < 0 || index_ >= ds_->FieldCount())
        return true;
    return isNull(ds_->value(index_));
}

QString TField::AsString() const
{
    if (index_ < 0 || index_ >= ds_->FieldCount())
        return QString();
    return ds_->text(index_);
}

// Checks run in order: active, then edit or insert state, then index; the value is only staged in
// pending_ and marked assigned, then fieldChanged tells listeners.
void TField::SetValue(const QVariant &v)
{
    ds_->checkActive();
    if (ds_->state_ != TDataSetState::dsEdit && ds_->state_ != TDataSetState::dsInsert)
        throw dataSetError(ds_->Name, QStringLiteral("Dataset not in edit or insert mode"));
    if (index_ < 0 || index_ >= ds_->FieldCount())
        throw PlatformError(QStringLiteral("List index out of bounds (%1)").arg(index_));
    ds_->pending_[index_] = v;
    ds_->assigned_[index_] = true;
    emit ds_->fieldChanged(index_);
}
