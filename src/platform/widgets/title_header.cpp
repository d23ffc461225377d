#include "platform/widgets/title_header.h"

#include "platform/widgets/colors.h"

#include <QPainter>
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
    m_sectionBackgrounds.insert(section, colour);
    viewport()->update();
}

void TitleHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    const QColor background = m_sectionBackgrounds.value(logicalIndex, CorArmazenada(Cores::TituloGrade));
    qDrawWinButton(painter, rect, palette(), false, nullptr);
    painter->fillRect(rect.adjusted(2, 2, -2, -2), background);
    painter->setPen(CorArmazenada(Cores::TextoValor));
    painter->drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      model()->headerData(logicalIndex, orientation()).toString());
    painter->restore();
}
