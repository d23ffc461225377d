#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QObject;

class WaitIndicator;

// Hands a job to the thread that is to run it.
using Executor = std::function<void(std::function<void()>)>;

// The one way the program waits for a server. The job runs on another thread (the connection's
// worker, or a thread of its own) while the calling thread waits in a nested event loop: the
// windows keep repainting, timers keep running. Until the "Aguarde…" window is up the loop takes
// no user input (a click waits until the operation is over), so no second action can start;
// after atrasoJanelaMs the window (WaitIndicator) names what is awaited and offers "Cancelar",
// and being modal it is the only window that takes input.
//
// The caller gets the job's result, or its exception rethrown on the caller's thread. When the
// operator cancels, the wait ends at once: `aoCancelar` runs on the caller's thread to put
// things in order and throws what the caller is to get (without it, Cancelled "Operação
// cancelada."). The job is abandoned, not stopped: it must hold copies of everything it uses,
// never references into the caller, since it may still be running after the caller has gone on.
class Espera {
public:
    static constexpr int atrasoJanelaMs = 300;

    // Without an indicator the wait shows nothing and cannot be cancelled.
    explicit Espera(WaitIndicator *indicator = nullptr) : m_indicator(indicator) {}
    WaitIndicator *indicator() const { return m_indicator; }

    template <typename T>
    T executa(const Executor &executor, const QString &texto, std::function<T()> job,
              const std::function<void()> &aoCancelar = {}) const
    {
        if constexpr (std::is_void_v<T>) {
            aguarda(executor, texto, std::move(job), aoCancelar);
        } else {
            auto resultado = std::make_shared<std::optional<T>>();
            aguarda(
                executor, texto, [resultado, job = std::move(job)] { resultado->emplace(job()); }, aoCancelar);
            return std::move(**resultado);
        }
    }

    // Runs each job on a thread of its own, which ends with the job.
    static Executor threadPropria();

    // Whether this thread is waiting for a server now (a wait inside another counts once more).
    static bool emCurso();
    // Runs `depois` on this thread once no wait is under way on it: at once when none is, else
    // as soon as the outermost one is over (through the event loop); never when `contexto` has
    // gone by then. For what arrives on its own while the operator may be waiting for something
    // else (a list read in the background): it must not change what an awaited call is using.
    static void quandoLivre(QObject *contexto, std::function<void()> depois);

private:
    void aguarda(const Executor &executor, const QString &texto, std::function<void()> job,
                 const std::function<void()> &aoCancelar) const;

    WaitIndicator *m_indicator = nullptr;
};
