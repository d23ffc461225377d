#pragma once

#include <QString>

// The address of a request's printable page on the web system: "http://" + the web host (the
// WEB_HOST deployment setting, host[:port]) + "/zelmor/prestacao/imprimir.php?id=" + the request's
// id. The one place it is built: the print view opens it and the confirmation e-mail links to it.
QString EnderecoImpressao(const QString &webHost, const QString &idAutorizacao);
