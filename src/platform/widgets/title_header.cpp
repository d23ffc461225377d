/*
 * Paints a horizontal header by hand: each section is a Windows-style button filled inside with
 * its own colour or the default title colour, with an optional sort triangle at the right and the
 * model's title left-aligned. The setters only store their value in a field and repaint the
 * viewport, and paintSection reads those fields. Titles take no clicks until setSortMark is first
 * called.
 */
#include "platform/widgets/title_header.h"

#include "platform/widgets/colors.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <qdrawutil.h>

TitleHeader::TitleHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setSectionsClickable(false);
    setHighlightSections(false);
    // The strip right of the last title shows the grid's own background.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, CorArmazenada(Cores::FundoExterno));
    colours.setColor(QPalette::Button, CorArmazenada(Cores::FundoExterno));
    setPalette(colours);
}

void TitleHeader::setSectionBackground(int section, const QColor &colour)
{
    // insert replaces any earlier colour for the same section.
    m_sectionBackgrounds.insert(section, colour);
    viewport()->update();
}

void TitleHeader::setSortMark(int section, Qt::SortOrder order)
{
    // A grid that shows a sort takes clicks on its titles.
    setSectionsClickable(true);
    m_sortSection = section;
    m_sortOrder = order;
    viewport()->update();
}

void TitleHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    // A section with no colour of its own gets TituloGrade.
    const QColor background = m_sectionBackgrounds.value(logicalIndex, CorArmazenada(Cores::TituloGrade));
    qDrawWinButton(painter, rect, palette(), false, nullptr);
    // Inset 2 pixels on every side so the button's bevel stays visible around the fill.
    painter->fillRect(rect.adjusted(2, 2, -2, -2), background);
    painter->setPen(CorArmazenada(Cores::TextoValor));
    int markWidth = 0;
    if (logicalIndex == m_sortSection) {
        // The side is at most 8, or half the height for low rows: a height of 20 gives a side of 8
        // and a mark width of 12.
        const int side = std::min(8, rect.height() / 2);
        markWidth = side + 4;
        // The triangle's centre sits 4 pixels plus half its side in from the right edge.
        const QPointF centre(rect.right() - 4 - side / 2.0, rect.center().y());
        const double half = side / 2.0;
        const bool up = m_sortOrder == Qt::AscendingOrder;
        // Ascending puts the base below the centre and the apex above; descending turns it over.
        const QPolygonF triangle{
            QPointF(centre.x() - half, centre.y() + (up ? half / 2 : -half / 2)),
            QPointF(centre.x() + half, centre.y() + (up ? half / 2 : -half / 2)),
            QPointF(centre.x(), centre.y() + (up ? -half / 2 : half / 2)),
        };
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(CorArmazenada(Cores::TextoValor));
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(triangle);
        painter->setPen(CorArmazenada(Cores::TextoValor));
    }
    // The right margin also leaves the mark's width, so a long title stops before the triangle.
    painter->drawText(rect.adjusted(4, 0, -4 - markWidth, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      model()->headerData(logicalIndex, orientation()).toString());
    painter->restore();
}
