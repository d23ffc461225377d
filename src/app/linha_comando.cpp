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

}  // namespace

LinhaComando LinhaComando::interpreta(const QStringList &argumentos)
{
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
    // Options of Qt's are unknown here, and their values read as positional arguments: they
    // are QApplication's to take, so the result of parse() does not matter.
    (void)parser.parse(argumentos);

    LinhaComando resultado;
    resultado.detalhado = parser.isSet(detalhado);
    if (parser.isSet(ajuda)) {
        resultado.acao = Acao::Ajuda;
        resultado.texto = textoDaAjuda(nomeDoPrograma(argumentos));
    } else if (parser.isSet(versao)) {
        resultado.acao = Acao::Versao;
        resultado.texto = nomeDoPrograma(argumentos) + u' ' + QString::fromLatin1(servico::versao) + u'\n';
    }
    return resultado;
}

std::optional<int> RespondeLinhaComando(int argc, char *argv[])
{
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos << QString::fromLocal8Bit(argv[i]);
    const LinhaComando pedido = LinhaComando::interpreta(argumentos);
    if (pedido.detalhado)
        AtivaRegistroDetalhado();
    if (pedido.acao == LinhaComando::Acao::Executar)
        return std::nullopt;
    QTextStream saida(stdout);
    saida << pedido.texto;
    saida.flush();
    return 0;
}
