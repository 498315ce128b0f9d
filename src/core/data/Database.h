#pragma once
// The encrypted database behind the data module: a connection (TDatabase), prepared statements
// (TStatement), free SQL with bound parameters (TQuery) and tables with one current row (TTable).
// Everything here runs on the GUI thread.

#include "core/Exceptions.h"
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class TDatabase {
public:
    TDatabase() = default;
    ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    QString DatabaseFileName;
    // The encryption password; kept out of every message and log.
    QByteArray Password;

    // Opens the existing file (never creates one), checks the key with a first read and takes the
    // file for this process alone. Raises EDatabaseError.
    void Open();
    void Close();
    bool Connected() const { return m_db != nullptr; }
    sqlite3* Handle() const;

    // Runs statements that take no parameters and return no rows (schema, pragmas): for the tests and
    // benchmarks that build their databases, not used by the program.
    void ExecuteDirect(const QString& sql);
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;

    // Creates a new encrypted database file holding the given schema (used by the tools, never by the
    // program).
    static void CreateFile(const QString& fileName, const QByteArray& password, const QString& schema);

private:
    sqlite3* m_db = nullptr;
};

// One prepared statement. Parameters are numbered from 1.
class TStatement {
public:
    TStatement(const TDatabase& db, const QString& sql);
    ~TStatement();
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    void Bind(int index, const QVariant& value);
    void BindAll(const QVariantList& values);
    // Advances to the next row; false when there is none.
    bool Step();
    void Reset();
    sqlite3_stmt* Handle() const { return m_stmt; }
    int ColumnCount() const;
    QString ColumnName(int column) const;
    QVariant Column(int column) const;
    // The column's text as the database holds it (UTF-8), valid until the next Step or Reset.
    QByteArrayView ColumnText(int column) const;

private:
    const TDatabase& m_db;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

// The rows a statement returned, read by field name, with a cursor.
class TRowSet {
public:
    void Load(TStatement& statement);
    void Clear();

    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    int FieldIndex(const QString& name) const; // -1 when absent
    const QStringList& FieldNames() const { return m_fields; }
    const QVariant& Value(int row, int field) const { return m_rows[row][field]; }

protected:
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    std::vector<QVector<QVariant>> m_rows;
};

// Free SQL: the statement text is replaced for every use, values are bound, never spliced.
class TQuery {
public:
    explicit TQuery(TDatabase& db) : m_db(db) {}

    QString SQL; // "select * from dual" at design: never sent
    QVariantList Params;

    // Sets the statement and its parameters in one go.
    void SetSQL(const QString& sql, const QVariantList& params = {});
    // Runs a statement that returns rows and moves to the first.
    void Open();
    // Runs a statement that returns no rows; returns the number of rows it changed.
    int ExecSQL();
    void Close();
    bool Active() const { return m_active; }

    bool Eof() const { return m_recNo >= m_rows.RecordCount(); }
    void First() { m_recNo = 0; }
    void Next() {
        if (!Eof()) ++m_recNo;
    }
    int RecordCount() const { return m_rows.RecordCount(); }
    QVariant FieldByName(const QString& name) const;

private:
    TDatabase& m_db;
    TRowSet m_rows;
    int m_recNo = 0;
    bool m_active = false;
};

// The rows of a table held compactly: one flat array of cells and one buffer for every text, so
// that reading a large table does not make an object per value. Values are made when asked for.
class TRowStore {
public:
    void Clear(int columns);
    int Count() const { return m_columns ? static_cast<int>(m_cells.size()) / m_columns : 0; }
    bool Empty() const { return m_cells.empty(); }
    // Appends the current row of a statement, from its column firstColumn on.
    void AppendFromStatement(sqlite3_stmt* statement, int firstColumn);
    void Append(const QVector<QVariant>& values);
    void Replace(int row, const QVector<QVariant>& values);
    void Erase(int row);
    // Removes several rows in one pass; rows ascending and distinct.
    void EraseRows(const std::vector<int>& rows);
    QVariant Value(int row, int column) const;
    QVector<QVariant> Row(int row) const;

private:
    struct Cell {
        enum Kind : uint8_t { Null, Integer, Real, Text, Blob } kind = Null;
        uint32_t length = 0;
        int64_t value = 0; // the integer, the bits of the double, or the offset in the buffer
    };
    Cell Store(const QVariant& value);
    std::vector<Cell> m_cells;
    QByteArray m_buffer;
    int m_columns = 0;
};

// What a view of a table (the list window's grid) is told, on the GUI thread, right after the table
// changed: its current row moved, rows were added at its end or removed, or it was read again as a
// whole. Row numbers are 0-based positions.
class ITableObserver {
public:
    virtual ~ITableObserver() = default;
    // The current row is another one (or the same row at another position).
    virtual void TableCurrentChanged() = 0;
    // The values of the row at that position changed.
    virtual void TableRowChanged(int row) = 0;
    // Rows first..last were appended at the end.
    virtual void TableRowsAppended(int first, int last) = 0;
    // The rows at these positions (ascending, positions before the removal) are gone.
    virtual void TableRowsRemoved(const std::vector<int>& rows) = 0;
    // Every row may have changed: opened, closed, refreshed or emptied.
    virtual void TableReset() = 0;
    // The table is being destroyed: forget it.
    virtual void TableDestroyed() = 0;
};

// A table with one current row, navigated like a data set: first, last, next, prior, move by,
// record number, record count, end and beginning flags, locate, append/edit/post, delete, refresh.
// Rows come in the order they were added. The whole table is held in memory, so navigation and
// locating by a field cost no database work.
class TTable {
public:
    TTable(TDatabase& db, QString tableName);
    ~TTable();

    const QString TableName;

    void Open();
    void Close();
    bool Active() const { return m_active; }
    // Reads the table again after SQL changed it; the current row stays where it still exists.
    void Refresh();

    int RecordCount() const;
    // 1-based position of the current row; 0 when the table is empty.
    int RecNo() const;
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return RecordCount() == 0; }

    void First();
    void Last();
    void Next();
    void Prior();
    // Moves by count rows (negative: back); returns how many rows it actually moved.
    int MoveBy(int count);
    // Moves to the first row whose field equals value exactly; the current row stays when none does.
    bool Locate(const QString& field, const QVariant& value);
    // Moves to the 1-based position recNo, held within the table.
    void SetRecNo(int recNo);

    QVariant FieldByName(const QString& field) const;
    QString FieldAsString(const QString& field) const;
    int FieldAsInteger(const QString& field) const;

    // Editing: Append or Edit, set fields, then Post (or Cancel).
    void Append();
    void Edit();
    void SetField(const QString& field, const QVariant& value);
    void Post();
    void Cancel();
    void Delete();
    // Removes every row.
    void EmptyTable();
    // Deletes the rows with these row ids (those still in the table) in one transaction, or in the
    // transaction already open, as deleting them one after the other would leave them: the row that
    // followed the last deleted one becomes current (past the end, the last row). Returns how many
    // rows were deleted. A database error leaves the table as it was, and the database too when the
    // transaction was its own.
    int DeleteRowIds(const std::vector<qint64>& rowids);

    const QStringList& FieldNames() const { return m_fields; }
    // The position of a field, -1 when there is none.
    int FieldIndex(const QString& field) const { return m_fieldIndex.value(field.toLower(), -1); }
    // A value of any row, by 0-based position and field position, without moving the current row.
    QVariant ValueAt(int row, int field) const { return m_rows.Value(row, field); }
    qint64 RowIdAt(int row) const { return m_rowids[static_cast<size_t>(row)]; }
    // The 0-based position of a row id, -1 when it is not in the table.
    int PositionOfRowId(qint64 rowid) const;

    // Views told of every change; an observer removes itself before it goes away.
    void AddObserver(ITableObserver* observer);
    void RemoveObserver(ITableObserver* observer);

private:
    enum class State { Browse, Insert, Edit };
    void CheckActive() const;
    void LoadRows();
    int FieldIndexOrThrow(const QString& field) const;
    void RebuildIndex(int field) const;
    void SetCurrent(int index);
    // Tells the observers; a move is told only when the current row really changed.
    template <typename Call> void Notify(Call call);
    void NotifyCurrentIfMoved(qint64 oldRowid, int oldIndex);
    qint64 CurrentRowid() const { return m_current >= 0 ? m_rowids[static_cast<size_t>(m_current)] : -1; }

    TDatabase& m_db;
    std::vector<ITableObserver*> m_observers;
    bool m_active = false;
    QStringList m_fields; // the table's columns
    QHash<QString, int> m_fieldIndex;
    std::vector<qint64> m_rowids;
    TRowStore m_rows;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Browse;
    QVector<QVariant> m_buffer;
    QVector<bool> m_changed;
    // Lookup from a field's value to the first row holding it, built on the first Locate.
    mutable QHash<int, QHash<QString, int>> m_indexes;
    std::unique_ptr<TStatement> m_insert;
    QVector<bool> m_insertMask;
    std::unique_ptr<TStatement> m_readBack;
};
