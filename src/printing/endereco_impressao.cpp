#include "printing/endereco_impressao.h"

using namespace Qt::StringLiterals;

QString EnderecoImpressao(const QString &webHost, const QString &idAutorizacao)
{
    return u"http://"_s + webHost + u"/zelmor/prestacao/imprimir.php?id="_s + idAutorizacao;
}
