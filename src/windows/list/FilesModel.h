#pragma once
// The wallpaper list as the list window's grid sees it: a view straight onto the shared table
// (dataMod->tabFiles) with its one current row. Nothing is copied: a cell is read from the table
// when the grid paints it, rows added to or removed from the table reach the grid as such, and a
// move of the table's current row (by the grid, the tray's commands or a preview) is announced.

#include "core/data/Database.h"

#include <QAbstractTableModel>
#include <QStringList>

class TFilesModel : public QAbstractTableModel, private ITableObserver {
    Q_OBJECT
public:
    // The grid's columns, in the order the window shows them.
    enum Column { colFilename = 0, colFolder = 1 };

    explicit TFilesModel(TTable* table, QObject* parent = nullptr);
    ~TFilesModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The table's current row (0-based), -1 when the table is empty or gone.
    int CurrentRow() const;
    // Moves the table's current row.
    void MoveTo(int row);
    // The id of a row.
    qint64 IdAt(int row) const;
    // True while the model passes a change of the table on to the views: whatever the views do with
    // their current row meanwhile is their reaction, not the user's choice.
    bool Updating() const { return m_updating > 0; }

signals:
    // The table's current row moved, or the table changed as a whole; row as CurrentRow().
    void CurrentRowChanged(int row);

private:
    void TableCurrentChanged() override;
    void TableRowChanged(int row) override;
    void TableRowsAppended(int first, int last) override;
    void TableRowsRemoved(const std::vector<int>& rows) override;
    void TableReset() override;
    void TableDestroyed() override;
    int TableRows() const;

    TTable* m_table;
    int m_rows = 0;
    int m_fields[2] = {-1, -1};
    QStringList m_titles{QStringLiteral("Filename"), QStringLiteral("Folder")};
    int m_updating = 0;
};
