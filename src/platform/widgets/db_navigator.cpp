#include "platform/widgets/db_navigator.h"

#include "platform/db/read_only_query.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/icon_button.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

DbNavigator::DbNavigator(ReadOnlyQuery &query, QWidget *parent) : QWidget(parent), m_query(query)
{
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
        connect(button, &QPushButton::clicked, this, [this, which = glyph.button] { press(which); });
        layout->addWidget(button);
        m_buttons[static_cast<size_t>(glyph.button)] = button;
    }

    connect(&m_query, &ReadOnlyQuery::opened, this, &DbNavigator::updateButtons);
    connect(&m_query, &ReadOnlyQuery::closed, this, &DbNavigator::updateButtons);
    connect(&m_query, &ReadOnlyQuery::currentRowChanged, this, &DbNavigator::updateButtons);
    updateButtons();
}

void DbNavigator::press(Button button)
{
    BusyCursor busy;  // whoever follows the move may ask the server
    switch (button) {
    case Button::First:
        m_query.first();
        break;
    case Button::Prior:
        m_query.prior();
        break;
    case Button::Next:
        m_query.next();
        break;
    case Button::Last:
        m_query.last();
        break;
    }
    emit clicked(button);
}

void DbNavigator::updateButtons()
{
    // A closed or empty query counts as standing on its first and last row at once.
    const bool canGoBack = !m_query.isFirst();
    const bool canGoOn = !m_query.isLast();
    button(Button::First)->setEnabled(canGoBack);
    button(Button::Prior)->setEnabled(canGoBack);
    button(Button::Next)->setEnabled(canGoOn);
    button(Button::Last)->setEnabled(canGoOn);
}
