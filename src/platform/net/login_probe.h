#pragma once

#include "platform/espera.h"

#include <QString>

class WaitIndicator;

struct ProbeSettings {
    QString pop3Host;
    int pop3Port = 110;
    int ftpPort = 21;
    int timeoutSeconds = 15;  // connect and whole-transfer time-out
};

// Checks an operator's password by logging in to a mail (POP3) or file (FTP) server and out
// again: over TLS when the server offers it (POP3 STLS, FTP AUTH TLS; its certificate must be
// one the workstation trusts), else in plain text, as on the internal network. Each call opens
// a connection of its own and returns when the server has answered or the time-out has passed.
//
// A refused log-in raises NetworkError with "O servidor recusou o usuário ou a senha." and, on
// the next line, the server's own reply, its status token removed ("-ERR [AUTH] Authentication
// failed." gives "[AUTH] Authentication failed."); a server that
// cannot be reached raises NetworkError with "Não foi possível conectar ao servidor host:port: "
// and curl's own words. The password never appears in any text. A user name or
// password holding a line break or NUL cannot be sent as typed: the probe returns false without
// contacting the server.
//
// The exchange runs on a thread of its own while the caller waits (platform/espera.h): after a
// moment the "Aguarde…" window says "Verificando a senha no servidor ...", and "Cancelar" ends
// the wait at once with Cancelled (the exchange itself is aborted within a second or so).
class LoginProbe {
public:
    // Without an indicator the wait shows nothing and cannot be cancelled.
    explicit LoginProbe(ProbeSettings settings, WaitIndicator *indicator = nullptr);

    // Logs in to the POP3 server and out again. True when the log-in succeeded.
    // Throws NetworkError: the server's own refusal text, or why the server could not be reached.
    bool pop3(const QString &user, const QString &password) const;
    // Logs in to the FTP server at `host` (IPv4), port ftpPort, and out again. Same contract.
    bool ftp(const QString &host, const QString &user, const QString &password) const;

private:
    // Logs in and out on a thread of its own, the curl handle set up for the protocol by `setUp`.
    bool check(const char *scheme, const QString &host, int port, const QString &user, const QString &password,
               void (*setUp)(void *handle)) const;

    ProbeSettings m_settings;
    Espera m_espera;
};
