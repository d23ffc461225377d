/*
 * WaitWindow keeps a stack of waits, each a text and a cancel callback: show pushes one, hide pops
 * one, and a single dialog, made on first use and reused, always shows the top of the stack. The
 * lifted busy cursor lasts from the first show until the stack is empty. JanelaAguarde holds the
 * current callback and runs it at most once per mostra, through reject, which the button, Escape
 * and closing all reach.
 */
#include "platform/widgets/wait_window.h"

#include "platform/widgets/colors.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/painted.h"
#include "platform/widgets/window_opening.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;

// The window itself. Escape and the close button press "Cancelar": the wait, not the window,
// decides when it goes.
class JanelaAguarde : public QDialog {
public:
    JanelaAguarde()
    {
        // No load to run; the frame has a fixed 380 by 120 size, no minimise button and is shown
        // modal.
        QFrame *moldura = PreparaJanela(this, {.nome = u"FormAguarde"_s,
                                               .titulo = u"Aguarde…"_s,
                                               .moldura = u"PanelAguarde"_s,
                                               .tamanho = QSize(380, 120),
                                               .carrega = [] {},
                                               .minimizar = false,
                                               .modal = true});
        // Blocks input to every other window of the program, not just a parent.
        setWindowModality(Qt::ApplicationModal);
        auto *layout = new QVBoxLayout(moldura);
        layout->setContentsMargins(12, 10, 12, 10);
        m_texto = new QLabel(moldura);
        m_texto->setObjectName(u"LabelAguarde"_s);
        m_texto->setTextFormat(Qt::PlainText);  // it names a server, as configured
        m_texto->setWordWrap(true);
        m_texto->setFont(FonteNegrito());
        QPalette cores = m_texto->palette();
        cores.setColor(QPalette::WindowText, CorArmazenada(Cores::TextoValor));
        m_texto->setPalette(cores);
        layout->addWidget(m_texto, 1);
        auto *botoes = new QHBoxLayout;
        botoes->addStretch();
        m_cancelar = new IconButton(u"Cancelar"_s, u"cancelar"_s, IconButton::GlyphSize::Small, moldura);
        m_cancelar->setObjectName(u"PngBitBtnCancelar"_s);
        botoes->addWidget(m_cancelar);
        layout->addLayout(botoes);
        // The button goes through reject, so it shares the once-only path with Escape and closing.
        connect(m_cancelar, &QPushButton::clicked, this, [this] { reject(); });
    }

    void mostra(const QString &texto, std::function<void()> cancelar)
    {
        m_texto->setText(texto);
        m_aoCancelar = std::move(cancelar);
        // An earlier cancel may have disabled the button; each shown wait gets it back.
        m_cancelar->setEnabled(true);
    }

    // Nothing to cancel while no wait is shown.
    void esquece() { m_aoCancelar = {}; }

    void reject() override
    {
        // Once: a second press while the wait winds up has nothing left to cancel.
        if (!m_aoCancelar)
            return;
        m_cancelar->setEnabled(false);
        // The member is emptied before the call, so a reject reached from inside the callback
        // returns at once.
        const auto cancelar = std::exchange(m_aoCancelar, {});
        cancelar();
    }

private:
    QLabel *m_texto = nullptr;
    IconButton *m_cancelar = nullptr;
    std::function<void()> m_aoCancelar;
};

WaitWindow::WaitWindow() = default;

WaitWindow::~WaitWindow()
{
    // QPointer yields null when the dialog is already gone, and deleting null does nothing.
    delete m_janela.data();
}

void WaitWindow::show(const QString &text, std::function<void()> cancel)
{
    // Each show pushes, even with the dialog already up, so each needs its own hide.
    m_esperas.append({text, std::move(cancel)});
    if (!m_janela)
        m_janela = new JanelaAguarde;
    // Kept above the window it waits for, without belonging to it.
    if (QWidget *ativa = QApplication::activeWindow(); ativa && ativa != m_janela && m_esperas.size() == 1) {
        // winId creates the native window so that windowHandle is not null below.
        m_janela->winId();
        if (m_janela->windowHandle() && ativa->windowHandle())
            m_janela->windowHandle()->setTransientParent(ativa->windowHandle());
    }
    // Made once for the whole stack; nested shows reuse it.
    if (!m_seta)
        m_seta = std::make_unique<OverrideCursorsLifted>();
    mostraUltima();
    m_janela->show();
    m_janela->activateWindow();
}

void WaitWindow::hide()
{
    // A hide with no wait left does nothing.
    if (m_esperas.isEmpty())
        return;
    m_esperas.removeLast();
    // An inner wait ended: the outer one's text and callback come back.
    if (!m_esperas.isEmpty()) {
        mostraUltima();
        return;
    }
    if (m_janela) {
        // Clears the callback so the last wait cannot be cancelled after the stack is empty.
        m_janela->esquece();
        m_janela->hide();
    }
    // The cursors come back only when the last wait ends.
    m_seta.reset();
}

void WaitWindow::mostraUltima()
{
    // Called only with the stack non-empty: show just pushed, hide just checked.
    const Espera &ultima = m_esperas.last();
    m_janela->mostra(ultima.texto, ultima.cancelar);
}
