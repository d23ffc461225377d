#pragma once

#include "platform/wait_indicator.h"

#include <QList>
#include <QPointer>

#include <memory>

class JanelaAguarde;
class OverrideCursorsLifted;

// The "Aguarde…" window of the program: small, modal to the whole application (so it is the one
// window that takes input while a wait lasts), naming what is awaited, with "Cancelar". Escape
// and the close button cancel too. While it is up the busy cursors of the handlers under way are
// lifted, so the operator points with an arrow. Nested waits show the latest one's text.
class WaitWindow : public WaitIndicator {
public:
    WaitWindow();
    ~WaitWindow() override;

    void show(const QString &text, std::function<void()> cancel) override;
    void hide() override;

private:
    struct Espera {
        QString texto;
        std::function<void()> cancelar;
    };
    void mostraUltima();

    QList<Espera> m_esperas;
    QPointer<JanelaAguarde> m_janela;
    std::unique_ptr<OverrideCursorsLifted> m_seta;
};
