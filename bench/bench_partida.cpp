// Start-up: from starting the process to the sign-in window on screen, and the resident memory
// once the start-up has read what it reads (version, operators' list), for `servico` and for a
// minimal Qt Widgets window (bench_janela_minima, the floor). Both are real processes, timed by
// the lines of the program's log (servico.ui), memory from /proc (Linux). `servico` runs in a
// folder of its own with its print view's module and the stack's servicos.ini (SERVICO_STACK_DIR).
// Run by bench/run.sh over the demo data.

#include "bench_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Partida {
    double janelaMs = -1;    // the window on screen
    double leiturasMs = -1;  // the start-up's reads done
    double rssMb = -1;       // resident memory then
};

double residenteMb(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const auto m = QRegularExpression(u"VmRSS:\\s+(\\d+) kB"_s).match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : -1;
}

// Starts the program, waits for its two marks (30 s at most), reads its memory and ends it.
Partida mede(const QString &programa)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"QT_LOGGING_RULES"_s, u"servico.ui.debug=true"_s);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QFileInfo(programa).absolutePath());
    Partida r;
    QByteArray log;
    QElapsedTimer t;
    t.start();
    p.start(programa, {});
    const QDeadlineTimer prazo(30000);
    while (r.leiturasMs < 0 && !prazo.hasExpired() && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(5);
        log += p.readAllStandardError();
        const double agora = static_cast<double>(t.nsecsElapsed()) / 1e6;
        if (r.janelaMs < 0 && log.contains("main window on screen"))
            r.janelaMs = agora;
        if (log.contains("start-up reads done")) {
            r.leiturasMs = agora;
            r.rssMb = residenteMb(p.processId());
        }
    }
    if (log.contains("failure shown"))
        std::fprintf(stderr, "%s showed a message:\n%s\n", qPrintable(programa), log.constData());
    p.kill();
    p.waitForFinished(10000);
    return r;
}

// Median of each figure over the runs, after one run that warms the caches.
Partida medianas(const QString &programa, int vezes)
{
    mede(programa);
    std::vector<double> janela, leituras, rss;
    for (int i = 0; i < vezes; ++i) {
        const Partida r = mede(programa);
        janela.push_back(r.janelaMs);
        leituras.push_back(r.leiturasMs);
        rss.push_back(r.rssMb);
    }
    return {median(janela), median(leituras), median(rss)};
}

bool copia(const QString &origem, const QString &pasta)
{
    const QString destino = QDir(pasta).filePath(QFileInfo(origem).fileName());
    return QFile::copy(origem, destino) && QFile(destino).setPermissions(QFile(origem).permissions());
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString stack = qEnvironmentVariable("SERVICO_STACK_DIR");
    if (stack.isEmpty()) {
        std::fprintf(stderr, "run through bench/run.sh\n");
        return 2;
    }
    QTemporaryDir pasta;
    const QString servico = QString::fromUtf8(BENCH_SERVICO);
    if (!copia(servico, pasta.path()) || !copia(QString::fromUtf8(BENCH_MODULO_IMPRESSAO), pasta.path())
        || !QFile::copy(QDir(stack).filePath(u"servicos.ini"_s), pasta.filePath(u"servicos.ini"_s))) {
        std::fprintf(stderr, "cannot prepare the program's folder in %s\n", qPrintable(pasta.path()));
        return 2;
    }

    constexpr int runs = 7;
    const Partida minima = medianas(QString::fromUtf8(BENCH_JANELA_MINIMA), runs);
    const Partida programa = medianas(pasta.filePath(u"servico"_s), runs);
    if (minima.leiturasMs < 0 || programa.leiturasMs < 0) {
        std::fprintf(stderr, "a program did not reach its sign-in window\n");
        return 1;
    }

    std::printf("%-46s %12s %12s %8s %10s\n", "start-up (median of runs)", "minimal Qt", "servico", "ratio", "target");
    std::printf("%-46s %10.1f ms %10.1f ms %7.2fx %10s\n", "start to sign-in window shown", minima.janelaMs,
                programa.janelaMs, programa.janelaMs / minima.janelaMs, "<= 2x");
    std::printf("%-46s %12s %10.1f ms %8s %10s\n", "start to start-up reads done (version, list)", "-",
                programa.leiturasMs, "-", "-");
    std::printf("%-46s %10.1f MB %10.1f MB %7.2fx %10s\n", "resident memory at the sign-in window (VmRSS)",
                minima.rssMb, programa.rssMb, programa.rssMb / minima.rssMb, "<= 60 MB");
    const bool ok = programa.janelaMs <= 2 * minima.janelaMs && programa.rssMb <= 60.0;
    std::printf("\n%s\n", ok ? "all targets met" : "TARGET MISSED");
    return ok ? 0 : 1;
}
