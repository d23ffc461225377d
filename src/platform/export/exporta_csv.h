#pragma once

#include <QByteArray>
#include <QString>

struct TabelaExportacao;

// The table as a CSV text a spreadsheet set to Brazilian Portuguese opens directly: UTF-8 with a
// byte-order mark, ";" between fields, "," as the decimal separator and no thousands separator,
// money with two decimals, dates dd/MM/yyyy, CRLF at the end of every line. A field holding ";",
// a double quote or a line break goes between double quotes, its quotes doubled. A text that
// starts with "=", "+", "-", "@", a tab or a carriage return is written after an apostrophe
// ("'=SOMA(A1)"), so that the spreadsheet shows it instead of running it; numbers, money and
// days stay as they are. The titles come first, the totals rows last.
QByteArray TextoCsv(const TabelaExportacao &tabela);

// Writes TextoCsv into the file at caminho, whole or not at all (an existing file is kept until
// the new one is complete). Throws AppError naming the file when it cannot be written.
void ExportaCsv(const TabelaExportacao &tabela, const QString &caminho);
