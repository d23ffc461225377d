#include "printing/selecao_impressao.h"

#include "data/dm_dados.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

using namespace Qt::StringLiterals;

SelecaoImpressao::SelecaoImpressao(DMDados &dm, DialogService &dialogs, QObject *parent)
    : QObject(parent), m_dm(dm), m_dialogs(dialogs)
{
}

QString SelecaoImpressao::ConsultaLista()
{
    return u"SELECT A.ID_autorizacao, A.numero_autorizacao, DATE(A.data) AS data FROM ps_autoriza A"
           " ORDER BY A.data DESC"_s;
}

bool SelecaoImpressao::FormShow()
{
    if (m_dm.uteis().AbreConsulta(m_dm.ZMySQLQueryAuxiliar(), ConsultaLista()))
        return true;
    m_dialogs.information(u"Não há pedidos de Autorização de Prestação de Serviços para Impressão."_s);
    return false;
}

QString SelecaoImpressao::Imprimir()
{
    const ReadOnlyQuery &lista = m_dm.ZMySQLQueryAuxiliar();
    const QString id = lista.isOpen() && !lista.isEmpty() ? lista.field(u"ID_autorizacao"_s).asString() : QString();
    if (id.isEmpty())
        throw AppError(u"Selecione uma Autorização."_s);
    m_dm.setID(id);
    return id;
}
