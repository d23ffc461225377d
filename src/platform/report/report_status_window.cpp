/*
 * Shows a small tool window whose label follows the renderer's pages: begin() stores the pattern
 * and shows the window, each pageStarted() writes the pattern with the page number into the label,
 * and end() hides it again.
 */
#include "platform/report/report_status_window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

ReportStatusWindow::ReportStatusWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("ReportStatusWindow"));
    m_label->setObjectName(QStringLiteral("LabelStatus"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumWidth(220);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(24, 16, 24, 16);
    box->addWidget(m_label);
}

void ReportStatusWindow::begin(const QString &pattern, bool showNow)
{
    m_pattern = pattern;
    m_active = true;
    // Cleared so that no text from an earlier run shows before the first page starts.
    m_label->clear();
    show();
    raise();
    if (showNow)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ReportStatusWindow::end()
{
    m_active = false;
    hide();
}

QString ReportStatusWindow::text() const
{
    return m_label->text();
}

void ReportStatusWindow::pageStarted(int page, int pageCount)
{
    Q_UNUSED(pageCount);
    QString shown = m_pattern;
    // Every "%p" in the pattern is replaced; the page count is not shown.
    shown.replace(QStringLiteral("%p"), QString::number(page));
    m_label->setText(shown);
    // Drawing keeps the event loop waiting; paint the new text now.
    m_label->repaint();
    emit statusShown(shown);
}
