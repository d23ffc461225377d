/*
 * Turns a layout and its rows into paged output on a printer or PDF device. The constructor checks
 * that every field exists, formats every cell to text once and computes the totals. render then
 * builds a Sheet for the device, measures each row, splits the rows into pages with paginateReport
 * and draws each page: header, column headings, rows, and the totals on the page marked for them.
 * Sheet holds the painter, the device units per millimetre, the fonts and the measured band
 * heights, and its y advances as bands are drawn. An observer, if one is given, hears of each page
 * start and each text drawn.
 */
#include "platform/report/report_renderer.h"

#include "platform/datas.h"
#include "platform/errors.h"
#include "platform/formatos.h"
#include "platform/report/report_rows.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

// Fills pages greedily, and a page always takes at least one row, even one taller than the body.
// For example, heights 10, 10, 10 with body 25 and totals 8 give rows 0–1 on page 1 (20 used, and
// 30 would exceed 25) and row 2 on page 2, where 10 + 8 ≤ 25 lets the totals fit. With totals 20
// instead, an extra page holding only the totals follows.
std::vector<ReportPage> paginateReport(const std::vector<double> &rowHeights, double bodyHeight, double totalsHeight)
{
    std::vector<ReportPage> pages;
    const int rows = static_cast<int>(rowHeights.size());
    ReportPage page;
    double used = 0;
    for (int row = 0; row < rows; ++row) {
        const double height = rowHeights[static_cast<size_t>(row)];
        // A page that has no rows yet is never closed, which is what lets an oversized row still
        // be placed.
        if (page.endRow > page.firstRow && used + height > bodyHeight) {
            pages.push_back(page);
            page = ReportPage{row, row, false};
            used = 0;
        }
        used += height;
        page.endRow = row + 1;
    }
    // The totals go on the last page when there are none to draw, when that page has no rows (zero
    // rows gives one page), or when they fit in the room left.
    if (totalsHeight <= 0 || page.endRow == page.firstRow || used + totalsHeight <= bodyHeight) {
        page.totals = true;
        pages.push_back(page);
    } else {
        pages.push_back(page);
        pages.push_back(ReportPage{rows, rows, true});
    }
    return pages;
}

namespace {

QString shownPath(const ReportLayout &layout)
{
    return QDir::toNativeSeparators(layout.path);
}

// A QDate or QDateTime value is used directly. Otherwise the first 10 characters are parsed as an
// ISO date, so a yyyy-mm-dd text followed by a time still reads as a date.
QString dateText(const QVariant &value)
{
    QDate date;
    if (value.typeId() == QMetaType::QDate)
        date = value.toDate();
    else if (value.typeId() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    const QString text = value.toString().trimmed();
    if (!date.isValid())
        date = QDate::fromString(text.left(10), Qt::ISODate);
    // Text that does not parse as a date is shown trimmed, as it came.
    return date.isValid() ? Formatos::data(date) : text;
}

}  // namespace

ReportRenderer::ReportRenderer(const ReportLayout &layout, const ReportRows &rows, const Formatos &formatos,
                               const QDate &period)
    : m_layout(layout)
{
    // The column fields and the subtitle field are all checked before any row is read.
    QStringList fields;
    for (const ReportColumn &c : m_layout.columns)
        fields << c.field;
    if (!m_layout.subtitleField.isEmpty())
        fields << m_layout.subtitleField;
    for (const QString &field : fields)
        if (!rows.hasField(field))
            throw AppError(
                u"Layout de relatório %1: o campo %2 não está entre os campos do relatório."_s.arg(shownPath(m_layout),
                                                                                                   field));

    // A negative row count is treated as zero.
    const int rowCount = std::max(rows.rowCount(), 0);
    std::vector<double> sums(m_layout.columns.size(), 0.0);
    m_cells.reserve(static_cast<size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        QStringList cells;
        for (size_t c = 0; c < m_layout.columns.size(); ++c) {
            const ReportColumn &column = m_layout.columns[c];
            const QVariant value = rows.value(r, column.field);
            // A null value becomes empty text, which the Data and Dinheiro cases also show as
            // empty; for Dinheiro, it is left out of the sum.
            const QString text = value.isNull() ? QString() : value.toString().trimmed();
            switch (column.format) {
            case ReportFormat::Texto:
                cells << text;
                break;
            case ReportFormat::Data:
                cells << (text.isEmpty() ? QString() : dateText(value));
                break;
            case ReportFormat::Dinheiro: {
                if (text.isEmpty()) {
                    cells << QString();
                    break;
                }
                bool ok = false;
                // The variant itself is converted, while the trimmed text serves only for the
                // error message.
                const double amount = value.toDouble(&ok);
                if (!ok || !std::isfinite(amount))
                    throw AppError(u"Relatório %1: o valor \"%2\" do campo %3 (linha %4) não é um número."_s
                                       .arg(shownPath(m_layout), text, column.field)
                                       .arg(r + 1));
                // Sums are kept per column index, which is how the totals later find them through
                // t.column.
                sums[c] += amount;
                cells << formatos.dinheiro(amount);
                break;
            }
            }
        }
        m_cells.push_back(cells);
    }

    // m_totals runs parallel to layout.totals; a count shows the number of rows.
    for (const ReportTotal &t : m_layout.totals)
        m_totals << (t.kind == ReportTotalKind::Soma ? formatos.dinheiro(sums[static_cast<size_t>(t.column)])
                                                     : QString::number(rowCount));
    // The subtitle comes from the first row only.
    if (!m_layout.subtitleField.isEmpty() && rowCount > 0)
        m_subtitle = rows.value(0, m_layout.subtitleField).toString().trimmed();
    if (period.isValid())
        m_period = u"%1 de %2"_s.arg(NomeMes(period), AnoData(period));
}

struct ReportRenderer::Sheet {
    // Begins painting on the device. Throws AppError when it cannot.
    Sheet(QPagedPaintDevice &device, const ReportLayout &layout, bool subtitle, ReportObserver *observer);

    int cellFlags(size_t c) const
    {
        // The column's horizontal alignment is combined with top alignment and word wrap.
        // rowHeight measures with these same flags, so the measured and drawn heights agree.
        return static_cast<int>(layout.columns[c].alignment | Qt::AlignTop | Qt::TextWordWrap);
    }
    QRectF cellRect(size_t c, double top, double height) const
    {
        // The cell is inset by the padding on every side, and its width never drops below 1 device
        // unit.
        return QRectF(columnX[c] + padX, top + padY, std::max(columnWidth[c] - 2 * padX, 1.0), height - 2 * padY);
    }
    // Columns side by side from the left margin, narrowed together if the paper chosen is narrower
    // than the layout's.
    void placeColumns();
    // The heights of what every page begins with (title to headings) and of the totals.
    void measureBands(bool subtitle);
    // Height of a row of cells: wrapped text grows the row.
    double rowHeight(const QFontMetricsF &fm, const QStringList &texts) const;
    void text(const QFont &font, const QRectF &rect, int flags, const QString &s);
    // A rule across the table at the height given.
    void line(double at);

    QPagedPaintDevice &device;
    const ReportLayout &layout;
    ReportObserver *observer;
    QPainter painter;

    // Device units: the painter's origin is the top left corner inside the margins.
    double mmX = 0, mmY = 0;
    double pageWidth = 0, pageHeight = 0;
    double padX = 0, padY = 0, gap = 0;
    QFont base, bold, titleFont;
    std::optional<QFontMetricsF> metrics, boldMetrics, titleMetrics;
    std::vector<double> columnX, columnWidth;
    double tableWidth = 0;
    QStringList headings;
    double headingHeight = 0, titleHeight = 0, subtitleHeight = 0, infoHeight = 0, headerHeight = 0;
    double totalLineHeight = 0, totalsHeight = 0;
    QPen rule;

    int pageNumber = 0;
    double y = 0;  // top of what is drawn next on the page
};

ReportRenderer::Sheet::Sheet(QPagedPaintDevice &paintDevice, const ReportLayout &reportLayout, bool subtitle,
                             ReportObserver *reportObserver)
    : device(paintDevice), layout(reportLayout), observer(reportObserver)
{
    if (!painter.begin(&device))
        throw AppError(u"Não foi possível iniciar o desenho do relatório \"%1\": a impressora ou o arquivo de destino "
                       u"não está disponível."_s.arg(layout.title));

    // Device units per millimetre: at 600 dpi, 600 / 25.4 ≈ 23.6.
    mmX = device.logicalDpiX() / 25.4;
    mmY = device.logicalDpiY() / 25.4;
    pageWidth = device.width();
    pageHeight = device.height();
    padX = 1.0 * mmX;
    padY = 0.6 * mmY;
    gap = 2.0 * mmY;

    if (!layout.fontFamily.isEmpty())
        base.setFamily(layout.fontFamily);
    base.setPointSizeF(layout.fontPointSize);
    bold = base;
    bold.setBold(true);
    titleFont = bold;
    titleFont.setPointSizeF(layout.fontPointSize * 1.5);
    // The metrics are bound to the device so measurements come in its units; they are optional
    // only because they can be built only after the fonts are set.
    metrics.emplace(base, &device);
    boldMetrics.emplace(bold, &device);
    titleMetrics.emplace(titleFont, &device);

    placeColumns();
    measureBands(subtitle);
    rule = QPen(Qt::black);
    rule.setWidthF(0.2 * mmY);
}

void ReportRenderer::Sheet::placeColumns()
{
    const size_t columnCount = layout.columns.size();
    columnX.resize(columnCount);
    columnWidth.resize(columnCount);
    for (const ReportColumn &c : layout.columns)
        tableWidth += c.widthMm * mmX;
    // Columns are narrowed together only when the table is wider than the paint area, for instance
    // on paper chosen in the print dialog. A 200 mm table on a 180 mm area scales each width by
    // 0.9.
    const double narrowing = tableWidth > pageWidth && tableWidth > 0 ? pageWidth / tableWidth : 1.0;
    // The width is reset, then accumulated again from the narrowed widths to place each column.
    tableWidth = 0;
    for (size_t c = 0; c < columnCount; ++c) {
        columnX[c] = tableWidth;
        columnWidth[c] = layout.columns[c].widthMm * mmX * narrowing;
        tableWidth += columnWidth[c];
    }
}

void ReportRenderer::Sheet::measureBands(bool subtitle)
{
    for (const ReportColumn &c : layout.columns)
        headings << c.heading;
    headingHeight = rowHeight(*boldMetrics, headings);
    titleHeight = titleMetrics->height();
    subtitleHeight = subtitle ? metrics->height() : 0;
    infoHeight = metrics->height();
    // Everything above the first row on every page; the body height left for rows is the page
    // height minus this.
    headerHeight = titleHeight + subtitleHeight + infoHeight + gap + headingHeight;
    totalLineHeight = boldMetrics->height() + 2 * padY;
    // Half a gap plus one line per total, or zero when there are none, in which case
    // paginateReport puts no separate totals page.
    totalsHeight = layout.totals.empty() ? 0 : gap / 2 + static_cast<double>(layout.totals.size()) * totalLineHeight;
}

double ReportRenderer::Sheet::rowHeight(const QFontMetricsF &fm, const QStringList &texts) const
{
    // A row is at least one line high, even when all its cells are empty.
    double height = fm.height();
    for (size_t c = 0; c < layout.columns.size(); ++c) {
        const QString &cell = texts.at(static_cast<qsizetype>(c));
        if (cell.isEmpty())
            continue;
        // A near-unbounded height lets boundingRect report the full wrapped height within the
        // column's inner width.
        const QRectF room(0, 0, std::max(columnWidth[c] - 2 * padX, 1.0), 1e9);
        height = std::max(height, fm.boundingRect(room, cellFlags(c), cell).height());
    }
    return height + 2 * padY;
}

void ReportRenderer::Sheet::text(const QFont &font, const QRectF &rect, int flags, const QString &s)
{
    // Empty texts are neither drawn nor reported to the observer.
    if (s.isEmpty())
        return;
    painter.setFont(font);
    painter.drawText(rect, flags, s);
    if (observer)
        observer->textDrawn(pageNumber, s, rect);
}

void ReportRenderer::Sheet::line(double at)
{
    painter.setPen(rule);
    painter.drawLine(QPointF(0, at), QPointF(tableWidth, at));
}

int ReportRenderer::render(QPagedPaintDevice &device, ReportObserver *observer) const
{
    // The subtitle band takes room only when the subtitle text is non-empty.
    Sheet sheet(device, m_layout, !m_subtitle.isEmpty(), observer);

    // Pagination pass: row heights only.
    const std::vector<double> heights = rowHeights(sheet);
    // The first pass measures only, so the page count is known before drawing and "Página x de y"
    // can be printed on every page.
    const std::vector<ReportPage> pages =
        paginateReport(heights, sheet.pageHeight - sheet.headerHeight, sheet.totalsHeight);
    const int pageCount = static_cast<int>(pages.size());

    // Drawing pass.
    sheet.painter.setPen(Qt::black);
    for (const ReportPage &page : pages) {
        startPage(sheet, pageCount);
        drawPageHeader(sheet, pageCount);
        drawHeadings(sheet);
        drawRows(sheet, page, heights);
        // A layout without totals draws none, even on the page marked for them.
        if (page.totals && !m_layout.totals.empty())
            drawTotals(sheet);
    }
    sheet.painter.end();
    return pageCount;
}

std::vector<double> ReportRenderer::rowHeights(const Sheet &sheet) const
{
    std::vector<double> heights;
    heights.reserve(m_cells.size());
    for (const QStringList &cells : m_cells)
        heights.push_back(sheet.rowHeight(*sheet.metrics, cells));
    return heights;
}

void ReportRenderer::startPage(Sheet &sheet, int pageCount) const
{
    ++sheet.pageNumber;
    // The device already holds page 1 when painting begins, so only later pages call newPage.
    if (sheet.pageNumber > 1 && !sheet.device.newPage())
        throw AppError(
            u"Não foi possível começar a página %1 do relatório \"%2\"."_s.arg(sheet.pageNumber).arg(m_layout.title));
    if (sheet.observer)
        sheet.observer->pageStarted(sheet.pageNumber, pageCount);
    sheet.y = 0;
}

void ReportRenderer::drawPageHeader(Sheet &sheet, int pageCount) const
{
    double &y = sheet.y;
    sheet.text(sheet.titleFont, QRectF(0, y, sheet.pageWidth, sheet.titleHeight), Qt::AlignHCenter | Qt::AlignTop,
               m_layout.title);
    y += sheet.titleHeight;
    // With no subtitle this band has zero height and text skips the empty string.
    sheet.text(sheet.base, QRectF(0, y, sheet.pageWidth, sheet.subtitleHeight), Qt::AlignHCenter | Qt::AlignTop,
               m_subtitle);
    y += sheet.subtitleHeight;
    sheet.text(sheet.base, QRectF(0, y, sheet.pageWidth, sheet.infoHeight), Qt::AlignLeft | Qt::AlignTop, m_period);
    // The period and the page number share one line, the period on the left and the page number on
    // the right.
    sheet.text(sheet.base, QRectF(0, y, sheet.pageWidth, sheet.infoHeight), Qt::AlignRight | Qt::AlignTop,
               u"Página %1 de %2"_s.arg(sheet.pageNumber).arg(pageCount));
    y += sheet.infoHeight + sheet.gap;
}

void ReportRenderer::drawHeadings(Sheet &sheet) const
{
    // Rules are drawn above and below the headings, across the table's width only.
    sheet.line(sheet.y);
    for (size_t c = 0; c < m_layout.columns.size(); ++c)
        sheet.text(sheet.bold, sheet.cellRect(c, sheet.y, sheet.headingHeight), sheet.cellFlags(c),
                   sheet.headings.at(static_cast<qsizetype>(c)));
    sheet.y += sheet.headingHeight;
    sheet.line(sheet.y);
}

void ReportRenderer::drawRows(Sheet &sheet, const ReportPage &page, const std::vector<double> &heights) const
{
    for (int r = page.firstRow; r < page.endRow; ++r) {
        const QStringList &cells = m_cells[static_cast<size_t>(r)];
        const double height = heights[static_cast<size_t>(r)];
        for (size_t c = 0; c < m_layout.columns.size(); ++c)
            sheet.text(sheet.base, sheet.cellRect(c, sheet.y, height), sheet.cellFlags(c),
                       cells.at(static_cast<qsizetype>(c)));
        sheet.y += height;
    }
}

void ReportRenderer::drawTotals(Sheet &sheet) const
{
    double &y = sheet.y;
    sheet.line(y);
    y += sheet.gap / 2;
    const double lineHeight = sheet.totalLineHeight;
    for (size_t t = 0; t < m_layout.totals.size(); ++t) {
        const ReportTotal &total = m_layout.totals[t];
        const auto c = static_cast<size_t>(total.column);
        sheet.text(sheet.bold, sheet.cellRect(c, y, lineHeight), sheet.cellFlags(c),
                   m_totals.at(static_cast<qsizetype>(t)));
        // The label goes just left of the value's column, or right of it when it is the first.
        const double x = sheet.columnX[c], width = sheet.columnWidth[c];
        // The label fills the space from the table's left edge to the value's column. When the
        // value sits in the first column, the label takes the rest of the table to its right.
        if (x > 0)
            sheet.text(sheet.bold, QRectF(sheet.padX, y + sheet.padY, x - 2 * sheet.padX, lineHeight - 2 * sheet.padY),
                       Qt::AlignRight | Qt::AlignTop, total.label);
        else
            sheet.text(sheet.bold,
                       QRectF(width + sheet.padX, y + sheet.padY,
                              std::max(sheet.tableWidth - width - 2 * sheet.padX, 1.0), lineHeight - 2 * sheet.padY),
                       Qt::AlignLeft | Qt::AlignTop, total.label);
        y += lineHeight;
    }
}
