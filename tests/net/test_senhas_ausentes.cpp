/*
 * Checks the warnings that Deployment::applyOverrides returns for a build with no compiled-in
 * passwords. Each case writes a servicos.ini, clears the three passwords from compiledDefaults and
 * compares the returned list with the expected key names, in order. A last check shows that
 * defaults which keep their passwords give no warning, even with no file at all.
 */
#include "platform/deployment.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A build without compiled-in passwords (the package) warns, at start, of each password that
// servicos.ini does not give either; a key that is present counts as given, even empty.
TEST(SenhasAusentes, EachPasswordNeitherCompiledInNorConfiguredIsNamed)
{
    // Tails of the three possible warnings, in the order they are returned: database, application,
    // SMTP.
    const QString banco = u"falta [IMPLANTACAO] BANCO_SENHA, a senha da conta \"zelmor\" do banco de dados"_s;
    const QString aplicativo =
        u"falta [IMPLANTACAO] APLICATIVO_SENHA, a senha da conta \"aplicativo\" do banco de dados"_s;
    const QString smtp = u"falta [IMPLANTACAO] SMTP_SENHA, a senha da conta SMTP \"prestacao\""_s;
    // The "no SMTP account" case shows that a blank SMTP_USUARIO removes the need for SMTP_SENHA.
    // The lowercase case shows that section and key names match regardless of case, since
    // smtp_senha silences the SMTP warning.
    const struct {
        const char *what;
        QByteArray ini;
        QStringList warned;  // what the warnings name, in order
    } cases[] = {
        {"nothing given", "[SERVIDOR]\nSERVIDOR=banco\n", {banco, aplicativo, smtp}},
        {"all given", "[IMPLANTACAO]\nBANCO_SENHA=a\nAPLICATIVO_SENHA=b\nSMTP_SENHA=c\n", {}},
        {"given empty", "[IMPLANTACAO]\nBANCO_SENHA=\nAPLICATIVO_SENHA=\nSMTP_SENHA=\n", {}},
        {"no SMTP account", "[IMPLANTACAO]\nBANCO_SENHA=a\nAPLICATIVO_SENHA=b\nSMTP_USUARIO=\n", {}},
        {"only the database's", "[implantacao]\nsmtp_senha=c\n", {banco, aplicativo}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString caminho = dir.filePath(u"servicos.ini"_s);
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.ini);
        f.close();

        // Emulates the package build: no password in the defaults, but an SMTP account, so the
        // SMTP password is needed unless the file blanks the account.
        Deployment d = Deployment::compiledDefaults();
        d.bancoSenha.clear();
        d.aplicativoSenha.clear();
        d.smtpSenha.clear();
        d.smtpUsuario = u"prestacao"_s;
        const QStringList avisos = d.applyOverrides(IniFile(caminho));

        ASSERT_EQ(avisos.size(), c.warned.size()) << avisos.join(u'\n').toStdString();
        for (qsizetype i = 0; i < avisos.size(); ++i) {
            // The path appears with native separators, so on Windows it shows backslashes.
            EXPECT_EQ(avisos[i], u"Configuração incompleta em %1: %2; este programa não tem senha compilada."_s.arg(
                                     QDir::toNativeSeparators(caminho), c.warned[i]));
        }
    }

    // A build that carries its passwords warns of none.
    QTemporaryDir dir;
    // The file is never written, so this runs against a missing servicos.ini.
    EXPECT_EQ(Deployment::compiledDefaults().applyOverrides(IniFile(dir.filePath(u"servicos.ini"_s))), QStringList());
}
