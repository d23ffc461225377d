/*
 * Plugin entry: each CriaVista returns a new FormImpressao with the default time-out.
 */
#include "printing/modulo_impressao.h"

#include "printing/form_impressao.h"

std::unique_ptr<VistaImpressao> ModuloImpressao::CriaVista(DMDados &dm, DialogService &dialogs)
{
    return std::make_unique<FormImpressao>(dm, dialogs);
}
