/*
 * Composes the read statements as text; nothing here opens a connection. Text values are quoted
 * through Aspas, while ids and the month number go in bare, so they must be decimal digits
 * (IdValido checks ids). Two helpers carry shared rules: literalLike makes a position code literal
 * inside LIKE, and nomeiaPedido matches an id as a whole number in audit descriptions. The request
 * reports end with emOrdemDeData so their rows come in a fixed order.
 */
#include "data/consultas.h"

#include "platform/db/sql_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The text as a LIKE pattern that matches it literally: its own "%", "_" and "\" escaped.
QString literalLike(const QString &texto)
{
    // Each "\", "%" or "_" gets a backslash, LIKE's default escape character in MySQL: "01_2"
    // becomes "01\_2" and no longer matches "01x2".
    QString padrao;
    padrao.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == u'\\' || c == u'%' || c == u'_')
            padrao += u'\\';
        padrao += c;
    }
    return padrao;
}

// The requests of a report in date order, ties by the request's id, so that every run and every
// export lists them alike.
const QString emOrdemDeData = QStringLiteral(" ORDER BY A.Data, A.ID_autorizacao;");

// The audit rows that name a request: "ID", an optional ":" and blanks, its digits, then anything
// but a digit.
QString nomeiaPedido(const QString &idAutorizacao)
{
    // For id 201 the pattern matches "ID: 201)" and "ID201" at the end of the text, but not "ID:
    // 2010". The id must be digits so that it adds no regex syntax of its own.
    return u" WHERE descricao REGEXP "_s + Aspas(u"ID:?[[:space:]]*"_s + idAutorizacao + u"([^0-9]|$)"_s);
}

}  // namespace

namespace Consultas {

bool IdValido(const QString &id)
{
    // Only ASCII 0–9 count; "", "12a" and "-3" are refused.
    return !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString Pendentes()
{
    return u"SELECT * FROM zelmor.VW_AUTORIZACAO A WHERE baixa = "_s + Aspas(u"N"_s)
           + u" AND autoriza_chefe_centro = "_s + Aspas(u"S"_s) + u" AND autoriza_chefe_departamento = "_s
           + Aspas(u"S"_s) + u"ORDER BY data DESC;"_s;
}

QString PendentesRecarga()
{
    return u"SELECT * FROM zelmor.VW_AUTORIZACAO WHERE baixa = "_s + Aspas(u"N"_s) + u" AND autoriza_chefe_centro = "_s
           + Aspas(u"S"_s) + u" AND autoriza_chefe_departamento = "_s + Aspas(u"S"_s) + u';';
}

QString Operadores()
{
    // contato is the address offered in the sign-in box; only operators with Servico "S" are
    // listed.
    return u"SELECT contato FROM VW_OPERADORES WHERE Servico = "_s + Aspas(u"S"_s);
}

QString NumeroIvr(const QString &operador)
{
    return u"SELECT Numero_Ivr FROM zelmor.VW_OPERADORES WHERE contato = "_s + Aspas(operador) + u';';
}

QString NomePessoa(qint64 idPessoa)
{
    // The id is a qint64 written in decimal, so it needs no quoting.
    return u"SELECT P.Nome FROM oxa.oxa_pessoa P WHERE P.ID_Pessoa = "_s + QString::number(idPessoa) + u';';
}

QString NomeEmpresa(qint64 idEmpresa)
{
    return u"SELECT E.nome_empresa FROM ps_empresa E WHERE ID_empresa =  "_s + QString::number(idEmpresa) + u';';
}

QString ComNotaFiscal()
{
    return u"SELECT A.ID_autorizacao, A.numero_autorizacao, DATE(A.data) AS data FROM ps_autoriza A"
           " WHERE A.num_notafiscal IS NOT NULL OR A.num_notafiscal <> "_s
           + Aspas(QString()) + u"ORDER BY data_baixa DESC"_s;
}

QString ListaImpressao()
{
    // The CASE tests settled first, so a request that is settled and also has an invoice number
    // reads "baixada". An empty invoice number counts as none.
    return u"SELECT A.ID_autorizacao, A.numero_autorizacao, DATE(A.data) AS data,"
           " CASE WHEN A.baixa = "_s
           + Aspas(u"S"_s) + u" OR A.data_baixa IS NOT NULL THEN "_s + Aspas(SituacaoBaixada)
           + u" WHEN A.num_notafiscal IS NOT NULL AND A.num_notafiscal <> "_s + Aspas(QString()) + u" THEN "_s
           + Aspas(SituacaoNotaEmitida) + u" ELSE "_s + Aspas(SituacaoPendente)
           + u" END AS situacao FROM ps_autoriza A ORDER BY A.data DESC"_s;
}

QString Dotacoes()
{
    return u"SELECT Numero FROM VW_DOTACAO WHERE Tipo = "_s + Aspas(u"RECEITA"_s) + u" ORDER BY Numero"_s;
}

QString CentrosProdutivos()
{
    return u"SELECT Sigla FROM adm_centro_despesa WHERE Tipo = "_s + Aspas(u"CENTRO PRODUTIVO"_s)
           + u" ORDER BY Sigla;"_s;
}

QString CentrosOxa()
{
    // Every position beginning with "01", the code "01" itself included.
    return u"SELECT Sigla FROM adm_centro_despesa WHERE posicao LIKE "_s + Aspas(u"01%"_s) + u" ORDER BY Sigla"_s;
}

QString Departamentos()
{
    // A top-level position has no ".": SUBSTRING_INDEX cuts at the first "." and leaves "01"
    // unchanged but turns "01.2" into "01".
    return u"SELECT Sigla, posicao FROM adm_centro_despesa WHERE posicao = SUBSTRING_INDEX(posicao, "_s + Aspas(u"."_s)
           + u", 1)"_s;
}

QString PosicaoDoCentro(const QString &sigla)
{
    return u"SELECT posicao FROM zelmor.adm_centro_despesa WHERE Sigla = "_s + Aspas(sigla) + u';';
}

QString DepartamentoDaPosicao(const QString &posicao)
{
    // Cuts the given code at its first ".": "01.2.3" looks up the row whose position is "01".
    return u"SELECT Sigla, posicao FROM zelmor.adm_centro_despesa WHERE posicao = SUBSTRING_INDEX("_s + Aspas(posicao)
           + u", "_s + Aspas(u"."_s) + u", 1)"_s;
}

QString Taxas(const QString &idCentroPagador)
{
    // idCentroPagador goes in bare, so it must be decimal digits.
    return u"SELECT D.id, D.Sigla, T.taxa FROM adm_centro_despesa_taxas T INNER JOIN adm_centro_despesa D"
           " ON T.ID_Centro_Receptor = D.id WHERE T.ID_Centro_Despesa = "_s
           + idCentroPagador;
}

QString EmailDaPessoa(qint64 idPessoa)
{
    return u"SELECT C.contato FROM oxa.oxa_pessoa P INNER JOIN oxa.oxa_contato C ON P.ID_Pessoa = C.id_pessoa"
           " WHERE P.ID_Pessoa = "_s
           + QString::number(idPessoa) + u" AND C.tp_contato = 6;"_s;
}

QString Detalhes(const QString &idAutorizacao)
{
    // The address joins street, number and district as "street, number - district"; MySQL's CONCAT
    // yields NULL when any of them is NULL.
    return u"SELECT A.ID_centrodespesa, A.nome_empresa, A.numero_autorizacao, A.descricao_autorizacao,"
           " A.unidade_executora, A.valor_total, A.prazo_pagamento, A.nome_contato, A.contato, A.descricao,"
           " A.Nome, A.Sigla,  A.Descricao_centro, E.site, E.cnpj, E.inscricao_estadual, CONCAT(E.endereco, "_s
           + Aspas(u", "_s) + u", E.numero, "_s + Aspas(u" - "_s)
           + u",  E.bairro) AS endereco, E.cep, E.cidade, E.uf, E.telefone, E.fax FROM VW_AUTORIZACAO A"
             " INNER JOIN VW_EMPRESA E ON A.ID_empresa = E.ID_empresa WHERE A.ID_autorizacao = "_s
           + idAutorizacao;
}

// The LEFT JOIN keeps the request's row when it is not in VW_AUTORIZACAO; ID_pessoa is then NULL.
QString SituacaoHistorico(const QString &idAutorizacao)
{
    // The person (the e-mail's recipient) as the pending list knows it, from the view.
    return u"SELECT A.numero_autorizacao, V.ID_pessoa, A.num_notafiscal, A.num_recibo, A.data_baixa, A.baixa"
           " FROM zelmor.ps_autoriza A LEFT JOIN zelmor.VW_AUTORIZACAO V ON V.ID_autorizacao = A.ID_autorizacao"
           " WHERE A.ID_autorizacao = "_s
           + idAutorizacao + u';';
}

QString HistoricoAcoes(const QString &idAutorizacao)
{
    return u"SELECT data, usuario, descricao FROM zelmor.ps_log"_s + nomeiaPedido(idAutorizacao) + u" ORDER BY data;"_s;
}

QString HistoricoFalhas(const QString &idAutorizacao)
{
    return u"SELECT data, usuario, ip, descricao, erro FROM zelmor.ps_log_erro"_s + nomeiaPedido(idAutorizacao)
           + u" ORDER BY data;"_s;
}

QString RelatorioMensal(const QString &mes, const QString &ano)
{
    // mes goes in bare while ano is quoted; only settled requests (baixa "S") of that month and
    // year are listed.
    return u"SELECT A.numero_autorizacao, A.valor_centro, DATE(A.Data) AS data, A.Nome, A.Sigla "
           u"FROM zelmor.VW_AUTORIZACAO A WHERE MONTH(A.Data) = "_s
           + mes + u" AND YEAR(A.Data) = "_s + Aspas(ano) + u" AND A.baixa = "_s + Aspas(u"S"_s) + emOrdemDeData;
}

QString RelatorioCentro(const QString &mes, const QString &ano, const QString &sigla)
{
    // The centre is matched by its exact Sigla, and its caption is built as "Sigla -
    // Descricao_centro".
    return u"SELECT A.numero_autorizacao, A.valor_centro, Date(A.Data) as data, A.Nome, CONCAT(A.Sigla, "_s
           + Aspas(u" - "_s) + u", A.Descricao_centro) AS centro FROM VW_AUTORIZACAO A WHERE MONTH(A.Data) = "_s + mes
           + u" AND YEAR(A.Data) = "_s + Aspas(ano) + u" AND A.baixa = "_s + Aspas(u"S"_s) + u" AND A.Sigla = "_s
           + Aspas(sigla) + emOrdemDeData;
}

// One row per sub-centre Sigla with the sum of its settled values; the subquery repeats the unit's
// own caption, taken from the row at posicao, on every row. For posicao "01" the LIKE pattern is
// "01.%", which matches "01.2" and "01.2.5" but neither "01" itself nor "010".
QString RelatorioUnidade(const QString &mes, const QString &ano, const QString &posicao)
{
    // The unit's sub-centres at any depth: their codes begin with the unit's code and a ".".
    return u"SELECT SUM(A.valor_centro) AS total, D.Sigla, D.Descricao_centro, (SELECT CONCAT(D.Sigla, "_s
           + Aspas(u" - "_s) + u", D.Descricao_centro) AS unidade FROM zelmor.adm_centro_despesa D WHERE D.posicao = "_s
           + Aspas(posicao)
           + u") AS unidade FROM zelmor.ps_autoriza A INNER JOIN zelmor.adm_centro_despesa D ON A.ID_centrodespesa = D.id "
             u"WHERE MONTH(A.Data) = "_s
           + mes + u" AND YEAR(A.Data)  = "_s + Aspas(ano) + u" AND A.baixa = "_s + Aspas(u"S"_s)
           + u" AND D.posicao LIKE "_s + Aspas(literalLike(posicao) + u".%"_s)
           + u"GROUP BY D.Sigla ORDER BY D.Sigla;"_s;
}

QString UnidadesConcentradoras()
{
    // The same top-level filter as Departamentos, without the position column.
    return u"SELECT Sigla FROM adm_centro_despesa WHERE posicao = SUBSTRING_INDEX(posicao, "_s + Aspas(u"."_s)
           + u", 1)"_s;
}

QString PosicaoDaUnidade(const QString &sigla)
{
    // Returns only the first segment of the centre's position: a centre at "01.2.3" gives "01",
    // the code of its top-level unit.
    return u"SELECT SUBSTRING_INDEX(posicao, "_s + Aspas(u"."_s)
           + u", 1) AS posicao FROM zelmor.adm_centro_despesa D WHERE D.Sigla = "_s + Aspas(sigla) + u';';
}

}  // namespace Consultas
