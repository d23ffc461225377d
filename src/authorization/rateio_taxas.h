#pragma once

#include <QList>
#include <QString>

class DBUteis;
class Formatos;
class ReadOnlyQuery;

// One fee-receiving centre of a paying centre, and what it earns of a request's total.
struct TaxaReceptora {
    QString id;             // the receiving centre's id, as the postings write it
    QString sigla;          // its short name, as the grid shows it
    double taxa = 0;        // the rate in percent: 10 means 10 %
    bool taxaNula = false;  // the table holds no rate (NULL)
    double fracao = 0;      // taxa / (taxa + 100)
    double parcela = 0;     // valor total × fração
};

// The fee split of a request: each receiving centre's share and what is left as the paying
// centre's internal cost. Computed once, in double precision and unrounded; the values grids and
// the fee postings all read it, so they always agree. Amounts are rounded only when they become
// text.
struct RateioTaxas {
    double valorTotal = 0;
    QList<TaxaReceptora> receptoras;
    double somaParcelas = 0;  // running sum of the shares
    double custoInterno = 0;  // valor total − soma das parcelas
};

// One line of the values grid: the caption and the amount as text.
struct LinhaValores {
    QString rotulo;
    QString valor;
};

// The split of a total among the given rates. A rate that is missing (NULL), below 0 % or above
// 100 %, or a share that is not a finite number, has no meaning as a fee: throws AppError naming
// the centre and the value.
RateioTaxas CalculaRateio(double valorTotal, QList<TaxaReceptora> taxas);

// The rate rows of an open rates query.
QList<TaxaReceptora> LeTaxas(const ReadOnlyQuery &query);

// The rate as the grid and the postings write numbers: shortest form, at most 15 significant
// digits, "." for decimals, no grouping (10 reads "10", 1000 × 10 / 110 reads "90.9090909090909").
QString NumeroTexto(double value);

// The lines of the values grid: "Custo Interno", one per receiving centre with its rate, and
// "Valor Total", amounts in the money format.
QList<LinhaValores> LinhasValores(const RateioTaxas &rateio, const Formatos &formatos);

// Runs the rates query for the paying centre on the given query and computes the split of the
// total. A refused query throws: a split without the rates would call the whole total internal
// cost.
RateioTaxas PreencheValores(DBUteis &uteis, ReadOnlyQuery &consulta, const QString &idCentroPagador, double valorTotal);
