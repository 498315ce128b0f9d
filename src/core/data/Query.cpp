// Runs free SQL and keeps its result. TQuery prepares a new TStatement from SQL on each Open or
// ExecSQL, binds Params to it, and then either reads every row into its TRowSet or steps the
// statement to completion. TRowSet copies the names and values out of the statement, so the rows
// outlive the statement once Open returns.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "core/data/Database.h"

// TRowSet and TQuery

void TRowSet::Load(TStatement& statement) {
    Clear();
    const int columns = statement.ColumnCount();
    for (int c = 0; c < columns; ++c) {
        const QString name = statement.ColumnName(c);
        m_fields << name;
        // Names are looked up in lower case; when two columns share a name, the later column wins
        // the lookup.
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
    // Stepping until there is no row runs the statement to completion, so sqlite3_changes below
    // counts what it changed.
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
    // The field is checked first, so a wrong name throws even past the last row, where any field
    // reads as a null value.
    if (Eof()) return QVariant();
    return m_rows.Value(m_recNo, field);
}
