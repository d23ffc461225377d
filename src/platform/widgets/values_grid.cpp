/*
 * A fixed-size two-column table with hidden headers that shows caption and amount pairs and takes
 * no edits, selection or focus. setLines drops the old items, keeps at least four rows and shares
 * the grid's height among the rows within a lower bound taken from the font. caption and amount
 * read a cell's text back, or an empty string where no item is.
 */
#include "platform/widgets/values_grid.h"

#include "platform/widgets/colors.h"
#include "platform/widgets/elided_label.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

namespace {
constexpr int visibleRows = 4;
constexpr int alturaLinha = 24;
constexpr int larguraColuna = 160;
}  // namespace

ValuesGrid::ValuesGrid(const QColor &captionColour, QWidget *parent)
    : QTableWidget(visibleRows, 2, parent), m_captionColour(captionColour)
{
    // The size is fixed, so setLines divides a known height among the rows.
    setFixedSize(313, 96);
    QFont f(u"Tahoma"_s, 8);
    f.setBold(true);
    setFont(f);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(larguraColuna);
    verticalHeader()->setDefaultSectionSize(alturaLinha);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    // No edit triggers, no selection and no focus make the grid read-only to the operator.
    setEditTriggers(NoEditTriggers);
    setSelectionMode(NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // The vertical bar is always shown, so the viewport's width does not change when rows start to
    // overflow.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette p = palette();
    p.setColor(QPalette::Base, CorArmazenada(Cores::PainelInterno));
    p.setColor(QPalette::Window, CorArmazenada(Cores::PainelInterno));
    setPalette(p);
}

void ValuesGrid::setLines(const QList<std::pair<QString, QString>> &lines)
{
    clearContents();
    // Never fewer than four rows; rows beyond the lines stay empty.
    const int quantas = std::max(visibleRows, static_cast<int>(lines.size()));
    setRowCount(quantas);
    // Up to where the ink of a line still fits with room around it, more lines share the grid's
    // height, so a split of three receiving centres shows "Valor Total" without scrolling.
    const int minima = TintaDaLinha(font()).height() + 4;
    const int altura = std::max(minima, std::min(alturaLinha, height() / quantas));
    verticalHeader()->setDefaultSectionSize(altura);
    // The default size reaches rows added later; rows already there are set one by one.
    for (int row = 0; row < quantas; ++row)
        setRowHeight(row, altura);
    for (int row = 0; row < lines.size(); ++row) {
        auto *caption = new QTableWidgetItem(lines[row].first);
        caption->setForeground(m_captionColour);
        auto *amount = new QTableWidgetItem(lines[row].second);
        amount->setForeground(CorArmazenada(Cores::TextoValor));
        for (QTableWidgetItem *item : {caption, amount}) {
            // Enabled only: the cells cannot be selected or edited.
            item->setFlags(Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
        }
        setItem(row, 0, caption);
        setItem(row, 1, amount);
    }
}

QString ValuesGrid::caption(int row) const
{
    const QTableWidgetItem *i = item(row, 0);
    // Rows past the lines, or after clearContents, hold no item.
    return i ? i->text() : QString();
}

QString ValuesGrid::amount(int row) const
{
    const QTableWidgetItem *i = item(row, 1);
    return i ? i->text() : QString();
}
