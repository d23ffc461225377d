/*
 * Renders a named SVG glyph from the library's resources into a pixmap at the button's glyph size
 * and the screen's pixel ratio. It then builds the button's icon from that pixmap with an explicit
 * disabled pixmap. With the Left placement, sizing and painting are those of an ordinary push
 * button. With Above, sizeHint and paintEvent stack the glyph over the caption themselves, while
 * the style still draws the bevel and focus frame.
 */
#include "platform/widgets/icon_button.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

// The glyphs live in this library's resources; a static library must register them itself.
static void registerGlyphResources()
{
    // The function-local static runs the registration once per process, however many buttons are
    // built.
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

// Gap between the glyph and a caption below it.
constexpr int GlyphCaptionGap = 4;

QPixmap renderGlyph(const QString &name, int size)
{
    registerGlyphResources();
    // E.g. "relatorio" loads :/icons/relatorio.svg; an unknown name logs a warning and gives a
    // null pixmap, so the button shows no glyph.
    QSvgRenderer renderer(u":/icons/%1.svg"_s.arg(name));
    if (!renderer.isValid()) {
        qWarning("IconButton: no glyph named \"%s\"", qUtf8Printable(name));
        return {};
    }
    const qreal ratio = qApp->devicePixelRatio();
    // The pixmap holds size × ratio device pixels but reports size logical pixels; e.g. 24 at
    // ratio 2 is a 48×48 bitmap drawn in a 24×24 area.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}

}  // namespace

IconButton::IconButton(const QString &caption, const QString &glyph, GlyphSize size, QWidget *parent)
    : QPushButton(caption, parent), m_glyph(renderGlyph(glyph, static_cast<int>(size)))
{
    setFont(QFont(u"Tahoma"_s, 8, QFont::Bold));
    setIconSize(QSize(static_cast<int>(size), static_cast<int>(size)));
    applyIcon();
}

void IconButton::setPlacement(Placement placement)
{
    if (placement == m_placement)
        return;
    m_placement = placement;
    updateGeometry();
    update();
}

void IconButton::setGreyedWhenDisabled(bool greyed)
{
    if (greyed == m_greyedWhenDisabled)
        return;
    m_greyedWhenDisabled = greyed;
    applyIcon();
}

// Both modes are given explicitly, so the disabled look is ours and not left to the icon engine.
void IconButton::applyIcon()
{
    QPixmap disabled = m_glyph;
    // A null glyph (an unknown name) is not handed to the style; the disabled state then uses it
    // as is.
    if (m_greyedWhenDisabled && !m_glyph.isNull()) {
        QStyleOption option;
        option.initFrom(this);
        // The style derives the greyed pixmap from the normal one; with greying off, the disabled
        // state reuses the full-colour glyph.
        disabled = style()->generatedIconPixmap(QIcon::Disabled, m_glyph, &option);
    }
    QIcon icon;
    icon.addPixmap(m_glyph, QIcon::Normal);
    icon.addPixmap(disabled, QIcon::Disabled);
    setIcon(icon);
}

QSize IconButton::sizeHint() const
{
    if (m_placement == Placement::Left)
        return QPushButton::sizeHint();
    QStyleOptionButton option;
    initStyleOption(&option);
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    // The contents are as wide as the wider of glyph and caption, and as tall as glyph plus gap
    // plus caption; e.g. a 48-pixel glyph under a caption 60 wide and 13 high makes 60×65 before
    // the style adds its bevel margins.
    const QSize contents(qMax(iconSize().width(), caption.width()),
                         iconSize().height() + GlyphCaptionGap + caption.height());
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

void IconButton::paintEvent(QPaintEvent *event)
{
    if (m_placement == Placement::Left) {
        QPushButton::paintEvent(event);
        return;
    }
    // The style lays glyphs out beside the caption only; above it, the bevel and focus frame come
    // from the style and the glyph and caption are placed here.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int captionHeight = fontMetrics().height();
    // Centres the glyph, gap and caption block vertically in the contents; e.g. contents 80 high
    // with a 48 glyph and a 13 caption give a top of contents.top() + (80-48-4-13)/2 = 7.
    const int top = contents.top() + (contents.height() - iconSize().height() - GlyphCaptionGap - captionHeight) / 2;
    // The disabled pixmap is the one applyIcon() stored, greyed or not.
    const QPixmap glyph = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    painter.drawPixmap(contents.left() + (contents.width() - iconSize().width()) / 2, top, glyph);
    const QRect caption(contents.left(), top + iconSize().height() + GlyphCaptionGap, contents.width(), captionHeight);
    painter.drawItemText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, option.palette, isEnabled(), text(),
                         QPalette::ButtonText);

    // The focus frame is drawn last, so it lies over the glyph and the caption.
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
