// The authorisation dialog on a large unit (2,000 centres, 500 allocations): opening it (four
// combo-box fills and the load of the request) and "Confirmar" with 10 receiving centres, each as
// a median time and as the number of statements the server received. Reads the stack's variables;
// run by bench/run.sh after bench/data/autorizacao.sql is loaded.

#include "authorization/autorizacao.h"
#include "bench_support.h"
#include "data/dm_dados.h"
#include "main/sessao_principal.h"
#include "platform/db/db_connection.h"
#include "platform/db/read_only_query.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Statements the server has received from every client so far (the asking one included).
class Questions {
public:
    Questions()
    {
        ConnectionSettings s;
        s.host = qEnvironmentVariable("SERVICO_DB_HOST");
        s.port = qEnvironmentVariableIntValue("SERVICO_DB_PORT");
        s.database = u"zelmor"_s;
        s.user = qEnvironmentVariable("SERVICO_DB_ADMIN_USER");
        s.password = qEnvironmentVariable("SERVICO_DB_ADMIN_PASSWORD");
        m_connection.configure(s);
        m_connection.open();
    }
    qint64 now()
    {
        ReadOnlyQuery q(m_connection);
        q.open(u"SHOW GLOBAL STATUS LIKE 'Questions'"_s);
        return q.field(u"Value"_s).asInteger();
    }
    // Statements between two readings, without the second reading itself.
    qint64 since(qint64 before) { return now() - before - 1; }

private:
    DbConnection m_connection;
};

bool standOnBenchRequest(DMDados &dm)
{
    ReadOnlyQuery &lista = dm.ZMySQLQueryAutoriza();
    const int numero = lista.columnIndex(u"numero_autorizacao"_s);
    for (int row = 0; row < lista.rowCount(); ++row) {
        if (lista.value(row, numero).toString().endsWith(u"/2099"_s)) {
            lista.moveTo(row);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString folder = qEnvironmentVariable("SERVICO_STACK_DIR");
    if (folder.isEmpty()) {
        std::fprintf(stderr, "run through bench/run.sh\n");
        return 2;
    }
    SilentDialogs dialogs;
    DMDados dm(dialogs);
    dm.DataModuleCreate(folder);
    SessaoPrincipal sessao(dm, dialogs);
    sessao.Conectar(u"ana.lima@unidade.localhost"_s, u"senha123"_s);
    if (!sessao.estado().conectado || !standOnBenchRequest(dm)) {
        std::fprintf(stderr, "no request of the benchmark's centre is pending\n");
        return 2;
    }
    Questions questions;

    constexpr int runs = 21;
    std::vector<double> openMs, confirmMs, reloadMs;
    qint64 openStatements = 0, confirmStatements = 0, reloadStatements = 0;
    for (int i = 0; i < runs; ++i) {
        if (!standOnBenchRequest(dm))
            break;
        Autorizacao autorizacao(dm, dialogs, sessao);
        qint64 before = questions.now();
        QElapsedTimer t;
        t.start();
        autorizacao.FormShow();
        openMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        openStatements = questions.since(before);

        // The dialog hides right after the commit: the statements up to there are the
        // confirmation's own; the reload of the list and the panel's look-ups follow.
        qint64 committed = 0;
        double committedMs = 0;
        QObject::connect(&autorizacao, &Autorizacao::ocultar, [&] {
            committedMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
            committed = questions.now();
        });
        before = questions.now();
        t.restart();
        autorizacao.PngBitBtnConfirmarClick(u"REC-%1"_s.arg(i), autorizacao.estado().centro.texto,
                                            autorizacao.estado().dotacao.texto);
        confirmMs.push_back(committedMs);
        reloadMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6 - committedMs);
        confirmStatements = committed - before - 1;
        reloadStatements = questions.since(committed);
    }

    constexpr int k = 10;
    std::printf("authorisation dialog, %d runs, 2,000 centres, 500 allocations, %d receiving centres\n\n",
                static_cast<int>(openMs.size()), k);
    std::printf("%-52s %12s %12s %14s\n", "measure", "median", "statements", "target");
    std::printf("%-52s %9.1f ms %12lld %14s\n", "open the dialog (4 combo fills + load)", median(openMs),
                static_cast<long long>(openStatements), "< 100 ms");
    std::printf("%-52s %9.1f ms %12lld %14s\n", "Confirmar: checks, settle, 11 movements, audit, commit",
                median(confirmMs), static_cast<long long>(confirmStatements), "<= k + 8 = 18");
    std::printf("%-52s %9.1f ms %12lld %14s\n", "  then: reload of the list, panel's look-ups", median(reloadMs),
                static_cast<long long>(reloadStatements), "-");
    const bool ok = dialogs.errors == 0 && median(openMs) < 100.0 && confirmStatements <= k + 8;
    std::printf("\n%s\n", ok ? "all targets met" : "TARGET MISSED");
    return ok ? 0 : 1;
}
