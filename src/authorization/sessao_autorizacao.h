#pragma once

#include <QString>

// What the authorisation dialog needs of the signed-in session: who the operator is, and the
// pending list and panel it reads again after a change. The main window's session provides it.
class SessaoAutorizacao {
public:
    virtual ~SessaoAutorizacao() = default;

    // The operator's identity in the audit log, and the staff number the postings carry.
    virtual QString Operador() const = 0;
    virtual const QString &NumIvr() const = 0;
    // A person's name; empty when there is none. Throws.
    virtual QString pegaNome(qint64 ID_pessoa) = 0;
    // Reads the pending list again, standing on the request when it is still listed, and shows
    // it in the panel. Returns whether it is listed. Throws; the panel is then empty.
    virtual bool RecarregaLista(const QString &idAutorizacao) = 0;
    // Someone else reloaded the pending list (also after a reload that failed).
    virtual void ListaRecarregada() = 0;

protected:
    SessaoAutorizacao() = default;
    SessaoAutorizacao(const SessaoAutorizacao &) = default;
    SessaoAutorizacao &operator=(const SessaoAutorizacao &) = default;
};
