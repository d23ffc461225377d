/*
 * Asks the operator for a destination file, and only then builds the table and writes it as CSV or
 * as a workbook.
 */
#include "platform/export/exporta_arquivo.h"

#include "platform/export/exporta_csv.h"
#include "platform/export/exporta_planilha.h"
#include "platform/export/tabela_exportacao.h"
#include "platform/file_chooser.h"

#include <QDir>

using namespace Qt::StringLiterals;

QString ExportaParaArquivo(FileChooser &arquivos, FormatoExportacao formato, const QString &nome,
                           const std::function<TabelaExportacao()> &tabela)
{
    const bool csv = formato == FormatoExportacao::Csv;
    const QString caminho =
        arquivos.saveFileName(csv ? u"Exportar CSV"_s : u"Exportar planilha"_s, nome + (csv ? u".csv"_s : u".xlsx"_s),
                              csv ? u"Arquivo CSV (*.csv)"_s : u"Planilha do Excel (*.xlsx)"_s);
    if (caminho.isEmpty())
        return {};
    // tabela() is only called here, after a path exists. Exceptions from the writers pass straight
    // to the caller.
    if (csv)
        ExportaCsv(tabela(), caminho);
    else
        ExportaPlanilha(tabela(), caminho);
    return caminho;
}

QString AvisoExportado(const QString &caminho)
{
    return u"Exportado: "_s + QDir::toNativeSeparators(caminho);
}
