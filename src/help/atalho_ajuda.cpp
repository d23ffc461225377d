/*
 * Turns an unmodified F1 pressed in any widget into a help window. The constructor installs an
 * event filter on the application, and the filter catches the key. NomesAteAJanela collects the
 * object names from the focused widget up to its window. mostra then asks ManualAjuda for the page
 * and shows it in a FormAjuda that belongs to that window, reusing one if it already exists. The
 * destructor removes the filter, so F1 help lasts only as long as this object.
 */
#include "help/atalho_ajuda.h"

#include "help/form_ajuda.h"
#include "platform/errors.h"
#include "platform/widgets/handler_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The object names from the widget up to its window; a window without one goes by its class
// (a message box is a QMessageBox).
QStringList NomesAteAJanela(QWidget *foco)
{
    QStringList nomes;
    // Walks the parents up to the first window, skipping unnamed widgets, so the window's name is
    // always last: a named button inside an unnamed frame of FormPrincipal gives {button,
    // FormPrincipal}.
    for (QWidget *w = foco; w; w = w->parentWidget()) {
        if (w->isWindow()) {
            // An unnamed window still adds its class name, so SecaoDe always has a window name to
            // match.
            nomes << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
            break;
        }
        if (!w->objectName().isEmpty())
            nomes << w->objectName();
    }
    return nomes;
}

}  // namespace

AtalhoAjuda::AtalhoAjuda(ManualAjuda manual, DialogService &dialogs, std::function<void(QWidget *)> sobre,
                         QObject *parent)
    : QObject(parent), m_manual(std::move(manual)), m_dialogs(dialogs), m_sobre(std::move(sobre))
{
    // At application level the filter sees key presses for every widget, modal dialogs included,
    // before the widget does.
    qApp->installEventFilter(this);
}

AtalhoAjuda::~AtalhoAjuda()
{
    qApp->removeEventFilter(this);
}

bool AtalhoAjuda::eventFilter(QObject *watched, QEvent *event)
{
    // Only widget targets are cast; other objects passing through the application filter go on
    // unchanged.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto *tecla = static_cast<QKeyEvent *>(event);
        // Only a bare F1; Shift+F1 or Ctrl+F1 reach the widget as usual.
        if (tecla->key() == Qt::Key_F1 && tecla->modifiers() == Qt::NoModifier) {
            auto *widget = static_cast<QWidget *>(watched);
            // The help window's own F1 has nothing more to show.
            if (!qobject_cast<FormAjuda *>(widget->window()))
                Abre(widget);
            // F1 is consumed even inside the help window, so no widget ever receives it.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AtalhoAjuda::Abre(QWidget *foco)
{
    mostra(NomesAteAJanela(foco), foco->window());
}

void AtalhoAjuda::AbreInicio(QWidget *dono)
{
    // An empty chain makes SecaoDe return the first page.
    mostra({}, dono ? dono : QApplication::activeWindow());
}

void AtalhoAjuda::mostra(const QStringList &nomes, QWidget *dono)
{
    Guarded(m_dialogs, [&] {
        const EstadoAjuda estado = m_manual.Abre(nomes);
        if (estado.pasta.isEmpty())
            throw AppError(ManualAjuda::MensagemNaoEncontrado(estado.procurado));
        // The owner may itself be the help window (AbreInicio from its Sobre box). Otherwise a
        // FormAjuda already parented to that window is reused, so a second F1 moves the same help
        // window instead of opening another.
        auto *janela = qobject_cast<FormAjuda *>(dono);
        if (!janela && dono)
            janela = dono->findChild<FormAjuda *>(QString(), Qt::FindDirectChildrenOnly);
        if (!janela) {
            janela = new FormAjuda(dono);
            // Sobre is shown over the help window that asked for it, not over the main window.
            connect(janela, &FormAjuda::sobrePedido, this, [this, janela] { m_sobre(janela); });
        }
        janela->mostra(estado);
        janela->show();
        janela->raise();
        janela->activateWindow();
    });
}
