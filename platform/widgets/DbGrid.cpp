#include "platform/widgets/DbGrid.h"

#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace {

const QString kDeleteQuestion = QStringLiteral("Delete record?");

// The rows and columns of a data set as a table. The shape (rows, columns) is cached and
// changed only by follow(), so that the view always sees a consistent model.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(QObject *parent) : QAbstractTableModel(parent) {}

    const FieldBinding *binding = nullptr;  // the grid's, following the whole row
    QStringList wanted;
    bool readOnly = false;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(cols_.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!live() || !index.isValid() || index.row() >= ds()->rowCountWithPending())
            return QVariant();
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        return VarToStr(ds()->cell(index.row(), cols_[index.column()]));
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, o, role);
        if (o == Qt::Horizontal)
            return titles_.value(section);
        // The row indicator: the current row, under edit, or new.
        if (!live() || section != ds()->RecNo())
            return QString();
        switch (ds()->State()) {
            case TDataSetState::dsInsert:
                return QStringLiteral("*");
            case TDataSetState::dsEdit:
                return QStringLiteral("I");
            default:
                return QStringLiteral("\u25B6");
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        if (index.isValid() && !readOnly && binding->canModify())
            f |= Qt::ItemIsEditable;
        return f;
    }

    // A changed cell of the current row: the row goes into edit (with AutoEdit) and the field
    // takes the text.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid() || readOnly || !binding->writable())
            return false;
        if (index.row() != ds()->RecNo())
            return false;
        return binding->store(cols_[index.column()], value.toString());
    }

    // Brings the shape in line with the data set (a reset when it changed) and repaints.
    // Without `readRows` the rows of a data set that has not read them yet count as none.
    void follow(bool readRows)
    {
        QVector<int> cols;
        QStringList titles;
        int rows = 0;
        if (live()) {
            const TDataSet *d = ds();
            const QStringList names = d->FieldNames();
            if (wanted.isEmpty()) {
                for (int i = 0; i < names.size(); ++i)
                    cols << i;
            } else {
                for (const QString &f : wanted) {
                    const int i = d->FindField(f);
                    if (i >= 0)
                        cols << i;
                }
            }
            for (int i : cols)
                titles << names.value(i);
            rows = readRows || d->rowsRead() ? d->rowCountWithPending() : 0;
        }
        if (cols != cols_ || titles != titles_ || rows != rows_) {
            beginResetModel();
            cols_ = cols;
            titles_ = titles;
            rows_ = rows;
            endResetModel();
            return;
        }
        if (rows_ > 0 && !cols_.isEmpty())
            emit dataChanged(index(0, 0), index(rows_ - 1, int(cols_.size()) - 1));
        if (rows_ > 0)
            emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    }

private:
    TDataSet *ds() const { return binding->dataSet(); }
    bool live() const { return binding->active(); }

    QVector<int> cols_;  // the data set's column shown in each grid column
    QStringList titles_;
    int rows_ = 0;
};

GridModel *gridModel(QAbstractTableModel *m)
{
    return static_cast<GridModel *>(m);
}

}  // namespace

TDBGrid::TDBGrid(QWidget *parent, const QString &name) : QTableView(parent), binding_(this)
{
    setObjectName(name);
    auto *model = new GridModel(this);
    model->binding = &binding_;
    model_ = model;
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(&binding_, &FieldBinding::changed, this, &TDBGrid::followDataSet);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                if (!syncing_ && current.isValid())
                    rowLeft(current.row());
            });
}

TDataSource *TDBGrid::DataSource() const
{
    return binding_.source();
}

TDataSet *TDBGrid::dataSet() const
{
    return binding_.dataSet();
}

bool TDBGrid::canChange() const
{
    return !readOnly_ && binding_.canModify();
}

void TDBGrid::SetDataSource(TDataSource *ds)
{
    binding_.Bind(ds);
    followDataSet();
}

void TDBGrid::SetReadOnly(bool on)
{
    readOnly_ = on;
    gridModel(model_)->readOnly = on;
    followDataSet();
}

void TDBGrid::SetColumns(const QStringList &fields)
{
    gridModel(model_)->wanted = fields;
    followDataSet();
}

void TDBGrid::followDataSet()
{
    syncing_ = true;
    // Reading the rows may fail (the file is locked, or gone): the error is shown and the
    // data set is closed, which brings the grid here again.
    guarded([this] { gridModel(model_)->follow(FieldBinding::mayRead(this, dataSet())); });
    syncing_ = false;
    showCurrentRow();
}

void TDBGrid::showEvent(QShowEvent *e)
{
    QTableView::showEvent(e);
    followDataSet();
}

void TDBGrid::showCurrentRow()
{
    syncing_ = true;
    const TDataSet *d = dataSet();
    const int row = d && d->Active() && FieldBinding::mayRead(this, d) ? d->RecNo() : -1;
    if (row >= 0 && row < model_->rowCount() && model_->columnCount() > 0) {
        const int col = qBound(0, currentIndex().column(), model_->columnCount() - 1);
        const QModelIndex idx = model_->index(row, col);
        if (currentIndex() != idx || !selectionModel()->isSelected(idx))
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    } else if (currentIndex().isValid()) {
        selectionModel()->clear();
    }
    syncing_ = false;
}

void TDBGrid::rowLeft(int newRow)
{
    TDataSet *d = dataSet();
    if (!d || !d->Active() || newRow == d->RecNo())
        return;
    // Leaving the row stores its edit first (a new row without values is dropped).
    const bool moved = guarded([&] { d->MoveTo(newRow); });
    showCurrentRow();
    if (!moved) {
        // The click that moved the grid selects its cell after this; put the selection back.
        QTimer::singleShot(0, this, &TDBGrid::showCurrentRow);
    }
}

void TDBGrid::keyPressEvent(QKeyEvent *e)
{
    TDataSet *d = dataSet();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (d && d->Active() && state() != QAbstractItemView::EditingState) {
        const int rows = model_->rowCount();
        if (e->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
            if (canChange())
                guarded([d] { d->Insert(); });
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
            if (canChange() && rows > 0) {
                guarded([d] {
                    if (Dialogs::instance().confirm(kDeleteQuestion))
                        d->Delete();
                });
            }
            e->accept();
            return;
        }
        const bool onLastRow = rows == 0 || currentIndex().row() == rows - 1;
        if (e->key() == Qt::Key_Down && mods == Qt::NoModifier && onLastRow && canChange()) {
            guarded([d] { d->Append(); });  // stores the row under edit first
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier && FieldBinding::editing(d)) {
            guarded([d] { d->Cancel(); });
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}
