// Holds a table's rows as one flat vector of fixed-size cells, m_columns per row, so row r column
// c sits at r * m_columns + c. Integers and the bits of doubles live in the cell itself, while
// text (as UTF-8) and blob bytes are appended to one shared buffer and the cell keeps their offset
// and length. Clear must set the column count before any row is added. Rows come in from a
// statement or from QVariants, and a QVariant is built only when Value or Row asks.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "core/data/Database.h"
#include "core/data/ValueKind.h"

#include <cstring>

// TRowStore

void TRowStore::Clear(int columns) {
    m_cells.clear();
    m_buffer.clear();
    m_columns = columns;
}

void TRowStore::AppendFromStatement(sqlite3_stmt* statement, int firstColumn) {
    // Reads m_columns statement columns starting at firstColumn: with firstColumn 1 and 3 columns,
    // statement columns 1, 2 and 3, and column 0 is skipped.
    for (int c = firstColumn; c < firstColumn + m_columns; ++c) {
        Cell cell;
        switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER:
            cell.kind = Cell::Integer;
            cell.value = sqlite3_column_int64(statement, c);
            break;
        case SQLITE_FLOAT: {
            cell.kind = Cell::Real;
            const double d = sqlite3_column_double(statement, c);
            // Copying the bytes keeps the double's exact bits in the 64-bit field; Value copies
            // them back the same way.
            std::memcpy(&cell.value, &d, sizeof d);
            break;
        }
        case SQLITE_NULL:
            break;
        default: {
            const bool blob = sqlite3_column_type(statement, c) == SQLITE_BLOB;
            const char* data = blob ? static_cast<const char*>(sqlite3_column_blob(statement, c))
                                    : reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            cell.kind = blob ? Cell::Blob : Cell::Text;
            // The byte count is taken after the data pointer, as SQLite sizes the value in the
            // form last asked for.
            cell.length = static_cast<uint32_t>(sqlite3_column_bytes(statement, c));
            // The offset is the buffer's size before the append, which is where these bytes begin.
            cell.value = m_buffer.size();
            m_buffer.append(data, cell.length);
        }
        }
        m_cells.push_back(cell);
    }
}

TRowStore::Cell TRowStore::Store(const QVariant& value) {
    Cell cell;
    switch (KindOf(value)) {
    case ValueKind::Null:
        break;
    case ValueKind::Integer:
        cell.kind = Cell::Integer;
        cell.value = value.toLongLong();
        break;
    case ValueKind::Real: {
        cell.kind = Cell::Real;
        const double d = value.toDouble();
        std::memcpy(&cell.value, &d, sizeof d);
        break;
    }
    case ValueKind::Blob:
    case ValueKind::Text: {
        const bool blob = KindOf(value) == ValueKind::Blob;
        const QByteArray bytes = blob ? value.toByteArray() : value.toString().toUtf8();
        cell.kind = blob ? Cell::Blob : Cell::Text;
        cell.length = static_cast<uint32_t>(bytes.size());
        cell.value = m_buffer.size();
        m_buffer.append(bytes);
        break;
    }
    }
    return cell;
}

void TRowStore::Append(const QVector<QVariant>& values) {
    // QVector::value gives a null QVariant past the end, so a short vector stores Null cells and
    // values beyond m_columns are ignored.
    for (int c = 0; c < m_columns; ++c) m_cells.push_back(Store(values.value(c)));
}

void TRowStore::Replace(int row, const QVector<QVariant>& values) {
    for (int c = 0; c < m_columns; ++c)
        m_cells[static_cast<size_t>(row) * m_columns + c] = Store(values.value(c));
}

void TRowStore::Erase(int row) {
    const auto first = m_cells.begin() + static_cast<std::ptrdiff_t>(row) * m_columns;
    m_cells.erase(first, first + m_columns);
}

void TRowStore::EraseRows(const std::vector<int>& rows) {
    if (rows.empty()) return;
    // One pass: every kept row moves down once, however many rows go.
    size_t out = static_cast<size_t>(rows.front()) * m_columns;
    size_t next = 0;
    const int count = Count();
    for (int row = rows.front(); row < count; ++row) {
        if (next < rows.size() && rows[next] == row) {
            ++next;
            continue;
        }
        const size_t in = static_cast<size_t>(row) * m_columns;
        std::copy(m_cells.begin() + in, m_cells.begin() + in + m_columns, m_cells.begin() + out);
        out += m_columns;
    }
    // Drops the cells left behind the last kept row.
    m_cells.resize(out);
}

QVariant TRowStore::Value(int row, int column) const {
    const Cell& cell = m_cells[static_cast<size_t>(row) * m_columns + column];
    switch (cell.kind) {
    case Cell::Integer:
        return QVariant(static_cast<qlonglong>(cell.value));
    case Cell::Real: {
        double d;
        std::memcpy(&d, &cell.value, sizeof d);
        return QVariant(d);
    }
    case Cell::Text:
        return QVariant(
            QString::fromUtf8(m_buffer.constData() + cell.value, static_cast<qsizetype>(cell.length)));
    case Cell::Blob:
        return QVariant(QByteArray(m_buffer.constData() + cell.value, static_cast<qsizetype>(cell.length)));
    case Cell::Null:
        break;
    }
    return QVariant();
}

QVector<QVariant> TRowStore::Row(int row) const {
    QVector<QVariant> values(m_columns);
    for (int c = 0; c < m_columns; ++c) values[c] = Value(row, c);
    return values;
}
