/*
 * Checks that EmailConfirmacao, sending through a loopback SMTP peer that offers AUTH but no
 * STARTTLS, keeps the configured SMTP password from going out in clear unless servicos.ini sets
 * SMTP_TLS=NAO. Each case rewrites a servicos.ini in a temporary directory, builds DMDados from
 * it, opens the MySQL connection, sends, then inspects what the peer heard and the rows of
 * zelmor.ps_log_erro.
 */
#include "authorization/email_confirmacao.h"
#include "data/dm_dados.h"
#include "fixture.h"
#include "loopback_peer.h"
#include "scripted_dialogs.h"
#include "test_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The confirmation e-mail through a server that offers no STARTTLS, with an SMTP account and
// password configured: the password stays home and the failure row says why, until the site's
// servicos.ini asks for clear text.
TEST(ConfirmacaoSemTls, NoPasswordInClearAndTheErrorRowSaysWhy)
{
    TestDatabase db;
    db.exec(FixtureText(u"pedidos.sql"_s));
    const QString senha = u"segredo-smtp-9"_s;
    const QString operador = u"ana.lima@unidade.localhost"_s;

    // Two cases must refuse to send, the default policy and OPCIONAL, and one must send, NAO.
    const struct {
        QString tls;  // empty: the key is left out, the compiled-in default applies
        bool enviado;
    } cases[] = {{QString(), false}, {u"OPCIONAL"_s, false}, {u"NAO"_s, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tls.isEmpty() ? "default" : c.tls.toStdString());
        // Emptied per case so that the single error row asserted below belongs to this case alone.
        db.exec(u"DELETE FROM zelmor.ps_log_erro; DELETE FROM zelmor.ps_log"_s);
        // A fresh peer per case, so its command list holds only this case's conversation.
        const LoopbackPeer peer(LoopbackPeer::Protocol::Smtp);
        QTemporaryDir dir;
        TestDatabase::writeServicosIni(dir.path());
        // The stack's servicos.ini asks for clear text; this one says what the case says.
        QFile ini(dir.filePath(u"servicos.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QString texto = QString::fromUtf8(ini.readAll());
        ini.close();
        // The match includes the newline, so the default case removes the whole line and no
        // SMTP_TLS key remains; OPCIONAL turns it into "SMTP_TLS=OPCIONAL".
        texto.replace(u"SMTP_TLS=NAO\n"_s, c.tls.isEmpty() ? QString() : u"SMTP_TLS="_s + c.tls + u'\n');
        // An account and password are what make AUTH, and so the TLS question, come up at all.
        texto += u"SMTP_PORTA=%1\nSMTP_USUARIO=prestacao\nSMTP_SENHA=%2\nREDE_TEMPO_LIMITE=2\n"_s.arg(peer.port())
                     .arg(senha);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(texto.toUtf8());
        ini.close();

        ScriptedDialogs dialogs;
        DMDados dm(dialogs);
        dm.DataModuleCreate(dir.path());
        // Proves that the edited file was the one loaded; the default case has no key to compare.
        ASSERT_TRUE(c.tls.isEmpty() || dm.implantacao().smtpTls == c.tls);
        dm.ZConnectionMySQL().configure(dm.conexaoPrincipal());
        dm.ZConnectionMySQL().open();

        EmailConfirmacao email(dm, operador);
        EXPECT_EQ(email.EnviaEmail(10, u"201"_s, u"0201/2026"_s), c.enviado);

        const QList<QByteArray> heard = peer.commands();
        const auto erros = db.rows(u"SELECT descricao, erro, usuario FROM zelmor.ps_log_erro"_s);
        if (c.enviado) {
            EXPECT_TRUE(heard.contains("AUTH")) << heard.join(' ').toStdString();
            EXPECT_TRUE(heard.contains(LoopbackPeer::endOfData)) << heard.join(' ').toStdString();
            EXPECT_TRUE(erros.isEmpty());
        } else {
            EXPECT_FALSE(heard.contains("AUTH")) << heard.join(' ').toStdString();
            EXPECT_FALSE(heard.contains("MAIL")) << heard.join(' ').toStdString();
            ASSERT_EQ(erros.size(), 1);
            EXPECT_EQ(erros[0][0].toString(), u"[Enviou E-mail Prestacao Servico]"_s);
            EXPECT_EQ(erros[0][1].toString(),
                      u"O servidor de e-mail 127.0.0.1:%1 não oferece TLS (STARTTLS); a senha da conta SMTP não é "
                      "enviada sem criptografia, e a mensagem não foi enviada. Para enviar sem TLS, configure "
                      "SMTP_TLS=NAO em servicos.ini."_s.arg(peer.port()));
            // The error text names the reason but must carry no trace of the password.
            EXPECT_FALSE(erros[0][1].toString().contains(senha));
            EXPECT_EQ(erros[0][2].toString(), operador);
        }
        EXPECT_TRUE(dialogs.shown().isEmpty()) << "telling the operator is the dialog's job";
    }
}
