/*
 * Loads a shared library on first use, trying its names in turn, and resolves functions from it;
 * each failure becomes an AppError naming the library and the system's reasons.
 */
#include "platform/biblioteca_sob_demanda.h"

#include "platform/errors.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void falhou(const QString &descricao, const QString &motivo)
{
    throw AppError(u"Não foi possível carregar a biblioteca %1: %2"_s.arg(descricao, motivo));
}

}  // namespace

BibliotecaSobDemanda::BibliotecaSobDemanda(QString descricao, std::initializer_list<Nome> nomes)
    : m_descricao(std::move(descricao)), m_nomes(nomes)
{
}

void BibliotecaSobDemanda::carrega()
{
    // Once a name has loaded, later calls stop here.
    if (m_biblioteca.isLoaded())
        return;
    QStringList motivos;
    for (const Nome &nome : std::as_const(m_nomes)) {
        if (nome.versao >= 0)
            m_biblioteca.setFileNameAndVersion(nome.arquivo, nome.versao);
        else
            m_biblioteca.setFileName(nome.arquivo);
        if (m_biblioteca.load())
            return;
        motivos << m_biblioteca.errorString();
    }
    // Every name failed: their reasons, in order, joined by "; ".
    falhou(m_descricao, motivos.join(u"; "_s));
}

QFunctionPointer BibliotecaSobDemanda::funcao(const char *simbolo)
{
    carrega();
    if (const QFunctionPointer f = m_biblioteca.resolve(simbolo))
        return f;
    // falhou throws, so no call returns without a function.
    falhou(m_descricao, m_biblioteca.errorString());
}
