#pragma once

#include <QFrame>
#include <QString>

class QLabel;
class QWidget;

// The pieces every window is built of, in the windows' stored colours (colors.h).

// A panel with a bevel (Sunken or Raised) filled with a colour.
QFrame *PainelPintado(const QString &name, QFrame::Shadow shadow, int cor, QWidget *parent);

// A one-line label in a colour, bold Tahoma of the given size: cut with "…" and shown whole in a
// tooltip when it does not fit.
QLabel *RotuloPintado(const QString &name, const QString &text, int cor, QWidget *parent, int pontos = 8);

// An input box (edit or combo box) on greyish blue with bold pale-yellow text.
void PintaCaixa(QWidget *box);
