#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

class ReadOnlyQuery;

// A table model over a read-only query: a fixed list of columns, each a field of the query with
// its title and width. Cells are read from the query when a view asks for them, so a large result
// costs only the cells on screen. The model resets whenever the query opens or closes.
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

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display text is the field's text form: empty for null, dd/MM/yyyy for dates.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void reset();

    ReadOnlyQuery &m_query;
    QList<Column> m_columns;
    QList<int> m_resultColumns;  // position of each column's field in the result; -1 when absent
};
