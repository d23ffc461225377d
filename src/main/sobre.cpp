/*
 * Gathers what "Sobre" shows from the database module and the operator, then renders it as four
 * "Caption: value" lines.
 */
#include "main/sobre.h"

#include "data/dm_dados.h"

#include <QDir>

using namespace Qt::StringLiterals;

InformacaoSobre InformacaoSobre::de(const DMDados &dm, const QString &operador)
{
    InformacaoSobre i;
    i.versao = dm.Versao();
    i.servidor = u"%1:%2"_s.arg(dm.Servidor()).arg(dm.implantacao().bancoPorta);
    i.operador = operador;
    // servicos.ini is taken in the executable's folder: a folder C:/app gives C:\app\servicos.ini
    // on Windows.
    i.configuracao = QDir::toNativeSeparators(QDir(dm.executableFolder()).absoluteFilePath(u"servicos.ini"_s));
    return i;
}

QString InformacaoSobre::texto() const
{
    return u"Versão: %1\nBanco de dados: %2\nOperador: %3\nConfiguração: %4"_s.arg(
        versao, servidor, operador.isEmpty() ? u"(ninguém conectado)"_s : operador, configuracao);
}
