#pragma once

#include <QFont>
#include <QFrame>
#include <QString>

#include <initializer_list>

class QGroupBox;
class QLabel;
class QWidget;

// The pieces every window is built of, in the windows' stored colours (colors.h).

// A panel filled with a colour, with a bevel (Sunken or Raised) or none (Plain).
QFrame *PainelPintado(const QString &name, int cor, QWidget *parent, QFrame::Shadow bevel = QFrame::Plain);

// A label that shows a value, in a colour, bold Tahoma of the given size: cut with "…" and shown
// whole in a tooltip when it does not fit, so a long value never widens its window.
QLabel *RotuloPintado(const QString &name, const QString &text, int cor, QWidget *parent, int pontos = 8);

// A caption beside a control or a value: never narrower than its text, never lower than its ink.
QLabel *LegendaPintada(const QString &name, const QString &text, int cor, QWidget *parent, int pontos = 8);

// A group box named `name` with a bold caption in amber; the controls inside take its bold font.
void PintaGrupo(QGroupBox *grupo, const QString &name);

// An input box (edit or combo box) on greyish blue with pale-yellow text, bold unless told; while
// disabled it lies flat on the slate blue of the panels, its text dimmed.
void PintaCaixa(QWidget *box, bool negrito = true);

// Bold Tahoma, 8 points unless said otherwise.
QFont FonteNegrito(int pontos = 8);

// Puts the window at the centre of the primary screen.
void CentraNaTela(QWidget *window);

// Maximises a top-level window (restoring it when minimised), and first gives it the screen's whole working area, so
// that it is full size even where no window manager acts on the maximised state, and keeps a useful size when the
// operator restores it.
void Maximiza(QWidget *window);

// The Tab key visits the widgets in the order given.
void OrdemDeTabulacao(std::initializer_list<QWidget *> widgets);
