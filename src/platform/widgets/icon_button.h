#pragma once

#include <QPixmap>
#include <QPushButton>

// A push button carrying one of our own SVG glyphs (resources under :/icons/), drawn at 16, 24 or
// 48 pixels either left of the caption or above it. While the button is disabled its glyph turns
// grey, or keeps its colours when the button asks for that. Captions are bold 8 pt Tahoma.
class IconButton : public QPushButton {
    Q_OBJECT

public:
    enum class GlyphSize { Small = 16, Medium = 24, Large = 48 };
    enum class Placement { Left, Above };

    // glyph is the base name of the resource: "relatorio" for :/icons/relatorio.svg.
    IconButton(const QString &caption, const QString &glyph, GlyphSize size, QWidget *parent = nullptr);

    void setPlacement(Placement placement);
    Placement placement() const { return m_placement; }

    // On by default; off leaves the full-colour glyph on the disabled button.
    void setGreyedWhenDisabled(bool greyed);
    bool greyedWhenDisabled() const { return m_greyedWhenDisabled; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyIcon();

    QPixmap m_glyph;
    Placement m_placement = Placement::Left;
    bool m_greyedWhenDisabled = true;
};
