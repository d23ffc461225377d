#pragma once

#include "platform/report/report_layout.h"

#include <QDate>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

class Formatos;
class QPagedPaintDevice;
class ReportRows;

// Told of each page as it is begun and of every text drawn on it: the status window follows the
// pages, and tests read what was drawn where.
class ReportObserver {
public:
    virtual ~ReportObserver() = default;
    // page from 1.
    virtual void pageStarted(int page, int pageCount)
    {
        Q_UNUSED(page);
        Q_UNUSED(pageCount);
    }
    virtual void textDrawn(int page, const QString &text, const QRectF &rect)
    {
        Q_UNUSED(page);
        Q_UNUSED(text);
        Q_UNUSED(rect);
    }
};

// The rows [firstRow, endRow) of one page, and whether the totals close it.
struct ReportPage {
    int firstRow = 0;
    int endRow = 0;
    bool totals = false;

    bool operator==(const ReportPage &) const = default;
};

// Splits rows of the given heights into pages whose body holds bodyHeight. The totals
// (totalsHeight) follow the last row on its page when they fit there, else they get a page of their
// own. A row taller than a whole body still gets a page (it is cut). No rows: one page.
std::vector<ReportPage> paginateReport(const std::vector<double> &rowHeights, double bodyHeight, double totalsHeight);

// Draws a layout over a set of rows onto any paged device (preview, printer, PDF file). Every value
// is read and formatted once, when the renderer is made; rendering lays the pages out on the device
// and draws them page by page in one pass: on each page the title, the month and year, "Página N
// de M" and the column headings, then the page's rows, and after the last row the totals.
class ReportRenderer {
public:
    // period: any day of the report's month; an invalid date prints no month. Throws AppError when
    // the rows lack a field the layout names or a money value is not a number.
    ReportRenderer(const ReportLayout &layout, const ReportRows &rows, const Formatos &formatos,
                   const QDate &period = {});

    const ReportLayout &layout() const { return m_layout; }
    int rowCount() const { return static_cast<int>(m_cells.size()); }
    const QStringList &cells(int row) const { return m_cells.at(static_cast<size_t>(row)); }
    // The value of each of the layout's totals, as printed.
    const QStringList &totalTexts() const { return m_totals; }

    // Draws on the device as it is set up (paper and margins; see ReportLayout::applyTo) and returns
    // the number of pages. Throws AppError when the device cannot be painted on.
    int render(QPagedPaintDevice &device, ReportObserver *observer = nullptr) const;

private:
    // One rendering: the painter on the device, its measures, the fonts, where each column goes and
    // where the next line of the page starts (report_renderer.cpp).
    struct Sheet;

    std::vector<double> rowHeights(const Sheet &sheet) const;
    void startPage(Sheet &sheet, int pageCount) const;
    // Title, subtitle, month and year, "Página N de M".
    void drawPageHeader(Sheet &sheet, int pageCount) const;
    void drawHeadings(Sheet &sheet) const;
    void drawRows(Sheet &sheet, const ReportPage &page, const std::vector<double> &heights) const;
    void drawTotals(Sheet &sheet) const;

    ReportLayout m_layout;
    std::vector<QStringList> m_cells;  // per row, one text per column
    QStringList m_totals;
    QString m_subtitle;
    QString m_period;
};
