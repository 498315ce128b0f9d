#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "core/data/Database.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace {
QString EngineError(sqlite3* db, int rc) {
    const char* text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return QString::fromUtf8(text ? text : sqlite3_errstr(rc));
}

[[noreturn]] void Raise(sqlite3* db, int rc, const QString& what) {
    throw EDatabaseError(what + QStringLiteral(": ") + EngineError(db, rc));
}

void ExecRaw(sqlite3* db, const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
        sqlite3_free(error);
        throw EDatabaseError(text);
    }
}

// The key check derives the key with the crypto library's SHA-1 code, written in SSE instructions.
// The GUI toolkit leaves the upper halves of the AVX registers in use on the GUI thread (its start-up
// and its image fills do), and while they are, recent Intel processors merge them into the result of
// every SSE instruction: the derivation took twice as long as in a fresh process. Clearing them
// first costs one instruction.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void ClearUpperVectorHalves() {
    _mm256_zeroupper();
}
void BeforeKeyDerivation() {
    if (__builtin_cpu_supports("avx")) ClearUpperVectorHalves();
}
#else
void BeforeKeyDerivation() {}
#endif

// How a value is stored: the engine keeps integers, reals, texts and blobs.
enum class ValueKind { Null, Integer, Real, Text, Blob };
ValueKind KindOf(const QVariant& value) {
    if (value.isNull()) return ValueKind::Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return ValueKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Real;
    case QMetaType::QByteArray:
        return ValueKind::Blob;
    default:
        return ValueKind::Text;
    }
}

QString ValueKey(const QVariant& value) {
    // Integers and their decimal text locate the same row, as a data set's typed field would.
    return value.isNull() ? QString() : value.toString();
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// TDatabase

TDatabase::~TDatabase() {
    Close();
}

sqlite3* TDatabase::Handle() const {
    if (!m_db) throw EDatabaseError(QStringLiteral("Database is not open"));
    return m_db;
}

void TDatabase::Open() {
    if (m_db) return;
    sqlite3* db = nullptr;
    // No SQLITE_OPEN_CREATE: a missing file is an error, never a new empty database.
    int rc =
        sqlite3_open_v2(QFile::encodeName(DatabaseFileName).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    try {
        if (rc != SQLITE_OK) Raise(db, rc, QStringLiteral("Cannot open database"));
        rc = sqlite3_key(db, Password.constData(), static_cast<int>(Password.size()));
        if (rc != SQLITE_OK) Raise(db, rc, QStringLiteral("Cannot set database key"));
        // The key is only checked by a first read. A file without any table (an empty file reads
        // as one) is not a database of this program either.
        int tables = 0;
        char* error = nullptr;
        BeforeKeyDerivation();
        rc = sqlite3_exec(
            db, "SELECT count(*) FROM sqlite_master",
            [](void* out, int, char** values, char**) {
                *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : 0;
                return 0;
            },
            &tables, &error);
        sqlite3_free(error);
        if (rc != SQLITE_OK) Raise(db, rc, QStringLiteral("Cannot read database"));
        if (tables == 0)
            throw EDatabaseError(QStringLiteral("Cannot read database: the file holds no tables"));
        // Exclusive locking takes effect with the first write; from then on a second process fails
        // at once (no busy timeout is set, so it never waits).
        ExecRaw(db, "PRAGMA locking_mode=EXCLUSIVE");
        ExecRaw(db, "BEGIN EXCLUSIVE; COMMIT;");
        ExecRaw(db, "PRAGMA foreign_keys=ON");
        // Every page read is decrypted: a cache that holds a large wallpaper list spares the second
        // read of it (a refresh right after a select).
        ExecRaw(db, "PRAGMA cache_size=-16384");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    m_db = db;
}

void TDatabase::Close() {
    if (!m_db) return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void TDatabase::ExecuteDirect(const QString& sql) {
    ExecRaw(Handle(), sql.toUtf8().constData());
}
void TDatabase::StartTransaction() {
    ExecRaw(Handle(), "BEGIN");
}
void TDatabase::Commit() {
    ExecRaw(Handle(), "COMMIT");
}
void TDatabase::Rollback() {
    ExecRaw(Handle(), "ROLLBACK");
}
bool TDatabase::InTransaction() const {
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

void TDatabase::CreateFile(const QString& fileName, const QByteArray& password, const QString& schema) {
    if (QFileInfo::exists(fileName)) throw EDatabaseError(QStringLiteral("File already exists: ") + fileName);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    try {
        if (rc != SQLITE_OK) Raise(db, rc, QStringLiteral("Cannot create database"));
        rc = sqlite3_key(db, password.constData(), static_cast<int>(password.size()));
        if (rc != SQLITE_OK) Raise(db, rc, QStringLiteral("Cannot set database key"));
        ExecRaw(db, schema.toUtf8().constData());
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(fileName);
        throw;
    }
    sqlite3_close(db);
}

// ---------------------------------------------------------------------------------------------------
// TStatement

TStatement::TStatement(const TDatabase& db, const QString& sql) : m_db(db), m_sql(sql) {
    const QByteArray text = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(db.Handle(), text.constData(), static_cast<int>(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) Raise(db.Handle(), rc, QStringLiteral("SQL error"));
    if (!m_stmt) throw EDatabaseError(QStringLiteral("Empty SQL statement"));
}

TStatement::~TStatement() {
    sqlite3_finalize(m_stmt);
}

void TStatement::Bind(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    switch (KindOf(value)) {
    case ValueKind::Null:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case ValueKind::Integer:
        rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
        break;
    case ValueKind::Real:
        rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case ValueKind::Blob: {
        const QByteArray bytes = value.toByteArray();
        rc = sqlite3_bind_blob64(m_stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                 SQLITE_TRANSIENT);
        break;
    }
    case ValueKind::Text: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text64(m_stmt, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
    if (rc != SQLITE_OK) Raise(m_db.Handle(), rc, QStringLiteral("Cannot bind parameter"));
}

void TStatement::BindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) Bind(i + 1, values[i]);
}

bool TStatement::Step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(m_stmt);
    Raise(m_db.Handle(), rc, QStringLiteral("SQL error"));
}

void TStatement::Reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int TStatement::ColumnCount() const {
    return sqlite3_column_count(m_stmt);
}

QString TStatement::ColumnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QVariant TStatement::Column(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(m_stmt, column);
        return QVariant(QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_NULL:
        return QVariant();
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    }
}

QByteArrayView TStatement::ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

// ---------------------------------------------------------------------------------------------------
// TRowSet and TQuery

void TRowSet::Load(TStatement& statement) {
    Clear();
    const int columns = statement.ColumnCount();
    for (int c = 0; c < columns; ++c) {
        const QString name = statement.ColumnName(c);
        m_fields << name;
        m_fieldIndex.insert(name.toLower(), c);
    }
    while (statement.Step()) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c) row[c] = statement.Column(c);
        m_rows.push_back(std::move(row));
    }
}

void TRowSet::Clear() {
    m_fields.clear();
    m_fieldIndex.clear();
    m_rows.clear();
}

int TRowSet::FieldIndex(const QString& name) const {
    return m_fieldIndex.value(name.toLower(), -1);
}

void TQuery::SetSQL(const QString& sql, const QVariantList& params) {
    Close();
    SQL = sql;
    Params = params;
}

void TQuery::Open() {
    Close();
    TStatement statement(m_db, SQL);
    statement.BindAll(Params);
    m_rows.Load(statement);
    m_recNo = 0;
    m_active = true;
}

int TQuery::ExecSQL() {
    Close();
    TStatement statement(m_db, SQL);
    statement.BindAll(Params);
    while (statement.Step()) {
    }
    return sqlite3_changes(m_db.Handle());
}

void TQuery::Close() {
    m_rows.Clear();
    m_recNo = 0;
    m_active = false;
}

QVariant TQuery::FieldByName(const QString& name) const {
    if (!m_active) throw EDatabaseError(QStringLiteral("Query is not open"));
    const int field = m_rows.FieldIndex(name);
    if (field < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    if (Eof()) return QVariant();
    return m_rows.Value(m_recNo, field);
}

// ---------------------------------------------------------------------------------------------------
// TRowStore

void TRowStore::Clear(int columns) {
    m_cells.clear();
    m_buffer.clear();
    m_columns = columns;
}

void TRowStore::AppendFromStatement(sqlite3_stmt* statement, int firstColumn) {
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
            cell.length = static_cast<uint32_t>(sqlite3_column_bytes(statement, c));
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

// ---------------------------------------------------------------------------------------------------
// TTable

TTable::TTable(TDatabase& db, QString tableName) : TableName(std::move(tableName)), m_db(db) {}

TTable::~TTable() {
    Notify([](ITableObserver* o) { o->TableDestroyed(); });
}

void TTable::AddObserver(ITableObserver* observer) {
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void TTable::RemoveObserver(ITableObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

template <typename Call> void TTable::Notify(Call call) {
    // A copy: an observer may leave while it is told.
    const std::vector<ITableObserver*> observers = m_observers;
    for (ITableObserver* o : observers)
        if (std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end()) call(o);
}

void TTable::NotifyCurrentIfMoved(qint64 oldRowid, int oldIndex) {
    if (CurrentRowid() != oldRowid || m_current != oldIndex)
        Notify([](ITableObserver* o) { o->TableCurrentChanged(); });
}

int TTable::PositionOfRowId(qint64 rowid) const {
    const auto it = std::lower_bound(m_rowids.begin(), m_rowids.end(), rowid);
    return it != m_rowids.end() && *it == rowid ? static_cast<int>(it - m_rowids.begin()) : -1;
}

void TTable::CheckActive() const {
    if (!m_active) throw EDatabaseError(QStringLiteral("Table '%1' is not open").arg(TableName));
}

void TTable::LoadRows() {
    // The table name is one of the program's own constants, never outside input.
    TStatement statement(m_db, QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(TableName));
    m_fields.clear();
    m_fieldIndex.clear();
    const int columns = statement.ColumnCount();
    for (int c = 1; c < columns; ++c) {
        m_fields << statement.ColumnName(c);
        m_fieldIndex.insert(m_fields.last().toLower(), c - 1);
    }
    m_rowids.clear();
    m_rows.Clear(columns - 1);
    while (statement.Step()) {
        m_rowids.push_back(sqlite3_column_int64(statement.Handle(), 0));
        m_rows.AppendFromStatement(statement.Handle(), 1);
    }
    m_indexes.clear();
    m_insert.reset();
    m_readBack.reset();
}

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

int TTable::RecNo() const {
    CheckActive();
    return m_current + 1;
}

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
        m_bof = moved > count;
    }
    NotifyCurrentIfMoved(oldRowid, oldIndex);
    return moved;
}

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

void TTable::RebuildIndex(int field) const {
    QHash<QString, int>& index = m_indexes[field];
    index.clear();
    index.reserve(m_rows.Count());
    for (int i = m_rows.Count() - 1; i >= 0; --i) index.insert(ValueKey(m_rows.Value(i, field)), i);
}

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

void TTable::Append() {
    CheckActive();
    Cancel();
    m_state = State::Insert;
    m_buffer = QVector<QVariant>(m_fields.size());
    m_changed = QVector<bool>(m_fields.size(), false);
}

void TTable::Edit() {
    CheckActive();
    Cancel();
    if (m_current < 0) throw EDatabaseError(QStringLiteral("Cannot edit an empty table"));
    m_state = State::Edit;
    m_buffer = m_rows.Row(m_current);
    m_changed = QVector<bool>(m_fields.size(), false);
}

void TTable::SetField(const QString& field, const QVariant& value) {
    CheckActive();
    if (m_state == State::Browse) throw EDatabaseError(QStringLiteral("Table is not in edit mode"));
    const int f = FieldIndexOrThrow(field);
    m_buffer[f] = value;
    m_changed[f] = true;
}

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
        if (m_readBack->Step())
            for (int f = 0; f < m_fields.size(); ++f) row[f] = m_readBack->Column(f);
        m_readBack->Reset();
        m_rowids.push_back(rowid);
        m_rows.Append(row);
        const int index = m_rows.Count() - 1;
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
        values << m_rowids[m_current];
        update.BindAll(values);
        update.Step();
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

void TTable::Cancel() {
    m_state = State::Browse;
    m_buffer.clear();
    m_changed.clear();
}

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
        m_eof = target >= static_cast<int>(m_rowids.size());
        m_current = std::min(target, static_cast<int>(m_rowids.size()) - 1);
        m_bof = false;
    }
    Notify([&rows](ITableObserver* o) { o->TableRowsRemoved(rows); });
    Notify([](ITableObserver* o) { o->TableCurrentChanged(); });
    return static_cast<int>(rows.size());
}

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
