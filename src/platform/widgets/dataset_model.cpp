/*
 * Serves a read-only query's cells to Qt views on demand. m_resultColumns maps each configured
 * column to its field's position in the result, and reset() rebuilds it whenever the query opens
 * or closes, or when the attached RowOrder changes. Row numbers pass through sourceRow and
 * viewRow, which defer to the order when one is set and otherwise check the query's row count.
 * data() reads each cell straight from the query, so only the column positions are kept.
 */
#include "platform/widgets/dataset_model.h"

#include "platform/db/field.h"
#include "platform/db/read_only_query.h"
#include "platform/db/row_order.h"

DatasetModel::DatasetModel(ReadOnlyQuery &query, QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent), m_query(query), m_columns(std::move(columns))
{
    // Every column starts absent (-1) until reset() finds its field in an open query.
    m_resultColumns.fill(-1, m_columns.size());
    // The query has already changed when it says so; nothing reads the model in between, since
    // both run in the one event thread.
    connect(&m_query, &ReadOnlyQuery::opened, this, [this] {
        // With an order set, the reset comes from the order's changed signal (see setRowOrder), so
        // the query's own signals are ignored here.
        if (!m_order)
            reset();
    });
    connect(&m_query, &ReadOnlyQuery::closed, this, [this] {
        if (!m_order)
            reset();
    });
    if (m_query.isOpen())
        reset();
}

void DatasetModel::reset()
{
    beginResetModel();
    // Each field is looked up again, since the opened query's result decides the positions; a
    // closed query leaves every column at -1.
    for (qsizetype i = 0; i < m_columns.size(); ++i)
        m_resultColumns[i] = m_query.isOpen() ? m_query.columnIndex(m_columns[i].field) : -1;
    endResetModel();
}

void DatasetModel::setRowOrder(const RowOrder *order)
{
    // Only one order is followed at a time: the previous order's connections to this model are
    // dropped before the new one is connected.
    if (m_order)
        disconnect(m_order, nullptr, this, nullptr);
    m_order = order;
    if (m_order)
        connect(m_order, &RowOrder::changed, this, &DatasetModel::reset);
    reset();
}

int DatasetModel::sourceRow(int row) const
{
    if (m_order)
        return m_order->sourceRow(row);
    // Without an order, model rows and query rows are the same; e.g. with 10 rows, row 10 or -1
    // gives -1.
    return row >= 0 && row < m_query.rowCount() ? row : -1;
}

int DatasetModel::viewRow(int sourceRow) const
{
    if (m_order)
        return m_order->viewRow(sourceRow);
    return sourceRow >= 0 && sourceRow < m_query.rowCount() ? sourceRow : -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_order ? m_order->rowCount() : m_query.rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // The cell is fetched from the query at read time; a column absent from the result passes -1
    // as its position.
    return Field::textOf(m_query.value(sourceRow(index.row()), m_resultColumns[index.column()]));
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}
