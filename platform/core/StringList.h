#pragma once

#include <QString>
#include <QStringList>

// An ordered list of texts: an index outside the list raises "List index out of bounds (%d)".
// Used for SQL lines and as the hidden lists in which forms keep the columns they read.
class TStringList {
public:
    void Clear() { items_.clear(); }
    void Add(const QString &s) { items_.append(s); }
    int Count() const { return int(items_.size()); }
    const QString &Strings(int index) const;
    void Delete(int index);
    // Lines joined, each followed by CR LF.
    QString Text() const;
    const QStringList &items() const { return items_; }
    void setItems(const QStringList &items) { items_ = items; }

private:
    QStringList items_;
};

// The strict string-to-integer conversion: blanks before the number, a sign,
// "$" or "0x" for hexadecimal; anything else raises "'%s' is not a valid integer value".
qint32 StrToInt(const QString &s);
