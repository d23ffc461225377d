/*
 * Produces the CSV bytes. Every value goes through CelulaExportada::de, and campo formats the
 * result by its type and quotes it when needed. TextoCsv joins the title row, the data rows and
 * the totals rows, and ExportaCsv hands the bytes to GravaInteiro.
 */
#include "platform/export/exporta_csv.h"

#include "platform/errors.h"
#include "platform/export/celula_exportada.h"
#include "platform/export/gravacao_inteira.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Money always gets two decimals. Whole numbers below 1e15 are written with no decimals and no
// exponent. Anything else gets 15 significant digits in 'g' format, which may use an exponent.
QString numeroCsv(const CelulaExportada &c)
{
    QString texto;
    if (c.dinheiro)
        texto = QString::number(c.numero, 'f', 2);
    else if (c.numero == std::trunc(c.numero) && std::abs(c.numero) < 1e15)
        texto = QString::number(c.numero, 'f', 0);
    else
        texto = QString::number(c.numero, 'g', 15);
    // A negative value that rounds to zero loses its sign: -0.001 as money gives "-0.00", which
    // becomes "0.00" and then "0,00".
    if (texto == u"-0"_s || texto == u"-0.00"_s)
        texto.remove(0, 1);
    return texto.replace(u'.', u',');
}

QString campo(const CelulaExportada &c)
{
    switch (c.tipo) {
    case CelulaExportada::Tipo::Vazia:
        return {};
    case CelulaExportada::Tipo::Numero:
        return numeroCsv(c);
    case CelulaExportada::Tipo::Data:
        return c.data.toString(u"dd/MM/yyyy"_s);
    case CelulaExportada::Tipo::Texto:
        break;
    }
    // A text a spreadsheet would take for a formula (or a sign, or a blank it trims) keeps its
    // leading character as text behind an apostrophe, which the spreadsheet does not show.
    static const QString arriscados = u"=+-@\t\r"_s;
    QString texto = c.texto;
    // The apostrophe is added before quoting, so for a text that needs both it ends up inside the
    // quotes.
    if (!texto.isEmpty() && arriscados.contains(texto.front()))
        texto.prepend(u'\'');
    if (!texto.contains(u';') && !texto.contains(u'"') && !texto.contains(u'\n') && !texto.contains(u'\r'))
        return texto;
    // Example: the text a"b;c becomes "a""b;c".
    texto.replace(u"\""_s, u"\"\""_s);
    return u'"' + texto + u'"';
}

void linha(QString &saida, const TabelaExportacao &tabela, const QVariantList &valores, bool porSeuTipo)
{
    QStringList campos;
    for (size_t c = 0; c < tabela.colunas.size(); ++c) {
        const auto i = static_cast<qsizetype>(c);
        // A row shorter than the column list gets empty fields; values beyond the last column are
        // dropped.
        const QVariant valor = i < valores.size() ? valores.at(i) : QVariant();
        campos << campo(CelulaExportada::de(valor, tabela.colunas[c].tipo, porSeuTipo));
    }
    saida += campos.join(u';') + u"\r\n"_s;
}

}  // namespace

QByteArray TextoCsv(const TabelaExportacao &tabela)
{
    QString texto;
    QStringList titulos;
    for (const ColunaExportacao &coluna : tabela.colunas)
        titulos << campo(CelulaExportada::de(coluna.titulo, TipoColuna::Texto));
    texto += titulos.join(u';') + u"\r\n"_s;
    for (const QVariantList &valores : tabela.linhas)
        linha(texto, tabela, valores, false);
    for (const QVariantList &valores : tabela.totais)
        linha(texto, tabela, valores, true);
    return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
}

void ExportaCsv(const TabelaExportacao &tabela, const QString &caminho)
{
    GravaInteiro(caminho, TextoCsv(tabela));
}
