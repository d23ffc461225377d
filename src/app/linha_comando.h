#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's own command-line options, answered on the terminal before any window or
// connection exists: --help (-h) prints the usage, --version (-v) the version, --verbose turns
// the developer's log on (platform/log.h). Qt's own options (-platform, -style, ...) are left to
// QApplication and the program starts as usual. Anything else (an unknown option, an argument
// the program does not take) is an error: the usage goes to standard error.
struct LinhaComando {
    enum class Acao { Executar, Ajuda, Versao, Erro };

    Acao acao = Acao::Executar;
    QString texto;           // what to print for Ajuda, Versao and Erro, ending in a line break
    bool detalhado = false;  // --verbose

    // `argumentos` as the program got them, the program's path first.
    static LinhaComando interpreta(const QStringList &argumentos);
};

// Answers --help and --version on standard output (status 0), a wrong command line on standard
// error (status 2), and turns the developer's log on for --verbose. Returns the exit status when
// the program must end there, nothing when it must start.
std::optional<int> RespondeLinhaComando(int argc, char *argv[]);
