#pragma once

#include "platform/export/tabela_exportacao.h"

struct ReportLayout;
class ReportRows;

// A report's rows as a plain table: the layout's columns (headings; money, dates and texts as the
// layout formats them), one row per report row with the values unformatted (money as numbers,
// dates as days, texts trimmed as printed), and one row per total: its value under its column and
// its label in the cell left of it or, for the first column, right of it, where the report prints
// it. The rows are expected to hold every field the layout names (a
// ReportRenderer checks them); a missing one reads as empty.
TabelaExportacao TabelaDoRelatorio(const ReportLayout &layout, const ReportRows &rows);
