/*
 * Keeps per-window settings in the user-scope QSettings, every key under the group given at
 * construction: geometry under "geometria", a header's state under "colunas/" plus its name, and
 * free texts under their own key. Each call opens its own QSettings object, so no instance is
 * shared between calls. Restoring is a no-op when nothing is stored.
 */
#include "platform/widgets/preferencias_janela.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// A new object on each call, for the same scope and names every time.
QSettings configuracoes()
{
    return QSettings(QSettings::UserScope, u"servico"_s, u"servico"_s);
}

}  // namespace

PreferenciasJanela::PreferenciasJanela(QString grupo) : m_grupo(std::move(grupo)) {}

void PreferenciasJanela::restaura(QWidget *janela) const
{
    const QByteArray geometria = configuracoes().value(m_grupo + u"/geometria"_s).toByteArray();
    if (geometria.isEmpty())
        return;
    // Kept so that a restore landing off every screen can be undone.
    const QRect antes = janela->geometry();
    // Qt moves a window whose screen is gone onto the nearest one that is there.
    janela->restoreGeometry(geometria);
    // A frame that no screen shows at all (another layout of monitors) goes back to the default.
    bool visivel = false;
    for (const QScreen *tela : QGuiApplication::screens())
        visivel |= tela->availableGeometry().intersects(janela->frameGeometry());
    // A frame at x 3000 with screens spanning only 0 to 1920 touches none, so the earlier geometry
    // comes back.
    if (!visivel)
        janela->setGeometry(antes);
}

void PreferenciasJanela::guarda(const QWidget *janela) const
{
    configuracoes().setValue(m_grupo + u"/geometria"_s, janela->saveGeometry());
}

void PreferenciasJanela::restauraColunas(QHeaderView *cabecalho, const QString &nome) const
{
    const QByteArray estado = configuracoes().value(m_grupo + u"/colunas/"_s + nome).toByteArray();
    // With nothing stored the header keeps its current widths and order.
    if (!estado.isEmpty())
        cabecalho->restoreState(estado);
}

void PreferenciasJanela::guardaColunas(const QHeaderView *cabecalho, const QString &nome) const
{
    configuracoes().setValue(m_grupo + u"/colunas/"_s + nome, cabecalho->saveState());
}

QString PreferenciasJanela::texto(const QString &chave) const
{
    return configuracoes().value(m_grupo + u'/' + chave).toString();
}

void PreferenciasJanela::guardaTexto(const QString &chave, const QString &valor) const
{
    configuracoes().setValue(m_grupo + u'/' + chave, valor);
}
