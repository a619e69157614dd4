#pragma once

// Controls bound to a data set through a TDataSource.

#include "Controls.h"
#include "StringList.h"

#include <QListWidget>
#include <QTableView>
#include <QWidget>

class TDataSource;
class TDataSet;
class QAbstractTableModel;

// Grid: every column of the data set titled by its name. A changed cell is written when the
// row is left; the Insert key or a move past the last row appends; Ctrl+Delete asks
// "Delete record?" (OK, Cancel) and deletes the current row. ReadOnly refuses every edit.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr, const QString &name = QString());
    void SetDataSource(TDataSource *ds);
    TDataSource *DataSource() const { return source_; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);
    // Restricts the shown columns to these, in this order (empty: all columns).
    void SetColumns(const QStringList &fields);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    TDataSource *source_ = nullptr;
    QAbstractTableModel *model_ = nullptr;
    bool readOnly_ = false;
};

// Memo bound to one column of the current row.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr, const QString &name = QString());
    void Bind(TDataSource *ds, const QString &field);

private:
    TDataSource *source_ = nullptr;
    QString field_;
    bool updating_ = false;
};
class TsDBMemo : public TDBMemo {
    Q_OBJECT
public:
    using TDBMemo::TDBMemo;
};

// Edit bound to one column of the current row.
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr, const QString &name = QString());
    void Bind(TDataSource *ds, const QString &field);

private:
    TDataSource *source_ = nullptr;
    QString field_;
    bool updating_ = false;
};
class TsDBEdit : public TDBEdit {
    Q_OBJECT
public:
    using TDBEdit::TDBEdit;
};

// Lookup list: shows the list column of every row; its key value is the key column of the
// selected row, Null (invalid QVariant) until a row is selected. Rereading keeps the key.
class TDBLookupListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDBLookupListBox(QWidget *parent = nullptr, const QString &name = QString());
    void Bind(TDataSource *listSource, const QString &listField, const QString &keyField);
    QVariant KeyValue() const { return key_; }
    void SetKeyValue(const QVariant &v);

signals:
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void reload();
    TDataSource *source_ = nullptr;
    QString listField_, keyField_;
    QVector<QVariant> keys_;
    QVariant key_;
};
class TsDBLookupListBox : public TDBLookupListBox {
    Q_OBJECT
public:
    using TDBLookupListBox::TDBLookupListBox;
};

// Navigator: ten buttons first, prior, next, last, insert, delete, edit, post, cancel,
// refresh with the hints "First record" ... "Refresh data" and their enabling rules.
// Delete asks "Delete record?". A disabled navigator disables all ten.
class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Btn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    explicit TDBNavigator(QWidget *parent = nullptr, const QString &name = QString());
    void SetDataSource(TDataSource *ds);
    QToolButton *button(Btn b) const { return buttons_[b]; }
    void BtnClick(Btn b);  // as a click on that button, inside the handler guard

private:
    void updateButtons();
    TDataSource *source_ = nullptr;
    QToolButton *buttons_[10] = {};
};
class TsDBNavigator : public TDBNavigator {
    Q_OBJECT
public:
    using TDBNavigator::TDBNavigator;
};

// A list box that is never shown and serves as string storage.
class TDBListBox : public QWidget {
    Q_OBJECT
public:
    explicit TDBListBox(QWidget *parent = nullptr, const QString &name = QString());
    TStringList Items;
};
