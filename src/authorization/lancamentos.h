#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class DMDados;

// The postings that record an authorisation: the invoice number, the settling of a request and
// its revenue movements. Each composes one statement (every text value through Aspas) and runs
// it on the main connection, inside the caller's GravacaoPedido; its success row ("[Movimentacao
// Prestacao Servico (ID: n)]", ...) is kept until GravaRegistros, so that the transaction writes
// them with its postings and drops them with a rollback. A statement that does not go through
// throws its DbError; the statements on the request are guarded and throw
// GravacaoPedido::NenhumaLinha when the request is no longer as the operator saw it. Nothing is
// shown here: the caller tells the operator and writes the error row, described by etapa().
class Lancamentos {
public:
    // The audit rows name the operator (the sign-in address) and the request the postings are for.
    Lancamentos(DMDados &dm, QString operador, QString idAutorizacao);

    void GravaMovimento(const QString &idDotacao, const QString &idCentro, const QString &numero,
                        const QString &numeroIvr, double valor);
    // Records the number while the request is unsettled and has none.
    void AtualizaNotaFiscal(const QString &idAutorizacao, const QString &notaFiscal);
    // Settles the request while it is unsettled and still has the invoice number shown.
    void BaixaAutorizacao(const QString &idAutorizacao, const QString &numeroRecibo, const QString &notaFiscal);
    // The settling date-time written by BaixaAutorizacao, to the second.
    const QDateTime &dataBaixa() const { return m_dataBaixa; }

    // Writes the success rows kept so far, in one statement, and forgets them.
    void GravaRegistros();

    // The description of the error row for the posting that ran last ("[Movimentacao Prestacao
    // Servico]"; failure rows carry no id).
    const QString &etapa() const { return m_etapa; }

    // The statements, as they are sent. `agora` is the local time written into them.
    static QString sqlMovimento(const QString &idDotacao, const QString &idCentro, const QString &numero,
                                const QString &numeroIvr, double valor, const QDateTime &agora);
    static QString sqlNotaFiscal(const QString &idAutorizacao, const QString &notaFiscal);
    static QString sqlBaixa(const QString &idAutorizacao, const QString &numeroRecibo, const QString &notaFiscal,
                            const QDateTime &agora);

private:
    int executa(const QString &statement, const QString &etapa);

    DMDados &m_dm;
    QString m_operador;
    QString m_idAutorizacao;
    QStringList m_registros;
    QString m_etapa;
    QDateTime m_dataBaixa;
};
