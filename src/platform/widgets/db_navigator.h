#pragma once

#include <QWidget>

#include <array>

class IconButton;
class ReadOnlyQuery;
class RowOrder;

// The four buttons first, prior, next and last that move a read-only query's current row. First
// and prior are disabled on the first row, next and last on the last, all four while the query is
// closed or empty. Over a RowOrder it moves in the order's rows. It takes no focus.
class DbNavigator : public QWidget {
    Q_OBJECT

public:
    enum class Button { First, Prior, Next, Last };
    Q_ENUM(Button)

    explicit DbNavigator(ReadOnlyQuery &query, QWidget *parent = nullptr);

    // Moves through the rows of an order, in its order (the rows a grid shows); null moves through
    // the query as it is.
    void setRowOrder(const RowOrder *order);

signals:
    // A button was pressed; the query has already moved.
    void clicked(DbNavigator::Button button);

private:
    void press(Button button);
    void updateButtons();
    int shownCount() const;
    int shownRow(int queryRow) const;
    int queryRow(int shown) const;
    IconButton *button(Button which) const { return m_buttons[static_cast<size_t>(which)]; }

    ReadOnlyQuery &m_query;
    const RowOrder *m_order = nullptr;
    std::array<IconButton *, 4> m_buttons{};
};
