#include "printing/pagina_impressao.h"

#include "data/dm_dados.h"
#include "platform/errors.h"
#include "printing/endereco_impressao.h"

#include <QUrl>

using namespace Qt::StringLiterals;

PaginaImpressao::PaginaImpressao(DMDados &dm, QObject *parent) : QObject(parent), m_dm(dm) {}

void PaginaImpressao::muda(const EstadoImpressao &estado)
{
    m_estado = estado;
    emit estadoMudou();
}

void PaginaImpressao::FormShow()
{
    EstadoImpressao e = m_estado;
    e.endereco = EnderecoImpressao(m_dm.implantacao().webHost, m_dm.ID());
    e.documento = u"Autorização "_s + m_dm.ID();
    e.falha.clear();
    muda(e);
}

void PaginaImpressao::PaginaFalhou(const QString &endereco, const QString &erro)
{
    if (m_estado.endereco.isEmpty() || QUrl(endereco) != QUrl(m_estado.endereco))
        return;
    EstadoImpressao e = m_estado;
    e.falha = u"Não foi possível abrir a página de impressão %1 (%2). Verifique a conexão com o servidor"
              " web e tente novamente."_s.arg(m_estado.endereco, erro);
    muda(e);
}

bool PaginaImpressao::InicioImpressao()
{
    if (m_estado.imprimindo)
        return false;
    EstadoImpressao e = m_estado;
    e.imprimindo = true;
    muda(e);
    return true;
}

void PaginaImpressao::FimImpressao(bool ok)
{
    EstadoImpressao e = m_estado;
    e.imprimindo = false;
    muda(e);
    if (!ok)
        throw AppError(u"Não foi possível imprimir a página."_s);
}
