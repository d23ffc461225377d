#pragma once

#include <QString>

#include <functional>

// The "Aguarde…" window: while an operation waits for a server longer than a moment
// (platform/espera.h), it names what is awaited and offers "Cancelar". The program uses the Qt
// window (WaitWindow); tests script it. Everything that waits for a server is given one through
// its constructor, so the core never needs a widget.
//
// Waits may nest: every show() is matched by one hide(), and the window shows the text of the
// latest wait still running.
class WaitIndicator {
public:
    virtual ~WaitIndicator() = default;

    // Shows the window with the text. `cancel` runs, on the waiting thread, when the operator
    // presses "Cancelar" (or closes the window); never after the matching hide().
    virtual void show(const QString &text, std::function<void()> cancel) = 0;
    // Takes down the window of the latest show().
    virtual void hide() = 0;
};
