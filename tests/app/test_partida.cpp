#include "database_test.h"
#include "test_database.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The program itself, started in a folder of its own (the executable, the print view's module and
// a servicos.ini pointing at the stack), with no display: its sign-in window comes up, reads what
// the start-up reads, and by then has loaded nothing of the browser.

namespace {

class Partida : public DataModuleTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        for (const char *arquivo : {SERVICO_EXECUTAVEL, SERVICO_MODULO_IMPRESSAO}) {
            const QString origem = QString::fromUtf8(arquivo);
            const QString destino = dir.filePath(QFileInfo(origem).fileName());
            ASSERT_TRUE(QFile::copy(origem, destino)) << arquivo;
            QFile(destino).setPermissions(QFile(origem).permissions());
        }
    }

    void TearDown() override
    {
        if (programa.state() != QProcess::NotRunning) {
            programa.kill();
            programa.waitForFinished(10000);
        }
    }

    // Starts the program and waits, for at most 30 s, until its log says the line.
    bool iniciaAte(const QByteArray &linha)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"QT_LOGGING_RULES"_s, u"servico.*.debug=true"_s);
        programa.setProcessEnvironment(env);
        programa.setWorkingDirectory(dir.path());
        programa.start(dir.filePath(u"servico"_s), {});
        if (!programa.waitForStarted(10000))
            return false;
        const QDeadlineTimer prazo(30000);
        while (!registro.contains(linha)) {
            if (prazo.hasExpired() || programa.state() == QProcess::NotRunning)
                return false;
            programa.waitForReadyRead(100);
            registro += programa.readAllStandardError();
        }
        return true;
    }

    // The files the process has mapped (Linux).
    QString mapeados() const
    {
        QFile maps(u"/proc/%1/maps"_s.arg(programa.processId()));
        return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
    }

    QProcess programa;
    QByteArray registro;  // the program's standard error: the developer's log
};

}  // namespace

TEST_F(Partida, TheSignInWindowComesUpAndReadsTheStartUpWithoutLoadingWhatOnlyLaterTasksNeed)
{
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "reads the process's mapped files from /proc";
#endif
    programa.setProcessChannelMode(QProcess::SeparateChannels);
    ASSERT_TRUE(iniciaAte("start-up reads done")) << registro.toStdString();
    EXPECT_TRUE(registro.contains("main window on screen"));
    EXPECT_TRUE(registro.contains("FROM VW_OPERADORES")) << "the operators' list was read";
    EXPECT_FALSE(registro.contains("failure shown")) << registro.toStdString();

    const QString mapas = mapeados();
    ASSERT_TRUE(mapas.contains(u"libQt6Widgets"_s)) << "the maps are read";
    EXPECT_FALSE(mapas.contains(u"WebEngine"_s)) << "no part of the browser is loaded";
    EXPECT_FALSE(mapas.contains(u"servico_impressao"_s)) << "nor the print view's module";
    EXPECT_FALSE(mapas.contains(u"libcurl"_s)) << "nor libcurl, loaded for the first mail or log-in check";
    EXPECT_FALSE(mapas.contains(u"libxlsxwriter"_s)) << "nor the workbook writer, loaded for the first export";
}
