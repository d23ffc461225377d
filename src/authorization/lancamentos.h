#pragma once

#include "platform/errors.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class DMDados;

// A posting that did not go through: the server's (or our) text, and the description of the
// audit row that records the failure ("[Atualizou Prestacao Servico]"), which carries no id.
class FalhaLancamento : public AppError {
public:
    FalhaLancamento(QString descricao, const QString &message) : AppError(message), m_descricao(std::move(descricao)) {}
    const QString &descricao() const noexcept { return m_descricao; }

private:
    QString m_descricao;
};

// The postings that record an authorisation: the invoice number, the settling of a request and
// its revenue movements. Each composes one statement (every text value through Aspas) and runs
// it on the main connection; its success row ("[Movimentacao Prestacao Servico (ID: n)]", ...)
// is kept until GravaRegistros, so that a transaction writes them with its postings and drops
// them with a rollback. A statement that does not go through throws FalhaLancamento and leaves
// no success row. Nothing is shown here: the caller rolls back, writes the error row and tells
// the operator.
class Lancamentos {
public:
    // The audit rows name the operator (the sign-in address) and the session's request id.
    Lancamentos(DMDados &dm, QString operador);

    void GravaMovimento(const QString &idDotacao, const QString &idCentro, const QString &numero,
                        const QString &numeroIvr, double valor);
    void AtualizaNotaFiscal(const QString &idAutorizacao, const QString &notaFiscal);
    // Settles the request only while it is still unsettled; a request that another workstation
    // settled in the meantime changes no row and throws FalhaLancamento saying so.
    void BaixaAutorizacao(const QString &idAutorizacao, const QString &numeroRecibo);

    // Writes the success rows kept so far, in one statement, and forgets them.
    void GravaRegistros();
    const QStringList &registrosPendentes() const { return m_registros; }

    // The statements, as they are sent. `agora` is the local time written into them.
    static QString sqlMovimento(const QString &idDotacao, const QString &idCentro, const QString &numero,
                                const QString &numeroIvr, double valor, const QDateTime &agora);
    static QString sqlNotaFiscal(const QString &idAutorizacao, const QString &notaFiscal);
    static QString sqlBaixa(const QString &idAutorizacao, const QString &numeroRecibo, const QDateTime &agora);

private:
    int executa(const QString &statement, const QString &descricaoErro);

    DMDados &m_dm;
    QString m_operador;
    QStringList m_registros;
};
