/*
 * Drives one signed-in workstation: the constructor writes its servicos.ini, creates the data
 * module, signs in and clears the sign-in's dialogs; standOn moves the pending list's cursor to a
 * request, and each change opens a fresh authorisation screen there.
 */
#include "estacao.h"

#include "test_database.h"

using namespace Qt::StringLiterals;

Estacao::Estacao(int databasePort, const QString &extraIni)
{
    TestDatabase::writeServicosIni(dir.path(), extraIni, databasePort);
    dm.DataModuleCreate(dir.path());
    sessao.Conectar(u"ana.lima@unidade.localhost"_s, u"senha123"_s);
    dialogs.clear();
}

bool Estacao::standOn(int id)
{
    ReadOnlyQuery &l = dm.ZMySQLQueryAutoriza();
    // The result is read back from the session's current record, not from this loop.
    for (int row = 0; row < l.rowCount(); ++row)
        if (l.value(row, l.columnIndex(u"ID_autorizacao"_s)).toInt() == id)
            l.moveTo(row);
    return sessao.idRegistro() == QString::number(id);
}

bool Estacao::lista(int id)
{
    const ReadOnlyQuery &l = dm.ZMySQLQueryAutoriza();
    for (int row = 0; row < l.rowCount(); ++row)
        if (l.value(row, l.columnIndex(u"ID_autorizacao"_s)).toInt() == id)
            return true;
    return false;
}

std::unique_ptr<Autorizacao> Estacao::abre(int id)
{
    standOn(id);
    auto a = std::make_unique<Autorizacao>(dm, dialogs, sessao);
    a->FormShow();
    return a;
}

void Estacao::atualizar(int id, const QString &nota)
{
    abre(id)->PngBitBtnAtualizarClick(nota);
}

void Estacao::confirmar(int id, const QString &recibo)
{
    auto a = abre(id);
    a->PngBitBtnConfirmarClick(recibo, a->estado().centro.texto, u"111.000.4.5304"_s);
}

void Estacao::cancelar(int id)
{
    standOn(id);
    // Queues a yes before the click, so a question the click asks is answered.
    dialogs.answerNext(true);
    sessao.PngBitBtnCancelarClick();
}
