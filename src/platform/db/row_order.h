#pragma once

#include <QObject>

// The rows of a ReadOnlyQuery as a view shows them: some of them, in an order of their own. A
// view row is a position on screen; a source row is the query's own (what ReadOnlyQuery::moveTo
// and currentRow speak of). Grids and navigators bound to a query map through it both ways.
class RowOrder : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Rows in view.
    virtual int rowCount() const = 0;
    // The query's row shown at a view row; -1 outside the view.
    virtual int sourceRow(int viewRow) const = 0;
    // Where a query row is shown; -1 when it is hidden.
    virtual int viewRow(int sourceRow) const = 0;

signals:
    // The rows in view or their order changed (the query opened or closed, a filter, a sort).
    void changed();
};
