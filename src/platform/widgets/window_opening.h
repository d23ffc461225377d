#pragma once

#include <QSize>
#include <QString>

#include <functional>

class QFrame;
class QWidget;

// How the main window and its dialogs open. Each has a title bar with a close button, the Tahoma
// font, a fixed size (or, for a window that may grow, its smallest size), its place at the centre
// of the screen and, filling it, the sunken frame in the outer colour that its panels stand in.
struct AberturaJanela {
    QString nome;                   // the window's object name
    QString titulo;                 // its caption
    QString moldura;                // the frame's object name
    QSize tamanho;                  // fixed, or the smallest when redimensionavel
    std::function<void()> carrega;  // its load: run once, after it is first on screen
    bool minimizar = true;          // a minimise button beside the close button
    bool modal = false;
    bool apagaAoFechar = false;    // destroyed when it closes
    bool redimensionavel = false;  // it may grow from `tamanho`, and be maximised
};

// Sets the window up as told and returns its frame, empty, for the window's own panels. A main
// window gets the frame as its central widget.
QFrame *PreparaJanela(QWidget *janela, const AberturaJanela &abertura);
