#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QFocusEvent;
class QKeyEvent;
class QShowEvent;
class QWidget;
class TDataSet;
class TDataSource;

// What a bound control sees of its data source: the current row's value of one field (or
// the whole row, for a grid), whether typing may change it now, and the one way a typed value
// reaches the data set: the row goes into edit, then the field takes the text.
//
// `changed` asks the control to show the value again: the data set opened, closed, was read
// again, moved to another row, changed state, or the bound field changed (any field when the
// binding follows the whole row).
//
// A control bound while hidden does not make its data set read rows it has not read yet (see
// TDataSet::Open): the value shows once the control is shown.
class FieldBinding : public QObject {
    Q_OBJECT
public:
    // `control` is the widget the binding serves: its visibility decides whether rows may be read.
    explicit FieldBinding(const QWidget *control) : control_(control) {}

    // Follows this data source's data set from now on; no field follows the whole row.
    void Bind(TDataSource *ds, const QString &field = QString());

    TDataSource *source() const;
    TDataSet *dataSet() const;
    const QString &field() const { return field_; }

    bool active() const;
    // Open, and the data set can write its rows back to its table.
    bool canModify() const;
    // Typing may change the row now: it can be modified, the bound field exists, and the row is
    // in edit already or the data source edits automatically.
    bool writable() const;
    // Whether the control may have the rows read to show them.
    bool mayRead() const;
    // The bound field's value in the current row as text: empty while closed, without such a
    // field, without a current row, or while the rows may not be read yet.
    QString text() const;

    // Typed text into a column of the current row: the row goes into edit (from browse), then
    // the column takes the text. False when the row may not change now, or the data set
    // refused (its error shown).
    bool store(int column, const QString &text) const;
    // Into the bound field.
    bool store(const QString &text) const;

    // A hidden control does not read a data set that has not read its rows yet.
    static bool mayRead(const QWidget *control, const TDataSet *d);
    // The row is under edit or new.
    static bool editing(const TDataSet *d);

signals:
    void changed();

private:
    const QWidget *control_;
    QPointer<TDataSource> source_;
    QPointer<TDataSet> bound_;
    QString field_;
};

// A text control bound to one field: it shows the value, is read-only where typing may not
// change the row, and stores what is typed. When the data set refuses a text, the control
// shows the stored value again.
class TextFieldBinding : public FieldBinding {
    Q_OBJECT
public:
    struct Access {
        std::function<QString()> text;              // the control's text in the field's form
        std::function<void(const QString &)> show;  // shows a field's text (a shown text stays)
        std::function<void(bool)> setReadOnly;
    };
    TextFieldBinding(const QWidget *control, Access access);

    // Shows the value and whether typing may change it.
    void showValue();
    // Entering the control and typing in it take the data source's current rule for typing.
    void syncReadOnly();
    // The control's text changed: stores it, unless the change is the binding's own.
    void typed();

private:
    Access access_;
    bool updating_ = false;
};

// The base of a text control bound to one field (the bound edit and memo); Widget is its Qt
// text widget. The control starts read-only, shows the value when it is bound and each time
// it is shown, and takes the data source's current rule for typing when it is entered and at
// each key. The control gives its text in the field's form (`text`), shows a field's text
// (`show`; a shown text stays) and reports the user's typing to binding_.typed().
template <class Widget>
class BoundTextControl : public Widget {
public:
    void Bind(TDataSource *ds, const QString &field)
    {
        binding_.Bind(ds, field);
        binding_.showValue();
    }

protected:
    BoundTextControl(QWidget *parent, const QString &name, std::function<QString()> text,
                     std::function<void(const QString &)> show)
        : Widget(parent), binding_(this, {std::move(text), std::move(show), [this](bool on) { this->setReadOnly(on); }})
    {
        this->setObjectName(name);
        this->setReadOnly(true);
    }

    void showEvent(QShowEvent *e) override
    {
        Widget::showEvent(e);
        binding_.showValue();
    }
    void focusInEvent(QFocusEvent *e) override
    {
        binding_.syncReadOnly();
        Widget::focusInEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        binding_.syncReadOnly();
        Widget::keyPressEvent(e);
    }

    TextFieldBinding binding_;
};
