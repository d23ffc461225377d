#pragma once

#include <QString>
#include <QtPlugin>

#include <memory>

class DialogService;
class DMDados;

// The print view as the rest of the program sees it: the printable page of one request, shown in
// a window of its own. FormImpressao is the one with a browser; ImpressaoSobDemanda creates it
// the first time a request is chosen for printing.
class VistaImpressao {
public:
    virtual ~VistaImpressao() = default;

    // Shows the page of that request: loads it and shows the window, or, when the window is
    // already shown, loads it there and brings the window to the front.
    virtual void Exibe(const QString &idAutorizacao) = 0;
};

// What the print view's module offers: the browser and everything it needs to start live in a
// library of their own (servico_impressao), which the program loads only when the print view
// first opens, so that a session that prints nothing never loads the browser.
class FabricaImpressao {
public:
    virtual ~FabricaImpressao() = default;

    // A new print view, hidden until its first Exibe. It keeps `dm` and `dialogs`, which must
    // outlive it.
    virtual std::unique_ptr<VistaImpressao> CriaVista(DMDados &dm, DialogService &dialogs) = 0;
};

#define FabricaImpressao_iid "br.edu.unidade.servico.FabricaImpressao/1"
Q_DECLARE_INTERFACE(FabricaImpressao, FabricaImpressao_iid)
