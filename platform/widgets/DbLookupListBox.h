#pragma once

#include <QListWidget>
#include <QPointer>
#include <QVariant>
#include <QVector>

class TDataSource;
class TDataSet;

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
