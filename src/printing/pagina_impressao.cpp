/*
 * Keeps the print view's state in one EstadoImpressao, and every change goes through muda, which
 * stops the time-out whenever loading is over and emits estadoMudou for the window to redraw.
 * FormShow starts a load and the timer. CargaTerminou, PaginaFalhou, PrazoEsgotado and the
 * refusals end it. NavegacaoPermitida ties events to the page being shown, so events about other
 * addresses are dropped. InicioImpressao and FimImpressao let one print run at a time.
 */
#include "printing/pagina_impressao.h"

#include "data/dm_dados.h"
#include "platform/errors.h"
#include "printing/endereco_impressao.h"

#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// An address as a note shows it: a page may make one as long as it likes.
QString mostraEndereco(const QUrl &url)
{
    // Example: a 200-character address becomes its first 119 characters plus "…", 120 in all.
    constexpr qsizetype maximo = 120;
    if (url.isEmpty())
        return u"uma página em branco"_s;  // window.open() with no address
    const QString texto = url.toString();
    return texto.size() <= maximo ? texto : texto.left(maximo - 1) + u'…';
}

// "20 s", "1,5 s".
QString segundos(std::chrono::milliseconds tempo)
{
    // 'g' with 6 digits drops trailing zeros: 20000 ms gives "20" and then "20 s"; 1500 ms gives
    // "1.5", then "1,5 s".
    return QString::number(static_cast<double>(tempo.count()) / 1000.0, 'g', 6).replace(u'.', u',') + u" s"_s;
}

}  // namespace

PaginaImpressao::PaginaImpressao(DMDados &dm, std::chrono::milliseconds tempoLimite, QObject *parent)
    : QObject(parent), m_dm(dm)
{
    // The message names the time-out, so the timer must not fire early as a coarse one may (up to 5 %).
    m_prazo.setTimerType(Qt::PreciseTimer);
    // One time-out per load; FormShow's start() restarts the count for a new or repeated page.
    m_prazo.setSingleShot(true);
    m_prazo.setInterval(tempoLimite);
    connect(&m_prazo, &QTimer::timeout, this, &PaginaImpressao::PrazoEsgotado);
}

void PaginaImpressao::muda(const EstadoImpressao &estado)
{
    m_estado = estado;
    // Because of this check, every path that ends the load (success, failure, refusal, time-out)
    // also stops the timer.
    if (!m_estado.carregando)
        m_prazo.stop();
    emit estadoMudou();
}

void PaginaImpressao::FormShow(const QString &idAutorizacao)
{
    // Starts from the current state so that imprimindo carries over; falha and aviso are cleared
    // so notes about the previous page do not stay.
    EstadoImpressao e = m_estado;
    e.endereco = EnderecoImpressao(m_dm.implantacao().webHost, idAutorizacao);
    e.documento = u"Autorização "_s + idAutorizacao;
    e.falha.clear();
    e.aviso.clear();
    e.carregando = true;
    // Started before muda; muda leaves it running because carregando is true.
    m_prazo.start();
    muda(e);
}

bool PaginaImpressao::NavegacaoPermitida(const QUrl &url) const
{
    // Before any page has been chosen, nothing is allowed; an invalid URL is never allowed.
    if (m_estado.endereco.isEmpty() || !url.isValid())
        return false;
    const QUrl pagina(m_estado.endereco);
    // The page's address is always http, so an absent port is 80 on both sides.
    if (url.scheme() != pagina.scheme() || url.host() != pagina.host() || url.port(80) != pagina.port(80)
        || url.userInfo() != pagina.userInfo() || url.path() != pagina.path())
        return false;
    const QString id = QUrlQuery(pagina).queryItemValue(u"id"_s, QUrl::FullyDecoded);
    // Example with page id 7: "?id=7&copia=2" passes, "?id=7&id=8" gives {7,8} and fails, and a
    // query with no id gives {} and fails.
    return QUrlQuery(url).allQueryItemValues(u"id"_s, QUrl::FullyDecoded) == QStringList{id};
}

void PaginaImpressao::CargaTerminou(const QUrl &url)
{
    // Ignores loads that finish after the wait has ended (after a time-out, say) and loads of
    // other addresses.
    if (!m_estado.carregando || !NavegacaoPermitida(url))
        return;
    EstadoImpressao e = m_estado;
    e.carregando = false;
    muda(e);
}

QString PaginaImpressao::falhaDeAbertura(const QString &motivo) const
{
    return u"Não foi possível abrir a página de impressão %1 (%2). Verifique a conexão com o servidor"
           " web e tente novamente."_s.arg(m_estado.endereco, motivo);
}

void PaginaImpressao::PaginaFalhou(const QString &endereco, const QString &erro)
{
    // Unlike CargaTerminou, this does not require the wait to be running; any failure of the
    // current page sets falha.
    if (!NavegacaoPermitida(QUrl(endereco)))
        return;
    EstadoImpressao e = m_estado;
    e.falha = falhaDeAbertura(erro);
    e.carregando = false;
    muda(e);
}

void PaginaImpressao::PrazoEsgotado()
{
    // A time-out that fires after the load has ended changes nothing.
    if (!m_estado.carregando)
        return;
    EstadoImpressao e = m_estado;
    // The message uses the configured interval, e.g. 20000 ms reads "20 s".
    e.falha = falhaDeAbertura(u"o servidor web não respondeu em %1"_s.arg(segundos(m_prazo.intervalAsDuration())));
    e.carregando = false;
    muda(e);
}

void PaginaImpressao::recusa(const QString &nota, bool tomaALugarDaPagina)
{
    EstadoImpressao e = m_estado;
    // Only during loading can a refusal replace the page; after loading, or for new windows, it
    // goes to aviso and falha is left alone.
    if (tomaALugarDaPagina && e.carregando) {
        e.falha = nota;
        e.carregando = false;
    } else {
        e.aviso = nota;
    }
    muda(e);
}

void PaginaImpressao::NavegacaoBloqueada(const QUrl &url)
{
    recusa(u"Navegação bloqueada: o endereço %1 não pertence à página de impressão."_s.arg(mostraEndereco(url)), true);
}

void PaginaImpressao::JanelaBloqueada(const QUrl &url)
{
    // false: a refused new window never replaces the page.
    recusa(u"Janela bloqueada: a página de impressão tentou abrir %1 em uma nova janela."_s.arg(mostraEndereco(url)),
           false);
}

void PaginaImpressao::DownloadBloqueado(const QUrl &url)
{
    recusa(u"Download bloqueado: a página de impressão tentou baixar %1."_s.arg(mostraEndereco(url)), true);
}

bool PaginaImpressao::InicioImpressao()
{
    // While a print is running, another is refused and the caller gets false.
    if (m_estado.imprimindo)
        return false;
    EstadoImpressao e = m_estado;
    e.imprimindo = true;
    muda(e);
    return true;
}

void PaginaImpressao::FimImpressao(bool ok)
{
    // The flag is cleared before the throw, so a failed print does not block the next one.
    EstadoImpressao e = m_estado;
    e.imprimindo = false;
    muda(e);
    if (!ok)
        throw AppError(u"Não foi possível imprimir a página."_s);
}
