/*
 * Exercises the update check and hand-over of Atualizacao against the test database. Each Atualiza
 * test gets a client folder with its own servicos.ini, an emptied polo.upgrade table, and a
 * shell-script updater that copies upgrade.ini to recebido.ini and then publishes an iniciado
 * marker. Rows are published with publica, and confirmations are answered through ScriptedDialogs.
 * Results are read back from the dialog texts, the files in the folder and the Resultado that
 * Verifica returns. TrocaAtualizadorPendente is also tested on its own with an injected rename, so
 * that a failure of either rename can be forced.
 */
#include "data/dm_dados.h"
#include "database_test.h"
#include "main/sessao_principal.h"
#include "platform/db/sql_text.h"
#include "platform/errors.h"
#include "scripted_dialogs.h"
#include "scripted_wait.h"
#include "test_database.h"
#include "update/atualizacao.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = ScriptedDialogs::Kind;
using Resultado = Atualizacao::Resultado;

namespace {

// The offer names both versions; the tests publish 2.23 unless they say otherwise.
const QString oferta = u"Versão 2.23 disponível (esta é 2.22). Atualizar?"_s;

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // A failed open is recorded as a fatal failure, but it only returns from this helper; the
    // calling test keeps running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty, so comparisons against expected content fail
    // instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of an INI file that carry something, spaces around "=" removed.
QStringList iniLines(const QString &path)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(readFile(path)).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        const qsizetype eq = trimmed.indexOf(u'=');
        // Only the first '=' splits the line, so a value that contains '=' keeps it. For example,
        // '  URL = x=1  ' becomes 'URL=x=1', and section headers pass through trimmed.
        lines << (eq < 0 ? trimmed : trimmed.left(eq).trimmed() + u'=' + trimmed.mid(eq + 1).trimmed());
    }
    return lines;
}

bool waitForFile(const QString &path, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    // Polls every 20 ms because the updater runs as a separate process. The script writes its
    // marker under a temporary name and renames it, so once the file exists its content is
    // complete.
    while (!QFileInfo::exists(path)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The process's current directory for one test.
class CurrentDir {
public:
    // The previous directory is restored on destruction, so a failing test does not leave later
    // tests in a temporary folder. Copying is deleted so that the restore happens exactly once.
    explicit CurrentDir(const QString &path) : m_old(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentDir() { QDir::setCurrent(m_old); }
    CurrentDir(const CurrentDir &) = delete;
    CurrentDir &operator=(const CurrentDir &) = delete;

private:
    QString m_old;
};

// A client in a folder of its own (servicos.ini pointing at the test stack, EXE=atualizador),
// an empty polo.upgrade, and a stand-in updater that copies the hand-over file it finds and
// then leaves a marker.
class Atualiza : public DataModuleTest {
protected:
    QStringList fixtures() const override { return {}; }
    // There are no fixture files: each test starts from an empty polo.upgrade and publishes the
    // rows it needs.
    QString fixtureSql() const override { return u"DELETE FROM polo.upgrade"_s; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        // The script finds its own folder through dirname $0, so it reads the hand-over beside
        // itself whatever the current directory is. It records pwd, which shows the directory it
        // was started in.
        writeFile(naPasta(u"atualizador"_s), "#!/bin/sh\n"
                                             "d=$(dirname \"$0\")\n"
                                             "cp \"$d/upgrade.ini\" \"$d/recebido.ini\"\n"
                                             "pwd > \"$d/iniciado.tmp\" && mv \"$d/iniciado.tmp\" \"$d/iniciado\"\n");
        // Owner read, write and execute are set so that the client can start the script directly.
        QFile(naPasta(u"atualizador"_s))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void configura(const QString &extra = {})
    {
        // Rewrites servicos.ini with any extra lines and reloads the data module, so each case
        // runs with its own settings.
        TestDatabase::writeServicosIni(dir.path(), extra);
        dm.DataModuleCreate(dir.path());
    }

    void publica(const QString &versao, const QString &arquivos = u"servico.exe"_s,
                 const QString &sistema = u"DEVIDERADURAZA"_s)
    {
        // The row always belongs to the given sistema and carries a fixed HostName and caminho. A
        // null arquivos becomes SQL NULL, while an empty one stays ''. Each doubled backslash
        // survives the C++ literal and the SQL escaping as a single one, which matches the CAMINHO
        // read back later.
        db.exec(u"INSERT INTO polo.upgrade (sistema, Versao, HostName, arquivos, caminho) VALUES ("_s + Aspas(sistema)
                + u", "_s + Aspas(versao) + u", 'ftp://atualiza.unidade.br/servico/', "_s
                + (arquivos.isNull() ? u"NULL"_s : Aspas(arquivos)) + u", 'C:\\\\Sistemas\\\\Servico')"_s);
    }

    QString naPasta(const QString &name) const { return dir.filePath(name); }
    QString upgradeIni() const { return naPasta(u"upgrade.ini"_s); }

    // Built over the fixture's data module and the scripted dialogs, so every box it raises is
    // recorded and every confirmation follows answerNext.
    Atualizacao atualizacao{dm, dialogs};
};

}  // namespace

TEST_F(Atualiza, AnyDifferenceFromTheRunningVersionIsOfferedAndDecliningChangesNothing)
{
    // Only the exact text of the running version, 2.22, counts as current. A trailing space, a
    // prefix, an extra digit, an empty string and a missing row all lead to an offer.
    const struct {
        QString publicada;  // null: no row for this client
        bool oferece;
    } cases[] = {
        {u"2.22"_s, false}, {u"2.21"_s, true},  {u"2.23"_s, true}, {u"2.22 "_s, true},
        {u"v2.22"_s, true}, {u"2.220"_s, true}, {u""_s, true},     {QString(), true},
    };
    writeFile(upgradeIni(), "[SERVIDOR]\nURL=de uma vez anterior\n");
    for (const auto &c : cases) {
        db.exec(u"DELETE FROM polo.upgrade"_s);
        // In the null case this row is the only one at 2.22, and an offer is still expected, which
        // shows that the check filters by sistema.
        publica(u"2.22"_s, u"outro.exe"_s, u"OUTROSISTEMA"_s);  // another system's row is not ours
        if (!c.publicada.isNull())
            publica(c.publicada);
        dialogs.clear();
        dialogs.answerNext(false);

        EXPECT_EQ(atualizacao.Verifica(), Resultado::Segue) << c.publicada.toStdString();
        // A blank or missing version gets the generic wording; otherwise the published text is
        // quoted as is, trailing space included.
        const QString ofertaDela = c.publicada.trimmed().isEmpty()
                                       ? u"Tem uma Atualização deste aplicativo disponível, atualizar?"_s
                                       : u"Versão %1 disponível (esta é 2.22). Atualizar?"_s.arg(c.publicada);
        const QStringList expected = c.oferece ? QStringList{ofertaDela} : QStringList{};
        EXPECT_EQ(dialogs.texts(), expected) << "published \"" << c.publicada.toStdString() << '"';
        // VersaoAtual is expected to be true exactly when no offer was made.
        EXPECT_EQ(atualizacao.VersaoAtual(dm.Servidor(), u"polo"_s, u"DEVIDERADURAZA"_s, dm.Versao()), !c.oferece);
    }
    // Checked once after all cases: the earlier upgrade.ini survives every declined offer byte for
    // byte.
    EXPECT_EQ(readFile(upgradeIni()), "[SERVIDOR]\nURL=de uma vez anterior\n") << "declining writes nothing";
    EXPECT_FALSE(QFileInfo::exists(naPasta(u"iniciado"_s)));
}

TEST_F(Atualiza, TheHandOverFileListsEveryEntryOfTheFileListInOrder)
{
    const struct {
        QString arquivos;  // null: a null column
        // Entries are split on ';' with empty pieces kept. An empty or null column gives one empty
        // ARQUIVO0 and NRARQ=1, and a trailing ';' adds an empty last entry, so NRARQ counts
        // pieces, not names.
        QStringList chaves;
    } cases[] = {
        {u"servico.exe"_s, {u"ARQUIVO0=servico.exe"_s, u"NRARQ=1"_s}},
        {u"servico.exe;leiame.txt"_s, {u"ARQUIVO0=servico.exe"_s, u"ARQUIVO1=leiame.txt"_s, u"NRARQ=2"_s}},
        {u"servico.exe;leiame.txt;mensal.rav"_s,
         {u"ARQUIVO0=servico.exe"_s, u"ARQUIVO1=leiame.txt"_s, u"ARQUIVO2=mensal.rav"_s, u"NRARQ=3"_s}},
        {u""_s, {u"ARQUIVO0="_s, u"NRARQ=1"_s}},
        {QString(), {u"ARQUIVO0="_s, u"NRARQ=1"_s}},
        {u"servico.exe;leiame.txt;"_s,
         {u"ARQUIVO0=servico.exe"_s, u"ARQUIVO1=leiame.txt"_s, u"ARQUIVO2="_s, u"NRARQ=3"_s}},
    };
    // Native separators, as the client passes its own program path.
    const QString exe = QDir::toNativeSeparators(naPasta(u"servico.exe"_s));
    for (const auto &c : cases) {
        db.exec(u"DELETE FROM polo.upgrade"_s);
        publica(u"2.23"_s, c.arquivos);
        // Whatever an earlier hand-over left is gone: the file starts afresh.
        writeFile(upgradeIni(), "[APLICACAO]\nEXE=velho\n[ARQUIVOS]\nARQUIVO7=velho.exe\n[OUTRA]\nX=1\n");

        atualizacao.GravaUpgrade(upgradeIni(), dm.Servidor(), u"polo"_s, u"DEVIDERADURAZA"_s, exe);

        // The sections always come out as SERVIDOR, ARQUIVOS, LOCAL, APLICACAO, whatever order and
        // keys the stale file written before the call had.
        const QStringList expected =
            QStringList{u"[SERVIDOR]"_s, u"URL=ftp://atualiza.unidade.br/servico/"_s, u"[ARQUIVOS]"_s} + c.chaves
            + QStringList{u"[LOCAL]"_s, u"CAMINHO=C:\\Sistemas\\Servico"_s, u"[APLICACAO]"_s, u"EXE="_s + exe};
        EXPECT_EQ(iniLines(upgradeIni()), expected) << "arquivos: " << c.arquivos.toStdString();
        // No upgrade.ini.novo is left behind once the file is in place.
        EXPECT_FALSE(QFileInfo::exists(upgradeIni() + u".novo"_s));
    }
    // GravaUpgrade on its own raises no dialog in any case.
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

TEST_F(Atualiza, WithoutARowForThisClientTheHandOverFileIsEmptyButComplete)
{
    // Only another system's row exists, so every value is empty, yet every section and key is
    // still written, with the EXE that was passed in.
    publica(u"2.23"_s, u"outro.exe"_s, u"OUTROSISTEMA"_s);
    atualizacao.GravaUpgrade(upgradeIni(), dm.Servidor(), u"polo"_s, u"DEVIDERADURAZA"_s, u"servico.exe"_s);
    EXPECT_EQ(iniLines(upgradeIni()),
              (QStringList{u"[SERVIDOR]"_s, u"URL="_s, u"[ARQUIVOS]"_s, u"ARQUIVO0="_s, u"NRARQ=1"_s, u"[LOCAL]"_s,
                           u"CAMINHO="_s, u"[APLICACAO]"_s, u"EXE=servico.exe"_s}));
}

TEST_F(Atualiza, AVersionThatCannotBeReadIsShownOnceAndOffersNothing)
{
    publica(u"2.23"_s);
    const QByteArray anterior = "[SERVIDOR]\nURL=de uma vez anterior\n";
    writeFile(upgradeIni(), anterior);
    // No session at all is the start-up's "no database" (where it was looked for, in its own
    // words); a refused statement is shown as the server worded it, and the start-up goes on.
    const QString semBanco = u"Não foi possível conectar ao banco de dados em %1:"_s.arg(TestDatabase::host());
    // BANCO_PORTA=1 points at a port with nothing listening, the wrong password is refused by the
    // server, and renaming the table makes the query fail until it is renamed back.
    const struct {
        const char16_t *nome;
        QString extraIni;
        const char16_t *quebra;
        const char16_t *conserta;
        QString mensagem;  // how the one message starts
        Resultado resultado;
    } cases[] = {
        {u"server unreachable", u"BANCO_PORTA=1\n"_s, nullptr, nullptr, semBanco + u"1. Verifique"_s,
         Resultado::SemBanco},
        {u"account refused", u"APLICATIVO_SENHA=errada99\n"_s, nullptr, nullptr,
         semBanco + QString::number(TestDatabase::port()) + u". Verifique"_s, Resultado::SemBanco},
        {u"query refused", QString(), u"RENAME TABLE polo.upgrade TO polo.upgrade_x",
         u"RENAME TABLE polo.upgrade_x TO polo.upgrade", u"Table 'polo.upgrade' doesn't exist"_s, Resultado::Segue},
    };
    for (const auto &c : cases) {
        const std::string nome = QString::fromUtf16(c.nome).toStdString();
        // Each case reconfigures and reloads the data module, so one case's broken port or
        // password does not carry into the next.
        configura(c.extraIni);
        if (c.quebra)
            db.exec(QString::fromUtf16(c.quebra));
        dialogs.clear();
        dialogs.answerNext(true);  // were the offer made, it would be accepted

        const Resultado resultado = atualizacao.Verifica();
        // The hand-over on its own fails the same way and keeps the old file.
        EXPECT_THROW(atualizacao.GravaUpgrade(upgradeIni(), dm.Servidor(), u"polo"_s, u"DEVIDERADURAZA"_s,
                                              u"servico.exe"_s),
                     AppError)
            << nome;
        // The table is repaired only after both calls have met the broken state, so the next case
        // and later tests find it again.
        if (c.conserta)
            db.exec(QString::fromUtf16(c.conserta));

        EXPECT_EQ(resultado, c.resultado) << nome;
        // Exactly one box is expected: Verifica shows the failure once, while GravaUpgrade reports
        // it only by throwing.
        ASSERT_EQ(dialogs.shown().size(), 1) << nome << ": " << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(dialogs.shown().first().kind, Kind::Plain) << nome;
        EXPECT_TRUE(dialogs.texts().first().startsWith(c.mensagem))
            << nome << ": " << dialogs.texts().first().toStdString();
        // The wrong password comes from servicos.ini and must not surface in the shown text.
        EXPECT_FALSE(dialogs.texts().first().contains(u"errada99"_s)) << "no password in messages";
        EXPECT_EQ(readFile(upgradeIni()), anterior) << nome;
    }
    EXPECT_FALSE(QFileInfo::exists(naPasta(u"iniciado"_s)));
}

TEST_F(Atualiza, AHandOverFileThatCannotBeWrittenKeepsTheOldOneAndStartsNoUpdater)
{
    publica(u"2.23"_s);
    const QByteArray anterior = "[SERVIDOR]\nURL=de uma vez anterior\n";
    writeFile(upgradeIni(), anterior);
    // Something in the way of the new file that cannot be removed.
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"upgrade.ini.novo/ocupado"_s));

    dialogs.answerNext(true);
    // Accepting the offer still yields Segue: the write fails, the client stays open, and a second
    // box names the blocking upgrade.ini.novo.
    EXPECT_EQ(atualizacao.Verifica(), Resultado::Segue);
    ASSERT_EQ(dialogs.texts().size(), 2) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.texts().first(), oferta);
    EXPECT_TRUE(dialogs.texts().at(1).contains(u"upgrade.ini.novo"_s)) << dialogs.texts().at(1).toStdString();
    EXPECT_EQ(readFile(upgradeIni()), anterior);
    // The updater would run as another process, so a short wait gives it time to leave its marker
    // had it been started.
    QThread::msleep(300);
    EXPECT_FALSE(QFileInfo::exists(naPasta(u"iniciado"_s))) << "no updater without its hand-over file";
}

TEST_F(Atualiza, AnAcceptedUpdateHandsOverStartsTheUpdaterAndCloses)
{
    publica(u"2.23"_s, u"servico.exe;leiame.txt;mensal.rav"_s);
    QTemporaryDir corrente;
    // A different current directory shows that the updater inherits the client's current
    // directory, not the program folder.
    const CurrentDir emOutraPasta(corrente.path());
    SessaoPrincipal sessao(dm, dialogs);
    QSignalSpy fechar(&sessao, &SessaoPrincipal::fechar);
    dialogs.answerNext(true);

    // FormShow is the start-up path. Accepting the offer must emit fechar once and stop before the
    // title is set.
    sessao.FormShow();

    EXPECT_EQ(dialogs.texts(), QStringList{oferta});
    EXPECT_EQ(fechar.count(), 1);
    EXPECT_EQ(sessao.estado().titulo, QString()) << "closing: the rest of the start-up does not run";
    ASSERT_TRUE(waitForFile(naPasta(u"iniciado"_s))) << "the updater named by servicos.ini was started";
    // The updater copied upgrade.ini when it ran, so equal content shows the file was complete
    // before the process started.
    EXPECT_EQ(readFile(naPasta(u"recebido.ini"_s)), readFile(upgradeIni())) << "it found the whole hand-over";
    EXPECT_EQ(QDir::cleanPath(QString::fromUtf8(readFile(naPasta(u"iniciado"_s))).trimmed()),
              QDir::cleanPath(corrente.path()))
        << "it runs in the client's current directory";
    const QStringList lines = iniLines(upgradeIni());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.contains(u"ARQUIVO2=mensal.rav"_s));
    EXPECT_TRUE(lines.contains(u"NRARQ=3"_s));
    // The last line is EXE, which names the program by its full path in the client folder.
    EXPECT_TRUE(lines.last().endsWith(QDir::separator() + u"servico.exe"_s)) << lines.last().toStdString();
}

TEST_F(Atualiza, AnUpdaterThatCannotBeStartedIsNamedAndTheClientStaysOpen)
{
    publica(u"2.23"_s);
    // Two cases: EXE naming a program that does not exist, and no [APLICACAO] section at all.
    for (const QString &extra : {u"[APLICACAO]\nEXE=nao-existe.exe\n"_s, QString()}) {
        // Without the key the updater's name is the key's own: EXE.
        TestDatabase::writeServicosIni(dir.path());
        QString ini = QString::fromUtf8(readFile(naPasta(u"servicos.ini"_s)));
        // Swaps the stack's [APLICACAO] lines for the case's own and leaves the rest of the file
        // intact.
        ini.replace(u"[APLICACAO]\nEXE=atualizador\n"_s, extra);
        writeFile(naPasta(u"servicos.ini"_s), ini.toUtf8());
        dm.DataModuleCreate(dir.path());
        dialogs.clear();
        dialogs.answerNext(true);

        EXPECT_EQ(atualizacao.Verifica(), Resultado::Segue);
        const QString esperado = extra.isEmpty() ? u"EXE"_s : u"nao-existe.exe"_s;
        ASSERT_EQ(dialogs.texts().size(), 2);
        // The name is resolved against the client folder and shown with native separators.
        EXPECT_EQ(dialogs.texts().at(1),
                  u"Não foi possível iniciar o atualizador %1."_s.arg(QDir::toNativeSeparators(naPasta(esperado))));
        // upgrade.ini exists although nothing was started, so the hand-over was written before the
        // start was attempted.
        EXPECT_TRUE(QFileInfo::exists(upgradeIni()));
    }
}

TEST_F(Atualiza, APendingUpdaterReplacesTheOneInTheCurrentDirectoryAtEveryStart)
{
    publica(u"2.22"_s);  // current: the check offers nothing
    QTemporaryDir corrente;
    const CurrentDir emOutraPasta(corrente.path());
    const QDir atual(corrente.path());
    // The installed updater and a pending one sit in the current directory, and a decoy pending
    // one sits in the program folder and must stay put.
    writeFile(atual.filePath(u"upgrade.exe"_s), "velho");
    writeFile(atual.filePath(u"upgrade.exe_"_s), "novo");
    writeFile(naPasta(u"upgrade.exe_"_s), "na pasta do executável");

    SessaoPrincipal sessao(dm, dialogs);
    sessao.FormShow();

    EXPECT_EQ(readFile(atual.filePath(u"upgrade.exe"_s)), "novo");
    // Only upgrade.exe remains, so the pending file took its name and no copy or moved-aside file
    // is left.
    EXPECT_EQ(atual.entryList(QDir::Files), QStringList{u"upgrade.exe"_s});
    EXPECT_TRUE(QFileInfo::exists(naPasta(u"upgrade.exe_"_s))) << "the executable's folder is not the one";
    EXPECT_FALSE(sessao.estado().titulo.isEmpty()) << "and the start-up went on";
}

TEST(TrocaAtualizadorPendente, ThePendingUpdaterTakesTheNameOnlyWhenItCan)
{
    // What the folder holds before and after; "-" for no file.
    const struct {
        const char *nome;
        const char *atual;
        const char *pendente;
        const char *falhaDe;  // the rename that fails, by its source name, if any
        const char *depoisAtual;
        const char *depoisPendente;
    } cases[] = {
        {"nothing pending", "velho", "-", nullptr, "velho", "-"},
        {"no updater yet", "-", "novo", nullptr, "novo", "-"},
        {"both", "velho", "novo", nullptr, "novo", "-"},
        {"the new one cannot take the name", "velho", "novo", "upgrade.exe_", "velho", "novo"},
        {"the old one cannot be moved", "velho", "novo", "upgrade.exe", "velho", "novo"},
        {"no updater, the new one cannot move", "-", "novo", "upgrade.exe_", "-", "novo"},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QDir pasta(dir.path());
        auto put = [&](const char *name, const char *content) {
            if (QByteArray(content) != "-")
                writeFile(pasta.filePath(QString::fromLatin1(name)), content);
        };
        auto got = [&](const char *name) {
            const QString path = pasta.filePath(QString::fromLatin1(name));
            return QFileInfo::exists(path) ? readFile(path) : QByteArray("-");
        };
        put("upgrade.exe", c.atual);
        put("upgrade.exe_", c.pendente);
        // Stands in for QFile::rename and fails only for the named source, so a failure of each
        // rename step can be forced on its own.
        const Atualizacao::Renomeia renomeia = [&](const QString &de, const QString &para) {
            if (c.falhaDe && QFileInfo(de).fileName() == QString::fromLatin1(c.falhaDe))
                return false;
            return QFile::rename(de, para);
        };

        const bool trocou = Atualizacao::TrocaAtualizadorPendente(pasta, renomeia);

        // The call returns true only when the new updater ended up under upgrade.exe.
        EXPECT_EQ(trocou, QByteArray(c.depoisAtual) == "novo") << c.nome;
        EXPECT_EQ(got("upgrade.exe"), QByteArray(c.depoisAtual)) << c.nome;
        EXPECT_EQ(got("upgrade.exe_"), QByteArray(c.depoisPendente)) << c.nome;
        // Each bool counts as 1 when a file is expected, so for example the 'both' case expects
        // exactly one file in the folder.
        EXPECT_EQ(pasta.entryList(QDir::Files).size(), (c.depoisAtual[0] != '-') + (c.depoisPendente[0] != '-'))
            << c.nome << ": nothing else is left in the folder";

        // The next start, when nothing is in the way, completes a replacement that waited.
        Atualizacao::TrocaAtualizadorPendente(pasta);
        // The second call uses the default rename. Where nothing was pending, upgrade.exe keeps
        // whatever the first call left.
        if (c.pendente[0] != '-') {
            EXPECT_EQ(got("upgrade.exe"), "novo") << c.nome;
        }
        // Every case ends with no pending file.
        EXPECT_EQ(got("upgrade.exe_"), "-") << c.nome;
    }
}

namespace {

// A stand-in updater in a folder of its own: started, it leaves a marker beside itself.
void escreveAtualizador(const QString &caminho)
{
    // The marker goes into the script's own folder, so a start of this outside updater is seen
    // there and not in the client folder.
    writeFile(caminho, "#!/bin/sh\ntouch \"$(dirname \"$0\")/iniciado-fora\"\n");
    QFile(caminho).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// servicos.ini naming another updater in [APLICACAO] EXE.
void nomeiaAtualizador(const QString &pasta, const QString &exe)
{
    // Writes the standard file, then replaces only the EXE line of its [APLICACAO] section.
    TestDatabase::writeServicosIni(pasta);
    const QString ini = pasta + u"/servicos.ini"_s;
    QString texto = QString::fromUtf8(readFile(ini));
    texto.replace(u"[APLICACAO]\nEXE=atualizador\n"_s, u"[APLICACAO]\nEXE="_s + exe + u'\n');
    writeFile(ini, texto.toUtf8());
}

}  // namespace

TEST_F(Atualiza, AValueWithALineBreakOrNulIsRefusedAndNothingIsWritten)
{
    const QByteArray anterior = "[SERVIDOR]\nURL=de uma vez anterior\n";
    // The three breaking characters are carriage return, line feed and NUL.
    const QString quebras[] = {u"\r"_s, u"\n"_s, QString(QChar(u'\0'))};
    const struct {
        const char *coluna;  // the column of polo.upgrade that carries it; nullptr: the program's path
        QString campo;       // how the message names it
    } campos[] = {
        {"HostName", u"O campo HostName de polo.upgrade"_s},
        {"arquivos", u"O campo arquivos de polo.upgrade"_s},
        {"caminho", u"O campo caminho de polo.upgrade"_s},
        {nullptr, u"O caminho do programa (chave EXE de [APLICACAO])"_s},
    };
    const QString esperado = u"%1 contém uma quebra de linha ou um caractere nulo; o arquivo %2 não foi gravado."_s;
    for (const auto &c : campos) {
        for (const QString &quebra : quebras) {
            // For example, a line feed in caminho gives the name 'caminho with U+a'.
            const std::string nome = std::string(c.coluna ? c.coluna : "exe") + " with U+"
                                     + QString::number(quebra.at(0).unicode(), 16).toStdString();
            // Each would add a key of its own to the hand-over file.
            const QString hostil = u"servico.exe"_s + quebra + u"ARQUIVO7 = /etc/passwd"_s;
            db.exec(u"DELETE FROM polo.upgrade"_s);
            QString host = u"ftp://atualiza.unidade.br/servico/"_s, arquivos = u"servico.exe"_s, caminho = u"C:\\x"_s;
            // Only the column under test carries the breaking value; the others keep ordinary
            // ones, so the message can name that column alone.
            if (c.coluna && QByteArray(c.coluna) == "HostName")
                host = hostil;
            else if (c.coluna && QByteArray(c.coluna) == "arquivos")
                arquivos = hostil;
            else if (c.coluna)
                caminho = hostil;
            db.exec(
                u"INSERT INTO polo.upgrade (sistema, Versao, HostName, arquivos, caminho) VALUES ('DEVIDERADURAZA', "
                "'2.23', "_s
                + Aspas(host) + u", "_s + Aspas(arquivos) + u", "_s + Aspas(caminho) + u')');
            writeFile(upgradeIni(), anterior);
            dialogs.clear();

            // Columns reach the file through Verifica after an accepted offer. The program path
            // does not come from the table, so it is passed to GravaUpgrade directly and the
            // refusal arrives as an AppError.
            if (c.coluna) {
                dialogs.answerNext(true);
                EXPECT_EQ(atualizacao.Verifica(), Resultado::Segue) << nome;
                EXPECT_EQ(dialogs.texts(), (QStringList{oferta, esperado.arg(c.campo, upgradeIni())})) << nome;
            } else {
                try {
                    atualizacao.GravaUpgrade(upgradeIni(), dm.Servidor(), u"polo"_s, u"DEVIDERADURAZA"_s, hostil);
                    ADD_FAILURE() << nome << ": written";
                } catch (const AppError &e) {
                    EXPECT_EQ(e.message(), esperado.arg(c.campo, upgradeIni())) << nome;
                }
            }
            // Either way the earlier file is untouched and no .novo remains.
            EXPECT_EQ(readFile(upgradeIni()).toStdString(), anterior.toStdString()) << nome;
            EXPECT_FALSE(QFileInfo::exists(upgradeIni() + u".novo"_s)) << nome;
        }
    }
    QThread::msleep(300);
    EXPECT_FALSE(QFileInfo::exists(naPasta(u"iniciado"_s))) << "no updater without its hand-over file";
}

TEST_F(Atualiza, ALinkInThePlaceOfTheHandOverFileIsReplacedNotFollowed)
{
    publica(u"2.23"_s);
    QTemporaryDir fora;
    const QString alvo = fora.filePath(u"alvo"_s);
    const struct {
        const char *link;  // the name that is a symbolic link
        bool alvoExiste;   // a dangling link must not create its target either
    } cases[] = {
        {"upgrade.ini", true},
        {"upgrade.ini", false},
        {"upgrade.ini.novo", true},
        {"upgrade.ini.novo", false},
    };
    for (const auto &c : cases) {
        const std::string nome = std::string(c.link) + (c.alvoExiste ? " to a file" : " dangling");
        // Removes whatever a previous case made, so each link is created on a fresh name.
        for (const QString &n : {u"upgrade.ini"_s, u"upgrade.ini.novo"_s, u"iniciado"_s, u"recebido.ini"_s})
            QFile::remove(naPasta(n));
        QFile::remove(alvo);
        if (c.alvoExiste)
            writeFile(alvo, "alheio\n");
        // QFile::link makes a symbolic link here, pointing at a file outside the client folder or,
        // in the dangling cases, at nothing.
        ASSERT_TRUE(QFile::link(alvo, naPasta(QString::fromLatin1(c.link)))) << nome;
        dialogs.clear();
        dialogs.answerNext(true);

        // The hand-over still succeeds, and the updater is started.
        EXPECT_EQ(atualizacao.Verifica(), Resultado::Entregue)
            << nome << ": " << dialogs.texts().join(u'\n').toStdString();
        ASSERT_TRUE(waitForFile(naPasta(u"iniciado"_s))) << nome;

        if (c.alvoExiste) {
            EXPECT_EQ(readFile(alvo).toStdString(), "alheio\n") << nome << ": the link's target is untouched";
        } else {
            EXPECT_FALSE(QFileInfo::exists(alvo)) << nome << ": the link's target is not created";
        }
        const QFileInfo ini(upgradeIni());
        EXPECT_FALSE(ini.isSymbolicLink()) << nome;
        EXPECT_TRUE(ini.isFile()) << nome;
        EXPECT_TRUE(iniLines(upgradeIni()).contains(u"NRARQ=1"_s)) << nome;
        EXPECT_FALSE(QFileInfo(naPasta(u"upgrade.ini.novo"_s)).isSymbolicLink()) << nome;
        // Whichever name was the link, afterwards upgrade.ini is a regular file and no .novo, link
        // or file, is left.
        EXPECT_FALSE(QFileInfo::exists(naPasta(u"upgrade.ini.novo"_s))) << nome;
    }
}

TEST_F(Atualiza, AnUpdaterOutsideTheProgramsFolderIsNotStartedAndNothingIsHandedOver)
{
    publica(u"2.23"_s);
    QTemporaryDir fora;
    const QString externo = fora.filePath(u"atualizador"_s);
    escreveAtualizador(externo);
    ASSERT_TRUE(QFile::link(externo, naPasta(u"atalho"_s)));                     // leads out
    ASSERT_TRUE(QFile::link(naPasta(u"atualizador"_s), naPasta(u"interno"_s)));  // stays in
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"sub"_s));
    // Canonical paths resolve links and '..'. The expected message reports the real target and the
    // folder this way.
    const QString pasta = QFileInfo(dir.path()).canonicalFilePath();
    const QString realExterno = QFileInfo(externo).canonicalFilePath();

    const struct {
        QString exe;
        bool inicia;
    } cases[] = {
        {QDir(dir.path()).relativeFilePath(externo), false},  // "../<other folder>/atualizador"
        {externo, false},                                     // an absolute name elsewhere
        {u"atalho"_s, false},                                 // a link inside that leads out
        {u"sub/../../"_s + QFileInfo(fora.path()).fileName() + u"/atualizador"_s, false},
        // What stays inside is started.
        {u"interno"_s, true},
        {u"sub/../atualizador"_s, true},
    };
    const QByteArray anterior = "[SERVIDOR]\nURL=de uma vez anterior\n";
    for (const auto &c : cases) {
        const std::string nome = c.exe.toStdString();
        for (const QString &n : {u"iniciado"_s, u"recebido.ini"_s})
            QFile::remove(naPasta(n));
        writeFile(upgradeIni(), anterior);
        nomeiaAtualizador(dir.path(), c.exe);
        // servicos.ini is rewritten with the case's EXE and the data module reloaded, so Verifica
        // reads the new name.
        dm.DataModuleCreate(dir.path());
        dialogs.clear();
        dialogs.answerNext(true);

        // Entregue means the updater was started and the client is to close; any other result
        // keeps it open.
        const bool fecha = atualizacao.Verifica() == Resultado::Entregue;

        EXPECT_EQ(fecha, c.inicia) << nome;
        if (c.inicia) {
            EXPECT_EQ(dialogs.texts(), QStringList{oferta}) << nome;
            EXPECT_TRUE(waitForFile(naPasta(u"iniciado"_s))) << nome;
            continue;
        }
        // The message gives the name as written resolved against the client folder, then its
        // canonical target, then the canonical folder.
        const QString esperado = u"O atualizador %1 não foi iniciado: ele leva a %2, fora da pasta do programa %3."_s
                                     .arg(QDir(dir.path()).absoluteFilePath(c.exe), realExterno, pasta);
        EXPECT_EQ(dialogs.texts(), (QStringList{oferta, esperado})) << nome;
        EXPECT_EQ(readFile(upgradeIni()).toStdString(), anterior.toStdString()) << nome << ": nothing handed over";
        EXPECT_FALSE(QFileInfo::exists(upgradeIni() + u".novo"_s)) << nome;
    }
    QThread::msleep(300);
    // The outside updater would mark its own folder, so an absent marker there shows that none of
    // the refused cases ran it.
    EXPECT_FALSE(QFileInfo::exists(fora.filePath(u"iniciado-fora"_s))) << "the program outside never ran";
}
