#pragma once

#include <QString>

#include <functional>

class FileChooser;
struct TabelaExportacao;

enum class FormatoExportacao { Csv, Planilha };

// The export as the windows offer it: asks where the file goes ("Exportar CSV" or "Exportar
// planilha", suggested nome + ".csv" or ".xlsx" in the save dialog), then writes the table tabela
// gives into it, CSV text (ExportaCsv) or a workbook (ExportaPlanilha). The table is made only
// once a file was chosen. Returns the path written; empty when the operator gave up, and nothing
// was written. Throws AppError naming the file when it cannot be written (nothing is left there).
QString ExportaParaArquivo(FileChooser &arquivos, FormatoExportacao formato, const QString &nome,
                           const std::function<TabelaExportacao()> &tabela);

// What the operator is told once the file is written: "Exportado: <arquivo>".
QString AvisoExportado(const QString &caminho);
