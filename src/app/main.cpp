#include "data/dados.h"
#include "platform/widgets/message_box_dialogs.h"
#include "ui/main/principal.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString titulo = QString::fromUtf8(SessaoPrincipal::titulo);
    // No application display name: on X11 it would be appended to every window caption.
    QApplication::setApplicationName(QStringLiteral("servico"));

    // The three objects that live for the whole run.
    MessageBoxDialogs dialogs(titulo);
    DMDados dm(dialogs);
    dm.DataModuleCreate(QCoreApplication::applicationDirPath());
    FormPrincipal janela(dm, dialogs);

    janela.show();
    return app.exec();
}
