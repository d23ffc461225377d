#include "printing/selecao_impressao.h"

#include "data/consultas.h"
#include "data/dm_dados.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

using namespace Qt::StringLiterals;

SelecaoImpressao::SelecaoImpressao(DMDados &dm, DialogService &dialogs, QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs), m_lista(dm.ZConnectionMySQL())
{
}

bool SelecaoImpressao::FormShow()
{
    if (m_dm.uteis().AbreConsulta(m_lista, Consultas::ListaImpressao()))
        return true;
    m_dialogs.information(u"Não há pedidos de Autorização de Prestação de Serviços para Impressão."_s);
    return false;
}

QString SelecaoImpressao::Imprimir() const
{
    const QString id =
        m_lista.isOpen() && !m_lista.isEmpty() ? m_lista.field(u"ID_autorizacao"_s).asString() : QString();
    if (id.isEmpty())
        throw AppError(u"Selecione uma Autorização."_s);
    return id;
}
