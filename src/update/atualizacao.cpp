#include "update/atualizacao.h"

#include "data/db_uteis.h"
#include "data/dm_dados.h"
#include "platform/db/db_connection.h"
#include "platform/db/read_only_query.h"
#include "platform/db/sql_text.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/guard.h"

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

// Puts the complete new content in place of the file in one step (QSaveFile writes a file of
// its own and renames it over the old one), then removes the new file.
void substitui(const QString &novo, const QString &arquivo)
{
    QFile origem(novo);
    if (!origem.open(QIODevice::ReadOnly))
        throw AppError(u"Não foi possível ler o arquivo %1: %2"_s.arg(QDir::toNativeSeparators(novo), origem.errorString()));
    const QByteArray conteudo = origem.readAll();
    origem.close();

    QSaveFile destino(arquivo);
    if (!destino.open(QIODevice::WriteOnly) || destino.write(conteudo) != conteudo.size() || !destino.commit())
        throw AppError(u"Não foi possível gravar o arquivo %1: %2"_s.arg(QDir::toNativeSeparators(arquivo),
                                                                        destino.errorString()));
    QFile::remove(novo);
}

} // namespace

Atualizacao::Atualizacao(DMDados &dm, DialogService &dialogs) : m_dm(dm), m_dialogs(dialogs) {}

bool Atualizacao::Verifica()
{
    TrocaAtualizadorPendente(QDir::current());

    bool entregue = false;
    RunGuarded(m_dialogs, [&] {
        if (VersaoAtual(m_dm.Servidor(), texto(Banco), texto(Sistema), m_dm.Versao()))
            return;
        if (!m_dialogs.confirm(u"Tem uma Atualização deste aplicativo disponível, atualizar?"_s))
            return;
        GravaUpgrade(arquivoUpgrade(), m_dm.Servidor(), texto(Banco), texto(Sistema), executavel());
        IniciaAtualizador();
        entregue = true;
    });
    return entregue;
}

bool Atualizacao::VersaoAtual(const QString &host, const QString &database, const QString &sistema,
                              const QString &versao) const
{
    DbConnection conexao;
    conexao.configure(m_dm.uteis().contaAplicativo(host, database));
    conexao.open();
    ReadOnlyQuery consulta(conexao);
    consulta.open(ComPontoEVirgula(u"select Distinct Versao from `upgrade` where sistema = "_s + Aspas(sistema)));
    // No row publishes the empty text, which is never the running version.
    return consulta.field(u"Versao"_s).asString() == versao;
}

void Atualizacao::GravaUpgrade(const QString &arquivo, const QString &host, const QString &database,
                               const QString &sistema, const QString &exe) const
{
    QString url;
    QString arquivos;
    QString caminho;
    {
        DbConnection conexao;
        conexao.configure(m_dm.uteis().contaAplicativo(host, database));
        conexao.open();
        ReadOnlyQuery consulta(conexao);
        consulta.open(ComPontoEVirgula(u"select * from `upgrade` where sistema = "_s + Aspas(sistema)));
        // Without a row every value reads as empty text.
        url = consulta.field(u"HostName"_s).asString();
        arquivos = consulta.field(u"arquivos"_s).asString();
        caminho = consulta.field(u"caminho"_s).asString();
    }

    // The new content is written key by key into a file of its own, which then replaces the old
    // file whole: nothing of an earlier hand-over is lost to a failure half-way.
    const QString novo = arquivo + u".novo"_s;
    if (QFileInfo::exists(novo) && !QFile::remove(novo))
        throw AppError(u"Não foi possível apagar o arquivo %1."_s.arg(QDir::toNativeSeparators(novo)));

    GravaIni(novo, u"SERVIDOR"_s, u"URL"_s, url);
    // One key per entry of the ";"-separated list, empty entries included: "a;b;" names three
    // files, the last one empty, and an empty list names one empty file.
    const QStringList nomes = arquivos.split(u';');
    for (qsizetype n = 0; n < nomes.size(); ++n)
        GravaIni(novo, u"ARQUIVOS"_s, u"ARQUIVO"_s + QString::number(n), nomes.at(n));
    GravaIni(novo, u"ARQUIVOS"_s, u"NRARQ"_s, QString::number(nomes.size()));
    GravaIni(novo, u"LOCAL"_s, u"CAMINHO"_s, caminho);
    GravaIni(novo, u"APLICACAO"_s, u"EXE"_s, exe);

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

void Atualizacao::IniciaAtualizador() const
{
    const QString programa = naPasta(LeIni(arquivoServicos(), u"APLICACAO"_s, u"EXE"_s));
    // No arguments: everything the updater is given is in upgrade.ini.
    if (!QProcess::startDetached(programa, {}))
        throw AppError(u"Não foi possível iniciar o atualizador %1."_s.arg(QDir::toNativeSeparators(programa)));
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
