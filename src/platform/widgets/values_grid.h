#pragma once

#include <QColor>
#include <QTableWidget>

#include <utility>

// The small grid of captions and amounts beside a request (the fee split): two columns of 160
// pixels, rows of 24, no grid lines, bold text on slate blue; captions in the given colour, amounts
// in pale yellow. It shows at least four rows; more lines share its height with shorter rows while
// their text still fits, and beyond that it scrolls, so the last line is never lost from sight.
// Read-only: no cell can be selected.
class ValuesGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit ValuesGrid(const QColor &captionColour, QWidget *parent = nullptr);

    // Replaces the lines: caption and amount text.
    void setLines(const QList<std::pair<QString, QString>> &lines);
    QString caption(int row) const;
    QString amount(int row) const;

private:
    QColor m_captionColour;
};
