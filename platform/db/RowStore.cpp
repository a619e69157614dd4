#include "platform/db/RowStore.h"

#include "platform/db/VariantText.h"

using namespace dbengine;

namespace {

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

qint64 realBits(double d)
{
    qint64 bits;
    std::memcpy(&bits, &d, sizeof d);
    return bits;
}

double realOf(qint64 bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace

// Well-formed UTF-8 has one UTF-16 form, compared here unit by unit without building it. The
// rest (a byte order mark in front, which QString::fromUtf8 drops, and any malformed
// sequence, which it replaces) is left to QString::fromUtf8 itself.
bool decodesTo(QStringView text, const char *utf8, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    const auto *const begin = p;
    const auto *const end = p + size;
    const char16_t *u = text.utf16();
    const char16_t *const uend = u + text.size();
    if (text.size() > size)
        return false;  // no byte gives more than one unit
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            if (u == uend || *u != c)
                return false;
            ++p;
            ++u;
            continue;
        }
        const qsizetype left = end - p;
        char32_t code;
        if (c >= 0xC2 && c <= 0xDF && left >= 2 && isContinuation(p[1])) {
            code = ((c & 0x1Fu) << 6) | (p[1] & 0x3Fu);
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF && left >= 3 && isContinuation(p[1]) && isContinuation(p[2])) {
            code = ((c & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) || (code == 0xFEFF && p == begin))
                break;
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4 && left >= 4 && isContinuation(p[1]) && isContinuation(p[2]) &&
                   isContinuation(p[3])) {
            code = ((c & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
            if (code < 0x10000 || code > 0x10FFFF)
                break;
            p += 4;
            if (uend - u < 2 || u[0] != QChar::highSurrogate(code) || u[1] != QChar::lowSurrogate(code))
                return false;
            u += 2;
            continue;
        } else {
            break;
        }
        if (u == uend || *u != code)
            return false;
        ++u;
    }
    if (p == end)
        return u == uend;
    return QString::fromUtf8(utf8, size) == text;
}

void TDataSet::Store::reset(int ncol)
{
    columns = ncol;
    types.clear();
    data.clear();
    order.clear();
    // Keep the standard blocks, drop the ones made for single large values.
    std::erase_if(blocks, [](const Block &b) { return b.size != kBlockSize; });
    block = 0;
    used = 0;
}

void TDataSet::Store::keepFrom(const Store &other)
{
    strings.clear();
    strings.resize(other.strings.size());
    for (size_t p = 0; p < other.strings.size(); ++p) {
        if (!other.strings[p])
            continue;
        strings[p] = std::make_unique<QString[]>(kPageSize);
        std::copy_n(other.strings[p].get(), kPageSize, strings[p].get());
    }
}

void TDataSet::Store::finish()
{
    const size_t cells = types.size();
    strings.resize(qMin(strings.size(), (cells + kPageSize - 1) >> kPageBits));
    if (!strings.empty() && strings.back()) {
        for (size_t i = cells & (kPageSize - 1); i && i < kPageSize; ++i)
            strings.back()[i] = QString();
    }
}

// Stores the bytes behind a four-byte length; returns where (block << 32 | offset).
qint64 TDataSet::Store::putBytes(const char *bytes, qsizetype size)
{
    const size_t need = sizeof(quint32) + size_t(size);
    if (blocks.empty() || used + need > blocks[block].size) {
        if (!blocks.empty())
            ++block;
        // Blocks behind the one being filled are empty standard ones kept from before.
        if (need > kBlockSize)
            blocks.insert(blocks.begin() + qsizetype(block), Block(need));
        else if (block == blocks.size())
            blocks.emplace_back(kBlockSize);
        used = 0;
    }
    char *at = blocks[block].bytes.get() + used;
    const quint32 n = quint32(size);
    std::memcpy(at, &n, sizeof n);
    if (size)
        std::memcpy(at + sizeof n, bytes, size_t(size));
    const qint64 where = (qint64(block) << 32) | qint64(used);
    used += need;
    return where;
}

QByteArrayView TDataSet::Store::bytesAt(qint64 where) const
{
    const char *at = blocks[size_t(where >> 32)].bytes.get() + (where & 0xffffffff);
    quint32 n;
    std::memcpy(&n, at, sizeof n);
    return QByteArrayView(at + sizeof n, n);
}

void TDataSet::Store::appendText(const char *utf8, qsizetype size)
{
    // A QString made from the last filling's value here stays when the text has not changed.
    const size_t cell = types.size();
    if (QString *kept = keptString(cell); kept && !decodesTo(*kept, utf8, size))
        *kept = QString();
    appendCell(Text, putBytes(utf8, size));
}

// The QString of a text, made the first time it is asked for. An empty text gives an empty
// QString that is not null, as a text read from the engine always does.
const QString &TDataSet::Store::textAt(size_t cell) const
{
    if (const QString *kept = keptString(cell))
        return *kept;
    const size_t page = cell >> kPageBits;
    if (page >= strings.size())
        strings.resize(page + 1);
    if (!strings[page])
        strings[page] = std::make_unique<QString[]>(kPageSize);
    QString &s = strings[page][cell & (kPageSize - 1)];
    const QByteArrayView bytes = bytesAt(data[cell]);
    s = bytes.isEmpty() ? QStringLiteral("") : QString::fromUtf8(bytes);
    return s;
}

// The value is read through its sqlite3_value, which is valid until the next step; the
// connection is used by one thread only.
void TDataSet::Store::appendCell(sqlite3_stmt *st, int i)
{
    sqlite3_value *v = sqlite3_column_value(st, i);
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            appendCell(Integer, sqlite3_value_int64(v));
            return;
        case SQLITE_FLOAT:
            appendCell(Real, realBits(sqlite3_value_double(v)));
            return;
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
            appendText(text, sqlite3_value_bytes(v));
            return;
        }
        case SQLITE_BLOB: {
            const auto *blob = static_cast<const char *>(sqlite3_value_blob(v));
            appendCell(Blob, putBytes(blob, sqlite3_value_bytes(v)));
            return;
        }
        default:
            appendCell(Null, 0);
    }
}

// The values read back after a write: Null, qint64, double, QString, QByteArray.
void TDataSet::Store::appendCell(const QVariant &v)
{
    if (isNull(v)) {
        appendCell(Null, 0);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::LongLong:
            appendCell(Integer, v.toLongLong());
            return;
        case QMetaType::Double:
            appendCell(Real, realBits(v.toDouble()));
            return;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            appendCell(Blob, putBytes(b.constData(), b.size()));
            return;
        }
        default: {
            const QByteArray utf8 = VarToStr(v).toUtf8();
            appendText(utf8.constData(), utf8.size());
        }
    }
}

int TDataSet::Store::appendCells(sqlite3_stmt *st)
{
    const int at = int(types.size() / size_t(columns));
    const int given = qMin(sqlite3_column_count(st), columns);
    for (int i = 0; i < given; ++i)
        appendCell(st, i);
    for (int i = given; i < columns; ++i)
        appendCell(Null, 0);
    return at;
}

int TDataSet::Store::appendCells(const Row &values)
{
    const int at = int(types.size() / size_t(columns));
    for (int c = 0; c < columns; ++c)
        appendCell(values.value(c));
    return at;
}

QVariant TDataSet::Store::value(int r, int c) const
{
    const size_t k = cellIndex(r, c);
    switch (types[k]) {
        case Integer:
            return QVariant(data[k]);
        case Real:
            return QVariant(realOf(data[k]));
        case Text:
            return QVariant(textAt(k));
        case Blob:
            return QVariant(bytesAt(data[k]).toByteArray());
        default:
            return QVariant();
    }
}

QString TDataSet::Store::text(int r, int c) const
{
    const size_t k = cellIndex(r, c);
    switch (types[k]) {
        case Integer:
            return QString::number(data[k]);
        case Real:
            return formatDouble(realOf(data[k]));
        case Text:
            return textAt(k);
        case Blob:
            return QString::fromUtf8(bytesAt(data[k]));
        default:
            return QString();
    }
}

TDataSet::Row TDataSet::Store::row(int r) const
{
    Row values;
    values.reserve(columns);
    for (int c = 0; c < columns; ++c)
        values.append(value(r, c));
    return values;
}
