// Pending list with many requests: opening it as sign-in does and showing the first request, the
// whole list read meanwhile, and reading it whole again, against the mariadb command-line client
// running the same statement into /dev/null and against the server's own time to run it (the
// floor for any client that reads it whole); moving the current row, a step
// and a far jump; a search typed key by key; the process's resident memory once signed in with the list shown, and its
// peak. Reads the stack's variables (SERVICO_DB_*, servicos.ini folder).

#include "bench_support.h"
#include "data/dm_dados.h"
#include "main/form_principal.h"
#include "main/sessao_principal.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/message_box_dialogs.h"
#include "platform/widgets/wait_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double cliMilliseconds(const QString &statement)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(u"mariadb"_s,
            {u"-h"_s + qEnvironmentVariable("SERVICO_DB_HOST"), u"-P"_s + qEnvironmentVariable("SERVICO_DB_PORT"),
             u"-uzelmor"_s, u"-pzel2026"_s, u"zelmor"_s, u"-e"_s, statement});
    p.waitForFinished(-1);
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    if (p.exitCode() != 0)
        std::fprintf(stderr, "mariadb failed: %s\n", p.readAllStandardError().constData());
    return ms;
}

// The server's own time to run the statement, rows made and sorted but sent nowhere (ANALYZE, on
// the stack's administrator account: the program's account may not analyse the view): the floor
// under any client that reads the whole list. -1 when it cannot be had.
double serverMilliseconds(const QString &statement)
{
    QProcess p;
    p.start(u"mariadb"_s,
            {u"-h"_s + qEnvironmentVariable("SERVICO_DB_HOST"), u"-P"_s + qEnvironmentVariable("SERVICO_DB_PORT"),
             u"-u"_s + qEnvironmentVariable("SERVICO_DB_ADMIN_USER"),
             u"-p"_s + qEnvironmentVariable("SERVICO_DB_ADMIN_PASSWORD"), u"zelmor"_s, u"-N"_s, u"-e"_s,
             u"ANALYZE FORMAT=JSON "_s + statement});
    p.waitForFinished(-1);
    // The query block's total, after the optimisation's own.
    const QString plan = QString::fromUtf8(p.readAllStandardOutput());
    const auto blocks = QRegularExpression(u"r_total_time_ms\\W+([0-9.]+)"_s).globalMatch(plan);
    QList<double> totals;
    for (auto it = blocks; it.hasNext();)
        totals << it.next().captured(1).toDouble();
    return totals.size() >= 2 ? totals[1] : -1;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString folder = qEnvironmentVariable("SERVICO_STACK_DIR");
    if (folder.isEmpty()) {
        std::fprintf(stderr, "run through bench/run.sh\n");
        return 2;
    }
    MessageBoxDialogs dialogs;
    WaitWindow espera;
    DMDados dm(dialogs, espera);
    dm.DataModuleCreate(folder);
    FormPrincipal window(dm, dialogs);
    window.show();
    QApplication::processEvents();

    // Sign in once for real, so the window stands where an operator would.
    window.sessao().Conectar(u"ana.lima@unidade.localhost"_s, u"senha123"_s);
    ReadOnlyQuery &lista = dm.ZMySQLQueryAutoriza();
    while (lista.isReadingRest())  // the rest of the list comes in
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    const double rssSignedIn = static_cast<double>(rssKb()) / 1024.0;
    const QString statement = lista.statement();
    const int rows = lista.rowCount();

    // Opened as sign-in opens it: the first rows shown, the rest read meanwhile; then also the
    // whole list read here and shown, as a reload reads it.
    constexpr int runs = 5;
    std::vector<double> cli, client, whole, reload, server;
    for (int i = 0; i < runs; ++i) {
        server.push_back(serverMilliseconds(statement));
        cli.push_back(cliMilliseconds(statement));
        QElapsedTimer t;
        t.start();
        dm.uteis().AbreConsultaEmEtapas(lista, statement, SessaoPrincipal::primeirasLinhas,
                                        SessaoPrincipal::camposLista().id);
        window.sessao().Pega_Registro();
        QApplication::processEvents();  // the grid and the panel repaint
        client.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        while (lista.isReadingRest())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
        whole.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        if (!lista.isComplete() || lista.rowCount() != rows)
            std::fprintf(stderr, "the list was not read whole: %d rows\n", lista.rowCount());

        t.restart();
        dm.uteis().AbreConsulta(lista, statement);
        window.sessao().Pega_Registro();
        QApplication::processEvents();
        reload.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }

    // Step moves (next row), as a click, the keyboard or the navigator make them: the panel's
    // refresh alone, then with the grid and the panel repainted; far jumps (to rows near the end of
    // the result) the same two ways.
    std::vector<double> panel, stepPaint, jumps, jumpPaint;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        lista.next();  // the panel follows through the list's signal
        panel.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        QApplication::processEvents();
        stepPaint.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        lista.moveTo(rows - 1 - i * 97);
        jumps.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        QApplication::processEvents();
        jumpPaint.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    // The search as the operator types it, one key at a time (the list and the count follow each
    // key): the first key also folds the searched text of every row, once per reading of the list.
    FiltroLista &filtro = window.sessao().filtro();
    std::vector<double> keys;
    double firstKey = 0;
    for (const QString &typed : {u"0"_s, u"00"_s, u"001"_s, u"0012"_s, QString(), u"a"_s, u"an"_s, u"ana"_s, u"ana "_s,
                                 u"ana l"_s, QString()}) {
        QElapsedTimer t;
        t.start();
        filtro.setBusca(typed);
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        if (firstKey == 0)
            firstKey = ms;
        else
            keys.push_back(ms);
    }
    QElapsedTimer sortTimer;
    sortTimer.start();
    filtro.ordenaPor(1);
    const double sortMs = static_cast<double>(sortTimer.nsecsElapsed()) / 1e6;
    filtro.limpa();
    const double peak = static_cast<double>(peakRssKb()) / 1024.0;

    const double cliMs = median(cli), clientMs = median(client);
    std::printf("pending requests listed: %d\n\n", rows);
    std::printf("%-50s %12s %12s %8s %10s\n", "measure (median of runs)", "mariadb CLI", "servico", "ratio", "target");
    std::printf("%-50s %10.1f ms %10.1f ms %7.2fx %10s\n", "open the list and show the first request", cliMs, clientMs,
                clientMs / cliMs, "<= 0.5x");
    std::printf("%-50s %10.1f ms %10.1f ms %7.2fx %10s\n", "  ... and the whole list in, read meanwhile", cliMs,
                median(whole), median(whole) / cliMs, "-");
    std::printf("%-50s %10.1f ms %10.1f ms %7.2fx %10s\n", "read the whole list again and show it (F5)", cliMs,
                median(reload), median(reload) / cliMs, "-");
    std::printf("%-50s %10.1f ms %12s %7.2fx %10s\n", "  the server alone runs it (ANALYZE, no client)", median(server),
                "-", median(server) / cliMs, "floor");
    std::printf("%-50s %12s %10.2f ms %8s %10s\n", "move one row: panel refreshed", "-", median(panel), "-", "< 5 ms");
    std::printf("%-50s %12s %10.2f ms %8s %10s\n", "move one row: panel and grid repainted", "-", median(stepPaint),
                "-", "-");
    std::printf("%-50s %12s %10.2f ms %8s %10s\n", "far jump near the end: panel refreshed", "-", median(jumps), "-",
                "<= 2 ms");
    std::printf("%-50s %12s %10.2f ms %8s %10s\n", "far jump near the end: panel and grid repainted", "-",
                median(jumpPaint), "-", "-");
    std::printf("%-50s %12s %10.2f ms %8s %10s\n", "search: first key (folds every row once)", "-", firstKey, "-", "-");
    std::printf("%-50s %12s %10.2f ms %8s %10s\n", "search: one more key", "-", median(keys), "-", "<= 50 ms");
    std::printf("%-50s %12s %10.2f ms %8s %10s\n", "sort by name", "-", sortMs, "-", "-");
    std::printf("%-50s %12s %10.1f MB %8s %10s\n", "resident memory after signing in (VmRSS)", "-", rssSignedIn, "-",
                "<= 90 MB");
    std::printf("%-50s %12s %10.1f MB %8s %10s\n", "peak resident memory (VmHWM)", "-", peak, "-", "< 150 MB");
    const bool ok = clientMs <= 0.5 * cliMs && median(panel) < 5.0 && median(jumps) <= 2.0 && median(keys) <= 50.0
                    && rssSignedIn <= 90.0 && peak < 150.0;
    std::printf("\n%s\n", ok ? "all targets met" : "TARGET MISSED");
    window.sessao().Desconectar();
    return ok ? 0 : 1;
}
