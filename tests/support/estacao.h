#pragma once

#include "authorization/autorizacao.h"
#include "data/dm_dados.h"
#include "main/sessao_principal.h"
#include "received_mail.h"
#include "scripted_dialogs.h"
#include "scripted_wait.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// One workstation for the tests where several of them meet on the same requests: its own
// servicos.ini (the stack's, or a database port of its own: a proxy, a cluster node), data module
// and session, signed in as Ana. It reports through its own scripted dialogs.
struct Estacao {
    explicit Estacao(int databasePort = 0, const QString &extraIni = {});

    // Makes the request the current one of the pending list; false when it is not listed.
    bool standOn(int id);
    // Whether the pending list holds the request.
    bool lista(int id);
    // The authorisation dialog's logic, loaded on the request.
    std::unique_ptr<Autorizacao> abre(int id);

    // The operator's three changes, each from a fresh screen.
    void atualizar(int id, const QString &nota);
    void confirmar(int id, const QString &recibo);
    void cancelar(int id);

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    ScriptedWait espera;
    DMDados dm{dialogs, espera};
    SessaoPrincipal sessao{dm, dialogs};
};
