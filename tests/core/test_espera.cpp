// Waiting for a job on another thread: the caller's events go on, the "Aguarde…" window comes
// only for a slow job, and "Cancelar" ends the wait at once.
#include "platform/errors.h"
#include "platform/espera.h"
#include "scripted_wait.h"
#include "ticker.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A job that sleeps on a thread of its own; the semaphore lets a test release one it abandoned.
std::function<int()> dorme(int ms, std::shared_ptr<QSemaphore> solta = nullptr)
{
    return [ms, solta] {
        if (solta)
            solta->tryAcquire(1, ms);
        else
            QThread::msleep(ms);
        return ms;
    };
}

}  // namespace

TEST(Espera, TheJobsResultOrExceptionReachesTheCallersThread)
{
    const Espera espera;
    const QThread *chamador = QThread::currentThread();
    const QThread *onde =
        espera.executa<const QThread *>(Espera::threadPropria(), u"x"_s, [] { return QThread::currentThread(); });
    EXPECT_NE(onde, chamador) << "the job ran on another thread";

    try {
        espera.executa<void>(Espera::threadPropria(), u"x"_s, [] { throw DbError(u"Lock wait timeout"_s, 1205); });
        FAIL() << "the job's exception must reach the caller";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), u"Lock wait timeout"_s);
        EXPECT_TRUE(e.conflict()) << "the exception keeps its kind and its code";
    }
}

TEST(Espera, TheCallerKeepsTurningAndTheWindowComesOnlyForASlowJob)
{
    const struct {
        int jobMs;
        bool janela;
    } casos[] = {{60, false}, {150, false}, {900, true}};
    ScriptedWait indicador;
    const Espera espera(&indicador);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.jobMs);
        indicador.clear();
        Ticker ticker;
        EXPECT_EQ(espera.executa<int>(Espera::threadPropria(), u"Aguardando o servidor X…"_s, dorme(c.jobMs)), c.jobMs);
        const qint64 fim = indicador.elapsed();
        EXPECT_LE(ticker.longestGapMs(), 100) << "the event loop went on while the job ran";
        if (!c.janela) {
            EXPECT_TRUE(indicador.shown().isEmpty());
            continue;
        }
        ASSERT_EQ(indicador.shown().size(), 1);
        const ScriptedWait::Shown &s = indicador.shown().first();
        EXPECT_EQ(s.text, u"Aguardando o servidor X…"_s);
        EXPECT_GE(s.at, Espera::atrasoJanelaMs - 10);
        EXPECT_LT(s.at, Espera::atrasoJanelaMs + 200);
        EXPECT_GE(s.until, 0) << "taken down when the job ended";
        EXPECT_LE(s.until, fim);
    }
}

TEST(Espera, CancelarEndsTheWaitAtOnceAndSaysWhat)
{
    ScriptedWait indicador;
    const Espera espera(&indicador);
    const struct {
        const char *nome;
        std::function<void()> aoCancelar;
        QString mensagem;
    } casos[] = {
        {"plain", {}, u"Operação cancelada."_s},
        {"the caller's own", [] { throw Cancelled(u"Operação cancelada: nada foi alterado."_s); },
         u"Operação cancelada: nada foi alterado."_s},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        indicador.clear();
        indicador.cancelNextAfter(150);
        auto solta = std::make_shared<QSemaphore>();
        Ticker ticker;
        try {
            espera.executa<int>(Espera::threadPropria(), u"Aguardando…"_s, dorme(10000, solta), c.aoCancelar);
            ADD_FAILURE() << "a cancelled wait has no result";
        } catch (const Cancelled &e) {
            EXPECT_EQ(e.message(), c.mensagem);
        }
        EXPECT_LT(indicador.elapsed(), Espera::atrasoJanelaMs + 150 + 400) << "the wait ended with the press";
        EXPECT_LE(ticker.longestGapMs(), 100);
        ASSERT_EQ(indicador.shown().size(), 1);
        EXPECT_TRUE(indicador.shown().first().cancelled);
        EXPECT_GE(indicador.shown().first().until, 0);
        solta->release();  // the abandoned job ends on its own; nobody waits for it
    }
}

TEST(Espera, AWaitInsideAWaitEndsFirstAndEachGetsItsResult)
{
    // A timer that fires while the outer wait is under way starts a wait of its own: the outer
    // one, though its job is done first, goes on only once the inner one is over.
    ScriptedWait indicador;
    const Espera espera(&indicador);
    int interna = 0;
    qint64 fimInterna = -1;
    QTimer::singleShot(50, [&] {
        interna = espera.executa<int>(Espera::threadPropria(), u"interna"_s, dorme(500));
        fimInterna = indicador.elapsed();
    });
    EXPECT_EQ(espera.executa<int>(Espera::threadPropria(), u"externa"_s, dorme(200)), 200);
    EXPECT_EQ(interna, 500);
    EXPECT_GE(indicador.elapsed(), fimInterna);
    ASSERT_EQ(indicador.texts(), QStringList{u"interna"_s}) << "the window of the wait under way";
    EXPECT_GE(indicador.shown().first().until, 0);
}

TEST(Espera, WhatArrivesDuringAWaitRunsOnlyOnceEveryWaitIsOver)
{
    // Something that arrives while the operator waits (a list read in the background) is put off
    // until the wait, and a wait right after it, are over; never run inside them.
    const Espera espera;
    QObject contexto;
    QStringList ordem;
    QTimer::singleShot(50, [&] {
        EXPECT_TRUE(Espera::emCurso());
        Espera::quandoLivre(&contexto, [&] { ordem << u"chegou"_s; });
    });
    espera.executa<int>(Espera::threadPropria(), u"primeira"_s, dorme(200));
    ordem << u"primeira"_s;
    espera.executa<int>(Espera::threadPropria(), u"segunda"_s, dorme(100));  // the queued call comes in here
    ordem << u"segunda"_s;
    EXPECT_FALSE(Espera::emCurso());
    QCoreApplication::processEvents();
    EXPECT_EQ(ordem, (QStringList{u"primeira"_s, u"segunda"_s, u"chegou"_s}));

    // Outside a wait it runs at once; with its context gone, never.
    Espera::quandoLivre(&contexto, [&] { ordem << u"já"_s; });
    EXPECT_EQ(ordem.last(), u"já"_s);
    auto efemero = std::make_unique<QObject>();
    QTimer::singleShot(20, [&] { Espera::quandoLivre(efemero.get(), [&] { ordem << u"tarde"_s; }); });
    espera.executa<int>(Espera::threadPropria(), u"terceira"_s, dorme(100));
    efemero.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ordem.contains(u"tarde"_s));
}
