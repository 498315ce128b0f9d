#pragma once
// The downloads window's grid source: one field of a web table, row for row in the table's order.

#include "core/data/Database.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

class TWebListSource : public QAbstractTableModel {
public:
    // table may be null (no data module): the list then stays empty.
    TWebListSource(TTable* table, QString field, QString title, QObject* parent)
        : QAbstractTableModel(parent), m_table(table), m_field(std::move(field)), m_title(std::move(title)) {}

    TTable* Table() const { return m_table; }

    // Shows the rows the table holds now (none while it is closed); the table's row stays current.
    void Bind() {
        beginResetModel();
        m_rows.clear();
        if (m_table && m_table->Active() && !m_table->IsEmpty()) {
            const int current = m_table->RecNo();
            for (m_table->First(); !m_table->Eof(); m_table->Next())
                m_rows += m_table->FieldAsString(m_field);
            m_table->First();
            m_table->MoveBy(current - 1);
        }
        m_bound = true;
        endResetModel();
    }
    bool Bound() const { return m_bound; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size()) return {};
        if (role == Qt::DisplayRole) return m_rows[index.row()];
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole) return m_title;
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override {
        if (orientation != Qt::Horizontal || section != 0 || role != Qt::EditRole) return false;
        m_title = value.toString();
        emit headerDataChanged(orientation, 0, 0);
        return true;
    }

private:
    TTable* m_table;
    const QString m_field;
    QString m_title;
    QStringList m_rows;
    bool m_bound = false;
};
