/*
 * Holds the print selection: a read-only query on the MySQL connection, a filter over it described
 * by camposLista, and an export of its three columns. FormShow opens the query and moves to the
 * initial request. Imprimir reads the id of the current row, provided the filter shows that row.
 * Exporta hands the work to the export.
 */
#include "printing/selecao_impressao.h"

#include "data/consultas.h"
#include "data/dm_dados.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

#include <utility>

using namespace Qt::StringLiterals;

const CamposLista &SelecaoImpressao::camposLista()
{
    // Built once, on the first call. colunaData is the index of "data" in colunas.
    static const CamposLista campos{
        .id = u"ID_autorizacao"_s,
        .colunas = {u"numero_autorizacao"_s, u"data"_s, u"situacao"_s},
        .colunaData = 1,
        .busca = {u"numero_autorizacao"_s, u"situacao"_s},
        .buscaDatas = {u"data"_s},
        .valor = {},
        .singular = u"pedido"_s,
        .plural = u"pedidos"_s,
    };
    return campos;
}

// m_filtro and m_exportacao both take m_lista, so their members must stay declared after m_lista,
// in this order.
SelecaoImpressao::SelecaoImpressao(DMDados &dm, DialogService &dialogs, FileChooser &arquivos, QString idInicial,
                                   QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs), m_idInicial(std::move(idInicial)), m_lista(dm.ZConnectionMySQL()),
      m_filtro(m_lista, dm.formatos(), camposLista()),
      m_exportacao(m_lista, m_filtro,
                   {{u"numero_autorizacao"_s, u"Número"_s, TipoColuna::Texto},
                    {u"data"_s, u"Data"_s, TipoColuna::Data},
                    {u"situacao"_s, u"Situação"_s, TipoColuna::Texto}},
                   u"autorizacoes"_s, arquivos)
{
}

bool SelecaoImpressao::FormShow()
{
    // A false from AbreConsulta means nothing to list: the operator is told so and the caller
    // closes the window.
    if (!m_dm.uteis().AbreConsulta(m_lista, Consultas::ListaImpressao())) {
        m_dialogs.information(u"Não há pedidos de Autorização de Prestação de Serviços para Impressão."_s);
        return false;
    }
    // A negative row (id empty or not listed) leaves the query on the row it opened on.
    if (const int row = m_filtro.linhaDoId(m_idInicial); row >= 0)
        m_lista.moveTo(row);
    return true;
}

QString SelecaoImpressao::Imprimir() const
{
    // A current row that the search has hidden counts as no choice, so the operator cannot print a
    // request they cannot see.
    const bool emVista = m_lista.isOpen() && m_filtro.viewRow(m_lista.currentRow()) >= 0;
    const QString id = emVista ? m_lista.field(u"ID_autorizacao"_s).asString() : QString();
    // An empty id is refused the same way as no row at all.
    if (id.isEmpty())
        throw AppError(u"Selecione uma Autorização."_s);
    return id;
}

QString SelecaoImpressao::Exporta(FormatoExportacao formato)
{
    return m_exportacao.exporta(formato);
}
