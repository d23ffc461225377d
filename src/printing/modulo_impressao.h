#pragma once

#include "printing/vista_impressao.h"

#include <QObject>

// The print view's module, servico_impressao: the browser and the window around it
// (FormImpressao), loaded by ImpressaoSobDemanda the first time the print view opens. This is
// its one entry: Qt's plugin loader creates it and hands it over as a FabricaImpressao.
class ModuloImpressao : public QObject, public FabricaImpressao {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID FabricaImpressao_iid)
    Q_INTERFACES(FabricaImpressao)

public:
    std::unique_ptr<VistaImpressao> CriaVista(DMDados &dm, DialogService &dialogs) override;
};
