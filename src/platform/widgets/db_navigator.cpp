/*
 * Builds four glyph buttons that move a read-only query's current row, working in shown positions:
 * the row's position in the RowOrder when one is set, otherwise the query row itself. press()
 * turns the current query row into a shown position, picks a target shown position, maps it back
 * to a query row and moves the query there. updateButtons() recomputes which buttons are enabled
 * on every open, close, row change or order change.
 */
#include "platform/widgets/db_navigator.h"

#include "platform/db/read_only_query.h"
#include "platform/db/row_order.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/icon_button.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

DbNavigator::DbNavigator(ReadOnlyQuery &query, QWidget *parent) : QWidget(parent), m_query(query)
{
    // With no focus on the widget or its buttons, a click leaves keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    struct Glyph {
        Button button;
        QString name;
    };
    const Glyph glyphs[] = {{Button::First, u"navegador_primeiro"_s},
                            {Button::Prior, u"navegador_anterior"_s},
                            {Button::Next, u"navegador_proximo"_s},
                            {Button::Last, u"navegador_ultimo"_s}};
    for (const Glyph &glyph : glyphs) {
        auto *button = new IconButton(QString(), glyph.name, IconButton::GlyphSize::Small, this);
        button->setObjectName(glyph.name);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The lambda captures which button it stands for, so one press() serves all four.
        connect(button, &QPushButton::clicked, this, [this, which = glyph.button] { press(which); });
        layout->addWidget(button);
        // m_buttons is indexed by the enum's value, First 0 to Last 3, and button() reads it the
        // same way.
        m_buttons[static_cast<size_t>(glyph.button)] = button;
    }

    connect(&m_query, &ReadOnlyQuery::opened, this, &DbNavigator::updateButtons);
    connect(&m_query, &ReadOnlyQuery::closed, this, &DbNavigator::updateButtons);
    connect(&m_query, &ReadOnlyQuery::currentRowChanged, this, &DbNavigator::updateButtons);
    updateButtons();
}

void DbNavigator::setRowOrder(const RowOrder *order)
{
    if (m_order)
        disconnect(m_order, nullptr, this, nullptr);
    m_order = order;
    if (m_order)
        connect(m_order, &RowOrder::changed, this, &DbNavigator::updateButtons);
    updateButtons();
}

int DbNavigator::shownCount() const
{
    return m_order ? m_order->rowCount() : m_query.rowCount();
}

int DbNavigator::shownRow(int queryRow) const
{
    return m_order ? m_order->viewRow(queryRow) : queryRow;
}

int DbNavigator::queryRow(int shown) const
{
    // A shown position out of range gives -1, which press() treats as no move; e.g. Prior on shown
    // row 0 asks for -1.
    if (shown < 0 || shown >= shownCount())
        return -1;
    return m_order ? m_order->sourceRow(shown) : shown;
}

void DbNavigator::press(Button button)
{
    BusyCursor busy;  // whoever follows the move may ask the server
    const int here = shownRow(m_query.currentRow());
    int target = -1;
    switch (button) {
    case Button::First:
        target = queryRow(0);
        break;
    case Button::Prior:
        target = queryRow(here - 1);
        break;
    case Button::Next:
        // When the current row is not among the shown rows, Next goes to shown row 0.
        target = queryRow(here < 0 ? 0 : here + 1);
        break;
    case Button::Last:
        target = queryRow(shownCount() - 1);
        break;
    }
    // A target of -1 (already at that end, or nothing shown) leaves the query where it is, but
    // clicked is still emitted.
    if (target >= 0)
        m_query.moveTo(target);
    emit clicked(button);
}

void DbNavigator::updateButtons()
{
    // A closed or empty query counts as standing on its first and last row at once.
    const int here = shownRow(m_query.currentRow());
    const int count = shownCount();
    // E.g. with 5 shown rows on shown row 4, back is enabled and on is disabled; when here is -1,
    // back is disabled and on depends only on there being shown rows.
    const bool canGoBack = here > 0;
    const bool canGoOn = count > 0 && here < count - 1;
    button(Button::First)->setEnabled(canGoBack);
    button(Button::Prior)->setEnabled(canGoBack);
    button(Button::Next)->setEnabled(canGoOn);
    button(Button::Last)->setEnabled(canGoOn);
}
