#include "app/linha_comando.h"
#include "app/traducoes.h"
#include "data/dm_dados.h"
#include "main/form_principal.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/message_box_dialogs.h"
#include "platform/widgets/wait_window.h"
#include "printing/impressao_sob_demanda.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // --help and --version are answered before any window or connection exists.
    if (const std::optional<int> saida = RespondeLinhaComando(argc, argv))
        return *saida;

    // The print view's browser, loaded only when it first opens, draws through OpenGL contexts
    // shared with the windows: both have to be asked for before the application exists (a
    // browser linked into the executable would have asked for them itself).
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (!qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
        qputenv("QSG_RHI_BACKEND", "opengl");
    QApplication app(argc, argv);
    // No application display name: on X11 it would be appended to every window caption.
    QApplication::setApplicationName(QStringLiteral("servico"));
    InstalaTraducoesDoQt(app);
    CarregaFonteTahoma();

    // The objects that live for the whole run: the dialog service, the "Aguarde…" window, the
    // data module, the print view (its browser is loaded the first time it opens) and the main
    // window.
    MessageBoxDialogs dialogs;
    WaitWindow espera;
    DMDados dm(dialogs, espera);
    dm.DataModuleCreate(QCoreApplication::applicationDirPath());
    ImpressaoSobDemanda impressao(dm, dialogs);
    FormPrincipal janela(dm, dialogs, &impressao);

    janela.show();
    return app.exec();
}
