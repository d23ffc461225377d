#pragma once

#include <QLabel>

// A one-line label that keeps its whole text (text() is never cut) but, when the text does not fit
// its width, draws it cut with "…" and shows the whole text in a tooltip.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);

    bool isElided() const;
    // Any width will do: a long text never widens the layout around the label.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};
