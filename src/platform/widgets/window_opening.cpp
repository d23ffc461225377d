/*
 * Sets a window up from an AberturaJanela: the once-only load through FirstShow, names, title-bar
 * buttons, attributes and font, then a sunken frame placed as a main window's central widget or in
 * a margin-free layout, then its size, then its place. Centring runs last because it reads the
 * window's final size.
 */
#include "platform/widgets/window_opening.h"

#include "platform/widgets/colors.h"
#include "platform/widgets/first_show.h"
#include "platform/widgets/painted.h"

#include <QMainWindow>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QFrame *PreparaJanela(QWidget *janela, const AberturaJanela &abertura)
{
    new FirstShow(janela, abertura.carrega);
    janela->setObjectName(abertura.nome);
    janela->setWindowTitle(abertura.titulo);
    // CustomizeWindowHint makes only the hinted buttons appear on the title bar.
    Qt::WindowFlags botoes = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (abertura.minimizar)
        botoes |= Qt::WindowMinimizeButtonHint;
    if (abertura.redimensionavel)
        botoes |= Qt::WindowMaximizeButtonHint;
    janela->setWindowFlags(janela->windowType() | botoes);  // a dialog stays a dialog
    if (abertura.apagaAoFechar)
        janela->setAttribute(Qt::WA_DeleteOnClose);
    if (abertura.modal)
        janela->setAttribute(Qt::WA_ShowModal);  // what QDialog::setModal(true) does
    janela->setFont(QFont(u"Tahoma"_s, 8));

    QFrame *moldura = PainelPintado(abertura.moldura, Cores::FundoExterno, janela, QFrame::Sunken);
    moldura->setLineWidth(2);
    if (auto *principal = qobject_cast<QMainWindow *>(janela)) {
        principal->setCentralWidget(moldura);
    } else {
        auto *layout = new QVBoxLayout(janela);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(moldura);
    }
    // A window that may grow starts at its minimum size; any other is fixed at it.
    if (abertura.redimensionavel) {
        janela->setMinimumSize(abertura.tamanho);
        janela->resize(abertura.tamanho);
    } else {
        janela->setFixedSize(abertura.tamanho);
    }
    CentraNaTela(janela);
    return moldura;
}
