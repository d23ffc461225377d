/*
 * Shows a read-only query as a table view and keeps the query's current row and the view's current
 * cell in step both ways. Choosing a cell or turning the wheel moves the query, and a move of the
 * query selects and scrolls to its row. Rows are mapped through the model's sourceRow and viewRow,
 * so a row order set on the model changes where each row is shown.
 */
#include "platform/widgets/data_grid.h"

#include "platform/db/read_only_query.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/title_header.h"

#include <QHeaderView>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

DataGrid::DataGrid(ReadOnlyQuery &query, QList<DatasetModel::Column> columns, QWidget *parent)
    : QTableView(parent), m_query(query), m_model(new DatasetModel(query, std::move(columns), this)),
      m_titles(new TitleHeader(this))
{
    setFont(QFont(u"Tahoma"_s, 8));
    setHorizontalHeader(m_titles);
    setModel(m_model);

    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    setWordWrap(false);
    verticalHeader()->hide();
    // Rows are a fixed four pixels taller than the font's line height and cannot be resized.
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // Cells slate blue with pale-yellow text; the area past the last row or column greyish blue.
    setStyleSheet(u"QTableView { background-color: %1; }"
                  "QTableView::item { background-color: %2; color: %3; }"
                  "QTableView::item:selected { background-color: palette(highlight);"
                  " color: palette(highlighted-text); }"_s.arg(CorArmazenada(Cores::FundoExterno).name(),
                                                               CorArmazenada(Cores::PainelInterno).name(),
                                                               CorArmazenada(Cores::TextoValor).name()));

    applyColumnWidths();
    // A reset (the query opened again) gives the header its default widths back: the widths the
    // operator set, or restored, are kept across it.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_headerState = horizontalHeader()->saveState(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // When nothing was saved, or the saved state does not apply, the widths from the column
        // list are set again. The query's row is then shown, since the reset leaves no current
        // cell.
        if (m_headerState.isEmpty() || !horizontalHeader()->restoreState(m_headerState))
            applyColumnWidths();
        showQueryRow(m_query.currentRow());
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // The index is invalid when the current cell is cleared; the query then stays where it is.
        if (current.isValid())
            moveQueryTo(current.row());
    });
    connect(&m_query, &ReadOnlyQuery::currentRowChanged, this, &DataGrid::showQueryRow);
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        const int row = m_model->sourceRow(index.row());
        emit cellClicked(row);
        // currentRowClicked fires only when the click lands on the row that was already the
        // query's current row before the press, since the press itself may move the query.
        if (row == m_rowAtPress)
            emit currentRowClicked(row);
    });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowDoubleClicked(m_model->sourceRow(index.row())); });
    showQueryRow(m_query.currentRow());
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    // Taken before the base class handles the press, which may change the current cell and so move
    // the query.
    m_rowAtPress = m_query.currentRow();
    QTableView::mousePressEvent(event);
}

void DataGrid::setTitleBackground(int column, const QColor &colour)
{
    m_titles->setSectionBackground(column, colour);
}

void DataGrid::setRowOrder(const RowOrder *order)
{
    m_model->setRowOrder(order);
}

void DataGrid::setSortMark(int column, Qt::SortOrder order)
{
    m_titles->setSortMark(column, order);
}

void DataGrid::moveQueryTo(int viewRow)
{
    const int row = m_model->sourceRow(viewRow);
    // A negative row, or the row already current, causes no move.
    if (row >= 0 && row != m_query.currentRow()) {
        BusyCursor busy;  // whoever follows the move may ask the server
        m_query.moveTo(row);
    }
}

void DataGrid::wheelEvent(QWheelEvent *event)
{
    // Wheel events with no vertical turn go to the base class.
    if (event->angleDelta().y() == 0) {
        QTableView::wheelEvent(event);
        return;
    }
    m_wheelAngle += event->angleDelta().y();
    // Deltas add up until they make whole notches: at 120 per step, deltas of 60 and 90 give 150,
    // which is one notch, and 30 is kept for the next event. Each notch up moves one row up,
    // clamped to the first and last rows.
    const int notches = m_wheelAngle / QWheelEvent::DefaultDeltasPerStep;
    m_wheelAngle -= notches * QWheelEvent::DefaultDeltasPerStep;
    const int shown = m_model->viewRow(m_query.currentRow());
    if (notches != 0 && shown >= 0)
        moveQueryTo(std::clamp(shown - notches, 0, m_model->rowCount() - 1));
    event->accept();
}

void DataGrid::showQueryRow(int row)
{
    const int shown = m_model->viewRow(row);
    if (shown < 0) {
        // A row out of view: nothing is current on screen.
        if (row >= 0 && currentIndex().isValid())
            setCurrentIndex(QModelIndex());
        return;
    }
    // The current column is kept, so moving between rows does not jump back to the first column.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex index = m_model->index(shown, column);
    setCurrentIndex(index);
    scrollTo(index);
}

void DataGrid::applyColumnWidths()
{
    const QList<DatasetModel::Column> &columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns[i].width);
}
