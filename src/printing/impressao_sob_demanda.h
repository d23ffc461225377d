#pragma once

#include "printing/vista_impressao.h"

#include <QString>
#include <memory>

class DialogService;
class DMDados;

// The program's print view, created the first time a request is chosen for printing: the first
// Exibe loads the module servico_impressao (servico_impressao.so, .dll) from the program's
// folder and has it create the view, which then lives until this object goes. Until then no
// part of the browser is loaded.
class ImpressaoSobDemanda : public VistaImpressao {
public:
    static constexpr char Modulo[] = "servico_impressao";

    // pasta: the folder that holds the module; the executable's folder when empty.
    ImpressaoSobDemanda(DMDados &dm, DialogService &dialogs, QString pasta = {});
    ~ImpressaoSobDemanda() override;
    ImpressaoSobDemanda(const ImpressaoSobDemanda &) = delete;
    ImpressaoSobDemanda &operator=(const ImpressaoSobDemanda &) = delete;

    // Creates the view on the first call, then shows the request's page in it. Throws AppError,
    // naming the module's file and the loader's reason, when the module cannot be loaded; the
    // next call tries again.
    void Exibe(const QString &idAutorizacao) override;

    // Whether the view exists (the module has been loaded).
    bool criada() const { return m_vista != nullptr; }

private:
    VistaImpressao &vista();

    DMDados &m_dm;
    DialogService &m_dialogs;
    QString m_pasta;
    std::unique_ptr<VistaImpressao> m_vista;
};
