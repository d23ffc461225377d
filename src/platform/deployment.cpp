/*
 * Builds the deployment settings in two steps: compiledDefaults fills every field from the build's
 * defaults, then applyOverrides replaces each field whose key appears in the [IMPLANTACAO] section
 * of the ini file. Texts are taken as the file gives them. Numbers go through overrideNumber,
 * which keeps the previous value and adds a warning when the text is not an integer in range. The
 * password checks run after all overrides, so they judge the final values. Problems are returned
 * as warning texts; nothing here throws.
 */
#include "platform/deployment.h"

#include "deployment_defaults.h"
#include "platform/ini/ini_file.h"

#include <QDir>

#include <climits>

Deployment Deployment::compiledDefaults()
{
    namespace d = servico::defaults;
    Deployment s;
    s.bancoPorta = d::bancoPorta;
    s.bancoSenha = QString::fromUtf8(d::bancoSenha);
    s.aplicativoSenha = QString::fromUtf8(d::aplicativoSenha);
    s.bancoTempoLimite = d::bancoTempoLimite;
    s.consultaTempoLimite = d::consultaTempoLimite;
    s.pop3Host = QString::fromUtf8(d::pop3Host);
    s.pop3Porta = d::pop3Porta;
    s.ftpPorta = d::ftpPorta;
    s.redeTempoLimite = d::redeTempoLimite;
    s.smtpHost = QString::fromUtf8(d::smtpHost);
    s.smtpPorta = d::smtpPorta;
    s.smtpUsuario = QString::fromUtf8(d::smtpUsuario);
    s.smtpSenha = QString::fromUtf8(d::smtpSenha);
    s.smtpRemetente = QString::fromUtf8(d::smtpRemetente);
    s.smtpTls = QString::fromUtf8(d::smtpTls);
    s.webHost = QString::fromUtf8(d::webHost);
    return s;
}

namespace {

using namespace Qt::StringLiterals;

QString sectionName()
{
    return QString::fromLatin1(Deployment::section);
}

// The file's text replaces target without any check, because only the key's presence is tested; an
// absent key leaves the value already held.
void overrideText(const IniFile &ini, const char *key, QString &target)
{
    const QString k = QString::fromLatin1(key);
    if (ini.contains(sectionName(), k))
        target = ini.value(sectionName(), k);
}

enum class Kind { Seconds, Port };

void overrideNumber(const IniFile &ini, const char *key, int &target, Kind kind, QStringList &warnings)
{
    const QString k = QString::fromLatin1(key);
    if (!ini.contains(sectionName(), k))
        return;
    const QString text = ini.value(sectionName(), k);
    bool ok = false;
    // The text is trimmed first, so " 3306 " still parses. Texts such as "12.5" or "3306x" fail
    // toInt and leave ok false.
    const int n = text.trimmed().toInt(&ok);
    // Both kinds reject zero and negatives through n >= 1; Seconds has no upper bound beyond
    // INT_MAX. For example, BANCO_PORTA = "70000" parses but exceeds 65535, so it is rejected.
    const int max = kind == Kind::Port ? 65535 : INT_MAX;
    if (ok && n >= 1 && n <= max) {
        target = n;
        return;
    }
    const QString expected = kind == Kind::Port ? u"uma porta de 1 a 65535"_s : u"um número inteiro positivo"_s;
    // target was not touched on this path, so QString::number(target) reports the value that stays
    // in effect: the compiled default, or an earlier value.
    warnings << u"Configuração inválida em %1: [%2] %3 = \"%4\" não é %5; foi usado %6."_s.arg(
        QDir::toNativeSeparators(ini.path()), sectionName(), k, text, expected, QString::number(target));
}

// A password that the build leaves out (the package is built without any) and servicos.ini
// does not give: the server will refuse the account, and the warning says where to set it.
void warnMissingPassword(const IniFile &ini, const char *key, const QString &password, const QString &account,
                         QStringList &warnings)
{
    const QString k = QString::fromLatin1(key);
    // There is no warning when the password is non-empty, or when the file has the key at all; a
    // key written with an empty value therefore counts as given.
    if (!password.isEmpty() || ini.contains(sectionName(), k))
        return;
    warnings << u"Configuração incompleta em %1: falta [%2] %3, a senha da conta %4; este programa não tem "
                "senha compilada."_s.arg(QDir::toNativeSeparators(ini.path()), sectionName(), k, account);
}

}  // namespace

QStringList Deployment::applyOverrides(const IniFile &ini)
{
    QStringList warnings;
    overrideNumber(ini, "BANCO_PORTA", bancoPorta, Kind::Port, warnings);
    overrideText(ini, "BANCO_SENHA", bancoSenha);
    overrideText(ini, "APLICATIVO_SENHA", aplicativoSenha);
    overrideNumber(ini, "BANCO_TEMPO_LIMITE", bancoTempoLimite, Kind::Seconds, warnings);
    overrideNumber(ini, "CONSULTA_TEMPO_LIMITE", consultaTempoLimite, Kind::Seconds, warnings);
    overrideText(ini, "POP3_HOST", pop3Host);
    overrideNumber(ini, "POP3_PORTA", pop3Porta, Kind::Port, warnings);
    overrideNumber(ini, "FTP_PORTA", ftpPorta, Kind::Port, warnings);
    overrideNumber(ini, "REDE_TEMPO_LIMITE", redeTempoLimite, Kind::Seconds, warnings);
    overrideText(ini, "SMTP_HOST", smtpHost);
    overrideNumber(ini, "SMTP_PORTA", smtpPorta, Kind::Port, warnings);
    overrideText(ini, "SMTP_USUARIO", smtpUsuario);
    overrideText(ini, "SMTP_SENHA", smtpSenha);
    overrideText(ini, "SMTP_REMETENTE", smtpRemetente);
    overrideText(ini, "SMTP_TLS", smtpTls);
    overrideText(ini, "WEB_HOST", webHost);

    // These checks must follow the overrides above, so that a password supplied by the file
    // silences the warning.
    warnMissingPassword(ini, "BANCO_SENHA", bancoSenha, u"\"zelmor\" do banco de dados"_s, warnings);
    warnMissingPassword(ini, "APLICATIVO_SENHA", aplicativoSenha, u"\"aplicativo\" do banco de dados"_s, warnings);
    // SMTP_SENHA is only required while a user name is set, whether that name was compiled in or
    // came from the file.
    if (!smtpUsuario.isEmpty())
        warnMissingPassword(ini, "SMTP_SENHA", smtpSenha, u"SMTP \"%1\""_s.arg(smtpUsuario), warnings);
    return warnings;
}
