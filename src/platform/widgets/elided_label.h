#pragma once

#include <QLabel>
#include <QStringList>

// Where the ink of a line of text in this font goes, relative to the baseline: from the top of an
// accent on a capital ("Á", "Ã") to the bottom of a descender or a cedilla ("g", "Ç"). A font's
// ascent and descent may promise less than that (the Tahoma-metric font of fonts-wine does, by
// three pixels at 8 points), so a line laid out by them alone loses accents and tails.
QRect TintaDaLinha(const QFont &font);

// A label that keeps its whole text (text() is never cut) and is always as tall as the ink of its
// font (TintaDaLinha), so accents and descenders are never clipped. On one line (the default) a
// text that does not fit its width is drawn cut with "…" and shown whole in a tooltip; with
// setQuebraLinhas(true) the text goes on as many lines as its width requires, broken anywhere
// (a number, a code), and the label asks its layout for the height they take.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    bool isElided() const;
    void setQuebraLinhas(bool quebra);
    // The lines the text takes at a given width of text (one, unless it breaks lines).
    QStringList linhas(int largura) const;

    QSize sizeHint() const override;
    // Any width will do: a long text never widens the layout around the label.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    int alturaDasLinhas(int quantas) const;

    bool m_quebra = false;
};
