/*
 * Fills a list widget from a bound data set and tracks a key value that the user chooses or code
 * sets. Bind connects reload to the data set's dataChanged and fills the list at once. reload
 * rebuilds the texts and a parallel keys_ vector, then highlightKey selects the row whose key
 * equals key_. reloading_ is raised whenever code moves the current row, so that only user choices
 * reach rowChosen.
 */
#include "platform/widgets/DbLookupListBox.h"

#include "platform/db/Db.h"
#include "platform/widgets/Guard.h"

#include <QMouseEvent>

TDBLookupListBox::TDBLookupListBox(QWidget *parent, const QString &name) : QListWidget(parent)
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!reloading_ && row >= 0)
            rowChosen(row);
    });
}

void TDBLookupListBox::Bind(TDataSource *listSource, const QString &listField, const QString &keyField)
{
    // Rebinding first drops the old data set's connections to this list.
    if (bound_)
        disconnect(bound_, nullptr, this, nullptr);
    source_ = listSource;
    listField_ = listField;
    keyField_ = keyField;
    bound_ = listSource ? listSource->DataSet : nullptr;
    if (bound_)
        connect(bound_, &TDataSet::dataChanged, this, &TDBLookupListBox::reload);
    reload();
}

void TDBLookupListBox::SetKeyValue(const QVariant &v)
{
    key_ = v;
    highlightKey();
}

void TDBLookupListBox::reload()
{
    // Clearing and refilling move the current row; reloading_ keeps those moves from changing
    // key_.
    reloading_ = true;
    clear();
    keys_.clear();
    if (bound_ && bound_->Active()) {
        TDataSet *d = bound_;
        guarded([&] {
            const int listCol = d->FieldByName(listField_).Index();
            const int keyCol = d->FieldByName(keyField_).Index();
            const int rows = d->RecordCount();
            QStringList texts;
            texts.reserve(rows);
            keys_.reserve(rows);
            for (int r = 0; r < rows; ++r) {
                texts << VarToStr(d->cell(r, listCol));
                // keys_[r] is the key of list row r; rowChosen and highlightKey rely on this
                // order.
                keys_ << d->cell(r, keyCol);
            }
            addItems(texts);  // the list takes all its rows at once
        });
    }
    reloading_ = false;
    highlightKey();
}

void TDBLookupListBox::highlightKey()
{
    reloading_ = true;
    // indexOf finds the first equal key, so with duplicate keys the first such row is highlighted;
    // an invalid key highlights none.
    const int row = key_.isValid() ? int(keys_.indexOf(key_)) : -1;
    if (row >= 0) {
        setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
    reloading_ = false;
}

void TDBLookupListBox::rowChosen(int row)
{
    if (row >= 0 && row < keys_.size())
        key_ = keys_[row];
}

void TDBLookupListBox::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        QListWidgetItem *item = itemAt(e->position().toPoint());
        if (!item) {
            // A click where no entry is: nothing is selected any more.
            key_ = QVariant();
            highlightKey();
            e->accept();
            return;
        }
        QListWidget::mousePressEvent(e);
        // Sets the key even when the clicked row was already current and no currentRowChanged
        // follows.
        rowChosen(row(item));
        return;
    }
    QListWidget::mousePressEvent(e);
}

void TDBLookupListBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QListWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton)
        emit DblClick();
}
