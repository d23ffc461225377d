/*
 * Writes the table as an .xlsx workbook. PlanilhaXlsx first writes a draft inside a temporary
 * folder: the titles in row 0, then the data rows and the totals rows through escreveLinha, then
 * column widths estimated from the content and a frozen first row. The draft is then read back and
 * handed to GravaInteiro. The temporary folder and its draft are removed when temporaria goes out
 * of scope, on return or on a throw.
 */
#include "platform/export/exporta_planilha.h"

#include "platform/errors.h"
#include "platform/export/celula_exportada.h"
#include "platform/export/gravacao_inteira.h"
#include "platform/export/planilha_xlsx.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Writes one row (bold for the titles and the totals, whose values are read by their own types)
// and widens larguras to what its cells need, in characters.
void escreveLinha(PlanilhaXlsx &planilha, int linha, const TabelaExportacao &tabela, const QVariantList &valores,
                  bool totais, std::vector<double> &larguras)
{
    for (size_t c = 0; c < tabela.colunas.size(); ++c) {
        const auto i = static_cast<qsizetype>(c);
        const int coluna = static_cast<int>(c);
        // A missing value gives an empty cell, which still receives the row's bold setting.
        const QVariant valor = i < valores.size() ? valores.at(i) : QVariant();
        const CelulaExportada celula = CelulaExportada::de(valor, tabela.colunas[c].tipo, totais);
        double largura = 0;
        switch (celula.tipo) {
        case CelulaExportada::Tipo::Vazia:
            planilha.vazia(linha, coluna, totais);
            break;
        case CelulaExportada::Tipo::Texto:
            planilha.texto(linha, coluna, celula.texto, totais);
            largura = static_cast<double>(celula.texto.size());
            break;
        case CelulaExportada::Tipo::Numero:
            planilha.numero(linha, coluna, celula.numero, celula.dinheiro, totais);
            // Numbers get a 1.3 factor on their formatted length. For example, money 1234.5
            // formats as "1234.50", 7 characters, giving a width of 9.1.
            largura = static_cast<double>(QString::number(celula.numero, 'f', celula.dinheiro ? 2 : 0).size()) * 1.3;
            break;
        case CelulaExportada::Tipo::Data:
            planilha.data(linha, coluna, celula.data, totais);
            largura = 10;
            break;
        }
        larguras[c] = std::max(larguras[c], largura);
    }
}

}  // namespace

void ExportaPlanilha(const TabelaExportacao &tabela, const QString &caminho)
{
    // The library writes to a file name of its own choosing: it writes into a folder of ours, and
    // the finished workbook is put in place whole.
    QTemporaryDir temporaria;
    if (!temporaria.isValid())
        throw AppError(MensagemArquivoNaoGravado(caminho, temporaria.errorString()));
    const QString rascunho = temporaria.filePath(u"planilha.xlsx"_s);
    {
        PlanilhaXlsx planilha(rascunho, u"Planilha1"_s, temporaria.path());
        std::vector<double> larguras(tabela.colunas.size(), 0.0);
        QVariantList titulos;
        for (const ColunaExportacao &coluna : tabela.colunas)
            titulos << coluna.titulo;
        escreveLinha(planilha, 0, tabela, titulos, true, larguras);
        int linha = 1;
        for (const QVariantList &valores : tabela.linhas)
            escreveLinha(planilha, linha++, tabela, valores, false, larguras);
        for (const QVariantList &valores : tabela.totais)
            escreveLinha(planilha, linha++, tabela, valores, true, larguras);
        for (size_t c = 0; c < larguras.size(); ++c)
            planilha.largura(static_cast<int>(c), std::clamp(larguras[c] + 2, 8.0, 60.0));
        planilha.fixaPrimeiraLinha();
        planilha.fecha();
    }
    // temporaria is still alive here, so the draft exists until GravaInteiro has copied its bytes.
    QFile feita(rascunho);
    if (!feita.open(QIODevice::ReadOnly))
        throw AppError(MensagemArquivoNaoGravado(caminho, feita.errorString()));
    GravaInteiro(caminho, feita.readAll());
}
