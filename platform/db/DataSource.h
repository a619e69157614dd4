/*
 * A named QObject holding the data set that bound controls read from, and an AutoEdit flag that
 * starts true.
 */
#pragma once

#include "platform/db/DataSet.h"

#include <QObject>
#include <QString>

// Links bound controls to a data set.
class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject *owner, const QString &name, TDataSet *ds = nullptr)
        : QObject(owner), Name(name), DataSet(ds)
    {
    }
    QString Name;
    TDataSet *DataSet;
    bool AutoEdit = true;
};
