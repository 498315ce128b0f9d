// Keeps an in-memory copy of one database table, loaded in rowid order, with a current-row cursor,
// BOF/EOF flags, a field-name map, per-field lookup hashes built only when first needed, and an
// edit buffer. Open and Refresh fill the cache through LoadRows. Navigation first discards any
// pending edit with Cancel, then moves the cursor and notifies observers only if the current row
// changed. Append or Edit, then SetField, then Post writes an INSERT or UPDATE and patches the
// cache instead of reloading it. Deletes run against the database first, then drop the cached
// rows. Every public method except Open and Close throws unless the table is open.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "core/Exceptions.h"
#include "core/data/Database.h"

#include <algorithm>

namespace {

QString ValueKey(const QVariant& value) {
    // Integers and their decimal text locate the same row, as a data set's typed field would.
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// TTable

TTable::TTable(TDatabase& db, QString tableName) : TableName(std::move(tableName)), m_db(db) {}

// Observers still registered are told the table is going away; the list itself is not cleared
// here.
TTable::~TTable() {
    Notify([](ITableObserver* o) { o->TableDestroyed(); });
}

// Adding an observer that is already registered is ignored, so each observer gets each event only
// once.
void TTable::AddObserver(ITableObserver* observer) {
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TTable::RemoveObserver(ITableObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

// Each observer in the snapshot is called only if it is still registered when its turn comes, so
// one removed by an earlier callback is skipped, and one added during the loop waits for the next
// event.
template <typename Call> void TTable::Notify(Call call) {
    // A copy: an observer may leave while it is told.
    const std::vector<ITableObserver*> observers = m_observers;
    for (ITableObserver* o : observers)
        if (std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end()) call(o);
}

// Both rowid and index are compared: after a delete the index can stay the same while the row
// changes, and after a reload the same rowid can sit at a new index.
void TTable::NotifyCurrentIfMoved(qint64 oldRowid, int oldIndex) {
    if (CurrentRowid() != oldRowid || m_current != oldIndex)
        Notify([](ITableObserver* o) { o->TableCurrentChanged(); });
}

// Binary search depends on m_rowids being ascending, as LoadRows reads them. For example, with
// rowids {3,7,9}, rowid 7 gives 1 and rowid 8 gives -1.
int TTable::PositionOfRowId(qint64 rowid) const {
    const auto it = std::lower_bound(m_rowids.begin(), m_rowids.end(), rowid);
    return it != m_rowids.end() && *it == rowid ? static_cast<int>(it - m_rowids.begin()) : -1;
}

void TTable::CheckActive() const {
    if (!m_active) throw EDatabaseError(QStringLiteral("Table '%1' is not open").arg(TableName));
}

// Column 0 of the select is the rowid, so result column c becomes field c-1. The cursor and the
// flags are left for the caller to set.
void TTable::LoadRows() {
    // The table name is one of the program's own constants, never outside input.
    TStatement statement(m_db, QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(TableName));
    m_fields.clear();
    m_fieldIndex.clear();
    const int columns = statement.ColumnCount();
    for (int c = 1; c < columns; ++c) {
        m_fields << statement.ColumnName(c);
        // Keys are lowercased so that field lookups ignore case. If two columns differ only in
        // case, the later one takes the key.
        m_fieldIndex.insert(m_fields.last().toLower(), c - 1);
    }
    m_rowids.clear();
    m_rows.Clear(columns - 1);
    while (statement.Step()) {
        m_rowids.push_back(sqlite3_column_int64(statement.Handle(), 0));
        m_rows.AppendFromStatement(statement.Handle(), 1);
    }
    // Cached hashes and prepared statements belong to the previous contents and column list, so
    // they are dropped.
    m_indexes.clear();
    m_insert.reset();
    m_readBack.reset();
}

// A second Open on an active table does nothing. Otherwise the cursor lands on the first row with
// BOF set, and EOF is set only if the table is empty.
void TTable::Open() {
    if (m_active) return;
    LoadRows();
    m_active = true;
    m_state = State::Browse;
    SetCurrent(0);
    m_bof = true;
    m_eof = m_rows.Empty();
    Notify([](ITableObserver* o) { o->TableReset(); });
}

// Close does not check that the table is active, so repeated calls are allowed and each one sends
// TableReset. The field list is kept.
void TTable::Close() {
    m_active = false;
    m_rows.Clear(0);
    m_rowids.clear();
    m_indexes.clear();
    m_insert.reset();
    m_readBack.reset();
    m_current = -1;
    m_eof = m_bof = true;
    m_state = State::Browse;
    Notify([](ITableObserver* o) { o->TableReset(); });
}

// The cursor stays on the same rowid if it still exists; otherwise it keeps its index, clamped.
// For example, if current index 4 is gone and 4 rows remain, clamp(4,0,3) gives 3. A table that
// was empty before reaches clamp(-1,…) and gives 0.
void TTable::Refresh() {
    CheckActive();
    Cancel();
    const qint64 rowid = m_current >= 0 ? m_rowids[m_current] : -1;
    const int oldIndex = m_current;
    LoadRows();
    if (m_rows.Empty()) {
        m_current = -1;
        m_eof = m_bof = true;
    } else {
        const int kept = PositionOfRowId(rowid);
        m_current = kept >= 0 ? kept : std::clamp(oldIndex, 0, m_rows.Count() - 1);
        m_eof = m_bof = false;
    }
    Notify([](ITableObserver* o) { o->TableReset(); });
}

int TTable::RecordCount() const {
    CheckActive();
    return m_rows.Count();
}

// The record number is 1-based, so it is 0 on an empty table.
int TTable::RecNo() const {
    CheckActive();
    return m_current + 1;
}

// On an empty table the index is forced to -1 whatever is passed in.
void TTable::SetCurrent(int index) {
    m_current = m_rows.Empty() ? -1 : index;
}

void TTable::First() {
    CheckActive();
    Cancel();
    const qint64 oldRowid = CurrentRowid();
    const int oldIndex = m_current;
    SetCurrent(0);
    m_bof = true;
    m_eof = m_rows.Empty();
    NotifyCurrentIfMoved(oldRowid, oldIndex);
}

void TTable::Last() {
    CheckActive();
    Cancel();
    const qint64 oldRowid = CurrentRowid();
    const int oldIndex = m_current;
    SetCurrent(m_rows.Count() - 1);
    m_eof = true;
    m_bof = m_rows.Empty();
    NotifyCurrentIfMoved(oldRowid, oldIndex);
}

void TTable::Next() {
    MoveBy(1);
}
void TTable::Prior() {
    MoveBy(-1);
}

// The sum is computed in long long so that a huge count cannot overflow int. The method returns
// the steps actually taken. For example, with 3 rows at index 1, MoveBy(5) reaches 2, moved is 1,
// which is less than 5, so EOF is set. MoveBy(1) from 1 also reaches 2 but leaves EOF clear, and
// only the next forward move sets it. A count of 0 leaves both flags unchanged.
int TTable::MoveBy(int count) {
    CheckActive();
    Cancel();
    if (m_rows.Empty()) {
        m_eof = m_bof = true;
        return 0;
    }
    const int last = m_rows.Count() - 1;
    const int target =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(m_current) + count, 0, last));
    const int moved = target - m_current;
    const qint64 oldRowid = CurrentRowid();
    const int oldIndex = m_current;
    m_current = target;
    if (count > 0) {
        m_bof = false;
        m_eof = moved < count;
    } else if (count < 0) {
        m_eof = false;
        // For negative counts, falling short sets BOF. For example, at index 0, MoveBy(-1) moves
        // 0, and 0 > -1.
        m_bof = moved > count;
    }
    NotifyCurrentIfMoved(oldRowid, oldIndex);
    return moved;
}

// Out-of-range numbers are clamped: 0 gives the first row, and 99 with 3 rows gives the third. On
// an empty table nothing changes and no error is raised.
void TTable::SetRecNo(int recNo) {
    CheckActive();
    Cancel();
    if (m_rows.Empty()) return;
    const qint64 oldRowid = CurrentRowid();
    const int oldIndex = m_current;
    m_current = std::clamp(recNo, 1, m_rows.Count()) - 1;
    m_eof = m_bof = false;
    NotifyCurrentIfMoved(oldRowid, oldIndex);
}

int TTable::FieldIndexOrThrow(const QString& field) const {
    const int index = m_fieldIndex.value(field.toLower(), -1);
    if (index < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(field));
    return index;
}

// Walking backwards lets the lowest position overwrite later duplicates, so a key maps to its
// first matching row. The method is const yet writes into m_indexes.
void TTable::RebuildIndex(int field) const {
    QHash<QString, int>& index = m_indexes[field];
    index.clear();
    index.reserve(m_rows.Count());
    for (int i = m_rows.Count() - 1; i >= 0; --i) index.insert(ValueKey(m_rows.Value(i, field)), i);
}

// The hash for a field is built on the first Locate and reused until a change drops it. When the
// value is not found the method returns false and the cursor stays put, but any pending edit has
// still been discarded.
bool TTable::Locate(const QString& field, const QVariant& value) {
    CheckActive();
    Cancel();
    const int f = FieldIndexOrThrow(field);
    if (!m_indexes.contains(f)) RebuildIndex(f);
    const auto& index = m_indexes[f];
    const auto it = index.constFind(ValueKey(value));
    if (it == index.constEnd()) return false;
    const qint64 oldRowid = CurrentRowid();
    const int oldIndex = m_current;
    m_current = it.value();
    m_eof = m_bof = false;
    NotifyCurrentIfMoved(oldRowid, oldIndex);
    return true;
}

// While inserting or editing, reads come from the buffer, so values set but not yet posted are
// visible. An empty table in browse mode gives a null QVariant.
QVariant TTable::FieldByName(const QString& field) const {
    CheckActive();
    const int f = FieldIndexOrThrow(field);
    if (m_state != State::Browse) return m_buffer[f];
    if (m_current < 0) return QVariant();
    return m_rows.Value(m_current, f);
}

QString TTable::FieldAsString(const QString& field) const {
    return FieldByName(field).toString();
}
int TTable::FieldAsInteger(const QString& field) const {
    return FieldByName(field).toInt();
}

// Every buffer value starts null and unchanged. Fields never set are left out of the INSERT, so
// the database applies its own defaults to them.
void TTable::Append() {
    CheckActive();
    Cancel();
    m_state = State::Insert;
    m_buffer = QVector<QVariant>(m_fields.size());
    m_changed = QVector<bool>(m_fields.size(), false);
}

// The buffer starts as a copy of the current row, and only fields passed to SetField are written
// by Post.
void TTable::Edit() {
    CheckActive();
    Cancel();
    if (m_current < 0) throw EDatabaseError(QStringLiteral("Cannot edit an empty table"));
    m_state = State::Edit;
    m_buffer = m_rows.Row(m_current);
    m_changed = QVector<bool>(m_fields.size(), false);
}

// Setting a field marks it changed even when the value is the same as before.
void TTable::SetField(const QString& field, const QVariant& value) {
    CheckActive();
    if (m_state == State::Browse) throw EDatabaseError(QStringLiteral("Table is not in edit mode"));
    const int f = FieldIndexOrThrow(field);
    m_buffer[f] = value;
    m_changed[f] = true;
}

// Values are collected in field order, which matches the column order of the generated INSERT or
// SET list.
void TTable::Post() {
    CheckActive();
    if (m_state == State::Browse) return;
    QVariantList values;
    for (int f = 0; f < m_fields.size(); ++f)
        if (m_changed[f]) values << m_buffer[f];
    if (m_state == State::Insert) {
        // Appends in a row usually set the same columns: keep the prepared statements.
        if (!m_insert || m_insertMask != m_changed) {
            QStringList columns, marks;
            for (int f = 0; f < m_fields.size(); ++f) {
                if (!m_changed[f]) continue;
                columns << QLatin1Char('"') + m_fields[f] + QLatin1Char('"');
                marks << QStringLiteral("?");
            }
            const QString sql =
                columns.isEmpty()
                    ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(TableName)
                    : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                          .arg(TableName, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            m_insert = std::make_unique<TStatement>(m_db, sql);
            m_insertMask = m_changed;
        }
        if (!m_readBack)
            m_readBack = std::make_unique<TStatement>(
                m_db, QStringLiteral("SELECT * FROM \"%1\" WHERE rowid=?").arg(TableName));
        m_insert->Reset();
        m_insert->BindAll(values);
        // On failure the statement is reset and the error propagates while the state stays Insert
        // with the buffer intact, so the caller can correct values and Post again.
        try {
            m_insert->Step();
        } catch (...) {
            m_insert->Reset();
            throw;
        }
        m_insert->Reset();
        const qint64 rowid = sqlite3_last_insert_rowid(m_db.Handle());
        // Read back what the database stored (the assigned id, defaults).
        m_readBack->Reset();
        m_readBack->Bind(1, rowid);
        QVector<QVariant> row(m_fields.size());
        // If the read-back finds no row, the cached row stays all null.
        if (m_readBack->Step())
            for (int f = 0; f < m_fields.size(); ++f) row[f] = m_readBack->Column(f);
        m_readBack->Reset();
        m_rowids.push_back(rowid);
        m_rows.Append(row);
        const int index = m_rows.Count() - 1;
        // An existing key keeps pointing at its earlier row, which matches the first-match rule of
        // RebuildIndex.
        for (auto it = m_indexes.begin(); it != m_indexes.end(); ++it) {
            const QString key = ValueKey(row[it.key()]);
            if (!it.value().contains(key)) it.value().insert(key, index);
        }
        m_current = index;
        m_state = State::Browse;
        m_buffer.clear();
        m_changed.clear();
        m_eof = m_bof = false;
        Notify([index](ITableObserver* o) { o->TableRowsAppended(index, index); });
        Notify([](ITableObserver* o) { o->TableCurrentChanged(); });
        return;
    } else if (!values.isEmpty()) {
        QStringList sets;
        for (int f = 0; f < m_fields.size(); ++f)
            if (m_changed[f]) sets << QLatin1Char('"') + m_fields[f] + QStringLiteral("\"=?");
        TStatement update(
            m_db,
            QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid=?").arg(TableName, sets.join(QLatin1Char(','))));
        // The rowid is bound last, matching the trailing placeholder in the WHERE clause.
        values << m_rowids[m_current];
        update.BindAll(values);
        update.Step();
        // Only hashes of changed fields are dropped, since no row moved. The cache takes the
        // buffer as set by the caller, without reading the row back.
        for (int f = 0; f < m_fields.size(); ++f)
            if (m_changed[f]) m_indexes.remove(f);
        m_rows.Replace(m_current, m_buffer);
    }
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
    m_eof = m_bof = false;
    const int row = m_current;
    Notify([row](ITableObserver* o) { o->TableRowChanged(row); });
}

// The pending edit is discarded without touching the database and without notifying observers.
void TTable::Cancel() {
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
}

// The database delete runs first, so if it throws the cache is left untouched. All hashes are
// cleared because later positions shift down by one.
void TTable::Delete() {
    CheckActive();
    Cancel();
    if (m_current < 0) throw EDatabaseError(QStringLiteral("Cannot delete from an empty table"));
    TStatement del(m_db, QStringLiteral("DELETE FROM \"%1\" WHERE rowid=?").arg(TableName));
    del.Bind(1, m_rowids[m_current]);
    del.Step();
    const int removed = m_current;
    m_rows.Erase(m_current);
    m_rowids.erase(m_rowids.begin() + m_current);
    m_indexes.clear();
    if (m_rows.Empty()) {
        m_current = -1;
        m_eof = m_bof = true;
    } else {
        // The row after the deleted one becomes current; after the last row, the new last row.
        m_eof = m_current >= m_rows.Count();
        if (m_eof) m_current = m_rows.Count() - 1;
        m_bof = false;
    }
    Notify([removed](ITableObserver* o) { o->TableRowsRemoved({removed}); });
    Notify([](ITableObserver* o) { o->TableCurrentChanged(); });
}

// Rowids not in the cache are ignored and duplicates collapse, and the return value is the count
// actually removed. A transaction is opened only if none is running, so a caller's transaction
// covers this work, and only an own transaction is rolled back on failure.
int TTable::DeleteRowIds(const std::vector<qint64>& rowids) {
    CheckActive();
    Cancel();
    std::vector<int> rows;
    rows.reserve(rowids.size());
    for (qint64 rowid : rowids) {
        const int row = PositionOfRowId(rowid);
        if (row >= 0) rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty()) return 0;

    const bool own = !m_db.InTransaction();
    if (own) m_db.StartTransaction();
    try {
        TStatement del(m_db, QStringLiteral("DELETE FROM \"%1\" WHERE rowid=?").arg(TableName));
        for (int row : rows) {
            del.Bind(1, m_rowids[static_cast<size_t>(row)]);
            del.Step();
            del.Reset();
        }
        if (own) m_db.Commit();
    } catch (...) {
        if (own && m_db.InTransaction()) m_db.Rollback();
        throw;
    }

    const int afterLast = rows.back() + 1; // position before the removal
    m_rows.EraseRows(rows);
    // The rowids are compacted in place from the first removed position. For example, with 6
    // entries and rows {1,3}: 2→1, 4→2, 5→3, then resize to 4.
    size_t out = static_cast<size_t>(rows.front());
    size_t next = 0;
    for (size_t i = static_cast<size_t>(rows.front()); i < m_rowids.size(); ++i) {
        if (next < rows.size() && rows[next] == static_cast<int>(i)) {
            ++next;
            continue;
        }
        m_rowids[out++] = m_rowids[i];
    }
    m_rowids.resize(out);
    m_indexes.clear();
    if (m_rowids.empty()) {
        m_current = -1;
        m_eof = m_bof = true;
    } else {
        // Every deleted row lay before afterLast, so that row's new position is this.
        const int target = afterLast - static_cast<int>(rows.size());
        // For example, deleting {4,5} of 6 gives a target of 4, which is not below 4, so EOF is
        // set and the current row becomes 3.
        m_eof = target >= static_cast<int>(m_rowids.size());
        m_current = std::min(target, static_cast<int>(m_rowids.size()) - 1);
        m_bof = false;
    }
    // Observers receive the sorted positions as they were before the removal.
    Notify([&rows](ITableObserver* o) { o->TableRowsRemoved(rows); });
    Notify([](ITableObserver* o) { o->TableCurrentChanged(); });
    return static_cast<int>(rows.size());
}

// All rows go in one statement while the field list is kept, so the table stays open and usable.
void TTable::EmptyTable() {
    CheckActive();
    Cancel();
    TStatement del(m_db, QStringLiteral("DELETE FROM \"%1\"").arg(TableName));
    del.Step();
    m_rows.Clear(m_fields.size());
    m_rowids.clear();
    m_indexes.clear();
    m_current = -1;
    m_eof = m_bof = true;
    Notify([](ITableObserver* o) { o->TableReset(); });
}
