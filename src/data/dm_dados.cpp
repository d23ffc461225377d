/*
 * Reads servicos.ini into the session's host, version and deployment values and collects any
 * problem with the file as a warning instead of failing. Also writes the audit and error rows of
 * zelmor's log tables. Before a text goes into a log row it is cut to its column's width; the
 * widths are read from information_schema once per table and cached in m_larguras, so an overlong
 * message does not cost the row. DataModuleCreate must run before conexaoPrincipal, which copies
 * the values it sets.
 */
#include "data/dm_dados.h"

#include "platform/db/script_runner.h"
#include "platform/db/sql_text.h"
#include "platform/errors.h"
#include "platform/ini/ini_file.h"
#include "platform/log.h"
#include "platform/net/local_address.h"
#include "version.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

DMDados::DMDados(DialogService &dialogs, QObject *parent) : QObject(parent), m_dialogs(dialogs) {}

void DMDados::DataModuleCreate(const QString &executableFolder)
{
    m_executableFolder = executableFolder;
    const QString iniPath = QDir(executableFolder).absoluteFilePath(u"servicos.ini"_s);
    m_servidor = LeIni(iniPath, u"SERVIDOR"_s, u"SERVIDOR"_s);
    m_versao = QString::fromLatin1(servico::versao);

    const IniFile ini(iniPath);
    m_avisos.clear();
    // The missing-file and missing-key warnings exclude each other, but the warning about NUL
    // bytes can come on top of either.
    if (!QFileInfo::exists(iniPath))
        m_avisos << u"O arquivo de configuração %1 não foi encontrado. Sem ele o programa não sabe qual é o "
                    "servidor do banco de dados (usado: \"%2\")."_s.arg(QDir::toNativeSeparators(iniPath), m_servidor);
    else if (!ini.contains(u"SERVIDOR"_s, u"SERVIDOR"_s))
        m_avisos << u"O arquivo de configuração %1 não tem a chave SERVIDOR na seção [SERVIDOR], que indica o "
                    "servidor do banco de dados (usado: \"%2\")."_s.arg(QDir::toNativeSeparators(iniPath), m_servidor);
    if (ini.hadNulBytes())
        m_avisos << u"O arquivo de configuração %1 contém caracteres nulos, que foram ignorados."_s.arg(
            QDir::toNativeSeparators(iniPath));

    m_deployment = Deployment::compiledDefaults();
    // Defaults are restored first so a second call keeps nothing from an earlier file; the
    // warnings the overrides return are appended after the file's own.
    m_avisos << m_deployment.applyOverrides(ini);
    m_formatos = Formatos();
}

ConnectionSettings DMDados::conexaoPrincipal() const
{
    ConnectionSettings s;
    s.host = m_servidor;
    s.port = m_deployment.bancoPorta;
    s.database = u"zelmor"_s;
    s.user = u"zelmor"_s;
    s.password = m_deployment.bancoSenha;
    s.connectTimeoutSeconds = m_deployment.bancoTempoLimite;
    s.readTimeoutSeconds = m_deployment.consultaTempoLimite;
    return s;
}

bool DMDados::Manutencao()
{
    m_auxiliar.open(u"SELECT manutencao_prestacao FROM sys_configura;"_s);
    return m_auxiliar.field(u"manutencao_prestacao"_s).asString() == u"S";
}

const QHash<QString, DMDados::Largura> &DMDados::larguras(const QString &tabela)
{
    const auto known = m_larguras.constFind(tabela);
    if (known != m_larguras.cend())
        return *known;
    // Visible to an account that may only insert into the table; a query of its own, so the
    // shared queries keep what they hold.
    QHash<QString, Largura> widths;
    ReadOnlyQuery query(m_connection);
    try {
        query.open(
            u"SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH, CHARACTER_OCTET_LENGTH FROM information_schema.COLUMNS"
            " WHERE TABLE_SCHEMA = "_s
            + Aspas(u"zelmor"_s) + u" AND TABLE_NAME = "_s + Aspas(tabela));
    } catch (const ConnectionError &) {
        // A lost session still propagates to the caller's guard; only a refusal of this query
        // leaves the widths unknown.
        throw;
    } catch (const DbError &) {
        // operator[] stores an empty map for the table, so the lookup is not tried again and every
        // column of it reads as width 0.
        return m_larguras[tabela];  // unknown widths: the texts go as they are
    }
    for (int row = 0; row < query.rowCount(); ++row) {
        const QString name = query.value(row, 0).toString().toLower();
        const qint64 chars = query.value(row, 1).toLongLong();
        const qint64 bytes = query.value(row, 2).toLongLong();
        // Only columns with a character length are kept. Both widths are clamped to INT_MAX, and a
        // missing byte length becomes INT_MAX, so only the character limit applies.
        if (chars > 0)
            widths.insert(name, {static_cast<int>(std::min<qint64>(chars, INT_MAX)),
                                 static_cast<int>(std::min<qint64>(bytes > 0 ? bytes : INT_MAX, INT_MAX))});
    }
    return m_larguras[tabela] = widths;
}

int DMDados::LarguraColuna(const QString &tabela, const QString &coluna)
{
    // Matched in lower case, as larguras stores the names; an unknown column gives a default
    // Largura, width 0.
    return larguras(tabela).value(coluna.toLower()).caracteres;
}

QString DMDados::cabe(const QString &tabela, const QString &coluna, const QString &texto)
{
    // The column is looked up as given, not lowered; the names passed in this file are already
    // lower case. An unknown column leaves the text unchanged.
    const auto width = larguras(tabela).constFind(coluna);
    if (width == larguras(tabela).cend())
        return texto;
    return FitToColumn(texto, width->caracteres, width->bytes);
}

QString DMDados::linhasDeLog(const QStringList &mensagens, const QString &login)
{
    const QString tabela = u"ps_log"_s;
    // The login and the application name are cut and quoted once, then reused in every row.
    const QString usuario = Aspas(cabe(tabela, u"usuario"_s, login));
    const QString aplicativo = Aspas(cabe(tabela, u"aplicativo"_s, u"Desktop"_s));
    QString sql = u"INSERT INTO zelmor.ps_log (descricao, usuario, aplicativo, data) VALUES "_s;
    for (qsizetype i = 0; i < mensagens.size(); ++i)
        sql += (i > 0 ? u", ( "_s : u"( "_s) + Aspas(cabe(tabela, u"descricao"_s, mensagens[i])) + u',' + usuario + u','
               + aplicativo + u',' + u"NOW())"_s;
    return sql + u';';
}

void DMDados::GravaLog(const QString &Mensagem, const QString &Login)
{
    m_uteis.ExecutaSQL(m_connection, linhasDeLog({Mensagem}, Login));
}

void DMDados::InsereLog(const QStringList &mensagens, const QString &Login)
{
    // An empty list writes nothing, since no VALUES row could be built from it.
    if (!mensagens.isEmpty())
        ScriptRunner(m_connection).run(linhasDeLog(mensagens, Login));
}

void DMDados::GravaLogErro(const QString &Mensagem, const QString &Login, const QString &Erro)
{
    const QString ip = LocalIpAddress();
    const QString tabela = u"ps_log_erro"_s;
    const QString sql = u"INSERT INTO zelmor.ps_log_erro (usuario, descricao, erro, aplicativo, data, ip) VALUES ( "_s
                        + Aspas(cabe(tabela, u"usuario"_s, Login)) + u','
                        + Aspas(cabe(tabela, u"descricao"_s, Mensagem)) + u',' + Aspas(cabe(tabela, u"erro"_s, Erro))
                        + u',' + Aspas(cabe(tabela, u"aplicativo"_s, u"Desktop"_s)) + u',' + u"NOW(), "_s
                        + Aspas(cabe(tabela, u"ip"_s, ip)) + u");"_s;
    m_uteis.ExecutaSQL(m_connection, sql);
}

bool DMDados::RegistraFalha(const QString &Mensagem, const QString &Login, const QString &Erro) noexcept
{
    try {
        GravaLogErro(Mensagem, Login, Erro);
        return true;
    } catch (const AppError &e) {
        qCWarning(logDb).noquote() << "error row not written:" << Mensagem << "-" << e.message();
    } catch (...) {
        qCWarning(logDb).noquote() << "error row not written:" << Mensagem;
    }
    return false;
}
