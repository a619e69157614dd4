/*
 * Connects one control to one field of a data source's data set. Bind subscribes to the data set's
 * signals and passes them on as `changed`. `text` reads the current row's cell under the handler
 * guard, and `store` puts the row into edit and sets the column. TextFieldBinding answers
 * `changed` by showing the value again. Its `updating_` flag keeps the binding's own showing from
 * coming back through `typed` as a store. When a store fails, a `showValue` is queued so the data
 * set's value replaces the typed text.
 */
#include "platform/widgets/FieldBinding.h"

#include "platform/db/Db.h"
#include "platform/widgets/Guard.h"

#include <QTimer>
#include <QWidget>

bool FieldBinding::mayRead(const QWidget *control, const TDataSet *d)
{
    // A null data set is never read. A hidden control reads only from a data set that has read its
    // rows already.
    return d && (d->rowsRead() || control->isVisible());
}

bool FieldBinding::editing(const TDataSet *d)
{
    return d->State() == TDataSetState::dsEdit || d->State() == TDataSetState::dsInsert;
}

void FieldBinding::Bind(TDataSource *ds, const QString &field)
{
    // Disconnects the previous data set first, so that only the current one can still raise
    // `changed`.
    if (bound_)
        disconnect(bound_, nullptr, this, nullptr);
    source_ = ds;
    field_ = field;
    bound_ = ds ? ds->DataSet : nullptr;
    TDataSet *d = bound_;
    if (!d)
        return;
    connect(d, &TDataSet::dataChanged, this, &FieldBinding::changed);
    connect(d, &TDataSet::currentChanged, this, &FieldBinding::changed);
    connect(d, &TDataSet::stateChanged, this, &FieldBinding::changed);
    // With an empty field the binding follows the whole row, so every column change counts.
    // Otherwise only the bound field's column counts, looked up again at each signal.
    connect(d, &TDataSet::fieldChanged, this, [this, d](int column) {
        if (field_.isEmpty() || column == d->FindField(field_))
            emit changed();
    });
}

TDataSource *FieldBinding::source() const
{
    return source_;
}

TDataSet *FieldBinding::dataSet() const
{
    return bound_;
}

bool FieldBinding::mayRead() const
{
    return mayRead(control_, bound_);
}

bool FieldBinding::active() const
{
    return bound_ && bound_->Active();
}

bool FieldBinding::canModify() const
{
    return active() && bound_->CanModify();
}

bool FieldBinding::writable() const
{
    // An empty field passes this test. A named field that the data set does not have makes the
    // binding read-only.
    if (!canModify() || (!field_.isEmpty() && bound_->FindField(field_) < 0))
        return false;
    // Without automatic edit, typing is taken only while the row is in edit already.
    return bound_->State() != TDataSetState::dsBrowse || !source_ || source_->AutoEdit;
}

QString FieldBinding::text() const
{
    TDataSet *d = bound_;
    if (!d || !d->Active())
        return QString();
    const int col = d->FindField(field_);
    if (col < 0 || !mayRead(control_, d))
        return QString();
    QString text;
    // When RecNo is negative there is no current row, so the text stays empty. A read that throws
    // shows its error and also leaves the text empty.
    guarded([&] { text = d->RecNo() >= 0 ? VarToStr(d->cell(d->RecNo(), col)) : QString(); });
    return text;
}

bool FieldBinding::store(int column, const QString &text) const
{
    if (column < 0 || !writable())
        return false;
    TDataSet *d = bound_;
    return guarded([&] {
        // The row goes into edit only from browse; a row in edit or insert already takes values.
        if (d->State() == TDataSetState::dsBrowse)
            d->Edit();
        d->Fields(column).SetValue(text);
    });
}

bool FieldBinding::store(const QString &text) const
{
    // `active()` is tested first because `bound_` may be null. The two-argument store then refuses
    // a field that is not found (column -1).
    return active() && store(bound_->FindField(field_), text);
}

TextFieldBinding::TextFieldBinding(const QWidget *control, Access access)
    : FieldBinding(control), access_(std::move(access))
{
    connect(this, &FieldBinding::changed, this, &TextFieldBinding::showValue);
}

void TextFieldBinding::showValue()
{
    if (updating_)
        return;
    const bool canType = writable();
    const QString value = text();
    // The flag stays set while the control is written to. Any text-change report the control sends
    // meanwhile reaches `typed` and is ignored.
    updating_ = true;
    access_.show(value);
    access_.setReadOnly(!canType);
    updating_ = false;
}

void TextFieldBinding::syncReadOnly()
{
    access_.setReadOnly(!writable());
}

void TextFieldBinding::typed()
{
    if (updating_)
        return;
    updating_ = true;
    const bool stored = store(access_.text());
    updating_ = false;
    // Runs on a later pass of the event loop, after the current typing has returned, and shows the
    // data set's value over the refused text.
    if (!stored)
        QTimer::singleShot(0, this, &TextFieldBinding::showValue);
}
