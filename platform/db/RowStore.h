#pragma once

// The rows a data set has read, kept so that reading a large table costs no allocation per
// value: per value one type byte and eight bytes (the integer, the bits of the real, or where
// the bytes of a text or blob lie), texts and blobs as the engine gives them (UTF-8) in large
// blocks that never move. A text becomes a QString when it is first asked for, and the store
// keeps that QString beside the value: asking again (a walk over the rows, a grid painting, a
// filter) only shares it. Nothing is made for a value that is never asked for.
//
// Rows are only ever appended; `order` holds them in the data set's order. Clearing keeps the
// memory and the QStrings made: a data set reopened on rows that have not changed (the forms
// reopen theirs after every command) takes each text it had made again, without copying or
// converting it, when the same value stands at the same place.

#include "platform/db/DataSet.h"
#include "platform/db/DbEngine.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

// Whether the UTF-8 bytes decode, as QString::fromUtf8 decodes them, to exactly `text`.
bool decodesTo(QStringView text, const char *utf8, qsizetype size);

// A growing array of plain values. It grows with realloc, which for large arrays moves no
// bytes (the pages are remapped), and clearing it keeps its memory.
template <class T>
class PodArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodArray() = default;
    PodArray(const PodArray &) = delete;
    PodArray &operator=(const PodArray &) = delete;
    ~PodArray() { std::free(items_); }

    size_t size() const { return size_; }
    void clear() { size_ = 0; }
    T &operator[](size_t i) { return items_[i]; }
    const T &operator[](size_t i) const { return items_[i]; }
    void push_back(T v)
    {
        if (size_ == capacity_)
            grow(size_ + 1);
        items_[size_++] = v;
    }
    void insert(size_t at, T v)
    {
        push_back(v);
        std::memmove(items_ + at + 1, items_ + at, (size_ - 1 - at) * sizeof(T));
        items_[at] = v;
    }
    void erase(size_t at)
    {
        std::memmove(items_ + at, items_ + at + 1, (size_ - 1 - at) * sizeof(T));
        --size_;
    }

private:
    void grow(size_t need)
    {
        size_t capacity = qMax<size_t>(capacity_ * 2, 256);
        while (capacity < need)
            capacity *= 2;
        T *items = static_cast<T *>(std::realloc(items_, capacity * sizeof(T)));
        if (!items)
            throw std::bad_alloc();
        items_ = items;
        capacity_ = capacity;
    }
    T *items_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

struct TDataSet::Store {
    enum Type : quint8 { Null, Integer, Real, Text, Blob };

    // Empties the store for rows of `ncol` columns.
    void reset(int ncol);
    // Takes the QStrings another store made as the ones to take again.
    void keepFrom(const Store &other);
    // Ends a filling: lets go of the kept QStrings past its values.
    void finish();

    int rowCount() const { return int(order.size()); }
    void appendRow(sqlite3_stmt *st) { order.push_back(appendCells(st)); }
    // The values of one row, put behind all others: the current row of a statement (a column
    // it lacks is Null), or values as read back after a write. Returns where the row lies, for
    // insertRow and setRow.
    int appendCells(sqlite3_stmt *st);
    int appendCells(const Row &values);
    void insertRow(int r, int cells) { order.insert(size_t(r), cells); }
    void setRow(int r, int cells) { order[size_t(r)] = cells; }
    void removeRow(int r) { order.erase(size_t(r)); }

    QVariant value(int r, int c) const;
    QString text(int r, int c) const;  // the text form of VarToStr
    bool isNullAt(int r, int c) const { return types[cellIndex(r, c)] == Null; }
    Row row(int r) const;

private:
    static constexpr size_t kBlockSize = 1 << 20;
    struct Block {
        explicit Block(size_t n) : bytes(new char[n]), size(n) {}
        std::unique_ptr<char[]> bytes;
        size_t size;
    };
    // The QStrings made, at the index of their value, in pages made when first needed.
    static constexpr size_t kPageBits = 10;
    static constexpr size_t kPageSize = size_t(1) << kPageBits;
    using Page = std::unique_ptr<QString[]>;

    size_t cellIndex(int r, int c) const { return size_t(order[size_t(r)]) * size_t(columns) + size_t(c); }
    void appendCell(Type type, qint64 value)
    {
        // A QString kept from the last filling at this place is for another value.
        if (type != Text)
            dropString(types.size());
        types.push_back(type);
        data.push_back(value);
    }
    void appendCell(sqlite3_stmt *st, int i);
    void appendCell(const QVariant &v);
    void appendText(const char *utf8, qsizetype size);
    void dropString(size_t cell)
    {
        const size_t page = cell >> kPageBits;
        if (page < strings.size() && strings[page])
            strings[page][cell & (kPageSize - 1)] = QString();
    }
    QString *keptString(size_t cell) const
    {
        const size_t page = cell >> kPageBits;
        if (page >= strings.size() || !strings[page])
            return nullptr;
        QString *s = &strings[page][cell & (kPageSize - 1)];
        return s->isNull() ? nullptr : s;
    }
    const QString &textAt(size_t cell) const;
    qint64 putBytes(const char *bytes, qsizetype size);
    QByteArrayView bytesAt(qint64 where) const;

    int columns = 0;
    PodArray<quint8> types;
    PodArray<qint64> data;
    PodArray<int> order;
    mutable std::vector<Page> strings;
    std::vector<Block> blocks;
    size_t block = 0;  // the block being filled
    size_t used = 0;   // bytes used in it
};
