#pragma once

#include <QString>
#include <QVariant>

class TDataSet;

// A column value of the current row. Null is an invalid QVariant.
class TField {
public:
    TField(TDataSet *ds, int index) : ds_(ds), index_(index) {}
    QString FieldName() const;
    QVariant Value() const;
    bool IsNull() const;
    // Text form: a number as its decimal digits, Null as the empty text.
    QString AsString() const;
    // Only while the data set is in edit or insert ("Dataset not in edit or insert mode").
    void SetValue(const QVariant &v);
    void SetAsString(const QString &s) { SetValue(s); }
    int Index() const { return index_; }

private:
    TDataSet *ds_;
    int index_;
};
