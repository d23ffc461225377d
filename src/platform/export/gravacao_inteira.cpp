/*
 * Builds the one message for a file that cannot be written, and writes bytes through QSaveFile,
 * which fills a file beside the target and renames it over the target only on commit.
 */
#include "platform/export/gravacao_inteira.h"

#include "platform/errors.h"

#include <QDir>
#include <QSaveFile>

using namespace Qt::StringLiterals;

QString MensagemArquivoNaoGravado(const QString &caminho, const QString &motivo)
{
    return u"Não foi possível gravar o arquivo %1: %2"_s.arg(QDir::toNativeSeparators(caminho), motivo);
}

void GravaInteiro(const QString &caminho, const QByteArray &conteudo)
{
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly))
        throw AppError(MensagemArquivoNaoGravado(caminho, arquivo.errorString()));
    if (arquivo.write(conteudo) != conteudo.size()) {
        // The reason is read before cancelWriting discards the partial file.
        const QString motivo = arquivo.errorString();
        arquivo.cancelWriting();
        throw AppError(MensagemArquivoNaoGravado(caminho, motivo));
    }
    if (!arquivo.commit())
        throw AppError(MensagemArquivoNaoGravado(caminho, arquivo.errorString()));
}
