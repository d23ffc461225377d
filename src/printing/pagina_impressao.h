#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

class DMDados;
class QUrl;

// What the print view shows and does.
struct EstadoImpressao {
    QString endereco;         // the printable page being shown; empty before the first
    QString documento;        // the print job's name
    QString falha;            // in place of the page: it could not be reached, did not load in time, or
                              // tried to leave it while loading; empty otherwise
    QString aviso;            // over the page: what it tried after it had loaded and was refused (another
                              // address, a new window, a download); empty otherwise
    bool carregando = false;  // the page is on its way and the time-out runs
    bool imprimindo = false;  // a print of the page is on its way
};

// The print view's logic: the printable page of the request it is given (its address
// built by EnderecoImpressao from the WEB_HOST deployment setting), where the view may go from it,
// what stands in for it when it cannot be reached or does not load in time, and one print at a
// time. The window loads, renders and prints, and asks this class before the browser goes anywhere.
class PaginaImpressao : public QObject {
    Q_OBJECT

public:
    // How long the printable page may take to load before the view gives up on it.
    static constexpr std::chrono::milliseconds tempoLimitePadrao{20000};

    explicit PaginaImpressao(DMDados &dm, std::chrono::milliseconds tempoLimite = tempoLimitePadrao,
                             QObject *parent = nullptr);

    const EstadoImpressao &estado() const { return m_estado; }

    // The page of that request is the one to show (again, when it already is); its load has the
    // time-out from now on.
    void FormShow(const QString &idAutorizacao);

    // Whether the view may go to url: the page being shown, on the same scheme, host, port and
    // path, for the same request (exactly one "id" item in the query, the same id). Further query
    // items and a fragment are the page's business (a second copy, an anchor); another request's
    // page, another path or host, and any other kind of address are not.
    bool NavegacaoPermitida(const QUrl &url) const;

    // The view has loaded url: the server's answer, an error page included. Ends the wait when url
    // is the page being shown.
    void CargaTerminou(const QUrl &url);

    // The browser could not reach the address (the web server down, a wrong host). Only the page
    // being shown counts: a failure of an earlier address is ignored.
    void PaginaFalhou(const QString &endereco, const QString &erro);

    // The view refused to go to url, to open url in a new window, or to download url. While the
    // page is still loading, the note takes the page's place (what the view holds then is not the
    // whole page, or not this request's) and the wait ends; once it has loaded, the note stands
    // over it. A new window never takes the page's place.
    void NavegacaoBloqueada(const QUrl &url);
    void JanelaBloqueada(const QUrl &url);
    void DownloadBloqueado(const QUrl &url);

    // A print is about to start; false while another is still running.
    bool InicioImpressao();
    // The print has ended; throws AppError when it failed.
    void FimImpressao(bool ok);

signals:
    void estadoMudou();

private:
    void muda(const EstadoImpressao &estado);
    void recusa(const QString &nota, bool tomaALugarDaPagina);
    void PrazoEsgotado();
    QString falhaDeAbertura(const QString &motivo) const;

    DMDados &m_dm;
    EstadoImpressao m_estado;
    QTimer m_prazo;
};
