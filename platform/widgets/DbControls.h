#pragma once

// Controls bound to a data set through a TDataSource. A hidden grid, memo, edit or navigator
// does not make its data set read rows it has not read yet (see TDataSet::Open): it shows them
// once it is shown. The lookup list reads its rows when bound or reread, shown or not.

#include "Controls.h"
#include "StringList.h"

#include <QListWidget>
#include <QPointer>
#include <QTableView>
#include <QWidget>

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
    TDataSource *DataSource() const { return source_; }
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

    TDataSource *source_ = nullptr;
    QPointer<TDataSet> bound_;
    QAbstractTableModel *model_ = nullptr;
    bool readOnly_ = false;
    bool syncing_ = false;
};

// Memo bound to one column of the current row: shows its value (lines broken at CR LF),
// empty while the data set is closed. Typing starts an edit of the row (with AutoEdit on)
// and sets the field, lines joined by CR LF; the row is stored by Post or when it is left.
class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr, const QString &name = QString());
    void Bind(TDataSource *ds, const QString &field);

protected:
    // Entering the control and typing in it take the data source's current rule for typing.
    void focusInEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void showValue();
    void syncReadOnly();
    void typed();
    TDataSource *source_ = nullptr;
    QPointer<TDataSet> bound_;
    QString field_;
    bool updating_ = false;
};
class TsDBMemo : public TDBMemo {
    Q_OBJECT
public:
    using TDBMemo::TDBMemo;
};

// Edit bound to one column of the current row, as the memo above.
class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget *parent = nullptr, const QString &name = QString());
    void Bind(TDataSource *ds, const QString &field);

protected:
    // Entering the control and typing in it take the data source's current rule for typing.
    void focusInEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void showValue();
    void syncReadOnly();
    void typed();
    TDataSource *source_ = nullptr;
    QPointer<TDataSet> bound_;
    QString field_;
    bool updating_ = false;
};
class TsDBEdit : public TDBEdit {
    Q_OBJECT
public:
    using TDBEdit::TDBEdit;
};

// Lookup list: shows the list column of every row; its key value is the key column of the
// row last selected (by a click, the first click of a double click, or the arrow keys), Null
// (invalid QVariant) until a row is selected; a click where no entry is makes it Null again.
// Rereading keeps the key value and highlights the first entry that carries it, if any.
// DblClick is emitted on every double click, after its first click has selected.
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
    void highlightKey();
    void rowChosen(int row);
    TDataSource *source_ = nullptr;
    QPointer<TDataSet> bound_;
    QString listField_, keyField_;
    QVector<QVariant> keys_;
    QVariant key_;
    bool reloading_ = false;
};
class TsDBLookupListBox : public TDBLookupListBox {
    Q_OBJECT
public:
    using TDBLookupListBox::TDBLookupListBox;
};

// Navigator: ten buttons first, prior, next, last, insert, delete, edit, post, cancel,
// refresh with the hints "First record" ... "Refresh data". Each is enabled only where it
// can act: first and prior off on the first row, next and last on the last; insert and
// refresh need a data set that can change its table, delete that and a row, edit that and no
// edit under way; post and cancel only during an edit. Delete asks "Delete record?".
// A disabled navigator disables all ten.
class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Btn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    explicit TDBNavigator(QWidget *parent = nullptr, const QString &name = QString());
    void SetDataSource(TDataSource *ds);
    QToolButton *button(Btn b) const { return buttons_[b]; }
    void BtnClick(Btn b);  // as a click on that button (nothing when it is disabled), guarded

protected:
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void updateButtons();
    void setButtons(bool readRows);
    TDataSource *source_ = nullptr;
    QPointer<TDataSet> bound_;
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
