#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

class ReadOnlyQuery;
class RowOrder;

// A table model over a read-only query: a fixed list of columns, each a field of the query with
// its title and width, optionally filtered and sorted by a RowOrder. Cells are read from the query
// when a view asks for them, so a large result costs only the cells on screen. The model resets
// whenever the query (or its order) opens, closes or changes.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Column {
        QString field;  // name in the result, letter case ignored
        QString title;
        int width;  // pixels
    };

    DatasetModel(ReadOnlyQuery &query, QList<Column> columns, QObject *parent = nullptr);

    const QList<Column> &columns() const { return m_columns; }

    // Shows the rows an order holds, in its order, and resets when it changes (the order follows
    // the query's opening and closing itself); null shows every row as the query holds them.
    void setRowOrder(const RowOrder *order);
    // The query's row of a model row, and back (-1 when it is not shown).
    int sourceRow(int row) const;
    int viewRow(int sourceRow) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display text is the field's text form: empty for null, dd/MM/yyyy for dates.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void reset();

    ReadOnlyQuery &m_query;
    const RowOrder *m_order = nullptr;
    QList<Column> m_columns;
    QList<int> m_resultColumns;  // position of each column's field in the result; -1 when absent
};
