#pragma once

#include "printing/pagina_impressao.h"

#include <QWidget>
#include <memory>

class DialogService;
class DMDados;
class QWebEngineLoadingInfo;

// "Impressão": the printable page of a request, rendered by an embedded browser, with "Fechar"
// over its top-left corner. One lives for the whole run, hidden until the print selection shows
// it; closing only hides it. The page's own print button (window.print()) and the window's print
// command (Ctrl+P) both open the one print dialog; a printer or a PDF file receives the page.
// Widgets are private ("WebBrowserAutorizacao", "PngBitBtnFechar").
class FormImpressao : public QWidget {
    Q_OBJECT

public:
    FormImpressao(DMDados &dm, DialogService &dialogs, QWidget *parent = nullptr);
    ~FormImpressao() override;

    // Shows the page of the request in DMDados::ID: loads it and shows the window maximised, or,
    // when the window is already shown, loads it there and brings the window to the front.
    void Exibe();

    // The print command: the print dialog, then the page to the chosen printer or PDF file.
    void Imprime();

private:
    struct Ui;

    void FormShow();
    void PngBitBtnFecharClick();
    void carregou(const QWebEngineLoadingInfo &info);
    void impressaoTerminou(bool ok);
    void aplicaEstado();

    DialogService &m_dialogs;
    PaginaImpressao m_pagina;
    std::unique_ptr<Ui> m_ui;
};
