#include "platform/espera.h"

#include "platform/errors.h"
#include "platform/wait_indicator.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <exception>
#include <thread>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What the job and its waiter share. The waiter may leave first (a cancel); the job then still
// finds it, and nobody to wake.
struct Estado {
    QMutex mutex;
    bool pronto = false;
    std::exception_ptr erro;
    QAbstractEventDispatcher *despertador = nullptr;  // the waiting thread's, while it waits
};

// The waits under way on this thread, and what is to run once they are over.
struct Esperas {
    int profundidade = 0;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> adiados;
};

Esperas &esperas()
{
    thread_local Esperas e;
    return e;
}

// Counts one wait for as long as it lasts; the outermost one's end lets what was put off run.
class EmCurso {
public:
    EmCurso() { ++esperas().profundidade; }
    ~EmCurso()
    {
        Esperas &e = esperas();
        if (--e.profundidade > 0 || e.adiados.empty())
            return;
        // Through the event loop: the caller of the wait gets its result first, and when it
        // waits again at once (its next statement), they are put off once more.
        for (auto &[contexto, depois] : std::exchange(e.adiados, {}))
            if (QObject *c = contexto.data())
                QMetaObject::invokeMethod(
                    c, [c, depois = std::move(depois)]() mutable { Espera::quandoLivre(c, std::move(depois)); },
                    Qt::QueuedConnection);
    }
    EmCurso(const EmCurso &) = delete;
    EmCurso &operator=(const EmCurso &) = delete;
};

}  // namespace

bool Espera::emCurso()
{
    return esperas().profundidade > 0;
}

void Espera::quandoLivre(QObject *contexto, std::function<void()> depois)
{
    if (!emCurso()) {
        depois();
        return;
    }
    esperas().adiados.emplace_back(contexto, std::move(depois));
}

Executor Espera::threadPropria()
{
    return [](std::function<void()> job) { std::thread(std::move(job)).detach(); };
}

void Espera::aguarda(const Executor &executor, const QString &texto, std::function<void()> job,
                     const std::function<void()> &aoCancelar) const
{
    const EmCurso emCurso;
    // Made first: it gives a thread that has never run an event loop its dispatcher.
    QEventLoop loop;
    auto estado = std::make_shared<Estado>();
    estado->despertador = QThread::currentThread()->eventDispatcher();
    const auto pronto = [&estado] {
        QMutexLocker lock(&estado->mutex);
        return estado->pronto;
    };

    executor([estado, job = std::move(job)] {
        std::exception_ptr erro;
        try {
            job();
        } catch (...) {
            erro = std::current_exception();
        }
        QMutexLocker lock(&estado->mutex);
        estado->erro = erro;
        estado->pronto = true;
        if (estado->despertador)
            estado->despertador->wakeUp();
    });

    auto cancelado = std::make_shared<bool>(false);
    bool janelaDevida = false;
    bool janela = false;
    QTimer atraso;
    atraso.setSingleShot(true);
    atraso.setTimerType(Qt::PreciseTimer);
    QObject::connect(&atraso, &QTimer::timeout, [&janelaDevida] { janelaDevida = true; });
    if (m_indicator)
        atraso.start(atrasoJanelaMs);

    while (!pronto() && !*cancelado) {
        if (janelaDevida && !janela) {
            janela = true;
            m_indicator->show(texto, [cancelado] { *cancelado = true; });
            continue;
        }
        loop.processEvents((janela ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents)
                           | QEventLoop::WaitForMoreEvents);
    }
    {
        QMutexLocker lock(&estado->mutex);
        estado->despertador = nullptr;
    }
    if (janela)
        m_indicator->hide();

    // A job that ended as the operator cancelled has its result all the same.
    QMutexLocker lock(&estado->mutex);
    if (estado->pronto) {
        if (estado->erro)
            std::rethrow_exception(estado->erro);
        return;
    }
    lock.unlock();
    if (aoCancelar)
        aoCancelar();
    throw Cancelled(u"Operação cancelada."_s);
}
