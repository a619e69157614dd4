#pragma once

// The floors' side of a data set: rows read with the engine's own calls and kept as the engine
// gives them (UTF-8 bytes of texts, integers), one after the other in blocks that never move.
// A text is made of a value's bytes only when it is asked for, anew each time. A plain Qt model
// shows them in a grid or a list, making the text of each cell it paints.

#include <sqlite3.h>

#include <QAbstractTableModel>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace bench {

inline void Fail(const char *what, sqlite3 *db)
{
    std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
    std::exit(1);
}

// A raw connection: the file opened read-write without creating it, for one thread (as the
// layer's connections are), with the page cache size given (in the engine's "PRAGMA
// cache_size" units; 0 keeps the engine's default).
inline sqlite3 *OpenRaw(const QByteArray &file, int cacheSize)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        Fail("open", db);
    if (cacheSize != 0) {
        const QByteArray pragma = "PRAGMA cache_size = " + QByteArray::number(cacheSize);
        if (sqlite3_exec(db, pragma.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail("cache size", db);
    }
    return db;
}

// The page cache size a connection has, as "PRAGMA cache_size" gives it.
inline int CacheSize(sqlite3 *db)
{
    int size = 0;
    sqlite3_exec(
        db, "PRAGMA cache_size",
        [](void *out, int, char **values, char **) {
            *static_cast<int *>(out) = values[0] ? std::atoi(values[0]) : 0;
            return 0;
        },
        &size, nullptr);
    return size;
}

class RawRows {
public:
    // Steps `sql` with `bind` binding its parameters and keeps every row.
    template <class Bind>
    void read(sqlite3 *db, const char *sql, Bind bind)
    {
        clear();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
            Fail("prepare", db);
        bind(st);
        columns_ = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < columns_; ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_INTEGER) {
                    const sqlite3_int64 v = sqlite3_column_int64(st, c);
                    addCell({put(&v, sizeof v), -1});
                } else {
                    const auto *p = static_cast<const char *>(sqlite3_column_blob(st, c));
                    const int n = sqlite3_column_bytes(st, c);
                    addCell({put(p, size_t(n)), n});
                }
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            Fail("step", db);
    }
    void read(sqlite3 *db, const char *sql)
    {
        read(db, sql, [](sqlite3_stmt *) {});
    }
    // Forgets the rows; the memory stays for the next reading.
    void clear()
    {
        cells_ = 0;
        block_ = 0;
        used_ = 0;
        columns_ = 0;
    }

    int columns() const { return columns_; }
    int rows() const { return columns_ ? int(cells_ / size_t(columns_)) : 0; }
    // The bytes of a value as the engine gave them (an integer's eight bytes).
    QByteArrayView bytes(int r, int c) const
    {
        const Cell &cell = cellAt(size_t(r) * size_t(columns_) + size_t(c));
        return QByteArrayView(cell.at, cell.size < 0 ? qsizetype(sizeof(sqlite3_int64)) : cell.size);
    }
    // The text of a value, made now.
    QString text(int r, int c) const
    {
        const Cell &cell = cellAt(size_t(r) * size_t(columns_) + size_t(c));
        if (cell.size < 0) {
            sqlite3_int64 v;
            std::memcpy(&v, cell.at, sizeof v);
            return QString::number(v);
        }
        return QString::fromUtf8(cell.at, cell.size);
    }

private:
    struct Cell {
        const char *at;
        int size;  // -1: an integer
    };
    static constexpr size_t kBlock = 1 << 20;
    // Where each value lies, in chunks that never move.
    static constexpr size_t kChunkBits = 16;
    const Cell &cellAt(size_t i) const { return chunks_[i >> kChunkBits][i & ((size_t(1) << kChunkBits) - 1)]; }
    void addCell(Cell cell)
    {
        if ((cells_ >> kChunkBits) == chunks_.size())
            chunks_.emplace_back(new Cell[size_t(1) << kChunkBits]);
        chunks_[cells_ >> kChunkBits][cells_ & ((size_t(1) << kChunkBits) - 1)] = cell;
        ++cells_;
    }
    const char *put(const void *bytes, size_t n)
    {
        if (block_ < blocks_.size() && used_ + n > blocks_[block_].size) {
            ++block_;
            used_ = 0;
        }
        if (block_ == blocks_.size() || used_ + n > blocks_[block_].size) {
            blocks_.insert(blocks_.begin() + qsizetype(block_),
                           Block{std::unique_ptr<char[]>(new char[std::max(n, kBlock)]), std::max(n, kBlock)});
            used_ = 0;
        }
        char *at = blocks_[block_].bytes.get() + used_;
        if (n)
            std::memcpy(at, bytes, n);
        used_ += n;
        return at;
    }
    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size;
    };
    std::vector<std::unique_ptr<Cell[]>> chunks_;
    size_t cells_ = 0;
    std::vector<Block> blocks_;
    size_t block_ = 0;  // the block being filled
    size_t used_ = 0;   // the bytes used in it
    int columns_ = 0;
};

// A model of the rows for a grid (every column, titled by `titles`) or for a list (its first
// column).
class RawTableModel : public QAbstractTableModel {
public:
    RawTableModel(const RawRows &rows, QStringList titles, QObject *parent = nullptr)
        : QAbstractTableModel(parent), rows_(rows), titles_(std::move(titles))
    {
    }
    // Reads the rows anew through `read`, the views told before and after.
    template <class Read>
    void reread(Read read)
    {
        beginResetModel();
        read();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows_.rows(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : rows_.columns(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return rows_.text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole || o != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, o, role);
        return titles_.value(section);
    }

private:
    const RawRows &rows_;
    QStringList titles_;
};

}  // namespace bench
