#pragma once

#include <QString>

// Every statement the program reads with, each written once. The features open them on query
// objects of their own; nothing here runs anything. Text values go through Aspas; ids read from
// the database go in bare, as decimal digits.
namespace Consultas {

// Whether an id can go in bare: decimal digits only, at least one.
bool IdValido(const QString &id);

// The pending list: requests not yet settled that both heads approved. At sign-in newest first;
// after an authorisation in the server's order (the grid then stands on the first row it gets).
QString Pendentes();
QString PendentesRecarga();

// The operators' addresses (the sign-in box) and an operator's staff number.
QString Operadores();
QString NumeroIvr(const QString &operador);

// The panel's look-ups: a person's name and a contractor's name.
QString NomePessoa(qint64 idPessoa);
QString NomeEmpresa(qint64 idEmpresa);

// The requests that have an invoice number, last settled first (whether printing is offered at
// sign-in), and every request, newest first (the print selection's list), with its state in
// "situacao": settled (baixa "S" or a settlement date), invoiced (an invoice number), or pending.
QString ComNotaFiscal();
QString ListaImpressao();
inline const QString SituacaoPendente = QStringLiteral("pendente");
inline const QString SituacaoNotaEmitida = QStringLiteral("nota emitida");
inline const QString SituacaoBaixada = QStringLiteral("baixada");

// The authorisation dialog's boxes: revenue allocations, productive centres, the "oxa" centres
// and the top-level units (with their position codes).
QString Dotacoes();
QString CentrosProdutivos();
QString CentrosOxa();
QString Departamentos();

// The position code of a centre, and the top-level unit over a position code.
QString PosicaoDoCentro(const QString &sigla);
QString DepartamentoDaPosicao(const QString &posicao);

// The receiving centres and rates of a paying centre, in the server's order.
QString Taxas(const QString &idCentroPagador);

// The e-mail address (contact type 6) of a person.
QString EmailDaPessoa(qint64 idPessoa);

// Everything the details dialog shows of a request.
QString Detalhes(const QString &idAutorizacao);

// A request's number, responsible person, invoice, receipt and settlement, from ps_autoriza.
QString SituacaoHistorico(const QString &idAutorizacao);
// The audit rows whose description names the request's id as a whole number ("(ID: 201)", never
// the 20 of 201), oldest first: the actions of ps_log (data, usuario, descricao) and the failures
// of ps_log_erro (data, usuario, ip, descricao, erro). One statement per table, so that a table
// the session may not read costs only its own rows.
QString HistoricoAcoes(const QString &idAutorizacao);
QString HistoricoFalhas(const QString &idAutorizacao);

// The reports: the month's settled requests, those of one productive centre, and the sums of the
// sub-centres of a top-level unit. month: 1–12 as text; year: decimal digits.
QString RelatorioMensal(const QString &mes, const QString &ano);
QString RelatorioCentro(const QString &mes, const QString &ano, const QString &sigla);
QString RelatorioUnidade(const QString &mes, const QString &ano, const QString &posicao);
// The reports dialog's options: the top-level units (names only), and the position code of the
// top-level unit over the centre with that Sigla.
QString UnidadesConcentradoras();
QString PosicaoDaUnidade(const QString &sigla);

}  // namespace Consultas
