#pragma once

#include <QPair>
#include <QString>
#include <QVariant>
#include <QVector>

class TDataSet;

// A named parameter of a query: ":name" in the SQL text.
class TParameter {
public:
    QString Name;
    QVariant Value;
    void SetValue(const QVariant &v) { Value = v; }
};

// The parameters of a query, in the order they first stand in the text; names are
// compared without regard to letter case.
class TParameters {
public:
    explicit TParameters(const TDataSet *owner = nullptr) : owner_(owner) {}
    void Clear() { list_.clear(); }
    // "<query name>: Parameter '%s' not found"
    TParameter *ParamByName(const QString &name);
    TParameter *FindParam(const QString &name);
    int Count() const { return int(list_.size()); }
    // Each colon followed by a name outside quotes and comments is a parameter; the values
    // of names that stay are kept.
    void parseFrom(const QString &sql);
    QVector<QPair<QString, QVariant>> bound() const;

private:
    const TDataSet *owner_;
    QVector<TParameter> list_;
};
