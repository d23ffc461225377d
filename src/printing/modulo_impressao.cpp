// The print view's module, servico_impressao: the browser and the window around it, loaded by
// ImpressaoSobDemanda the first time the print view opens.

#include "printing/form_impressao.h"
#include "printing/vista_impressao.h"

#include <QObject>

namespace {

class ModuloImpressao : public QObject, public FabricaImpressao {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID FabricaImpressao_iid)
    Q_INTERFACES(FabricaImpressao)

public:
    std::unique_ptr<VistaImpressao> CriaVista(DMDados &dm, DialogService &dialogs) override
    {
        return std::make_unique<FormImpressao>(dm, dialogs);
    }
};

} // namespace

#include "modulo_impressao.moc"
