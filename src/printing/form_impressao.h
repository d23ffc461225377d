#pragma once

#include "printing/pagina_impressao.h"
#include "printing/vista_impressao.h"

#include <QWidget>
#include <chrono>
#include <memory>

class DialogService;
class DMDados;
class QUrl;
class QWebEngineLoadingInfo;

// "Impressão": the printable page of a request, rendered by an embedded browser, with "Fechar"
// over its top-left corner. The program's one is created by the module servico_impressao when
// the print view first opens (ImpressaoSobDemanda) and lives until the program ends; closing
// only hides it. The page's own print button (window.print()) and the window's print
// command (Ctrl+P) both open the one print dialog; a printer or a PDF file receives the page.
// The browser stays on the printable page (PaginaImpressao says where it may go), opens no other
// window and saves no download; what it refused is said in a note above the page, or in the
// page's place while it was still loading. A page that has not loaded within the time-out is
// stopped and replaced by the message for a page that cannot be reached.
// Widgets are private ("WebBrowserAutorizacao", "PngBitBtnFechar", "LabelAviso").
class FormImpressao : public QWidget, public VistaImpressao {
    Q_OBJECT

public:
    FormImpressao(DMDados &dm, DialogService &dialogs, QWidget *parent = nullptr,
                  std::chrono::milliseconds tempoLimite = PaginaImpressao::tempoLimitePadrao);
    ~FormImpressao() override;

    // Shows the page of that request: loads it and shows the window maximised, or, when the window
    // is already shown, loads it there and brings the window to the front.
    void Exibe(const QString &idAutorizacao) override;

    // The print command: the print dialog, then the page to the chosen printer or PDF file.
    void Imprime();

private:
    struct Ui;

    void FormShow(const QString &idAutorizacao);
    void PngBitBtnFecharClick();
    void carregou(const QWebEngineLoadingInfo &info);
    void recusou(void (PaginaImpressao::*recusa)(const QUrl &), const QUrl &url);
    void impressaoTerminou(bool ok);
    void aplicaEstado();

    DialogService &m_dialogs;
    PaginaImpressao m_pagina;
    std::unique_ptr<Ui> m_ui;
};
