#pragma once

#include "platform/report/report_renderer.h"

#include <QWidget>

class QLabel;

// The small window that tells the operator which page is being produced or printed: the pattern
// given to begin() with "%p" replaced by the page number ("Gerando página 3").
class ReportStatusWindow : public QWidget, public ReportObserver {
    Q_OBJECT

public:
    explicit ReportStatusWindow(QWidget *parent = nullptr);

    // Shows the window. When showNow is set, pending events are let through so that it is on the
    // screen before the work starts; never do that from inside a paint request.
    void begin(const QString &pattern, bool showNow = false);
    void end();
    bool isActive() const { return m_active; }
    QString text() const;

    void pageStarted(int page, int pageCount) override;

signals:
    void statusShown(const QString &text);

private:
    QLabel *m_label;
    QString m_pattern;
    bool m_active = false;
};
