#pragma once

#include "data/db_uteis.h"
#include "platform/db/db_connection.h"
#include "platform/db/read_only_query.h"
#include "platform/deployment.h"
#include "platform/formatos.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class DialogService;

// Prefixes of the audit-log descriptions, one per kind of action; the caller appends a suffix
// that supplies the space after the prefix and the closing "]".
namespace AcoesLog {
inline const QString Movimentacao = QStringLiteral("[Movimentacao");
inline const QString Atualizou = QStringLiteral("[Atualizou");
inline const QString EnviouEmail = QStringLiteral("[Enviou E-mail");
inline const QString Cancelou = QStringLiteral("[Cancelou");
}  // namespace AcoesLog

// The data module: the signed-in session's connection and its two lasting queries, the session
// fields, the deployment settings and formats, and the audit log. One lives for the whole run.
class DMDados : public QObject {
    Q_OBJECT

public:
    explicit DMDados(DialogService &dialogs, QObject *parent = nullptr);

    // Reads servicos.ini from the executable's folder and sets the session's fixed values. What
    // is wrong with the file (missing, no database host, a bad deployment value) is collected in
    // avisos(), for the main window to show when it opens; the program still starts.
    void DataModuleCreate(const QString &executableFolder);
    const QStringList &avisos() const { return m_avisos; }
    const QString &executableFolder() const { return m_executableFolder; }

    // Session fields.
    const QString &Servidor() const { return m_servidor; }  // database host, from servicos.ini
    const QString &Login() const { return m_login; }        // part of the operator's address before "@"
    void setLogin(const QString &login) { m_login = login; }
    const QString &Versao() const { return m_versao; }  // the program's version

    const Deployment &implantacao() const { return m_deployment; }
    const Formatos &formatos() const { return m_formatos; }
    DBUteis &uteis() { return m_uteis; }

    // The settings of the session's connection: database and account "zelmor" on Servidor.
    ConnectionSettings conexaoPrincipal() const;

    // True when the system is in maintenance mode. A flag that cannot be read throws DbError with
    // the server's text (one message, shown by the caller's guard).
    bool Manutencao();

    // Audit rows. Texts longer than their columns are cut to the widths the server reports, so the
    // row is kept. A refusal throws DbError, a lost session ConnectionError.
    void GravaLog(const QString &Mensagem, const QString &Login);
    void GravaLogErro(const QString &Mensagem, const QString &Login, const QString &Erro);
    // The error row of a failure the operator is about to hear of. An error row that cannot be
    // written must not hide that failure: its own failure goes to the developer's log, and the
    // result says whether the row was written.
    bool RegistraFalha(const QString &Mensagem, const QString &Login, const QString &Erro) noexcept;
    // Several success rows in one statement, for a transaction: a refusal throws DbError instead of
    // being shown, so that the caller rolls back.
    void InsereLog(const QStringList &mensagens, const QString &Login);

    // The width in characters of a text column of a zelmor table, as the server reports it; 0
    // when it cannot be told. Read once per table.
    int LarguraColuna(const QString &tabela, const QString &coluna);

    DbConnection &ZConnectionMySQL() { return m_connection; }
    // The pending list (its current row is the main window's current request) and the rows of
    // the report being produced. Every other read runs on a query of its own operation.
    ReadOnlyQuery &ZMySQLQueryAutoriza() { return m_autoriza; }
    ReadOnlyQuery &ZMySQLQueryRelatorio() { return m_relatorio; }

private:
    struct Largura {
        int caracteres = 0;
        int bytes = 0;
    };
    // Widths of the text columns of a zelmor table, by lower-case column name; read once.
    const QHash<QString, Largura> &larguras(const QString &tabela);
    QString cabe(const QString &tabela, const QString &coluna, const QString &texto);
    QString linhasDeLog(const QStringList &mensagens, const QString &login);

    DialogService &m_dialogs;
    QString m_executableFolder;
    QString m_servidor;
    QString m_login;
    QString m_versao;
    QStringList m_avisos;
    Deployment m_deployment = Deployment::compiledDefaults();
    Formatos m_formatos;
    DBUteis m_uteis{m_deployment};
    QHash<QString, QHash<QString, Largura>> m_larguras;

    DbConnection m_connection;
    ReadOnlyQuery m_relatorio{m_connection};
    ReadOnlyQuery m_auxiliar{m_connection};  // the maintenance flag
    ReadOnlyQuery m_autoriza{m_connection};
};
