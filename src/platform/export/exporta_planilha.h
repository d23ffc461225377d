#pragma once

#include <QString>

struct TabelaExportacao;

// Writes the table into an .xlsx workbook of one sheet: a bold title row (kept in view while
// scrolling), numbers as numbers (money as "#,##0.00"), days as dates (dd/mm/yyyy), texts as texts,
// and the totals rows in bold. The file is written whole or not at all (an existing file is kept
// until the new one is complete). Throws AppError naming the file when it cannot be written.
void ExportaPlanilha(const TabelaExportacao &tabela, const QString &caminho);
