#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Parameters.h"
#include "platform/core/StringList.h"

// A query: SQL lines joined by CR LF (each line followed by CR LF); a change of the SQL
// closes the query and finds the parameters in the new text.
class TADOQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TADOQuery(QObject *owner, const QString &name);

    class SqlLines {
    public:
        explicit SqlLines(TADOQuery *q) : q_(q) {}
        void Clear();
        void Add(const QString &line);
        void SetText(const QString &text);
        QString Text() const { return lines_.Text(); }
        int Count() const { return lines_.Count(); }

    private:
        TADOQuery *q_;
        TStringList lines_;
    };

    SqlLines SQL{this};
    TParameters Parameters{this};
    TParameter *ParamByName(const QString &name) { return Parameters.ParamByName(name); }

    // The query made anew: closed, these lines its SQL, and its parameters those of the new
    // text, none of them keeping a value from before.
    void NewSQL(const QStringList &lines);

    // Runs the SQL with its parameters (an insert, a delete); the query stays as it is.
    void ExecSQL();

protected:
    QString selectText() const override;
    QVector<QPair<QString, QVariant>> selectParams() const override;
    QString baseTable() const override;

private:
    void sqlChanged();
};
