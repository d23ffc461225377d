#include "details/detalhes_autorizacao.h"

#include "data/consultas.h"
#include "data/dm_dados.h"
#include "platform/db/read_only_query.h"

using namespace Qt::StringLiterals;

DetalhesAutorizacao::DetalhesAutorizacao(DMDados &dm, QObject *parent)
    : QObject(parent), m_dm(dm), m_consulta(dm.ZConnectionMySQL())
{
}

void DetalhesAutorizacao::FormShow()
{
    // The panel's request: the current row of the pending list.
    const ReadOnlyQuery &lista = m_dm.ZMySQLQueryAutoriza();
    const QString id = lista.isOpen() && !lista.isEmpty() ? lista.field(u"ID_autorizacao"_s).asString() : QString();
    CarregaDetalhes(id);
}

void DetalhesAutorizacao::CarregaDetalhes(const QString &idAutorizacao)
{
    ReadOnlyQuery &consulta = m_consulta;
    const bool achou =
        Consultas::IdValido(idAutorizacao) && m_dm.uteis().AbreConsulta(consulta, Consultas::Detalhes(idAutorizacao));
    auto campo = [&](const char16_t *name) {
        return achou ? consulta.field(QString::fromUtf16(name)).asString() : QString();
    };

    // Every value of the details row is read before the rates query replaces it.
    DadosDetalhes d;
    d.idAutorizacao = idAutorizacao;
    d.contratante = campo(u"nome_empresa");
    d.numero = campo(u"numero_autorizacao");
    d.site = campo(u"site");
    d.endereco = campo(u"endereco");
    d.cidade = campo(u"cidade");
    d.estado = campo(u"uf");
    d.cep = campo(u"cep");
    d.telefone = campo(u"telefone");
    d.fax = campo(u"fax");
    d.cnpj = campo(u"cnpj");
    d.inscricaoEstadual = campo(u"inscricao_estadual");
    d.contato = campo(u"nome_contato");
    d.tipoContato = campo(u"descricao");
    d.descricaoContato = campo(u"contato");
    d.unidade = campo(u"unidade_executora");
    d.centro = achou ? campo(u"Sigla") + u" - "_s + campo(u"Descricao_centro") : QString();
    d.condicoes = campo(u"prazo_pagamento");
    d.descricaoServico = campo(u"descricao_autorizacao");
    const QString idCentro = campo(u"ID_centrodespesa");

    // The total of this very request: the pending list's, as the authorisation dialog takes it,
    // when the list stands on it.
    const ReadOnlyQuery &lista = m_dm.ZMySQLQueryAutoriza();
    double valorTotal = achou ? consulta.field(u"valor_total"_s).asFloat() : 0.0;
    if (lista.isOpen() && !lista.isEmpty() && lista.field(u"ID_autorizacao"_s).asString() == idAutorizacao)
        valorTotal = lista.field(u"valor_total"_s).asFloat();

    // Without a paying centre there are no rates to look up: the whole total is internal cost.
    const RateioTaxas rateio = Consultas::IdValido(idCentro)
                                   ? PreencheValores(m_dm.uteis(), consulta, idCentro, valorTotal)
                                   : CalculaRateio(valorTotal, {});
    d.valores = LinhasValores(rateio, m_dm.formatos());

    m_dados = d;
    emit dadosMudaram();
}
