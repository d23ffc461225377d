#include "platform/deployment.h"

#include "deployment_defaults.h"
#include "platform/ini/ini_file.h"

#include <QDebug>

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

void overrideText(const IniFile &ini, const char *key, QString &target)
{
    const QString k = QString::fromLatin1(key);
    if (ini.contains(QString::fromLatin1(Deployment::section), k))
        target = ini.value(QString::fromLatin1(Deployment::section), k);
}

void overrideNumber(const IniFile &ini, const char *key, int &target)
{
    const QString k = QString::fromLatin1(key);
    if (!ini.contains(QString::fromLatin1(Deployment::section), k))
        return;
    bool ok = false;
    const int n = ini.value(QString::fromLatin1(Deployment::section), k).trimmed().toInt(&ok);
    if (ok && n > 0)
        target = n;
    else
        qWarning("servicos.ini: [%s] %s is not a positive number; keeping %d", Deployment::section, key,
                 target);
}

} // namespace

void Deployment::applyOverrides(const IniFile &ini)
{
    overrideNumber(ini, "BANCO_PORTA", bancoPorta);
    overrideText(ini, "BANCO_SENHA", bancoSenha);
    overrideText(ini, "APLICATIVO_SENHA", aplicativoSenha);
    overrideNumber(ini, "BANCO_TEMPO_LIMITE", bancoTempoLimite);
    overrideNumber(ini, "CONSULTA_TEMPO_LIMITE", consultaTempoLimite);
    overrideText(ini, "POP3_HOST", pop3Host);
    overrideNumber(ini, "POP3_PORTA", pop3Porta);
    overrideNumber(ini, "FTP_PORTA", ftpPorta);
    overrideNumber(ini, "REDE_TEMPO_LIMITE", redeTempoLimite);
    overrideText(ini, "SMTP_HOST", smtpHost);
    overrideNumber(ini, "SMTP_PORTA", smtpPorta);
    overrideText(ini, "SMTP_USUARIO", smtpUsuario);
    overrideText(ini, "SMTP_SENHA", smtpSenha);
    overrideText(ini, "SMTP_REMETENTE", smtpRemetente);
    overrideText(ini, "SMTP_TLS", smtpTls);
    overrideText(ini, "WEB_HOST", webHost);
}
