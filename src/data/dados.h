#pragma once

#include "data/DB_uteis.h"
#include "platform/db/db_connection.h"
#include "platform/db/read_only_query.h"
#include "platform/deployment.h"
#include "data/formatos.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <array>

class DialogService;

// Prefixes of the audit-log descriptions, one per kind of action; the caller appends a suffix
// that supplies the space after the prefix and the closing "]".
inline const std::array<QString, 4> AcoesLog = {
    QStringLiteral("[Movimentacao"),
    QStringLiteral("[Atualizou"),
    QStringLiteral("[Enviou E-mail"),
    QStringLiteral("[Cancelou"),
};

// The data module: the signed-in session's connection and shared queries, the session fields,
// the deployment settings and formats, and the audit log. One lives for the whole run.
class DMDados : public QObject {
    Q_OBJECT

public:
    explicit DMDados(DialogService &dialogs, QObject *parent = nullptr);

    // Reads servicos.ini from the executable's folder and sets the session's fixed values.
    void DataModuleCreate(const QString &executableFolder);

    // Session fields.
    QString Servidor;  // database host, from servicos.ini
    QString ID;        // id of the request being worked on
    QString Login;     // part of the operator's address before "@"
    QString Versao;    // the program's version

    static constexpr char versao[] = "2.22";

    const Deployment &implantacao() const { return m_deployment; }
    const Formatos &formatos() const { return m_formatos; }
    DBUteis &uteis() { return m_uteis; }
    DialogService &dialogs() { return m_dialogs; }

    // The settings of the session's connection: database and account "zelmor" on Servidor.
    ConnectionSettings conexaoPrincipal() const;

    QString Inverte(const QDateTime &dateTime) const { return Formatos::Inverte(dateTime); }

    // True when the system is in maintenance mode. Errors reading the flag propagate.
    bool Manutencao();

    // Audit rows; each returns whether the row was written (a refusal has been shown).
    bool GravaLog(const QString &Mensagem, const QString &Login);
    bool GravaLogErro(const QString &Mensagem, const QString &Login, const QString &Erro);

    DbConnection ZConnectionMySQL;
    ReadOnlyQuery ZMySQLQueryRelatorio{ZConnectionMySQL};
    ReadOnlyQuery ZMySQLQueryAuxiliar{ZConnectionMySQL};
    ReadOnlyQuery ZMySQLQueryAutoriza{ZConnectionMySQL};

private:
    DialogService &m_dialogs;
    Deployment m_deployment = Deployment::compiledDefaults();
    Formatos m_formatos;
    DBUteis m_uteis{m_dialogs, m_deployment};
};
