#pragma once

#include "platform/db/DataSet.h"

// A table by name. The name reaches SQL quoted as an identifier; it cannot change while
// the table is open ("Cannot perform this operation on an open dataset").
class TADOTable : public TDataSet {
    Q_OBJECT
public:
    explicit TADOTable(QObject *owner, const QString &name);
    QString TableName() const { return table_; }
    void SetTableName(const QString &name);

protected:
    QString selectText() const override;
    QString baseTable() const override { return table_; }
    void checkCanOpen() const override;  // "Missing TableName property"

private:
    QString table_;
};
