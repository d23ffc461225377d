/*
 * Turns the rows of a list that are in view into a table for a file, in the order shown, with a
 * totals row. It hands the table to ExportaParaArquivo under a name made of the list's name and
 * the day. Rows and their order come from a RowOrder over the query, so the file gets whatever
 * search and sort are on screen. exporta completes the query first so that tabela sees every row.
 */
#include "data/exportacao_lista.h"

#include "platform/db/read_only_query.h"
#include "platform/db/row_order.h"

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

ExportacaoLista::ExportacaoLista(ReadOnlyQuery &lista, const RowOrder &ordem, std::vector<CampoExportado> campos,
                                 QString nome, FileChooser &arquivos, std::function<QDate()> hoje)
    : m_lista(lista), m_ordem(ordem), m_campos(std::move(campos)), m_nome(std::move(nome)), m_arquivos(arquivos),
      m_hoje(std::move(hoje))
{
}

TabelaExportacao ExportacaoLista::tabela() const
{
    TabelaExportacao tabela;
    std::vector<int> colunas;
    for (const CampoExportado &c : m_campos) {
        tabela.colunas.push_back({c.titulo, c.tipo});
        // A field the query lacks, or a closed list, gets index -1, and that column exports as
        // null values.
        colunas.push_back(m_lista.isOpen() ? m_lista.columnIndex(c.campo) : -1);
    }
    // Sums in cents, as the count line adds them, so that the file and the screen agree.
    std::vector<qint64> centavos(m_campos.size(), 0);
    const int linhas = m_lista.isOpen() ? m_ordem.rowCount() : 0;
    for (int vista = 0; vista < linhas; ++vista) {
        const int row = m_ordem.sourceRow(vista);
        QVariantList linha;
        for (size_t i = 0; i < m_campos.size(); ++i) {
            const QVariant valor = colunas[i] >= 0 ? m_lista.value(row, colunas[i]) : QVariant();
            linha << valor;
            // Each value is rounded to whole cents before adding, e.g. 12.34 becomes 1234, so the
            // sum is exact integer arithmetic.
            if (m_campos[i].tipo == TipoColuna::Dinheiro && !valor.isNull())
                centavos[i] += std::llround(valor.toDouble() * 100.0);
        }
        tabela.linhas.push_back(std::move(linha));
    }
    QVariantList totais;
    for (size_t i = 0; i < m_campos.size(); ++i) {
        // The first column's total is always the row count, even when that column holds money;
        // other columns that are not money stay blank.
        if (i == 0)
            totais << linhas;
        else if (m_campos[i].tipo == TipoColuna::Dinheiro)
            totais << static_cast<double>(centavos[i]) / 100.0;
        else
            totais << QVariant();
    }
    tabela.totais.push_back(std::move(totais));
    return tabela;
}

QString ExportacaoLista::exporta(FormatoExportacao formato)
{
    // Every row the list holds, not only the first ones while the rest is still being read.
    m_lista.complete();
    const QString nome = m_nome + u'-' + m_hoje().toString(u"yyyy-MM-dd"_s);
    return ExportaParaArquivo(m_arquivos, formato, nome, [this] { return tabela(); });
}
