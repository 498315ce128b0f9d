/*
 * Presents the rows of a TTable as a two-column Qt table model without copying them. data() reads
 * each cell from the table when asked, and the table's observer callbacks turn appends, removals,
 * row edits and resets into the matching begin/end notifications. The row count is cached in
 * m_rows and changes only inside those notifications, so views never see a count they were not
 * told about. m_updating is raised around each notification and read through Updating().
 */
#include "windows/list/FilesModel.h"

namespace {
// Beyond this many separate runs of removed rows the views are told once that everything changed:
// telling them run by run costs each view a pass over all its rows per run.
constexpr size_t kMaxRemovedRuns = 64;
} // namespace

// Field positions stay -1 while the table is inactive, so data() returns nothing until TableReset
// looks them up.
TFilesModel::TFilesModel(TTable* table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {
    if (m_table) m_table->AddObserver(this);
    m_rows = TableRows();
    if (m_table && m_table->Active()) {
        m_fields[colFilename] = m_table->FieldIndex(QStringLiteral("filename"));
        m_fields[colFolder] = m_table->FieldIndex(QStringLiteral("folder"));
    }
}

TFilesModel::~TFilesModel() {
    if (m_table) m_table->RemoveObserver(this);
}

int TFilesModel::TableRows() const {
    return m_table && m_table->Active() ? m_table->RecordCount() : 0;
}

int TFilesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TFilesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TFilesModel::data(const QModelIndex& index, int role) const {
    // Rows at or past m_rows are refused even when the table already holds them, because the views
    // have not been told of them yet.
    if (role != Qt::DisplayRole || !index.isValid() || !m_table || index.row() >= m_rows) return QVariant();
    const int field = m_fields[index.column()];
    if (field < 0) return QVariant();
    return m_table->ValueAt(index.row(), field);
}

QVariant TFilesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_titles[section];
}

bool TFilesModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0 ||
        section >= m_titles.size())
        return false;
    m_titles[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags TFilesModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

int TFilesModel::CurrentRow() const {
    if (!m_table || !m_table->Active() || m_table->IsEmpty()) return -1;
    // RecNo counts from 1, so record 1 is row 0.
    return m_table->RecNo() - 1;
}

void TFilesModel::MoveTo(int row) {
    if (m_table && m_table->Active() && row >= 0) m_table->SetRecNo(row + 1);
}

qint64 TFilesModel::IdAt(int row) const {
    // A missing table or a row outside the cached count gives id 0.
    return m_table && row >= 0 && row < m_rows ? m_table->RowIdAt(row) : 0;
}

void TFilesModel::TableCurrentChanged() {
    emit CurrentRowChanged(CurrentRow());
}

void TFilesModel::TableRowChanged(int row) {
    if (row < 0 || row >= m_rows) return;
    emit dataChanged(index(row, 0), index(row, 1), {Qt::DisplayRole});
}

void TFilesModel::TableRowsAppended(int first, int last) {
    ++m_updating;
    beginInsertRows(QModelIndex(), first, last);
    m_rows = TableRows();
    endInsertRows();
    --m_updating;
}

void TFilesModel::TableRowsRemoved(const std::vector<int>& rows) {
    if (rows.empty()) return;
    // Runs of neighbouring rows, each removed at once, the last run first so that the positions of
    // the runs before it still hold.
    std::vector<std::pair<int, int>> runs;
    // Example: rows 2,3,4,7,9,10 make the runs (2,4), (7,7) and (9,10); merging only works when
    // the rows come in ascending order.
    for (int row : rows) {
        if (!runs.empty() && runs.back().second + 1 == row)
            runs.back().second = row;
        else
            runs.emplace_back(row, row);
    }
    ++m_updating;
    // With 65 or more runs, one reset replaces the separate removals.
    if (runs.size() > kMaxRemovedRuns) {
        beginResetModel();
        m_rows = TableRows();
        endResetModel();
    } else {
        for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
            beginRemoveRows(QModelIndex(), it->first, it->second);
            // m_rows shrinks by each run's length before endRemoveRows, so each view's count
            // agrees with what it has been told; run (9,10), for example, takes 2.
            m_rows -= it->second - it->first + 1;
            endRemoveRows();
        }
        // The final count is taken from the table itself.
        m_rows = TableRows();
    }
    --m_updating;
}

void TFilesModel::TableReset() {
    ++m_updating;
    beginResetModel();
    m_rows = TableRows();
    if (m_table && m_table->Active()) {
        // Field positions are looked up again, because the reset table may have other fields.
        m_fields[colFilename] = m_table->FieldIndex(QStringLiteral("filename"));
        m_fields[colFolder] = m_table->FieldIndex(QStringLiteral("folder"));
    }
    endResetModel();
    --m_updating;
    // Emitted after m_updating has dropped back, so a receiver sees Updating() as false.
    emit CurrentRowChanged(CurrentRow());
}

void TFilesModel::TableDestroyed() {
    ++m_updating;
    beginResetModel();
    // Dropping the pointer here keeps the destructor from unregistering with a table that is gone.
    m_table = nullptr;
    m_rows = 0;
    endResetModel();
    --m_updating;
    emit CurrentRowChanged(-1);
}
