#pragma once

#include <QString>
#include <QStringList>

class IniFile;

// Settings that differ from one deployment to another: compiled-in defaults (CMake cache
// variables SERVICO_*), each overridable by a key of section [IMPLANTACAO] in servicos.ini.
// Passwords are never written to logs or shown in messages.
struct Deployment {
    int bancoPorta = 0;
    QString bancoSenha;           // account "zelmor"
    QString aplicativoSenha;      // account "aplicativo"
    int bancoTempoLimite = 0;     // seconds to connect to the database
    int consultaTempoLimite = 0;  // seconds to wait for a database answer

    QString pop3Host;
    int pop3Porta = 0;
    int ftpPorta = 0;
    int redeTempoLimite = 0;  // seconds for POP3, FTP and SMTP

    QString smtpHost;
    int smtpPorta = 0;
    QString smtpUsuario;
    QString smtpSenha;
    QString smtpRemetente;
    QString smtpTls;  // "NAO" (a password may go in clear), "OPCIONAL" or "EXIGIDO"; see SmtpSettings

    QString webHost;  // host[:port] of the printable request pages

    static Deployment compiledDefaults();

    // Replaces each setting whose key is present in [IMPLANTACAO]. A number that does not parse
    // as a positive integer, or a port outside 1-65535, keeps the previous value; the result
    // lists one Portuguese warning per such key, naming the key, the value found and the value used.
    // It also names each password the build leaves empty (the package holds none) and the file
    // does not give: BANCO_SENHA, APLICATIVO_SENHA, and SMTP_SENHA while SMTP_USUARIO is set.
    QStringList applyOverrides(const IniFile &ini);

    static constexpr char section[] = "IMPLANTACAO";
};
