#include "data/dm_dados.h"
#include "platform/deployment.h"
#include "platform/ini/ini_file.h"
#include "scripted_dialogs.h"
#include "update/atualizacao.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// servicos.ini.exemplo, installed beside the executable: the file the IT staff copy to
// servicos.ini. What it documents must be what the program reads.

namespace {

QString exemplo()
{
    QFile f(QString::fromUtf8(SERVICO_EXEMPLO_INI));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The keys of [IMPLANTACAO] the example documents, each on a commented line ";KEY=default".
struct ChaveDocumentada {
    QString chave;
    QString padrao;  // empty for the passwords, which the example does not show
};

QList<ChaveDocumentada> chavesDocumentadas(const QString &texto)
{
    QList<ChaveDocumentada> chaves;
    const qsizetype inicio = texto.indexOf(u"[IMPLANTACAO]"_s);
    if (inicio < 0)
        return chaves;
    static const QRegularExpression linha(u"^;([A-Z0-9_]+)=(.*)$"_s, QRegularExpression::MultilineOption);
    for (auto it = linha.globalMatch(texto.mid(inicio)); it.hasNext();) {
        const auto m = it.next();
        chaves << ChaveDocumentada{m.captured(1), m.captured(2)};
    }
    return chaves;
}

QString gravaIni(const QTemporaryDir &pasta, const QString &texto)
{
    const QString caminho = pasta.filePath(u"servicos.ini"_s);
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(texto.toUtf8());
    return caminho;
}

// Every field, by name, for comparing two sets of settings.
QList<std::pair<std::string, QString>> campos(const Deployment &d)
{
    const auto n = [](int v) { return QString::number(v); };
    return {{"bancoPorta", n(d.bancoPorta)},
            {"bancoSenha", d.bancoSenha},
            {"aplicativoSenha", d.aplicativoSenha},
            {"bancoTempoLimite", n(d.bancoTempoLimite)},
            {"consultaTempoLimite", n(d.consultaTempoLimite)},
            {"pop3Host", d.pop3Host},
            {"pop3Porta", n(d.pop3Porta)},
            {"ftpPorta", n(d.ftpPorta)},
            {"redeTempoLimite", n(d.redeTempoLimite)},
            {"smtpHost", d.smtpHost},
            {"smtpPorta", n(d.smtpPorta)},
            {"smtpUsuario", d.smtpUsuario},
            {"smtpSenha", d.smtpSenha},
            {"smtpRemetente", d.smtpRemetente},
            {"smtpTls", d.smtpTls},
            {"webHost", d.webHost}};
}

}  // namespace

TEST(ServicosExemplo, CopiedAsServicosIniItStartsTheProgramWithoutWarnings)
{
    const QString texto = exemplo();
    ASSERT_FALSE(texto.isEmpty()) << SERVICO_EXEMPLO_INI;
    QTemporaryDir pasta;
    gravaIni(pasta, texto);

    ScriptedDialogs dialogs;
    DMDados dm(dialogs);
    dm.DataModuleCreate(pasta.path());
    EXPECT_TRUE(dm.avisos().isEmpty()) << dm.avisos().join(u'\n').toStdString();
    EXPECT_EQ(dm.Servidor(), u"banco.unidade.edu.br"_s);
    const IniFile ini(pasta.filePath(u"servicos.ini"_s));
    EXPECT_EQ(ini.value(u"APLICACAO"_s, u"EXE"_s), QString::fromLatin1(Atualizacao::Atualizador));
    // All of [IMPLANTACAO] is commented out: the compiled-in settings stay.
    EXPECT_EQ(campos(dm.implantacao()), campos(Deployment::compiledDefaults()));
}

TEST(ServicosExemplo, DocumentsEveryDeploymentKeyWithItsCompiledDefault)
{
    const QString texto = exemplo();
    const QList<ChaveDocumentada> chaves = chavesDocumentadas(texto);
    ASSERT_FALSE(chaves.isEmpty());
    QTemporaryDir pasta;

    // Each default shown, taken in, changes nothing and warns of nothing.
    QString comPadroes = u"[IMPLANTACAO]\n"_s;
    for (const ChaveDocumentada &c : chaves)
        if (!c.padrao.isEmpty())
            comPadroes += c.chave + u'=' + c.padrao + u'\n';
    {
        const IniFile ini(gravaIni(pasta, comPadroes));
        Deployment d = Deployment::compiledDefaults();
        EXPECT_EQ(d.applyOverrides(ini), QStringList());
        EXPECT_EQ(campos(d), campos(Deployment::compiledDefaults())) << comPadroes.toStdString();
    }

    // Every key documented is one the program reads, and together they reach every setting.
    QString mudadas = u"[IMPLANTACAO]\n"_s;
    for (const ChaveDocumentada &c : chaves) {
        bool numero = false;
        const int n = c.padrao.toInt(&numero);
        mudadas += c.chave + u'=' + (numero ? QString::number(n + 1) : c.padrao + u"-outro"_s) + u'\n';
    }
    const IniFile ini(gravaIni(pasta, mudadas));
    Deployment d = Deployment::compiledDefaults();
    const QStringList avisos = d.applyOverrides(ini);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
    const auto padrao = campos(Deployment::compiledDefaults());
    const auto mudado = campos(d);
    for (qsizetype i = 0; i < padrao.size(); ++i)
        EXPECT_NE(mudado.at(i).second, padrao.at(i).second) << "not documented: " << padrao.at(i).first;
}
