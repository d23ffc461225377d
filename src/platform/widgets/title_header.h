#pragma once

#include <QColor>
#include <QHash>
#include <QHeaderView>

// The column titles of a data grid, drawn as classic raised cells whatever the widget style: bold
// pale-yellow text on light orange. A column may have a background of its own.
class TitleHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit TitleHeader(QWidget *parent = nullptr);

    void setSectionBackground(int section, const QColor &colour);
    // A small triangle at the right of one title: up ascending, down descending; -1 for none.
    void setSortMark(int section, Qt::SortOrder order);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    QHash<int, QColor> m_sectionBackgrounds;
    int m_sortSection = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
