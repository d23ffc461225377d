/*
 * Loads the print view on first use. The first Exibe looks up servico_impressao in the given
 * folder, or the executable's, through QPluginLoader, casts its instance to FabricaImpressao and
 * keeps the view it creates. Later calls reuse that view. A failed load throws AppError and leaves
 * m_vista null, so the next Exibe tries again.
 */
#include "printing/impressao_sob_demanda.h"

#include "platform/errors.h"
#include "platform/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

using namespace Qt::StringLiterals;

ImpressaoSobDemanda::ImpressaoSobDemanda(DMDados &dm, DialogService &dialogs, QString pasta)
    : m_dm(dm), m_dialogs(dialogs), m_pasta(std::move(pasta))
{
}

// The view goes first; the module stays loaded until the process ends.
ImpressaoSobDemanda::~ImpressaoSobDemanda() = default;

void ImpressaoSobDemanda::Exibe(const QString &idAutorizacao)
{
    vista().Exibe(idAutorizacao);
}

VistaImpressao &ImpressaoSobDemanda::vista()
{
    // Cached after the first successful load.
    if (m_vista)
        return *m_vista;
    const QString pasta = m_pasta.isEmpty() ? QCoreApplication::applicationDirPath() : m_pasta;
    // Without a suffix: the loader tries the platform's own (.so, .dll).
    const QString modulo = QDir(pasta).filePath(QString::fromLatin1(Modulo));
    QPluginLoader carregador(modulo);
    // Null both when the library cannot be loaded and when its root object is not a
    // FabricaImpressao.
    auto *fabrica = qobject_cast<FabricaImpressao *>(carregador.instance());
    if (!fabrica) {
        // fileName() can be empty when no file was found, so the message falls back to the path
        // that was tried.
        const QString arquivo = carregador.fileName().isEmpty() ? modulo : carregador.fileName();
        throw AppError(u"Não foi possível abrir a visualização de impressão: o módulo %1 não foi carregado.\n%2"_s.arg(
            QDir::toNativeSeparators(arquivo), carregador.errorString()));
    }
    qCDebug(logUi).noquote() << "print view loaded from" << QDir::toNativeSeparators(carregador.fileName());
    // Only reached with a factory, so m_vista is set only on success.
    m_vista = fabrica->CriaVista(m_dm, m_dialogs);
    return *m_vista;
}
