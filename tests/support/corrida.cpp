#include "corrida.h"

#include "estacao.h"
#include "mysql_proxy.h"

#include <QThread>

#include <atomic>
#include <thread>

QStringList Corrida(MySqlProxy &proxy, int portaA, const std::function<void(Estacao &)> &preparaA,
                    const std::function<void(Estacao &)> &ageA, const std::function<void()> &ageB, int atrasoMs)
{
    // Armed first: the trigger of an earlier race must not set A off.
    proxy.arm("COMMIT", MySqlProxy::Action::DelayBefore, atrasoMs);
    std::atomic<bool> pronta = false;
    QStringList textosA;
    // A's objects live and die in A's thread, as its database connection must.
    std::thread a([&] {
        Estacao estacao(portaA);
        preparaA(estacao);
        pronta = true;
        while (!proxy.fired())
            QThread::msleep(5);
        ageA(estacao);
        textosA = estacao.dialogs.texts();
    });
    while (!pronta)
        QThread::msleep(5);
    ageB();
    a.join();
    return textosA;
}
