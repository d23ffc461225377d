#pragma once

#include "authorization/sessao_autorizacao.h"
#include "data/db_uteis.h"
#include "data/exportacao_lista.h"
#include "data/filtro_lista.h"
#include "platform/db/read_only_query.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class DMDados;
class DialogService;

// What the main window shows of the session; the window renders it whole on every change.
struct EstadoJanela {
    QString titulo;               // caption: title, version and database host
    QString data;                 // status-bar panel 1: the date of the program's start
    bool conectado = false;       // signed in: boxes locked, "Desconectar" instead of "Conectar"
    bool comPedidos = false;      // the pending list has rows: data panel, "Autorizar", "Detalhes"
    bool impressao = false;       // "Impressão" enabled (only while signed in)
    QString usuario;              // status-bar panel 0: the signed-in operator
    bool semBanco = false;        // the start-up found no database: "Tentar novamente" while signed out
    bool nadaEncontrado = false;  // the search hides every request: empty panel, no "Autorizar", "Detalhes"
};

// The request shown in the panel beside the pending list.
struct RegistroPainel {
    QString numero;
    QString responsavel;
    QString contratante;
    QString contato;
    QString tipoContato;  // replaces the caption "Tipo Contato"; empty until a request is shown
    QString descricaoContato;
    QString unidade;
    QString centroDespesa;
    QString valor;
    QString prazo;
    QString notaFiscal;
    bool podeCancelarNota = false;
};

// The main window's logic: start-up, sign-in, the pending list, the request panel's look-ups,
// sign-out and exit. It holds the window's session fields (NumIvr, DomFornecido) and talks to the
// servers; the window only renders EstadoJanela, the e-mail list and RegistroPainel. Every
// operator action runs inside RunGuarded: its failure is shown once.
class SessaoPrincipal : public QObject, public SessaoAutorizacao {
    Q_OBJECT

public:
    static constexpr char titulo[] = "Autorização de Prestação de Serviços";

    SessaoPrincipal(DMDados &dm, DialogService &dialogs, QObject *parent = nullptr);

    const EstadoJanela &estado() const { return m_estado; }
    const RegistroPainel &registro() const { return m_registro; }
    const ListaCombo &emails() const { return m_emails; }
    // The pending list as shown: search, sort, count. The panel follows its current row.
    FiltroLista &filtro() { return m_filtro; }
    // The pending list's fields: the grid's columns, what the search looks in, what the count sums.
    static const CamposLista &camposLista();
    // The pending list's columns in its exports: number, day, person, company, centre, invoice
    // number and total (money).
    static const std::vector<CampoExportado> &camposExportacao();
    const QString &NumIvr() const override { return m_numIvr; }
    const QString &DomFornecido() const { return m_domFornecido; }
    // The operator's identity in the audit log.
    QString Operador() const override;

    // The window's first show: the version check (after a hand-over to the updater it only
    // emits fechar), what is wrong with servicos.ini, then caption, the date and the operators'
    // addresses. A failure is shown once. The database is looked for once: when the version
    // check cannot reach it the list is not tried, and when either cannot, one message names the
    // server and port of servicos.ini, the list stays empty and the state says semBanco.
    void FormShow();
    // "Tentar novamente" (while semBanco): reads servicos.ini again, which may have been
    // corrected, and runs the start-up reads again, the version check included; what is wrong
    // with the file is shown only when it was not shown before. semBanco ends when the list is read.
    void TentarNovamente();
    QString Caption() const;
    ListaCombo ListaEmails();  // errors propagate
    static QString DataDeHoje();

    // Sign-in with the address and password typed. Only an address of the operators' list signs
    // in (letter case and surrounding blanks aside), and the session and the audit log take the
    // list's spelling; any other address, or an empty password, is refused before anything is
    // sent anywhere. A failure at any step is shown once and ends signed out, the connection
    // closed; the window then puts the focus in the e-mail box (signal focoEmail).
    void Conectar(const QString &email, const QString &senha);
    // Signs out; the window clears the password box (limpaSenha) and focuses the e-mail box.
    void Desconectar();
    // The operator of the list the address names, in the list's spelling (the list is read again
    // when the address is not in it). Throws AppError for an address of no operator.
    QString OperadorListado(const QString &email);
    // Asks, signs out and asks the window to close.
    void Sair();

    // Password check by a POP3 log-in, or an FTP log-in on the domain itself when it contains
    // "oxa.". Throws NetworkError with the server's text.
    bool Autoriza(const QString &Login, const QString &DomFornecido, const QString &FSenha) const;

    // Shows the current row of the pending list in the panel and makes it the session's request.
    // Every caller passes "nulo": the current row, without moving. The panel and idRegistro change
    // together: when a look-up fails, both are cleared and the error propagates.
    void Pega_Registro(const QString &Numero = QStringLiteral("nulo"));
    QString pegaNome(qint64 ID_pessoa) override;
    QString pegaEmpresa(qint64 ID_empresa);

    // Called when someone else reloads the pending list (the authorisation dialog), also after a
    // reload that failed: a closed list empties the panel.
    void ListaRecarregada() override;

    // "Cancelar Nota": asks (No by default), then empties the invoice number of the request shown
    // in the panel and logs it, in one transaction and only while the request is unsettled and
    // still has the number shown; refreshes the list and shows the request again. After a refusal
    // or a failure the list and the panel are read again.
    void PngBitBtnCancelarClick();
    static QString sqlCancelaNota(const QString &idAutorizacao, const QString &notaFiscal);

    // Reads the pending list again with its own statement, standing on the request when it is
    // still listed (else on the first row), and shows the current request in the panel. Returns
    // whether the request is listed. Throws; the panel is then empty.
    bool RecarregaLista(const QString &idAutorizacao) override;
    // "Atualizar lista" (F5): reads the list again while signed in, keeping the search, the sort and
    // the request shown while it is still pending.
    void AtualizaLista();
    // Before an action on the request shown or on the whole list: waits until the list is read
    // whole (sign-in shows its first rows at once and reads the rest meanwhile). Throws AppError
    // when the request shown has left the list by then (the panel shows another now), and what
    // the read throws.
    void CompletaLista();
    // Rows sign-in reads before it shows the list: more than any screen shows at once.
    static constexpr int primeirasLinhas = 100;
    // The id of the request the panel shows; empty when it shows none.
    const QString &idRegistro() const { return m_idRegistro; }

signals:
    void estadoMudou();
    void emailsMudaram();
    void registroMudou();
    void focoEmail();
    void limpaSenha();
    void fechar();

private:
    void leEmails(EstadoJanela &estado);
    void entra(const QString &email, const QString &senha);
    std::optional<QString> achaOperador(const QString &email) const;
    void mudaEstado(const EstadoJanela &estado);
    EstadoJanela desconectado() const;
    void mostra(const RegistroPainel &registro, const QString &id);
    void limpaPainel();
    QString primeiroValor(const QString &statement, const QString &column);
    void cancelaNota(bool &perguntou);
    void filtroMudou();
    void ocultaPelaBusca();

    DMDados &m_dm;
    DialogService &m_dialogs;
    EstadoJanela m_estado;
    RegistroPainel m_registro;
    QString m_idRegistro;
    ListaCombo m_emails;
    QStringList m_avisosMostrados;  // what was wrong with servicos.ini, as shown already
    QString m_numIvr;
    QString m_domFornecido;
    FiltroLista m_filtro;
    bool m_ocultoPelaBusca = false;  // the panel is empty because the search hides every request
    ReadOnlyQuery m_consulta;        // the look-ups: staff number, names, whether anything was invoiced
    bool m_entrando = false;         // sign-in shows the first request itself, at its end
};
