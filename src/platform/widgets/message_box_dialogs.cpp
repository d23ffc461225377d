#include "platform/widgets/message_box_dialogs.h"

#include "platform/widgets/handler_guard.h"

#include <QApplication>
#include <QCursor>
#include <QList>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons)
{
    OverrideCursorsLifted arrow;
    QMessageBox box(icon, title, text, buttons, QApplication::activeWindow());
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

MessageBoxDialogs::MessageBoxDialogs(QString applicationTitle) : m_applicationTitle(std::move(applicationTitle)) {}

void MessageBoxDialogs::information(const QString &text)
{
    showBox(QMessageBox::Information, u"Information"_s, text, QMessageBox::Ok);
}

// Qt makes No the escape button of a Yes/No box, so Escape and closing the box answer No.
bool MessageBoxDialogs::confirm(const QString &text)
{
    return showBox(QMessageBox::Question, u"Confirm"_s, text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void MessageBoxDialogs::plain(const QString &text)
{
    showBox(QMessageBox::NoIcon, m_applicationTitle, text, QMessageBox::Ok);
}
