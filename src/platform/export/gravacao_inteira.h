#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes into the file at caminho through a file beside it that takes its name only
// once complete: a failure leaves no half-written file and keeps the one that was there. Throws
// AppError naming the file (in the system's own form) and the reason.
void GravaInteiro(const QString &caminho, const QByteArray &conteudo);

// The message of a file that cannot be written.
QString MensagemArquivoNaoGravado(const QString &caminho, const QString &motivo);
