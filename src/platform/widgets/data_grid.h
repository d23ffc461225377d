#pragma once

#include "platform/widgets/dataset_model.h"

#include <QByteArray>
#include <QTableView>

class ReadOnlyQuery;
class RowOrder;
class TitleHeader;

// The grid of a read-only query: its columns' titles on top, one line per row, read-only, one
// whole row selected at a time. The grid's current row and the query's are kept the same both
// ways: moving in the grid (mouse, keys, wheel) moves the query, and a move of the query
// (navigator, code) moves the grid there and scrolls to it. Coloured as the windows' data grids.
class DataGrid : public QTableView {
    Q_OBJECT

public:
    DataGrid(ReadOnlyQuery &query, QList<DatasetModel::Column> columns, QWidget *parent = nullptr);

    // The query the grid shows and moves.
    ReadOnlyQuery &query() const { return m_query; }

    // Gives one column's title cell a background of its own.
    void setTitleBackground(int column, const QColor &colour);

    // Shows only the rows of an order, in its order (a search, a sort); the grid still moves the
    // query's own rows. Null shows the query as it is.
    void setRowOrder(const RowOrder *order);
    // Marks the column the rows are sorted by in its title; -1 marks none. The sort itself is the
    // order's: a click on a title only says so (QHeaderView::sectionClicked).
    void setSortMark(int column, Qt::SortOrder order);

signals:
    // A data cell was clicked with the mouse; the query already stands on that row (the query's
    // row number, as are the rows below).
    void cellClicked(int row);
    // A data cell of the row that was already current was clicked: nothing moved, so whoever
    // shows that row may read it again.
    void currentRowClicked(int row);
    // A data cell was double-clicked; the query stands on its row.
    void rowDoubleClicked(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // The wheel moves the current row, a line per notch, as in a data-aware grid.
    void wheelEvent(QWheelEvent *event) override;

private:
    void showQueryRow(int row);
    void moveQueryTo(int viewRow);
    void applyColumnWidths();

    ReadOnlyQuery &m_query;
    DatasetModel *m_model;
    TitleHeader *m_titles;
    QByteArray m_headerState;  // the columns' widths, kept across a reset of the model
    int m_wheelAngle = 0;      // eighths of a degree not yet turned into a move
    int m_rowAtPress = -1;     // the query's row when the mouse button went down
};
