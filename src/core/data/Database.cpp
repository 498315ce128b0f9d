#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "core/data/Database.h"
#include "core/data/ValueKind.h"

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
