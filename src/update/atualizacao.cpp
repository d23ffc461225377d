#include "update/atualizacao.h"

#include "data/db_uteis.h"
#include "data/dm_dados.h"
#include "platform/db/db_connection.h"
#include "platform/db/read_only_query.h"
#include "platform/db/sql_text.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"
#include "platform/ini/ini_file.h"
#include "platform/log.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString texto(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// Where the old updater waits while the pending one takes its name.
constexpr char reservaAtualizador[] = "upgrade.exe.anterior";

QString nativo(const QString &caminho)
{
    return QDir::toNativeSeparators(caminho);
}

// A line break in a value would end its line in upgrade.ini early and let the rest pass for
// keys or sections of its own (a host name "x\nARQUIVO7 = /etc/passwd"); a NUL would cut it.
void confereValor(const QString &valor, const QString &campo, const QString &arquivo)
{
    const bool quebra = valor.contains(u'\r') || valor.contains(u'\n') || valor.contains(QChar(u'\0'));
    if (quebra)
        throw AppError(u"%1 contém uma quebra de linha ou um caractere nulo; o arquivo %2 não foi gravado."_s.arg(
            campo, nativo(arquivo)));
}

// QSaveFile writes to the target of a symbolic link. A link where the hand-over writes is
// removed first (a dangling one too), so that a regular file of our own takes its name and
// whatever the link leads to stays as it was.
void removeLink(const QString &caminho)
{
    if (QFileInfo(caminho).isSymbolicLink() && !QFile::remove(caminho))
        throw AppError(u"Não foi possível apagar o link simbólico %1."_s.arg(nativo(caminho)));
}

// Puts the complete new content in place of the file in one step (QSaveFile writes a file of
// its own and renames it over the old one), then removes the new file.
void substitui(const QString &novo, const QString &arquivo)
{
    if (QFileInfo(novo).isSymbolicLink())
        throw AppError(u"Não foi possível ler o arquivo %1: é um link simbólico."_s.arg(nativo(novo)));
    QFile origem(novo);
    if (!origem.open(QIODevice::ReadOnly))
        throw AppError(u"Não foi possível ler o arquivo %1: %2"_s.arg(nativo(novo), origem.errorString()));
    const QByteArray conteudo = origem.readAll();
    origem.close();

    removeLink(arquivo);
    QSaveFile destino(arquivo);
    if (!destino.open(QIODevice::WriteOnly) || destino.write(conteudo) != conteudo.size() || !destino.commit())
        throw AppError(u"Não foi possível gravar o arquivo %1: %2"_s.arg(QDir::toNativeSeparators(arquivo),
                                                                         destino.errorString()));
    QFile::remove(novo);
}

}  // namespace

Atualizacao::Atualizacao(DMDados &dm, DialogService &dialogs) : m_dm(dm), m_dialogs(dialogs) {}

Atualizacao::Resultado Atualizacao::Verifica()
{
    TrocaAtualizadorPendente(QDir::current());

    Resultado resultado = Resultado::Segue;
    RunGuarded(m_dialogs, [&] {
        bool atual = false;
        try {
            atual = VersaoAtual(m_dm.Servidor(), texto(Banco), texto(Sistema), m_dm.Versao());
        } catch (const ConnectionError &e) {
            resultado = Resultado::SemBanco;
            throw ConnectionError(MensagemSemBanco(m_dm.Servidor(), m_dm.implantacao().bancoPorta, e), e.code());
        }
        if (atual) {
            qCDebug(logUpdate) << "version" << m_dm.Versao() << "is the one published";
            return;
        }
        qCDebug(logUpdate) << "another version is published; version" << m_dm.Versao() << "runs";
        if (!m_dialogs.confirm(Oferta(m_versaoPublicada, m_dm.Versao())))
            return;
        atualizador();  // one outside the program's folder is refused before anything is written
        GravaUpgrade(arquivoUpgrade(), m_dm.Servidor(), texto(Banco), texto(Sistema), executavel());
        IniciaAtualizador();
        resultado = Resultado::Entregue;
    });
    return resultado;
}

QString Atualizacao::Oferta(const QString &publicada, const QString &esta)
{
    if (publicada.trimmed().isEmpty())
        return u"Tem uma Atualização deste aplicativo disponível, atualizar?"_s;
    return u"Versão %1 disponível (esta é %2). Atualizar?"_s.arg(publicada, esta);
}

bool Atualizacao::VersaoAtual(const QString &host, const QString &database, const QString &sistema,
                              const QString &versao)
{
    m_versaoPublicada.clear();
    DbConnection conexao(&m_dm.espera());
    conexao.configure(m_dm.uteis().contaAplicativo(host, database));
    conexao.open();
    ReadOnlyQuery consulta(conexao);
    consulta.open(ComPontoEVirgula(u"select Distinct Versao from `upgrade` where sistema = "_s + Aspas(sistema)));
    // No row publishes the empty text, which is never the running version.
    m_versaoPublicada = consulta.field(u"Versao"_s).asString();
    return m_versaoPublicada == versao;
}

void Atualizacao::GravaUpgrade(const QString &arquivo, const QString &host, const QString &database,
                               const QString &sistema, const QString &exe) const
{
    QString url;
    QString arquivos;
    QString caminho;
    {
        DbConnection conexao(&m_dm.espera());
        conexao.configure(m_dm.uteis().contaAplicativo(host, database));
        conexao.open();
        ReadOnlyQuery consulta(conexao);
        consulta.open(ComPontoEVirgula(u"select * from `upgrade` where sistema = "_s + Aspas(sistema)));
        // Without a row every value reads as empty text.
        url = consulta.field(u"HostName"_s).asString();
        arquivos = consulta.field(u"arquivos"_s).asString();
        caminho = consulta.field(u"caminho"_s).asString();
    }

    // Every value is checked before the first file is touched.
    confereValor(url, u"O campo HostName de polo.upgrade"_s, arquivo);
    confereValor(arquivos, u"O campo arquivos de polo.upgrade"_s, arquivo);
    confereValor(caminho, u"O campo caminho de polo.upgrade"_s, arquivo);
    confereValor(exe, u"O caminho do programa (chave EXE de [APLICACAO])"_s, arquivo);

    // The new content is written into a file of its own, in one go, which then replaces the old
    // file whole: nothing of an earlier hand-over is lost to a failure half-way.
    const QString novo = arquivo + u".novo"_s;
    const QFileInfo anterior(novo);
    if ((anterior.exists() || anterior.isSymbolicLink()) && !QFile::remove(novo))
        throw AppError(u"Não foi possível apagar o arquivo %1."_s.arg(nativo(novo)));

    IniFile ini(novo);  // gone by now: it starts empty
    ini.setValue(u"SERVIDOR"_s, u"URL"_s, url);
    // One key per entry of the ";"-separated list, empty entries included: "a;b;" names three
    // files, the last one empty, and an empty list names one empty file.
    const QStringList nomes = arquivos.split(u';');
    for (qsizetype n = 0; n < nomes.size(); ++n)
        ini.setValue(u"ARQUIVOS"_s, u"ARQUIVO"_s + QString::number(n), nomes.at(n));
    ini.setValue(u"ARQUIVOS"_s, u"NRARQ"_s, QString::number(nomes.size()));
    ini.setValue(u"LOCAL"_s, u"CAMINHO"_s, caminho);
    ini.setValue(u"APLICACAO"_s, u"EXE"_s, exe);
    removeLink(novo);  // the file is written by its name
    ini.save();

    substitui(novo, arquivo);
}

bool Atualizacao::renomeiaArquivo(const QString &de, const QString &para)
{
    return QFile::rename(de, para);
}

bool Atualizacao::TrocaAtualizadorPendente(const QDir &pasta, const Renomeia &renomeia)
{
    const QString pendente = pasta.absoluteFilePath(texto(Pendente));
    const QString atual = pasta.absoluteFilePath(texto(Atualizador));
    const QString reserva = pasta.absoluteFilePath(texto(reservaAtualizador));

    // Left by an earlier start: the old updater, which could not be removed then (it may have
    // been running), or, should putting it back have failed, the only updater there is.
    if (QFileInfo::exists(reserva)) {
        if (QFileInfo::exists(atual))
            QFile::remove(reserva);
        else
            renomeia(reserva, atual);
    }

    if (!QFileInfo::exists(pendente))
        return false;
    const bool haAtual = QFileInfo::exists(atual);
    if (haAtual && !renomeia(atual, reserva))
        return false;  // both stay; the pending one waits for the next start
    if (!renomeia(pendente, atual)) {
        if (haAtual)
            renomeia(reserva, atual);
        return false;
    }
    if (haAtual)
        QFile::remove(reserva);
    return true;
}

QString Atualizacao::atualizador() const
{
    const QString programa = naPasta(LeIni(arquivoServicos(), u"APLICACAO"_s, u"EXE"_s));
    const QFileInfo info(programa);
    const QString real = info.canonicalFilePath();
    // Nothing there, or a folder: nothing that could start.
    if (real.isEmpty() || QFileInfo(real).isDir())
        return programa;
    const QString pasta = QFileInfo(m_dm.executableFolder()).canonicalFilePath();
    const QString relativo = pasta.isEmpty() ? QString() : QDir(pasta).relativeFilePath(real);
    const bool dentro =
        !relativo.isEmpty() && !QDir::isAbsolutePath(relativo) && relativo != u".."_s && !relativo.startsWith(u"../"_s);
    if (!dentro)
        throw AppError(u"O atualizador %1 não foi iniciado: ele leva a %2, fora da pasta do programa %3."_s.arg(
            nativo(programa), nativo(real), nativo(pasta.isEmpty() ? m_dm.executableFolder() : pasta)));
    return real;
}

void Atualizacao::IniciaAtualizador() const
{
    const QString programa = naPasta(LeIni(arquivoServicos(), u"APLICACAO"_s, u"EXE"_s));
    // The path checked is the one started, so a link changed in between is not followed.
    const QString conferido = atualizador();
    // No arguments: everything the updater is given is in upgrade.ini.
    if (!QProcess::startDetached(conferido, {}))
        throw AppError(u"Não foi possível iniciar o atualizador %1."_s.arg(nativo(programa)));
}

QString Atualizacao::arquivoUpgrade() const
{
    return naPasta(u"upgrade.ini"_s);
}

QString Atualizacao::executavel() const
{
    // This fixed name, whatever the running executable is called.
    return QDir::toNativeSeparators(naPasta(u"servico.exe"_s));
}

QString Atualizacao::arquivoServicos() const
{
    return naPasta(u"servicos.ini"_s);
}

QString Atualizacao::naPasta(const QString &nome) const
{
    return QDir(m_dm.executableFolder()).absoluteFilePath(nome);
}
