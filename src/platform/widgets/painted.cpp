/*
 * Builds the coloured pieces the windows are made of and a few window helpers: panels, labels,
 * input boxes and group boxes each take a colour from CorArmazenada into one palette role, and
 * both label kinds go through one helper that names, bolds and colours them. The caption kind also
 * pins its width. The remaining functions set fonts, place or maximise a window and chain the Tab
 * order.
 */
#include "platform/widgets/painted.h"

#include "platform/widgets/colors.h"
#include "platform/widgets/elided_label.h"

#include <QLabel>

#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

using namespace Qt::StringLiterals;

QFrame *PainelPintado(const QString &name, int cor, QWidget *parent, QFrame::Shadow bevel)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    // Plain sets no frame style, so only the fill shows; Sunken or Raised draws a panel with that
    // bevel.
    if (bevel != QFrame::Plain)
        frame->setFrameStyle(QFrame::Panel | bevel);
    // Without auto-fill the Window colour set below would not be painted behind the frame's
    // children.
    frame->setAutoFillBackground(true);
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, CorArmazenada(cor));
    frame->setPalette(p);
    return frame;
}

namespace {

QLabel *pinta(QLabel *label, const QString &name, int cor, int pontos)
{
    label->setObjectName(name);
    label->setFont(FonteNegrito(pontos));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, CorArmazenada(cor));
    label->setPalette(p);
    return label;
}

}  // namespace

QLabel *RotuloPintado(const QString &name, const QString &text, int cor, QWidget *parent, int pontos)
{
    return pinta(new ElidedLabel(text, parent), name, cor, pontos);
}

QLabel *LegendaPintada(const QString &name, const QString &text, int cor, QWidget *parent, int pontos)
{
    QLabel *label = pinta(new ElidedLabel(text, parent), name, cor, pontos);
    // The minimum is the width the label asks for when it is made, so a layout cannot narrow it
    // afterwards.
    label->setMinimumWidth(label->sizeHint().width());
    return label;
}

void PintaCaixa(QWidget *box, bool negrito)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, CorArmazenada(Cores::FundoExterno));
    p.setColor(QPalette::Text, CorArmazenada(Cores::TextoValor));
    p.setColor(QPalette::ButtonText, CorArmazenada(Cores::TextoValor));
    // A box that takes no typing lies flat on the panel behind it, its text dimmed halfway into it.
    const QColor painel = CorArmazenada(Cores::PainelInterno);
    const QColor texto = CorArmazenada(Cores::TextoValor);
    p.setColor(QPalette::Disabled, QPalette::Base, painel);
    // Each channel is the integer mean of text and panel: a red of 200 over 101 gives 150.
    const QColor apagado((texto.red() + painel.red()) / 2, (texto.green() + painel.green()) / 2,
                         (texto.blue() + painel.blue()) / 2);
    // WindowText as well, for widgets that draw their text in that role.
    for (const QPalette::ColorRole papel : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, papel, apagado);
    box->setPalette(p);
    QFont f = box->font();
    f.setBold(negrito);
    box->setFont(f);
}

QFont FonteNegrito(int pontos)
{
    QFont f(u"Tahoma"_s, pontos);
    f.setBold(true);
    return f;
}

void CentraNaTela(QWidget *window)
{
    // With no primary screen the window stays put; the screen's centre minus the window's own
    // centre gives its top-left corner.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void Maximiza(QWidget *window)
{
    if (const QScreen *screen = window->screen())
        window->setGeometry(screen->availableGeometry());
    // Only the minimised bit is cleared, so other state bits such as full screen are kept
    // alongside maximised.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void OrdemDeTabulacao(std::initializer_list<QWidget *> widgets)
{
    // Each widget is chained after the one before it; an empty or one-widget list sets no order.
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void PintaGrupo(QGroupBox *grupo, const QString &name)
{
    grupo->setObjectName(name);
    grupo->setFont(FonteNegrito());
    // The selector names this object, so the colour goes to this group's caption and not to group
    // boxes inside it with other names.
    grupo->setStyleSheet(u"QGroupBox#%1 { color: %2; }"_s.arg(name, CorArmazenada(Cores::Legenda).name()));
}
