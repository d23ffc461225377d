#include "platform/widgets/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;

QRect TintaDaLinha(const QFont &font)
{
    const QFontMetrics fm(font);
    const QRect linha(0, -fm.ascent(), 1, fm.ascent() + fm.descent());
    return linha.united(fm.boundingRect(u"ÁÉÍÓÚÀÂÊÔÇÃÕÜ|gjpqyç"_s));
}

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);  // values come from data: markup in them is shown, never run
}

void ElidedLabel::setQuebraLinhas(bool quebra)
{
    m_quebra = quebra;
    updateGeometry();
    update();
}

int ElidedLabel::alturaDasLinhas(int quantas) const
{
    // The first line takes its whole ink; each further one the font's height, as lines of text
    // are set (an accent may then meet the tail of the line above, never the label's edge).
    const QMargins m = contentsMargins();
    const int maisLinhas = std::max(0, quantas - 1) * fontMetrics().height();
    return TintaDaLinha(font()).height() + maisLinhas + m.top() + m.bottom() + 2 * margin();
}

QSize ElidedLabel::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    return {hint.width(), std::max(hint.height(), alturaDasLinhas(1))};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

bool ElidedLabel::hasHeightForWidth() const
{
    return m_quebra;
}

int ElidedLabel::heightForWidth(int width) const
{
    if (!m_quebra)
        return -1;
    const QMargins m = contentsMargins();
    const int largura = width - m.left() - m.right() - 2 * margin();
    return alturaDasLinhas(static_cast<int>(std::max<qsizetype>(1, linhas(largura).size())));
}

QStringList ElidedLabel::linhas(int largura) const
{
    if (!m_quebra || text().isEmpty())
        return {text()};
    QTextLayout layout(text(), font());
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(opcao);
    QStringList partes;
    layout.beginLayout();
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
        linha.setLineWidth(std::max(1, largura));
        partes << text().mid(linha.textStart(), linha.textLength());
    }
    layout.endLayout();
    return partes;
}

bool ElidedLabel::isElided() const
{
    const QRect area = contentsRect();
    if (m_quebra)
        return alturaDasLinhas(static_cast<int>(linhas(area.width()).size())) > height();
    return fontMetrics().horizontalAdvance(text()) > area.width();
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QRect tinta = TintaDaLinha(font());
    const QFontMetrics fm = fontMetrics();
    QStringList mostradas = linhas(area.width());
    const int passo = fm.height();
    const int cabem = 1 + std::max(0, (area.height() - tinta.height()) / passo);
    if (mostradas.size() > cabem) {
        mostradas = mostradas.mid(0, cabem);
        mostradas.last() = fm.elidedText(mostradas.last() + u"…"_s, Qt::ElideRight, area.width());
    } else if (!m_quebra) {
        mostradas.first() = fm.elidedText(text(), Qt::ElideRight, area.width());
    }

    // The lines are placed by their ink, not by the font's ascent: the block of them goes where
    // the alignment says, and each line's ink lies whole inside the label.
    const Qt::Alignment alinhamento = QStyle::visualAlignment(layoutDirection(), alignment());
    const int bloco = tinta.height() + (static_cast<int>(mostradas.size()) - 1) * passo;
    int topo = area.top() + (area.height() - bloco) / 2;
    if (alinhamento & Qt::AlignTop)
        topo = area.top();
    else if (alinhamento & Qt::AlignBottom)
        topo = area.bottom() + 1 - bloco;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    for (const QString &linha : std::as_const(mostradas)) {
        const int largura = fm.horizontalAdvance(linha);
        int x = area.left();
        if (alinhamento & Qt::AlignRight)
            x = area.right() + 1 - largura;
        else if (alinhamento & Qt::AlignHCenter)
            x = area.left() + (area.width() - largura) / 2;
        painter.drawText(QPoint(x, topo - tinta.top()), linha);
        topo += passo;
    }
}

bool ElidedLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // A tooltip reads markup wherever it finds some: the value goes escaped, on one line.
        if (isElided())
            QToolTip::showText(help->globalPos(), u"<p style='white-space:pre'>"_s + text().toHtmlEscaped() + u"</p>"_s,
                               this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
