#pragma once

#include "platform/export/exporta_arquivo.h"
#include "platform/export/tabela_exportacao.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class FileChooser;
class ReadOnlyQuery;
class RowOrder;

// A field of a list's rows as a column of its export.
struct CampoExportado {
    QString campo;
    QString titulo;
    TipoColuna tipo = TipoColuna::Texto;
};

// A list of requests into a file, as the operator sees it: only the rows in view (the search's),
// in the order shown, the chosen fields as columns (money as numbers), and a totals row with the
// count under the first column and the sum of each money column. The file name suggested is the
// list's name and the day ("pendentes-2026-12-13.csv").
class ExportacaoLista {
public:
    // lista and ordem: the query and the rows of it in view; both outlive this. hoje: the day in
    // the suggested name.
    ExportacaoLista(ReadOnlyQuery &lista, const RowOrder &ordem, std::vector<CampoExportado> campos, QString nome,
                    FileChooser &arquivos, std::function<QDate()> hoje = &QDate::currentDate);

    // The rows in view as a table (a closed list: titles and a count of 0).
    TabelaExportacao tabela() const;
    // Makes the list whole first (ReadOnlyQuery::complete), then asks for the file and writes the
    // table into it. The path written; empty when the operator gave up. Throws AppError when the
    // list cannot be read whole or the file cannot be written.
    QString exporta(FormatoExportacao formato);

private:
    ReadOnlyQuery &m_lista;
    const RowOrder &m_ordem;
    std::vector<CampoExportado> m_campos;
    QString m_nome;
    FileChooser &m_arquivos;
    std::function<QDate()> m_hoje;
};
