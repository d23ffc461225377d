#include "platform/report/report_renderer.h"

#include "platform/datas.h"
#include "platform/formatos.h"
#include "platform/errors.h"
#include "platform/report/report_rows.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

std::vector<ReportPage> paginateReport(const std::vector<double> &rowHeights, double bodyHeight, double totalsHeight)
{
    std::vector<ReportPage> pages;
    const int rows = static_cast<int>(rowHeights.size());
    ReportPage page;
    double used = 0;
    for (int row = 0; row < rows; ++row) {
        const double height = rowHeights[static_cast<size_t>(row)];
        if (page.endRow > page.firstRow && used + height > bodyHeight) {
            pages.push_back(page);
            page = ReportPage{row, row, false};
            used = 0;
        }
        used += height;
        page.endRow = row + 1;
    }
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
    return date.isValid() ? Formatos::data(date) : text;
}

} // namespace

ReportRenderer::ReportRenderer(const ReportLayout &layout, const ReportRows &rows, const Formatos &formatos,
                               const QDate &period)
    : m_layout(layout)
{
    QStringList fields;
    for (const ReportColumn &c : m_layout.columns)
        fields << c.field;
    if (!m_layout.subtitleField.isEmpty())
        fields << m_layout.subtitleField;
    for (const QString &field : fields)
        if (!rows.hasField(field))
            throw AppError(u"Layout de relatório %1: o campo %2 não está entre os campos do relatório."_s.arg(
                shownPath(m_layout), field));

    const int rowCount = std::max(rows.rowCount(), 0);
    std::vector<double> sums(m_layout.columns.size(), 0.0);
    m_cells.reserve(static_cast<size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        QStringList cells;
        for (size_t c = 0; c < m_layout.columns.size(); ++c) {
            const ReportColumn &column = m_layout.columns[c];
            const QVariant value = rows.value(r, column.field);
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
                const double amount = value.toDouble(&ok);
                if (!ok || !std::isfinite(amount))
                    throw AppError(u"Relatório %1: o valor \"%2\" do campo %3 (linha %4) não é um número."_s
                                       .arg(shownPath(m_layout), text, column.field)
                                       .arg(r + 1));
                sums[c] += amount;
                cells << formatos.dinheiro(amount);
                break;
            }
            }
        }
        m_cells.push_back(cells);
    }

    for (const ReportTotal &t : m_layout.totals)
        m_totals << (t.kind == ReportTotalKind::Soma ? formatos.dinheiro(sums[static_cast<size_t>(t.column)])
                                                     : QString::number(rowCount));
    if (!m_layout.subtitleField.isEmpty() && rowCount > 0)
        m_subtitle = rows.value(0, m_layout.subtitleField).toString().trimmed();
    if (period.isValid())
        m_period = u"%1 de %2"_s.arg(NomeMes(period), AnoData(period));
}

int ReportRenderer::render(QPagedPaintDevice &device, ReportObserver *observer) const
{
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(u"Não foi possível iniciar o desenho do relatório \"%1\": a impressora ou o arquivo de destino "
                       u"não está disponível."_s.arg(m_layout.title));

    // Device units: the painter's origin is the top left corner inside the margins.
    const double mmX = device.logicalDpiX() / 25.4;
    const double mmY = device.logicalDpiY() / 25.4;
    const double pageWidth = device.width();
    const double pageHeight = device.height();
    const double padX = 1.0 * mmX;
    const double padY = 0.6 * mmY;
    const double gap = 2.0 * mmY;

    QFont base;
    if (!m_layout.fontFamily.isEmpty())
        base.setFamily(m_layout.fontFamily);
    base.setPointSizeF(m_layout.fontPointSize);
    QFont bold = base;
    bold.setBold(true);
    QFont titleFont = bold;
    titleFont.setPointSizeF(m_layout.fontPointSize * 1.5);
    const QFontMetricsF metrics(base, &device);
    const QFontMetricsF boldMetrics(bold, &device);
    const QFontMetricsF titleMetrics(titleFont, &device);

    // Columns side by side from the left margin, narrowed together if the paper chosen is narrower
    // than the layout's.
    const size_t columnCount = m_layout.columns.size();
    std::vector<double> columnX(columnCount), columnWidth(columnCount);
    double tableWidth = 0;
    for (const ReportColumn &c : m_layout.columns)
        tableWidth += c.widthMm * mmX;
    const double narrowing = tableWidth > pageWidth && tableWidth > 0 ? pageWidth / tableWidth : 1.0;
    tableWidth = 0;
    for (size_t c = 0; c < columnCount; ++c) {
        columnX[c] = tableWidth;
        columnWidth[c] = m_layout.columns[c].widthMm * mmX * narrowing;
        tableWidth += columnWidth[c];
    }
    auto cellFlags = [&](size_t c) {
        return static_cast<int>(m_layout.columns[c].alignment | Qt::AlignTop | Qt::TextWordWrap);
    };
    auto cellRect = [&](size_t c, double y, double height) {
        return QRectF(columnX[c] + padX, y + padY, std::max(columnWidth[c] - 2 * padX, 1.0), height - 2 * padY);
    };
    // Height of a row of cells: wrapped text grows the row.
    auto rowHeight = [&](const QFontMetricsF &fm, const QStringList &texts) {
        double height = fm.height();
        for (size_t c = 0; c < columnCount; ++c) {
            const QString &text = texts.at(static_cast<qsizetype>(c));
            if (text.isEmpty())
                continue;
            const QRectF room(0, 0, std::max(columnWidth[c] - 2 * padX, 1.0), 1e9);
            height = std::max(height, fm.boundingRect(room, cellFlags(c), text).height());
        }
        return height + 2 * padY;
    };

    // Pagination pass: row heights only.
    QStringList headings;
    for (const ReportColumn &c : m_layout.columns)
        headings << c.heading;
    const double headingHeight = rowHeight(boldMetrics, headings);
    const double titleHeight = titleMetrics.height();
    const double subtitleHeight = m_subtitle.isEmpty() ? 0 : metrics.height();
    const double infoHeight = metrics.height();
    const double headerHeight = titleHeight + subtitleHeight + infoHeight + gap + headingHeight;
    const double totalLineHeight = boldMetrics.height() + 2 * padY;
    const double totalsHeight =
        m_layout.totals.empty() ? 0 : gap / 2 + static_cast<double>(m_layout.totals.size()) * totalLineHeight;
    std::vector<double> heights;
    heights.reserve(m_cells.size());
    for (const QStringList &cells : m_cells)
        heights.push_back(rowHeight(metrics, cells));
    const std::vector<ReportPage> pages = paginateReport(heights, pageHeight - headerHeight, totalsHeight);
    const int pageCount = static_cast<int>(pages.size());

    // Drawing pass.
    QPen rule(Qt::black);
    rule.setWidthF(0.2 * mmY);
    int pageNumber = 0;
    auto text = [&](const QFont &font, const QRectF &rect, int flags, const QString &s) {
        if (s.isEmpty())
            return;
        painter.setFont(font);
        painter.drawText(rect, flags, s);
        if (observer)
            observer->textDrawn(pageNumber, s, rect);
    };
    auto line = [&](double y) {
        painter.setPen(rule);
        painter.drawLine(QPointF(0, y), QPointF(tableWidth, y));
    };
    painter.setPen(Qt::black);
    for (const ReportPage &page : pages) {
        ++pageNumber;
        if (pageNumber > 1 && !device.newPage())
            throw AppError(u"Não foi possível começar a página %1 do relatório \"%2\"."_s.arg(pageNumber).arg(m_layout.title));
        if (observer)
            observer->pageStarted(pageNumber, pageCount);

        double y = 0;
        text(titleFont, QRectF(0, y, pageWidth, titleHeight), Qt::AlignHCenter | Qt::AlignTop, m_layout.title);
        y += titleHeight;
        text(base, QRectF(0, y, pageWidth, subtitleHeight), Qt::AlignHCenter | Qt::AlignTop, m_subtitle);
        y += subtitleHeight;
        text(base, QRectF(0, y, pageWidth, infoHeight), Qt::AlignLeft | Qt::AlignTop, m_period);
        text(base, QRectF(0, y, pageWidth, infoHeight), Qt::AlignRight | Qt::AlignTop,
             u"Página %1 de %2"_s.arg(pageNumber).arg(pageCount));
        y += infoHeight + gap;

        line(y);
        for (size_t c = 0; c < columnCount; ++c)
            text(bold, cellRect(c, y, headingHeight), cellFlags(c), headings.at(static_cast<qsizetype>(c)));
        y += headingHeight;
        line(y);

        for (int r = page.firstRow; r < page.endRow; ++r) {
            const QStringList &cells = m_cells[static_cast<size_t>(r)];
            const double height = heights[static_cast<size_t>(r)];
            for (size_t c = 0; c < columnCount; ++c)
                text(base, cellRect(c, y, height), cellFlags(c), cells.at(static_cast<qsizetype>(c)));
            y += height;
        }

        if (page.totals && !m_layout.totals.empty()) {
            line(y);
            y += gap / 2;
            for (size_t t = 0; t < m_layout.totals.size(); ++t) {
                const ReportTotal &total = m_layout.totals[t];
                const auto c = static_cast<size_t>(total.column);
                text(bold, cellRect(c, y, totalLineHeight), cellFlags(c), m_totals.at(static_cast<qsizetype>(t)));
                // The label goes just left of the value's column, or right of it when it is the first.
                if (columnX[c] > 0)
                    text(bold, QRectF(padX, y + padY, columnX[c] - 2 * padX, totalLineHeight - 2 * padY),
                         Qt::AlignRight | Qt::AlignTop, total.label);
                else
                    text(bold,
                         QRectF(columnWidth[c] + padX, y + padY, std::max(tableWidth - columnWidth[c] - 2 * padX, 1.0),
                                totalLineHeight - 2 * padY),
                         Qt::AlignLeft | Qt::AlignTop, total.label);
                y += totalLineHeight;
            }
        }
    }
    painter.end();
    return pageCount;
}
