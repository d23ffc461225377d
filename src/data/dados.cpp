/*
 * Sets up the session from servicos.ini beside the executable, builds the settings of the main
 * connection, reads the maintenance flag and writes audit and error rows into zelmor's log tables.
 * DataModuleCreate must run before conexaoPrincipal, because the host and deployment values it
 * fills are what the settings copy. The log methods build each INSERT by passing every text
 * through Aspas and let the server stamp the time with NOW().
 */
#include "data/dados.h"

#include "platform/db/sql_text.h"
#include "platform/ini/ini_file.h"
#include "platform/shell/local_address.h"

#include <QDir>

DMDados::DMDados(DialogService &dialogs, QObject *parent) : QObject(parent), m_dialogs(dialogs) {}

void DMDados::DataModuleCreate(const QString &executableFolder)
{
    const QString iniPath = QDir(executableFolder).filePath(QStringLiteral("servicos.ini"));
    // LeIni falls back to the key's own name, so a missing file or key leaves Servidor holding the
    // text SERVIDOR rather than an empty string.
    Servidor = LeIni(iniPath, QStringLiteral("SERVIDOR"), QStringLiteral("SERVIDOR"));
    Versao = QString::fromLatin1(versao);

    // Defaults are restored before the overrides are applied, so a second call does not keep
    // values from an earlier file.
    m_deployment = Deployment::compiledDefaults();
    m_deployment.applyOverrides(IniFile(iniPath));
    m_formatos = Formatos();
}

ConnectionSettings DMDados::conexaoPrincipal() const
{
    ConnectionSettings s;
    s.host = Servidor;
    s.port = m_deployment.bancoPorta;
    s.database = QStringLiteral("zelmor");
    s.user = QStringLiteral("zelmor");
    s.password = m_deployment.bancoSenha;
    s.connectTimeoutSeconds = m_deployment.bancoTempoLimite;
    s.readTimeoutSeconds = m_deployment.consultaTempoLimite;
    return s;
}

bool DMDados::Manutencao()
{
    m_uteis.AbreConsulta(ZMySQLQueryAuxiliar, QStringLiteral("SELECT manutencao_prestacao FROM sys_configura"));
    // Only an exact upper-case "S" counts as maintenance; any other text reads as false.
    return ZMySQLQueryAuxiliar.field(QStringLiteral("manutencao_prestacao")).asString() == u"S";
}

bool DMDados::GravaLog(const QString &Mensagem, const QString &Login)
{
    const QString sql = QStringLiteral("INSERT INTO zelmor.ps_log (descricao, usuario, aplicativo, data) VALUES ( ")
                        + Aspas(Mensagem) + u',' + Aspas(Login) + u',' + Aspas(QStringLiteral("Desktop")) + u','
                        + QStringLiteral("NOW());");
    return m_uteis.ExecutaSQL(ZConnectionMySQL, sql);
}

bool DMDados::GravaLogErro(const QString &Mensagem, const QString &Login, const QString &Erro)
{
    const QString ip = LocalIpAddress();
    const QString sql =
        QStringLiteral("INSERT INTO zelmor.ps_log_erro (usuario, descricao, erro, aplicativo, data, ip) VALUES ( ")
        + Aspas(Login) + u',' + Aspas(Mensagem) + u',' + Aspas(Erro) + u',' + Aspas(QStringLiteral("Desktop"))
        + u',' + QStringLiteral("NOW(), ") + Aspas(ip) + QStringLiteral(");");
    return m_uteis.ExecutaSQL(ZConnectionMySQL, sql);
}
