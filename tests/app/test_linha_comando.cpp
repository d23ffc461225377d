/*
 * Tests LinhaComando::interpreta, which turns an argument list into an action (run, version, help
 * or error), a text to print and a verbose flag. A table pins each argument pattern to its action.
 * Further checks pin the exact Portuguese wording of each text. Last, the built executable is
 * started with no display and no configuration, and its exit code and output stream are compared
 * with what interpreta returns for the same option.
 */
#include "app/linha_comando.h"
#include "version.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds expected texts from the build's version constant, so the tests need no change when the
// version moves.
QString versao()
{
    return QString::fromLatin1(servico::versao);
}

}  // namespace

TEST(LinhaComando, AnswersHelpAndVersionAndLeavesEverythingElseToTheProgram)
{
    using Acao = LinhaComando::Acao;
    // Each case pairs an argument list, first element the program name, with the action expected.
    // When both are given, help wins over version. Anything after "--" is an error. An empty list
    // still runs, and "--verbose" runs while setting detalhado.
    struct Caso {
        QStringList argumentos;
        Acao esperada;
    };
    const QList<Caso> casos = {
        {{u"servico"_s}, Acao::Executar},
        {{u"servico"_s, u"--version"_s}, Acao::Versao},
        {{u"servico"_s, u"-v"_s}, Acao::Versao},
        {{u"servico"_s, u"--help"_s}, Acao::Ajuda},
        {{u"servico"_s, u"-h"_s}, Acao::Ajuda},
        {{u"servico"_s, u"--help"_s, u"--version"_s}, Acao::Ajuda},
        // Qt's own options go to QApplication; "-reverse" holds a "v" but is not "-v".
        {{u"servico"_s, u"-platform"_s, u"offscreen"_s}, Acao::Executar},
        {{u"servico"_s, u"-reverse"_s}, Acao::Executar},
        {{u"servico"_s, u"-style"_s, u"fusion"_s, u"--version"_s}, Acao::Versao},
        {{u"servico"_s, u"-platform"_s, u"offscreen"_s, u"-style=fusion"_s, u"-geometry"_s, u"800x600"_s},
         Acao::Executar},
        // A mistake is never a silent start.
        {{u"servico"_s, u"--versao"_s}, Acao::Erro},
        {{u"servico"_s, u"-x"_s}, Acao::Erro},
        {{u"servico"_s, u"-style"_s}, Acao::Erro},
        {{u"servico"_s, u"servicos.ini"_s}, Acao::Erro},
        {{u"servico"_s, u"--"_s, u"--version"_s}, Acao::Erro},
        {{}, Acao::Executar},
        {{u"servico"_s, u"--verbose"_s}, Acao::Executar},
    };
    for (const Caso &caso : casos) {
        const LinhaComando resultado = LinhaComando::interpreta(caso.argumentos);
        EXPECT_EQ(resultado.acao, caso.esperada) << caso.argumentos.join(u' ').toStdString();
        // The text is empty exactly when the action is Executar: version, help and error all carry
        // something to print.
        EXPECT_EQ(resultado.texto.isEmpty(), caso.esperada == Acao::Executar)
            << caso.argumentos.join(u' ').toStdString();
        // detalhado follows the presence of "--verbose" in every case, including those that end in
        // another action.
        EXPECT_EQ(resultado.detalhado, caso.argumentos.contains(u"--verbose"_s));
    }
}

TEST(LinhaComando, TextsNameTheProgramItsVersionAndItsOptionsInPortuguese)
{
    // A full path is passed as the program name, yet the text names only "servico".
    const LinhaComando v = LinhaComando::interpreta({u"/opt/servico/bin/servico"_s, u"--version"_s});
    EXPECT_EQ(v.texto, u"servico "_s + versao() + u'\n');

    const LinhaComando erro = LinhaComando::interpreta({u"servico"_s, u"--versao"_s});
    // An unknown option names the program and the option, then a blank line and the usage. A stray
    // positional argument gets its own wording.
    EXPECT_TRUE(erro.texto.startsWith(u"servico: opção desconhecida: --versao\n\nUso: servico [opções]\n"_s))
        << erro.texto.toStdString();
    EXPECT_TRUE(LinhaComando::interpreta({u"servico"_s, u"a.ini"_s})
                    .texto.startsWith(u"servico: argumento não esperado: a.ini\n"_s));

    const LinhaComando h = LinhaComando::interpreta({u"servico"_s, u"-h"_s});
    EXPECT_TRUE(h.texto.startsWith(u"Uso: servico [opções]\n"_s)) << h.texto.toStdString();
    // Help must carry the version, the configuration file name and both spellings of each option.
    for (const QString &trecho : {u"versão "_s + versao(), u"servicos.ini"_s, u"-h, --help"_s, u"-v, --version"_s})
        EXPECT_TRUE(h.texto.contains(trecho)) << trecho.toStdString();
    EXPECT_TRUE(h.texto.endsWith(u'\n'));
}

// The real executable, where no window can be opened: with no display, creating the
// application object would end the process with an error, so a clean exit with the text shows
// that these options are answered before anything else.
TEST(LinhaComando, ExecutableAnswersWithoutDisplayOrConfiguration)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(u"DISPLAY"_s);
    ambiente.remove(u"WAYLAND_DISPLAY"_s);
    // Forcing xcb stops an inherited platform such as offscreen from letting the process bring up
    // a GUI without a display.
    ambiente.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);

    struct Caso {
        QString opcao;
        LinhaComando::Acao acao;
    };
    for (const Caso &caso :
         {Caso{u"--version"_s, LinhaComando::Acao::Versao}, Caso{u"--help"_s, LinhaComando::Acao::Ajuda},
          Caso{u"--versao"_s, LinhaComando::Acao::Erro}}) {
        QProcess processo;
        processo.setProcessEnvironment(ambiente);
        // The empty temporary folder is the working directory, so no servicos.ini is found there.
        processo.setWorkingDirectory(pasta.path());
        processo.start(QString::fromUtf8(SERVICO_EXECUTAVEL), {caso.opcao});
        ASSERT_TRUE(processo.waitForFinished(30000)) << caso.opcao.toStdString();
        EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit);
        const bool erro = caso.acao == LinhaComando::Acao::Erro;
        // Errors exit with 2, version and help with 0. The error stream is printed when the code
        // differs.
        EXPECT_EQ(processo.exitCode(), erro ? 2 : 0) << processo.readAllStandardError().toStdString();
        // The expected text comes from interpreta in-process with "servico" as program name. The
        // executable's output, decoded as UTF-8, must match it exactly.
        const QString esperado = LinhaComando::interpreta({u"servico"_s, caso.opcao}).texto;
        // Error text is read from standard error, version and help from standard output.
        const QByteArray dito = erro ? processo.readAllStandardError() : processo.readAllStandardOutput();
        EXPECT_EQ(QString::fromUtf8(dito), esperado) << caso.opcao.toStdString();
    }
}
