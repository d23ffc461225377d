#pragma once

#include <QString>

struct ProbeSettings {
    QString pop3Host;
    int pop3Port = 110;
    int ftpPort = 21;
    int timeoutSeconds = 15;  // connect and whole-transfer time-out
};

// Checks an operator's password by logging in to a mail (POP3) or file (FTP) server and out
// again: over TLS when the server offers it (POP3 STLS, FTP AUTH TLS; its certificate must be
// one the workstation trusts), else in plain text, as on the internal network. Each call opens
// a connection of its own and blocks until the server answers or the time-out passes.
//
// A refused log-in raises NetworkError with "O servidor recusou o usuário ou a senha." and, on
// the next line, the server's own reply, its status token removed ("-ERR [AUTH] Authentication
// failed." gives "[AUTH] Authentication failed."); a server that
// cannot be reached raises NetworkError with "Não foi possível conectar ao servidor host:port: "
// and curl's own words. The password never appears in any text. A user name or
// password holding a line break or NUL cannot be sent as typed: the probe returns false without
// contacting the server.
class LoginProbe {
public:
    explicit LoginProbe(ProbeSettings settings);

    // Logs in to the POP3 server and out again. True when the log-in succeeded.
    // Throws NetworkError: the server's own refusal text, or why the server could not be reached.
    bool pop3(const QString &user, const QString &password) const;
    // Logs in to the FTP server at `host` (IPv4), port ftpPort, and out again. Same contract.
    bool ftp(const QString &host, const QString &user, const QString &password) const;

private:
    ProbeSettings m_settings;
};
