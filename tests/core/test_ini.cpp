/*
 * Exercises the INI helpers on files in temporary directories. `LeIni` returns the key name when
 * the file, section or key is missing. `GravaIni` edits in place, appends what is new and throws
 * `AppError` when the file cannot be written. `DMDados::DataModuleCreate` reads servicos.ini from
 * a given directory, keeps every key that parses, falls back to `Deployment::compiledDefaults()`
 * for the rest, and collects one warning text in `avisos()` instead of showing a dialog.
 */
#include "data/db_uteis.h"
#include "data/dm_dados.h"
#include "platform/deployment.h"
#include "platform/errors.h"
#include "platform/ini/ini_file.h"
#include "scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // An ASSERT in a helper returns only from the helper, so the calling test goes on after a
    // failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable file gives empty text, so the later index checks fail rather than crash.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(LeIni, AnswersTheKeyNameForWhateverIsMissing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("servicos.ini"));
    EXPECT_EQ(LeIni(path, u"SERVIDOR"_s, u"SERVIDOR"_s), u"SERVIDOR"_s) << "missing file";

    writeFile(path, "[SERVIDOR]\nSERVIDOR=db.unidade.br\nVAZIO=\n[Aplicacao]\nexe=atualiza.exe\n");
    EXPECT_EQ(LeIni(path, u"SERVIDOR"_s, u"SERVIDOR"_s), u"db.unidade.br"_s);
    EXPECT_EQ(LeIni(path, u"APLICACAO"_s, u"EXE"_s), u"atualiza.exe"_s) << "letter case is ignored";
    // A key present with no value is told apart from a missing one: it gives an empty string, not
    // the key name.
    EXPECT_EQ(LeIni(path, u"SERVIDOR"_s, u"VAZIO"_s), QString()) << "a present empty key is empty";
    EXPECT_EQ(LeIni(path, u"SERVIDOR"_s, u"PORTA"_s), u"PORTA"_s) << "missing key";
    EXPECT_EQ(LeIni(path, u"OUTRA"_s, u"EXE"_s), u"EXE"_s) << "missing section";
}

TEST(GravaIni, CreatesTheFileAndKeepsTheOrderOfWhatIsThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("upgrade.ini"));
    // With no file at the path, `GravaIni` creates it.
    GravaIni(path, u"SERVIDOR"_s, u"URL"_s, u"ftp.unidade.br"_s);
    EXPECT_EQ(LeIni(path, u"SERVIDOR"_s, u"URL"_s), u"ftp.unidade.br"_s);

    // The file is replaced with two sections so the writes below can hit an existing key, a new
    // key in an existing section, and a new section.
    writeFile(path, "[LOCAL]\nCAMINHO=c:\\servico\n[ARQUIVOS]\nARQUIVO0=a.exe\n");
    GravaIni(path, u"ARQUIVOS"_s, u"NRARQ"_s, u"1"_s);
    // The value holds a non-ASCII letter and a backslash; it must read back unchanged, and the
    // file is decoded as UTF-8 below.
    GravaIni(path, u"APLICACAO"_s, u"EXE"_s, u"São Paulo\\servico.exe"_s);
    GravaIni(path, u"LOCAL"_s, u"CAMINHO"_s, u"d:\\novo"_s);

    const QString text = QString::fromUtf8(readFile(path));
    // Existing sections keep their order, and the new section goes after them. NRARQ is added
    // after ARQUIVO0 within its section.
    const auto local = text.indexOf(u"[LOCAL]"), arquivos = text.indexOf(u"[ARQUIVOS]"),
               aplicacao = text.indexOf(u"[APLICACAO]");
    ASSERT_GE(local, 0);
    EXPECT_LT(local, arquivos);
    EXPECT_LT(arquivos, aplicacao);
    EXPECT_LT(text.indexOf(u"ARQUIVO0"), text.indexOf(u"NRARQ"));
    EXPECT_EQ(LeIni(path, u"LOCAL"_s, u"CAMINHO"_s), u"d:\\novo"_s);
    EXPECT_EQ(LeIni(path, u"APLICACAO"_s, u"EXE"_s), u"São Paulo\\servico.exe"_s);
}

TEST(GravaIni, ReportsAFileThatCannotBeWritten)
{
    QTemporaryDir dir;
    // The subdirectories do not exist, so the file cannot be created and the write must throw.
    EXPECT_THROW(GravaIni(dir.filePath(u"nao/existe/upgrade.ini"_s), u"A"_s, u"B"_s, u"C"_s), AppError);
}

TEST(DataModuleCreate, WithoutServicosIniTheHostIsTheKeyNameAndDefaultsHold)
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    DMDados dm(dialogs);
    // The directory is empty, so no servicos.ini is found.
    dm.DataModuleCreate(dir.path());
    EXPECT_EQ(dm.Servidor(), u"SERVIDOR"_s);
    EXPECT_EQ(dm.Versao(), u"2.22"_s);
    EXPECT_EQ(dm.implantacao().bancoTempoLimite, Deployment::compiledDefaults().bancoTempoLimite);
    EXPECT_EQ(dm.conexaoPrincipal().host, u"SERVIDOR"_s);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << "nothing is shown before the window opens";
    // The window shows why, naming the full path where the file was looked for.
    ASSERT_EQ(dm.avisos().size(), 1);
    EXPECT_TRUE(dm.avisos().first().contains(QDir::toNativeSeparators(dir.filePath(u"servicos.ini"_s))))
        << dm.avisos().first().toStdString();
}

TEST(DataModuleCreate, SaysWhatIsWrongWithServicosIniAndKeepsEveryKeyThatReads)
{
    // Each case has one bad point. In the first, the SERVIDOR section is missing, so the host
    // falls back to the key name. In the second, port 70000 is beyond the 65535 limit of a TCP
    // port. In the third, the time-out is not a number. The warning must name the key, the
    // rejected value and the value used in its place.
    const struct {
        const char *content;
        QStringList mentioned;  // what the one warning must name
        QString host;
    } cases[] = {
        {"[APLICACAO]\nEXE=atualizador\n", {u"SERVIDOR"_s, u"servicos.ini"_s}, u"SERVIDOR"_s},
        {"[SERVIDOR]\nSERVIDOR=banco\n[IMPLANTACAO]\nBANCO_PORTA=70000\n",
         {u"BANCO_PORTA"_s, u"70000"_s, u"3306"_s},
         u"banco"_s},
        {"[SERVIDOR]\nSERVIDOR=banco\n[IMPLANTACAO]\nREDE_TEMPO_LIMITE=dez\n",
         {u"REDE_TEMPO_LIMITE"_s, u"dez"_s, QString::number(Deployment::compiledDefaults().redeTempoLimite)},
         u"banco"_s},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        writeFile(dir.filePath(u"servicos.ini"_s), c.content);
        ScriptedDialogs dialogs;
        DMDados dm(dialogs);
        dm.DataModuleCreate(dir.path());
        EXPECT_EQ(dm.Servidor(), c.host) << c.content;
        // A single warning comes even when the host itself was read.
        ASSERT_EQ(dm.avisos().size(), 1) << c.content;
        for (const QString &word : c.mentioned)
            EXPECT_TRUE(dm.avisos().first().contains(word)) << dm.avisos().first().toStdString();
    }
}

TEST(DataModuleCreate, ANulByteDoesNotDropTheKeysAfterIt)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"servicos.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The explicit length 64 covers the whole literal, so the embedded `\0` and everything after
    // it are written to the file.
    file.write(QByteArray("[SERVIDOR]\nSERVIDOR=banco\n;\0lixo\n[IMPLANTACAO]\nBANCO_PORTA=3310\n", 64));
    file.close();
    ScriptedDialogs dialogs;
    DMDados dm(dialogs);
    dm.DataModuleCreate(dir.path());
    EXPECT_EQ(dm.Servidor(), u"banco"_s);
    // The port in the section after the nul byte is still read.
    EXPECT_EQ(dm.implantacao().bancoPorta, 3310);
    ASSERT_EQ(dm.avisos().size(), 1);
    EXPECT_TRUE(dm.avisos().first().contains(u"nulos"_s));
}

TEST(DataModuleCreate, ReadsTheHostAndTheDeploymentOverrides)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(u"servicos.ini"_s),
              "[SERVIDOR]\nSERVIDOR=banco.unidade.br\n[IMPLANTACAO]\nBANCO_PORTA=3307\n"
              "BANCO_TEMPO_LIMITE=abc\nPOP3_HOST=pop.teste\nWEB_HOST=web:8080\n");
    ScriptedDialogs dialogs;
    DMDados dm(dialogs);
    dm.DataModuleCreate(dir.path());
    const Deployment defaults = Deployment::compiledDefaults();
    EXPECT_EQ(dm.Servidor(), u"banco.unidade.br"_s);
    EXPECT_EQ(dm.implantacao().bancoPorta, 3307);
    // "abc" is rejected only for this key. The keys around it still apply.
    EXPECT_EQ(dm.implantacao().bancoTempoLimite, defaults.bancoTempoLimite) << "bad number keeps the default";
    EXPECT_EQ(dm.implantacao().pop3Host, u"pop.teste"_s);
    EXPECT_EQ(dm.implantacao().webHost, u"web:8080"_s);
    EXPECT_EQ(dm.implantacao().smtpHost, defaults.smtpHost);
    // Port and connect time-out come from the deployment overrides, and the host comes from
    // SERVIDOR.
    const ConnectionSettings main = dm.conexaoPrincipal();
    EXPECT_EQ(main.port, 3307);
    EXPECT_EQ(main.user, u"zelmor"_s);
    EXPECT_EQ(main.database, u"zelmor"_s);
    // The connect time-out in seconds takes the deployment's database time-out, here the default,
    // since "abc" was rejected.
    EXPECT_EQ(main.connectTimeoutSeconds, defaults.bancoTempoLimite);
}
