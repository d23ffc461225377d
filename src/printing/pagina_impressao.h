#pragma once

#include <QObject>
#include <QString>

class DMDados;

// What the print view shows and does.
struct EstadoImpressao {
    QString endereco;     // the printable page being shown; empty before the first
    QString documento;    // the print job's name
    QString falha;        // in place of a page that could not be reached; empty otherwise
    bool imprimindo = false;  // a print of the page is on its way
};

// The print view's logic: the printable page of the request named by DMDados::ID (its address
// built by EnderecoImpressao from the WEB_HOST deployment setting), what stands in for it when it
// cannot be reached, and one print at a time. The window loads, renders and prints.
class PaginaImpressao : public QObject {
    Q_OBJECT

public:
    explicit PaginaImpressao(DMDados &dm, QObject *parent = nullptr);

    const EstadoImpressao &estado() const { return m_estado; }

    // The page of the request in DMDados::ID is the one to show (again, when it already is).
    void FormShow();

    // The browser could not reach the address (the web server down, a wrong host). Only the page
    // being shown counts: a failure of an earlier address is ignored.
    void PaginaFalhou(const QString &endereco, const QString &erro);

    // A print is about to start; false while another is still running.
    bool InicioImpressao();
    // The print has ended; throws AppError when it failed.
    void FimImpressao(bool ok);

signals:
    void estadoMudou();

private:
    void muda(const EstadoImpressao &estado);

    DMDados &m_dm;
    EstadoImpressao m_estado;
};
