/*
 * Data-aware widgets that show and edit the rows of a TDataSet reached through a TDataSource: a
 * grid over a table model, a memo and a line edit bound to one field, a lookup list of key values,
 * a navigator of ten buttons, and a list that is created hidden. Each control keeps a QPointer to
 * the bound data set, connects its change signals to a refresh routine, and drops those
 * connections when it is bound again. Flags (syncing_, updating_, reloading_) mark changes a
 * control makes to itself, so they are not taken as user actions. A hidden control does not make a
 * data set read its rows and catches up in showEvent. Every call into the data set goes through
 * guarded, whose result tells whether it went through.
 */
#include "DbControls.h"

#include <functional>

#include "Db.h"
#include "Dialogs.h"
#include "Guard.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

// The one question shared by the grid's Ctrl+Delete and the navigator's Delete button.
const QString kDeleteQuestion = QStringLiteral("Delete record?");

// True while the current row is being changed or is new; it decides Escape in the grid and Post,
// Cancel and Edit in the navigator.
bool editing(const TDataSet *d)
{
    return d->State() == TDataSetState::dsEdit || d->State() == TDataSetState::dsInsert;
}

// Whether a control may have the rows of its data set read to show them: a hidden control
// does not read a data set that has not read its rows yet, and shows them when it is shown.
bool mayRead(const QWidget *control, const TDataSet *d)
{
    // A null data set is never readable; a data set that has read its rows is readable even from a
    // hidden control.
    return d && (d->rowsRead() || control->isVisible());
}

// The rows and columns of a data set as a table. The shape (rows, columns) is cached and
// changed only by follow(), so that the view always sees a consistent model.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(QObject *parent) : QAbstractTableModel(parent) {}

    // Both pointers go null when their object is deleted, so live() fails then instead of touching
    // freed memory.
    QPointer<TDataSet> ds;
    QPointer<TDataSource> source;
    // Field names chosen by SetColumns; empty means every field, in the data set's order.
    QStringList wanted;
    // Mirrors TDBGrid::readOnly_, which SetReadOnly keeps in step.
    bool readOnly = false;

    // Returns the cached row count, not the data set's, so the view sees the count it was last
    // reset to; a valid parent has no rows because the model is flat.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(cols_.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row is checked against the data set's own count as well, since the data set may have
        // fewer rows than rows_ until follow() runs.
        if (!live() || !index.isValid() || index.row() >= ds->rowCountWithPending())
            return QVariant();
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        // cols_ maps the grid column to the data set column: with fields a, b, c and wanted {"c",
        // "a"}, cols_ is {2, 0}, so grid column 0 shows c.
        return VarToStr(ds->cell(index.row(), cols_[index.column()]));
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, o, role);
        if (o == Qt::Horizontal)
            return titles_.value(section);
        // The row indicator: the current row, under edit, or new.
        if (!live() || section != ds->RecNo())
            return QString();
        switch (ds->State()) {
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
        // A cell is editable only while the grid is not read-only, the data set is open and it can
        // be modified.
        if (index.isValid() && !readOnly && live() && ds->CanModify())
            f |= Qt::ItemIsEditable;
        return f;
    }

    // A changed cell: the row goes into edit (with AutoEdit) and the field takes the text.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid() || readOnly || !live() || !ds->CanModify())
            return false;
        // Only the current row takes edits, because Edit and SetValue act on the data set's
        // current row.
        if (index.row() != ds->RecNo())
            return false;
        // A row in browse without AutoEdit refuses the edit, and the view keeps showing the stored
        // value.
        if (ds->State() == TDataSetState::dsBrowse && source && !source->AutoEdit)
            return false;
        const QString text = value.toString();
        // The result of guarded is the result of setData, so a failed Edit or SetValue leaves the
        // cell showing the stored value.
        return guarded([&] {
            if (ds->State() == TDataSetState::dsBrowse)
                ds->Edit();
            ds->Fields(cols_[index.column()]).SetValue(text);
        });
    }

    // Brings the shape in line with the data set (a reset when it changed) and repaints.
    // Without `readRows` the rows of a data set that has not read them yet count as none.
    void follow(bool readRows)
    {
        QVector<int> cols;
        QStringList titles;
        int rows = 0;
        if (live()) {
            const QStringList names = ds->FieldNames();
            if (wanted.isEmpty()) {
                for (int i = 0; i < names.size(); ++i)
                    cols << i;
            } else {
                // A wanted name the data set lacks is skipped, so the grid may have fewer columns
                // than names; the order follows wanted.
                for (const QString &f : wanted) {
                    const int i = ds->FindField(f);
                    if (i >= 0)
                        cols << i;
                }
            }
            for (int i : cols)
                titles << names.value(i);
            // Without readRows, a data set that has not read its rows counts as none here, which
            // keeps a hidden grid from making it read.
            rows = readRows || ds->rowsRead() ? ds->rowCountWithPending() : 0;
        }
        // Any change of shape resets the model; the reset drops the view's current index, which
        // showCurrentRow puts back afterwards.
        if (cols != cols_ || titles != titles_ || rows != rows_) {
            beginResetModel();
            cols_ = cols;
            titles_ = titles;
            rows_ = rows;
            endResetModel();
            return;
        }
        // With the shape unchanged, every cell and every row header is repainted, so a moved
        // marker or a changed value shows.
        if (rows_ > 0 && !cols_.isEmpty())
            emit dataChanged(index(0, 0), index(rows_ - 1, int(cols_.size()) - 1));
        if (rows_ > 0)
            emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    }

private:
    bool live() const { return ds && ds->Active(); }

    QVector<int> cols_;  // the data set's column shown in each grid column
    // The titles run parallel to cols_: titles_[i] heads grid column i.
    QStringList titles_;
    int rows_ = 0;
};

GridModel *gridModel(QAbstractTableModel *m)
{
    // The cast holds because TDBGrid always builds model_ as a GridModel.
    return static_cast<GridModel *>(m);
}

// The pictures of the navigator's buttons, drawn at 16 x 16.
QIcon navigatorIcon(TDBNavigator::Btn b)
{
    // The pixmap is twice the icon size and the painter is scaled by 2, so the shapes below use
    // coordinates from 0 to 16.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    const QColor ink(0x24, 0x3a, 0x58);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Draws a triangle 6 wide and 10 tall, from y 3 to 13 with its point at y 8; a left triangle
    // points at x, a right one at x + 6.
    auto triangle = [&](bool left, qreal x) {
        QPolygonF t;
        if (left)
            t << QPointF(x + 6, 3) << QPointF(x + 6, 13) << QPointF(x, 8);
        else
            t << QPointF(x, 3) << QPointF(x, 13) << QPointF(x + 6, 8);
        p.drawPolygon(t);
    };
    switch (b) {
        case TDBNavigator::nbFirst:
            // A bar from x 3 to 5, then a left triangle from x 6 to 12.
            p.drawRect(QRectF(3, 3, 2, 10));
            triangle(true, 6);
            break;
        case TDBNavigator::nbPrior:
            triangle(true, 5);
            break;
        case TDBNavigator::nbNext:
            triangle(false, 5);
            break;
        case TDBNavigator::nbLast:
            // A right triangle from x 4 to 10, then a bar from x 11 to 13.
            triangle(false, 4);
            p.drawRect(QRectF(11, 3, 2, 10));
            break;
        case TDBNavigator::nbInsert:
            p.drawRect(QRectF(3, 7, 10, 2));
            p.drawRect(QRectF(7, 3, 2, 10));
            break;
        case TDBNavigator::nbDelete:
            p.drawRect(QRectF(3, 7, 10, 2));
            break;
        case TDBNavigator::nbEdit: {
            QPolygonF t;
            t << QPointF(3, 11) << QPointF(13, 11) << QPointF(8, 4);
            p.drawPolygon(t);
            break;
        }
        case TDBNavigator::nbPost: {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPolygonF check;
            check << QPointF(3, 8.5) << QPointF(6.5, 12) << QPointF(13, 4);
            p.drawPolyline(check);
            break;
        }
        case TDBNavigator::nbCancel:
            p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        case TDBNavigator::nbRefresh: {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
            // Qt measures arcs in sixteenths of a degree: the arc starts at 100 degrees and runs
            // 290, leaving a gap near the top for the arrow head.
            p.drawArc(QRectF(3, 3, 10, 10), 100 * 16, 290 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            QPolygonF head;
            head << QPointF(8.5, 0.8) << QPointF(8.5, 5.8) << QPointF(5.5, 3.3);
            p.drawPolygon(head);
            break;
        }
    }
    // The painter is ended before the pixmap becomes an icon.
    p.end();
    return QIcon(pm);
}

}  // namespace

// ---- grid ----------------------------------------------------------------------------------

TDBGrid::TDBGrid(QWidget *parent, const QString &name) : QTableView(parent)
{
    setObjectName(name);
    // The model is a child of the grid, so it goes with it.
    model_ = new GridModel(this);
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // A row change made by the user moves the data set through rowLeft; changes the grid makes
    // while syncing_ is set are ignored.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                if (!syncing_ && current.isValid())
                    rowLeft(current.row());
            });
}

TDataSet *TDBGrid::dataSet() const
{
    return bound_.data();
}

bool TDBGrid::canChange() const
{
    const TDataSet *d = dataSet();
    return !readOnly_ && d && d->Active() && d->CanModify();
}

void TDBGrid::SetDataSource(TDataSource *ds)
{
    // Drops every connection from the old data set to this grid before binding the new one, so the
    // old one no longer refreshes it.
    if (bound_)
        disconnect(bound_, nullptr, this, nullptr);
    source_ = ds;
    // The data set is taken from the source at binding time; a later change of the source's
    // DataSet is not followed until SetDataSource runs again.
    bound_ = ds ? ds->DataSet : nullptr;
    GridModel *m = gridModel(model_);
    m->source = ds;
    m->ds = bound_;
    if (bound_) {
        connect(bound_, &TDataSet::dataChanged, this, &TDBGrid::followDataSet);
        connect(bound_, &TDataSet::currentChanged, this, &TDBGrid::followDataSet);
        connect(bound_, &TDataSet::stateChanged, this, &TDBGrid::followDataSet);
        connect(bound_, &TDataSet::fieldChanged, this, &TDBGrid::followDataSet);
    }
    followDataSet();
}

void TDBGrid::SetReadOnly(bool on)
{
    readOnly_ = on;
    // The model's flag is set alongside the grid's, and the refresh makes the cells' editable
    // flags follow.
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
    // The model reset and the repaint change the view's current index; syncing_ keeps those
    // changes from moving the data set.
    syncing_ = true;
    // Reading the rows may fail (the file is locked, or gone): the error is shown and the
    // data set is closed, which brings the grid here again.
    guarded([this] { gridModel(model_)->follow(mayRead(this, dataSet())); });
    syncing_ = false;
    // Run after follow, because a reset has dropped the selection.
    showCurrentRow();
}

void TDBGrid::showEvent(QShowEvent *e)
{
    QTableView::showEvent(e);
    // Once shown, mayRead holds, so rows a hidden grid left unread are read now.
    followDataSet();
}

void TDBGrid::showCurrentRow()
{
    syncing_ = true;
    const TDataSet *d = dataSet();
    // The row is -1 when there is no data set, it is closed, or its rows may not be read.
    const int row = d && d->Active() && mayRead(this, d) ? d->RecNo() : -1;
    if (row >= 0 && row < model_->rowCount() && model_->columnCount() > 0) {
        // Keeps the column the user was in, clamped to the columns there are: column 4 of 3
        // becomes 2, and -1 from an invalid index becomes 0.
        const int col = qBound(0, currentIndex().column(), model_->columnCount() - 1);
        const QModelIndex idx = model_->index(row, col);
        // The index is set only when it differs, so an unchanged row emits no further row change.
        if (currentIndex() != idx || !selectionModel()->isSelected(idx))
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    } else if (currentIndex().isValid()) {
        // No row to show: the selection is cleared, not left on a stale cell.
        selectionModel()->clear();
    }
    syncing_ = false;
}

void TDBGrid::rowLeft(int newRow)
{
    TDataSet *d = dataSet();
    // Nothing to do without an open data set or when the row is already current.
    if (!d || !d->Active() || newRow == d->RecNo())
        return;
    // Leaving the row stores its edit first (a new row without values is dropped).
    const bool moved = guarded([&] { d->MoveTo(newRow); });
    // The grid is brought back to the data set's row, which is the old row when the move failed.
    showCurrentRow();
    if (!moved) {
        // The click that moved the grid selects its cell after this; put the selection back.
        QTimer::singleShot(0, this, &TDBGrid::showCurrentRow);
    }
}

void TDBGrid::keyPressEvent(QKeyEvent *e)
{
    TDataSet *d = dataSet();
    // The keypad modifier is dropped, so the keypad's Insert, Delete and arrows count as the plain
    // keys.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    // These keys act only outside the cell editor; while a cell is edited they go to the editor.
    if (d && d->Active() && state() != QAbstractItemView::EditingState) {
        const int rows = model_->rowCount();
        // Insert is consumed even when the grid may not change, so the view does not act on it.
        if (e->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
            if (canChange())
                guarded([d] { d->Insert(); });
            e->accept();
            return;
        }
        if (e->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
            // Ctrl+Delete needs at least one row; the question is asked inside guarded, so a
            // failing Delete is shown.
            if (canChange() && rows > 0) {
                guarded([d] {
                    if (Dialogs::instance().confirm(kDeleteQuestion))
                        d->Delete();
                });
            }
            e->accept();
            return;
        }
        // An empty grid counts as on its last row, so Down there appends the first row.
        const bool onLastRow = rows == 0 || currentIndex().row() == rows - 1;
        if (e->key() == Qt::Key_Down && mods == Qt::NoModifier && onLastRow && canChange()) {
            guarded([d] { d->Append(); });  // stores the row under edit first
            e->accept();
            return;
        }
        // Escape cancels only a row under edit or a new row; otherwise the view handles it.
        if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier && editing(d)) {
            guarded([d] { d->Cancel(); });
            e->accept();
            return;
        }
    }
    QTableView::keyPressEvent(e);
}

// ---- memo and edit -------------------------------------------------------------------------

namespace {

// The value of the bound column of the current row as text; whether typing may change it.
QString boundText(const QWidget *control, const TDataSource *source, TDataSet *d, const QString &field, bool *writable)
{
    *writable = false;
    if (!d || !d->Active())
        return QString();
    const int col = d->FindField(field);
    // A field the data set lacks shows empty and cannot be typed into.
    if (col < 0)
        return QString();
    // Without automatic edit, typing is taken only while the row is in edit already.
    *writable = d->CanModify() && (d->State() != TDataSetState::dsBrowse || !source || source->AutoEdit);
    // The writable flag is worked out before this check, so a hidden control gets the right
    // read-only state without reading rows.
    if (!mayRead(control, d))
        return QString();
    QString text;
    // With no current row (RecNo below 0) the text is empty; a failed read also leaves it empty.
    guarded([&] { text = d->RecNo() >= 0 ? VarToStr(d->cell(d->RecNo(), col)) : QString(); });
    return text;
}

// Typing into a bound control: the row goes into edit and the field takes the text. Returns
// false when the data set refused, so that the control shows the stored value again.
bool storeTyped(TDataSource *source, TDataSet *d, const QString &field, const QString &text)
{
    // A missing field or a data set that cannot be modified refuses the text.
    if (!d || !d->Active() || d->FindField(field) < 0 || !d->CanModify())
        return false;
    if (d->State() == TDataSetState::dsBrowse && source && !source->AutoEdit)
        return false;
    // The result of guarded is the result, so a failed Edit or SetValue counts as refused.
    return guarded([&] {
        if (d->State() == TDataSetState::dsBrowse)
            d->Edit();
        d->FieldByName(field).SetValue(text);
    });
}

// Makes a bound control follow one column of a data source's current row: `show` runs
// whenever the data set opens, closes, moves, changes state or changes that column.
void followField(QWidget *control, QPointer<TDataSet> &bound, TDataSource *ds, const QString &field,
                 const std::function<void()> &show)
{
    // Drops every connection from the old data set to the control, the show callbacks included.
    if (bound)
        QObject::disconnect(bound, nullptr, control, nullptr);
    bound = ds ? ds->DataSet : nullptr;
    TDataSet *d = bound;
    if (!d)
        return;
    QObject::connect(d, &TDataSet::dataChanged, control, show);
    QObject::connect(d, &TDataSet::currentChanged, control, show);
    QObject::connect(d, &TDataSet::stateChanged, control, show);
    // The field's column is looked up each time the signal comes, and only that column's changes
    // refresh the control.
    QObject::connect(d, &TDataSet::fieldChanged, control, [d, field, show](int column) {
        if (column == d->FindField(field))
            show();
    });
}

}  // namespace

TDBMemo::TDBMemo(QWidget *parent, const QString &name) : QPlainTextEdit(parent)
{
    setObjectName(name);
    // Read-only until showValue finds the column writable.
    setReadOnly(true);
    // textChanged also fires for setPlainText; updating_ keeps those from being stored.
    connect(this, &QPlainTextEdit::textChanged, this, &TDBMemo::typed);
}

void TDBMemo::Bind(TDataSource *ds, const QString &field)
{
    source_ = ds;
    field_ = field;
    // bound_ is passed by reference, so followField replaces it.
    followField(this, bound_, ds, field, [this] { showValue(); });
    showValue();
}

void TDBMemo::showValue()
{
    // While typed() stores, the data set's signals would call this and rewrite the text under the
    // cursor; the flag skips that.
    if (updating_)
        return;
    bool writable = false;
    QString text = boundText(this, source_, bound_, field_, &writable);
    // Stored line breaks CRLF show as LF: "a\r\nb" shows as two lines, and typed() turns them back
    // into "a\r\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    updating_ = true;
    // The text is set only when it differs, so an unchanged value does not reset the cursor.
    if (toPlainText() != text)
        setPlainText(text);
    setReadOnly(!writable);
    updating_ = false;
}

void TDBMemo::syncReadOnly()
{
    bool writable = false;
    // Called only for the writable flag; the text is not used.
    boundText(this, source_, bound_, field_, &writable);
    setReadOnly(!writable);
}

void TDBMemo::showEvent(QShowEvent *e)
{
    QPlainTextEdit::showEvent(e);
    showValue();
}

void TDBMemo::focusInEvent(QFocusEvent *e)
{
    // Read-only is checked again on focus and before each key, so typing follows the data set's
    // state at that moment.
    syncReadOnly();
    QPlainTextEdit::focusInEvent(e);
}

void TDBMemo::keyPressEvent(QKeyEvent *e)
{
    syncReadOnly();
    QPlainTextEdit::keyPressEvent(e);
}

void TDBMemo::typed()
{
    if (updating_)
        return;
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    updating_ = true;
    const bool stored = storeTyped(source_, bound_, field_, text);
    updating_ = false;
    // A refused text is replaced by the stored value after the current signal has finished.
    if (!stored)
        QTimer::singleShot(0, this, &TDBMemo::showValue);
}

TDBEdit::TDBEdit(QWidget *parent, const QString &name) : QLineEdit(parent)
{
    setObjectName(name);
    setReadOnly(true);
    // textEdited fires only for the user's changes, not for setText.
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::typed);
}

void TDBEdit::Bind(TDataSource *ds, const QString &field)
{
    source_ = ds;
    field_ = field;
    followField(this, bound_, ds, field, [this] { showValue(); });
    showValue();
}

void TDBEdit::showValue()
{
    if (updating_)
        return;
    bool writable = false;
    const QString text = boundText(this, source_, bound_, field_, &writable);
    updating_ = true;
    // The text is set only when it differs, so an unchanged value does not move the cursor.
    if (this->text() != text)
        setText(text);
    setReadOnly(!writable);
    updating_ = false;
}

void TDBEdit::syncReadOnly()
{
    bool writable = false;
    boundText(this, source_, bound_, field_, &writable);
    setReadOnly(!writable);
}

void TDBEdit::showEvent(QShowEvent *e)
{
    QLineEdit::showEvent(e);
    showValue();
}

void TDBEdit::focusInEvent(QFocusEvent *e)
{
    syncReadOnly();
    QLineEdit::focusInEvent(e);
}

void TDBEdit::keyPressEvent(QKeyEvent *e)
{
    syncReadOnly();
    QLineEdit::keyPressEvent(e);
}

void TDBEdit::typed()
{
    if (updating_)
        return;
    updating_ = true;
    const bool stored = storeTyped(source_, bound_, field_, text());
    updating_ = false;
    if (!stored)
        QTimer::singleShot(0, this, &TDBEdit::showValue);
}

// ---- lookup list ---------------------------------------------------------------------------

TDBLookupListBox::TDBLookupListBox(QWidget *parent, const QString &name) : QListWidget(parent)
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A row the user picks becomes the key; rows changed by reload or highlightKey are ignored.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!reloading_ && row >= 0)
            rowChosen(row);
    });
}

void TDBLookupListBox::Bind(TDataSource *listSource, const QString &listField, const QString &keyField)
{
    if (bound_)
        disconnect(bound_, nullptr, this, nullptr);
    source_ = listSource;
    listField_ = listField;
    keyField_ = keyField;
    bound_ = listSource ? listSource->DataSet : nullptr;
    // Only dataChanged reloads; moving the list data set's current row does not change the list.
    if (bound_)
        connect(bound_, &TDataSet::dataChanged, this, &TDBLookupListBox::reload);
    reload();
}

void TDBLookupListBox::SetKeyValue(const QVariant &v)
{
    // The key may be set before the list is filled; each reload highlights it again.
    key_ = v;
    highlightKey();
}

void TDBLookupListBox::reload()
{
    reloading_ = true;
    // Items and keys are cleared together, so keys_[i] is always the key of item i.
    clear();
    keys_.clear();
    if (bound_ && bound_->Active()) {
        TDataSet *d = bound_;
        // A missing field or a failed read stops the fill; rows added before it stay.
        guarded([&] {
            const int listCol = d->FieldByName(listField_).Index();
            const int keyCol = d->FieldByName(keyField_).Index();
            const int rows = d->RecordCount();
            for (int r = 0; r < rows; ++r) {
                addItem(VarToStr(d->cell(r, listCol)));
                keys_ << d->cell(r, keyCol);
            }
        });
    }
    reloading_ = false;
    highlightKey();
}

void TDBLookupListBox::highlightKey()
{
    reloading_ = true;
    // Keys match by QVariant equality; with duplicate keys the first match is highlighted, and an
    // invalid key highlights nothing.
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
    // Rows outside the keys are ignored.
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
        // The base handles the selection first; clicking the row that is already current emits no
        // row change, so the key is taken here as well.
        QListWidget::mousePressEvent(e);
        rowChosen(row(item));
        return;
    }
    QListWidget::mousePressEvent(e);
}

void TDBLookupListBox::mouseDoubleClickEvent(QMouseEvent *e)
{
    QListWidget::mouseDoubleClickEvent(e);
    // DblClick is emitted after the base has handled the click.
    if (e->button() == Qt::LeftButton)
        emit DblClick();
}

// ---- navigator -----------------------------------------------------------------------------

TDBNavigator::TDBNavigator(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
    // The hints are indexed by Btn, so Btn(i) for i from 0 to 9 must follow the order of these
    // texts and of on[] in setButtons.
    static const char *const hints[10] = {"First record",  "Prior record",  "Next record", "Last record",
                                          "Insert record", "Delete record", "Edit record", "Post edit",
                                          "Cancel edit",   "Refresh data"};
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 10; ++i) {
        const Btn b = Btn(i);
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("nav%1").arg(i));
        button->setToolTip(QString::fromLatin1(hints[i]));
        button->setIcon(navigatorIcon(b));
        button->setIconSize(QSize(16, 16));
        // The buttons take no focus, so a click leaves the focus in the grid or edit.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, b] { BtnClick(b); });
        buttons_[i] = button;
    }
    // With nothing bound every button starts disabled.
    updateButtons();
}

void TDBNavigator::SetDataSource(TDataSource *ds)
{
    if (bound_)
        disconnect(bound_, nullptr, this, nullptr);
    source_ = ds;
    bound_ = ds ? ds->DataSet : nullptr;
    if (bound_) {
        // fieldChanged is not followed: a value change does not change which buttons apply.
        connect(bound_, &TDataSet::dataChanged, this, &TDBNavigator::updateButtons);
        connect(bound_, &TDataSet::currentChanged, this, &TDBNavigator::updateButtons);
        connect(bound_, &TDataSet::stateChanged, this, &TDBNavigator::updateButtons);
    }
    updateButtons();
}

void TDBNavigator::updateButtons()
{
    // Passing false keeps a hidden navigator from making its data set read rows; a failure is
    // shown.
    guarded([this] { setButtons(false); });
}

void TDBNavigator::setButtons(bool readRows)
{
    const TDataSet *d = bound_;
    // Every button stays disabled unless the data set is open and its rows may be read.
    bool on[10] = {};
    if (d && d->Active() && (readRows || mayRead(this, d))) {
        const int rows = d->RecordCount();
        const int pos = d->RecNo();
        const bool inEdit = editing(d);
        const bool canModify = d->CanModify();
        // With 5 rows: at row 0 only Next and Last are on, at row 4 only First and Prior, and with
        // no row (-1) none of the four.
        const bool up = pos > 0;
        const bool down = pos >= 0 && pos < rows - 1;
        on[nbFirst] = on[nbPrior] = up;
        on[nbNext] = on[nbLast] = down;
        on[nbInsert] = on[nbRefresh] = canModify;
        // Delete also applies to a new row that has not been stored, even with no rows yet.
        on[nbDelete] = canModify && (rows > 0 || d->State() == TDataSetState::dsInsert);
        on[nbEdit] = canModify && !inEdit;
        on[nbPost] = on[nbCancel] = canModify && inEdit;
    }
    for (int i = 0; i < 10; ++i)
        buttons_[i]->setEnabled(on[i]);
}

void TDBNavigator::BtnClick(Btn b)
{
    TDataSet *d = bound_;
    if (!d)
        return;
    // With rows not yet read the buttons may all be off; they are worked out now with a read, and
    // a failed read ends the click.
    if (!d->rowsRead() && !guarded([this] { setButtons(true); }))
        return;
    // The button's state is checked again, since it may have changed after the read.
    if (!buttons_[b]->isEnabled())
        return;
    guarded([&] {
        switch (b) {
            case nbFirst:
                d->First();
                break;
            case nbPrior:
                d->Prior();
                break;
            case nbNext:
                d->Next();
                break;
            case nbLast:
                d->Last();
                break;
            case nbInsert:
                d->Insert();
                break;
            case nbDelete:
                if (Dialogs::instance().confirm(kDeleteQuestion))
                    d->Delete();
                break;
            case nbEdit:
                d->Edit();
                break;
            case nbPost:
                d->Post();
                break;
            case nbCancel:
                d->Cancel();
                break;
            case nbRefresh:
                d->Refresh();
                break;
        }
    });
    // Refreshed even when the action failed, so the buttons follow the data set's state.
    updateButtons();
}

void TDBNavigator::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    updateButtons();
}

void TDBNavigator::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Worked out again when the navigator's own enabled state changes.
    if (e->type() == QEvent::EnabledChange)
        updateButtons();
}

// ---- hidden list ---------------------------------------------------------------------------

TDBListBox::TDBListBox(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
    // The list is hidden from the start.
    hide();
}
