#pragma once

#include <QString>

class DMDados;

// What "Sobre" tells: the program's version, the database server and port it talks to, the
// operator signed in (empty when nobody is) and the configuration file it read.
struct InformacaoSobre {
    QString versao;
    QString servidor;  // "host:port"
    QString operador;
    QString configuracao;  // servicos.ini, the full path in the system's own separators

    static InformacaoSobre de(const DMDados &dm, const QString &operador);
    // The lines the window shows, "Caption: value", one a line.
    QString texto() const;
};
