#pragma once

#include <QPointer>
#include <QToolButton>
#include <QWidget>

class TDataSource;
class TDataSet;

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
