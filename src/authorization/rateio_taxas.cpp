/*
 * Turns a paying centre's rate rows into a fee split and into the values grid's lines. LeTaxas
 * reads the rows of the rates query, and CalculaRateio checks each rate and computes the shares
 * once. LinhasValores only formats what that split holds, and PreencheValores chains the query,
 * the read and the computation.
 */
#include "authorization/rateio_taxas.h"

#include "data/consultas.h"
#include "data/db_uteis.h"
#include "platform/db/read_only_query.h"
#include "platform/errors.h"
#include "platform/formatos.h"

#include <cmath>

using namespace Qt::StringLiterals;

RateioTaxas CalculaRateio(double valorTotal, QList<TaxaReceptora> taxas)
{
    RateioTaxas rateio;
    rateio.valorTotal = valorTotal;
    for (TaxaReceptora &t : taxas) {
        if (t.taxaNula)
            throw AppError(u"O centro receptor %1 não tem taxa cadastrada (valor nulo); uma taxa deve estar entre 0%"
                           " e 100%."_s.arg(t.sigla));
        // Written as a negation so that a NaN rate, which fails every comparison, is refused too.
        if (!(t.taxa >= 0.0 && t.taxa <= 100.0))
            throw AppError(u"A taxa de %1% do centro receptor %2 não é válida: uma taxa deve estar entre 0% e 100%."_s
                               .arg(NumeroTexto(t.taxa), t.sigla));
        // The total is treated as including the fee: total 1000 at 10 % gives fraction 10/110 and
        // share 90.909…, and 909.09… × 1.10 is 1000. Each receiver is computed against the whole
        // total on its own, so two at 10 % leave 818.18… as internal cost.
        t.fracao = t.taxa / (t.taxa + 100.0);
        t.parcela = valorTotal * t.fracao;
        // Also catches a total that is itself infinite or NaN.
        if (!std::isfinite(t.parcela))
            throw AppError(u"A parcela do centro receptor %1 não é um número (%2 de %3)."_s.arg(
                t.sigla, NumeroTexto(t.taxa) + u'%', NumeroTexto(valorTotal)));
        rateio.somaParcelas += t.parcela;
    }
    rateio.receptoras = std::move(taxas);
    rateio.custoInterno = valorTotal - rateio.somaParcelas;
    return rateio;
}

QList<TaxaReceptora> LeTaxas(const ReadOnlyQuery &query)
{
    QList<TaxaReceptora> taxas;
    const int id = query.columnIndex(u"id"_s);
    const int sigla = query.columnIndex(u"Sigla"_s);
    const int taxa = query.columnIndex(u"taxa"_s);
    // Columns are looked up by name, so their order in the statement does not matter.
    if (id < 0 || sigla < 0 || taxa < 0)
        throw DbError(u"A consulta de taxas não trouxe as colunas id, Sigla e taxa."_s);
    for (int row = 0; row < query.rowCount(); ++row) {
        TaxaReceptora t;
        t.id = Field(query.value(row, id)).asString();
        t.sigla = Field(query.value(row, sigla)).asString();
        const Field valor(query.value(row, taxa));
        t.taxa = valor.asFloat();
        // For a NULL rate only taxaNula is relied on; CalculaRateio refuses that row.
        t.taxaNula = valor.isNull();
        taxas << t;
    }
    return taxas;
}

QString NumeroTexto(double value)
{
    return QString::number(value, 'g', 15);
}

QList<LinhaValores> LinhasValores(const RateioTaxas &rateio, const Formatos &formatos)
{
    QList<LinhaValores> linhas;
    // Internal cost first, then the receivers in the query's order, then the total last.
    linhas << LinhaValores{u"Custo Interno"_s, formatos.dinheiro(rateio.custoInterno)};
    for (const TaxaReceptora &t : rateio.receptoras)
        linhas << LinhaValores{t.sigla + u" ("_s + NumeroTexto(t.taxa) + u"%)"_s, formatos.dinheiro(t.parcela)};
    linhas << LinhaValores{u"Valor Total"_s, formatos.dinheiro(rateio.valorTotal)};
    return linhas;
}

RateioTaxas PreencheValores(DBUteis &uteis, ReadOnlyQuery &consulta, const QString &idCentroPagador, double valorTotal)
{
    QList<TaxaReceptora> taxas;
    if (uteis.AbreConsulta(consulta, Consultas::Taxas(idCentroPagador)))
        taxas = LeTaxas(consulta);
    return CalculaRateio(valorTotal, taxas);
}
