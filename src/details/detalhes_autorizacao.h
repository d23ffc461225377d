#pragma once

#include "authorization/rateio_taxas.h"
#include "platform/db/read_only_query.h"

#include <QList>
#include <QObject>
#include <QString>

class DMDados;

// Everything the details dialog shows of one request, as text, exactly as the database renders
// it; the fee split as the lines of the values grid.
struct DadosDetalhes {
    QString idAutorizacao;  // the request shown
    QString contratante;
    QString numero;
    QString site;
    QString endereco;  // street, ", ", number, " - ", district, composed by the server
    QString cidade;
    QString estado;
    QString cep;
    QString telefone;
    QString fax;
    QString cnpj;
    QString inscricaoEstadual;
    QString contato;
    QString tipoContato;       // the kind of contact: replaces the caption "E-mail"
    QString descricaoContato;  // the contact itself (address, telephone, ...)
    QString descricaoServico;  // as stored: its line breaks (LF, CR LF) are the memo's lines
    QString unidade;
    QString centro;  // Sigla + " - " + Descricao_centro
    QString condicoes;
    QList<LinhaValores> valores;
};

// The details dialog's logic: reads one request with its company and computes its fee split. It
// writes nothing and changes no session field. The request shown is the main window's current
// request (the current row of the pending list): its data, its rates and its total always belong
// to that one request.
class DetalhesAutorizacao : public QObject {
    Q_OBJECT

public:
    explicit DetalhesAutorizacao(DMDados &dm, QObject *parent = nullptr);

    const DadosDetalhes &dados() const { return m_dados; }

    // The window's show: loads the current request of the pending list.
    void FormShow();

    // Loads the request with that id. Its total is the pending list's valor_total when the
    // list's current row is this request, else the request's own. Without a row for it (no such
    // request, or its company has no row) every text is empty and the whole total is internal
    // cost. A refused statement throws; the dialog then keeps what it showed.
    void CarregaDetalhes(const QString &idAutorizacao);

signals:
    void dadosMudaram();

private:
    DMDados &m_dm;
    ReadOnlyQuery m_consulta;  // the details row, then the rates
    DadosDetalhes m_dados;
};
