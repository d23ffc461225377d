/*
 * Turns the program's command line into one of four answers: run, help, version or error.
 * interpreta parses the arguments, registering Qt's own options so they pass unflagged, and builds
 * the text to print. An error outranks help, and help outranks version. RespondeLinhaComando turns
 * argv into strings and switches on verbose logging whenever --verbose was given. It then either
 * returns no value so the caller goes on, or prints the text and hands back an exit code.
 */
#include "app/linha_comando.h"

#include "platform/log.h"
#include "version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QString nomeDoPrograma(const QStringList &argumentos)
{
    // completeBaseName drops only the last suffix: "/opt/servico.bin" gives "servico". An empty
    // list or an empty base name falls back to "servico".
    const QString nome = argumentos.isEmpty() ? QString() : QFileInfo(argumentos.first()).completeBaseName();
    return nome.isEmpty() ? u"servico"_s : nome;
}

QString textoDaAjuda(const QString &programa)
{
    return u"Uso: %1 [opções]\n"
           "\n"
           "Autorização de Prestação de Serviços, versão %2.\n"
           "\n"
           "Sem opções, abre a janela principal. A configuração é lida do arquivo servicos.ini,\n"
           "na pasta do executável; os modelos de relatório (*.rav), da pasta de trabalho.\n"
           "As opções do Qt (como -platform ou -style) também são aceitas.\n"
           "\n"
           "Opções:\n"
           "  -h, --help     Mostra esta ajuda e termina.\n"
           "  -v, --version  Mostra a versão e termina.\n"
           "  --verbose      Registra no terminal cada instrução enviada ao banco de dados, com\n"
           "                 sua duração e o número de linhas, e as falhas mostradas.\n"_s.arg(programa,
                                                                                               QString::fromLatin1(
                                                                                                   servico::versao));
}

// The option `nome` as the command line wrote it ("--versao", "-x"), for the message.
QString comoDigitada(const QString &nome, const QStringList &argumentos)
{
    for (const QString &argumento : argumentos) {
        // Strips two dashes, one or none, so "--versao=1" becomes "versao=1". The program's path
        // has no dash and is skipped by the check below.
        const QString semTracos = argumento.sliced(argumento.startsWith(u"--"_s) ? 2
                                                   : argumento.startsWith(u'-')  ? 1
                                                                                 : 0);
        // Compares only the part before '=' and returns the argument as typed up to there: nome
        // "versao" with "--versao=1" gives "--versao".
        if (argumento.startsWith(u'-') && semTracos.section(u'=', 0, 0) == nome)
            return argumento.section(u'=', 0, 0);
    }
    // When no argument matches, the bare name is used in the message.
    return nome;
}

// Qt's own options (QGuiApplication's, QApplication's and the X11 platform's), with and without
// a value: known here only so that they are not taken for mistakes.
constexpr const char *opcoesDoQtComValor[] = {"platform",    "platformpluginpath", "platformtheme",
                                              "plugin",      "qmljsdebugger",      "qwindowgeometry",
                                              "qwindowicon", "qwindowtitle",       "session",
                                              "display",     "geometry",           "style",
                                              "stylesheet"};
constexpr const char *opcoesDoQt[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

}  // namespace

LinhaComando LinhaComando::interpreta(const QStringList &argumentos)
{
    if (argumentos.isEmpty())  // not even the program's path: nothing asked
        return {};
    QCommandLineParser parser;
    // "-platform" or "-reverse" is one option of Qt's, never a bundle of one-letter ones: read
    // as letters, "-reverse" would hold a "v".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption ajuda(QStringList{u"h"_s, u"help"_s});
    const QCommandLineOption versao(QStringList{u"v"_s, u"version"_s});
    const QCommandLineOption detalhado(u"verbose"_s);
    parser.addOption(ajuda);
    parser.addOption(versao);
    parser.addOption(detalhado);
    for (const char *nome : opcoesDoQtComValor)
        parser.addOption(QCommandLineOption(QString::fromLatin1(nome), QString(), u"valor"_s));
    for (const char *nome : opcoesDoQt)
        parser.addOption(QCommandLineOption(QString::fromLatin1(nome)));
    // parse takes the first element as the program's name, so positionalArguments holds only what
    // follows it.
    const bool aceita = parser.parse(argumentos);

    LinhaComando resultado;
    // Read before the action is chosen, so --verbose also takes effect beside an error, help or
    // version.
    resultado.detalhado = parser.isSet(detalhado);
    if (!aceita || !parser.positionalArguments().isEmpty()) {
        const QString programa = nomeDoPrograma(argumentos);
        // This message is the fallback: a failed parse with no unknown option names is taken as an
        // option left without its value, such as a trailing "-platform".
        QString erro = u"falta o valor de uma opção"_s;
        if (aceita)
            erro = u"argumento não esperado: %1"_s.arg(parser.positionalArguments().first());
        else if (!parser.unknownOptionNames().isEmpty())
            erro = u"opção desconhecida: %1"_s.arg(comoDigitada(parser.unknownOptionNames().first(), argumentos));
        resultado.acao = Acao::Erro;
        resultado.texto = u"%1: %2\n\n"_s.arg(programa, erro) + textoDaAjuda(programa);
    } else if (parser.isSet(ajuda)) {
        resultado.acao = Acao::Ajuda;
        resultado.texto = textoDaAjuda(nomeDoPrograma(argumentos));
    } else if (parser.isSet(versao)) {
        resultado.acao = Acao::Versao;
        resultado.texto = nomeDoPrograma(argumentos) + u' ' + QString::fromLatin1(servico::versao) + u'\n';
    }
    // With no error, help or version, acao keeps the value LinhaComando starts with.
    return resultado;
}

std::optional<int> RespondeLinhaComando(int argc, char *argv[])
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    const LinhaComando pedido = LinhaComando::interpreta(argumentos);
    // Enabled before any early return, so the logging holds for the run that follows too.
    if (pedido.detalhado)
        AtivaRegistroDetalhado();
    if (pedido.acao == LinhaComando::Acao::Executar)
        return std::nullopt;
    const bool erro = pedido.acao == LinhaComando::Acao::Erro;
    QTextStream saida(erro ? stderr : stdout);
    saida << pedido.texto;
    saida.flush();
    // Returns 2 after a bad command line and 0 after help or version, both printed and flushed
    // above.
    return erro ? 2 : 0;
}
