#pragma once

#include "platform/widgets/FieldBinding.h"

#include <QTableView>

class TDataSource;
class TDataSet;
class QAbstractTableModel;

// Grid: every column of the data set titled by its name; the grid's current row is the data
// set's current row. Editing a cell starts an edit of its row, which is stored when the row is
// left (a refused write is shown and the grid stays on the row, still in edit); the Insert
// key inserts a row, moving down past the last row appends one; Esc drops the edit or the new
// row; Ctrl+Delete asks "Delete record?" (OK, Cancel) and deletes the current row. ReadOnly
// refuses every edit, insert and delete.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr, const QString &name = QString());
    void SetDataSource(TDataSource *ds);
    TDataSource *DataSource() const;
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);
    // Restricts the shown columns to these, in this order (empty: all columns).
    void SetColumns(const QStringList &fields);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    TDataSet *dataSet() const;
    bool canChange() const;
    // The grid follows the data set: rows and columns, then the current row.
    void followDataSet();
    void showCurrentRow();
    // The user moved the grid to another row: the data set follows, storing its edit first.
    void rowLeft(int newRow);

    FieldBinding binding_;  // the whole row
    QAbstractTableModel *model_ = nullptr;
    bool readOnly_ = false;
    bool syncing_ = false;
};
