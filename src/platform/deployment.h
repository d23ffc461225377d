#pragma once

#include <QString>

class IniFile;

// Settings that differ from one deployment to another: compiled-in defaults (CMake cache
// variables SERVICO_*), each overridable by a key of section [IMPLANTACAO] in servicos.ini.
// Passwords are never written to logs or shown in messages.
struct Deployment {
    int bancoPorta = 0;
    QString bancoSenha;       // account "zelmor"
    QString aplicativoSenha;  // account "aplicativo"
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
    QString smtpTls;  // "NAO", "OPCIONAL" or "EXIGIDO"

    QString webHost;  // host[:port] of the printable request pages

    static Deployment compiledDefaults();

    // Replaces each setting whose key is present in [IMPLANTACAO]; numbers that do not parse
    // as a positive integer keep their previous value.
    void applyOverrides(const IniFile &ini);

    static constexpr char section[] = "IMPLANTACAO";
};
