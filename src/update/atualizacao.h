#pragma once

#include <QDir>
#include <QString>
#include <functional>

class DMDados;
class DialogService;

// The start-up version check and the hand-over to the external updater.
//
// At every start the main window first completes a pending replacement of the updater
// ("upgrade.exe_" waiting to become "upgrade.exe" in the current directory), then compares the
// running version with the one published in polo.upgrade. When they differ and the operator
// accepts the offer, it writes upgrade.ini for the updater in the executable's folder, starts
// the updater named by servicos.ini [APLICACAO] EXE, and the program closes.
//
// Everything that can fail throws (AppError and its kinds, with the server's or the file
// system's text); Verifica runs the check inside RunGuarded, so a failure is shown once and the
// start-up goes on. A version that cannot be read is no offer; a hand-over file that cannot be
// written, or an updater outside the program's folder, is no hand-over. The version check is the
// start-up's first look at the database: when it finds the database unreachable it says so in the
// start-up's words (MensagemSemBanco) and tells the caller, which then asks nothing more of it.
class Atualizacao {
public:
    static constexpr char Sistema[] = "DEVIDERADURAZA";  // this client in polo.upgrade
    static constexpr char Banco[] = "polo";
    static constexpr char Pendente[] = "upgrade.exe_";
    static constexpr char Atualizador[] = "upgrade.exe";

    // Renames `de` to `para`, which does not exist; true when done.
    using Renomeia = std::function<bool(const QString &de, const QString &para)>;

    Atualizacao(DMDados &dm, DialogService &dialogs);

    // How the start-up sequence ended.
    enum class Resultado {
        Segue,     // current version, offer declined, or a failure (shown): the start-up goes on
        SemBanco,  // no session with the database could be had (shown): nothing more is read
        Entregue,  // the updater was started: the program must close
    };

    // The whole start-up sequence. A version that cannot be read because no session could be
    // opened, or the session was lost, is SemBanco; one the server refused (the table, the
    // statement) is shown as it came and the start-up goes on.
    Resultado Verifica();

    // True when the version published for the system key equals the running one, character for
    // character; a table without a row for the key publishes the empty text. Throws when the
    // version cannot be read (server unreachable, account or query refused).
    bool VersaoAtual(const QString &host, const QString &database, const QString &sistema, const QString &versao);
    // The version the last VersaoAtual found published (empty: none).
    const QString &versaoPublicada() const { return m_versaoPublicada; }
    // The question that offers the update: both versions, when one is published.
    static QString Oferta(const QString &publicada, const QString &esta);

    // Writes the hand-over file `arquivo` from the row of the system key: [SERVIDOR] URL,
    // [ARQUIVOS] ARQUIVO0.. and NRARQ, [LOCAL] CAMINHO, [APLICACAO] EXE = `exe`. The new content
    // goes into a file of its own first ("upgrade.ini.novo") and replaces `arquivo` only when
    // complete: on any failure (thrown) the old file stays as it was.
    // A value holding CR, LF or NUL would end its line early and let the rest pass for keys of
    // its own: it is refused, naming the field, before anything is written. Neither file is
    // ever written through a symbolic link: a link in the place of either is removed and a
    // regular file takes its name, so the link's target stays as it was.
    void GravaUpgrade(const QString &arquivo, const QString &host, const QString &database, const QString &sistema,
                      const QString &exe) const;

    // Makes a pending "upgrade.exe_" in `pasta` the updater "upgrade.exe". The folder never goes
    // without an updater: the old one is moved aside first and put back when the new one cannot
    // take its name, and "upgrade.exe_" then waits for the next start. Failures are silent.
    // Returns whether the pending file took the updater's name.
    static bool TrocaAtualizadorPendente(const QDir &pasta, const Renomeia &renomeia = renomeiaArquivo);
    static bool renomeiaArquivo(const QString &de, const QString &para);

    // Starts the updater named by servicos.ini [APLICACAO] EXE, from the executable's folder,
    // without arguments and detached from this process. Throws AppError naming the file when it
    // cannot be started, or when it is not inside the program's folder (see atualizador()).
    void IniciaAtualizador() const;

    // The updater to start: servicos.ini [APLICACAO] EXE in the executable's folder, as its
    // canonical path (links and ".." resolved). Throws AppError naming it when that path lies
    // outside the program's folder (an absolute name elsewhere, "..", or a link that leads
    // out), so that only a program the folder holds is ever started. A name that leads to no
    // file is returned as it is: starting it fails, with its own message.
    QString atualizador() const;

    // Where the hand-over file, the client's executable named in it and servicos.ini are.
    QString arquivoUpgrade() const;
    QString executavel() const;
    QString arquivoServicos() const;

private:
    QString naPasta(const QString &nome) const;

    DMDados &m_dm;
    DialogService &m_dialogs;
    QString m_versaoPublicada;
};
