/*
 * Shows the application's message boxes. Each entry point calls showBox with its icon, a fixed
 * title and the buttons it needs. showBox runs a modal QMessageBox over the active window and
 * lifts every busy cursor until the box closes.
 */
#include "platform/widgets/message_box_dialogs.h"

#include "platform/widgets/handler_guard.h"

#include <QApplication>
#include <QCursor>
#include <QList>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace {

QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    OverrideCursorsLifted arrow;
    QMessageBox box(icon, title, text, buttons, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);  // texts carry data (an invoice number, a server's reply)
    // NoButton sets no default here and leaves the choice to QMessageBox.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // exec() returns the value of the standard button that was clicked, so the cast recovers which
    // one it was.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void MessageBoxDialogs::information(const QString &text)
{
    showBox(QMessageBox::Information, u"Informação"_s, text, QMessageBox::Ok);
}

// Qt makes No the escape button of a Yes/No box, so Escape and closing the box answer No.
bool MessageBoxDialogs::confirm(const QString &text, Default defaultButton)
{
    // Only Yes gives true; e.g. with Default::No, pressing Enter answers No.
    return showBox(QMessageBox::Question, u"Confirmação"_s, text, QMessageBox::Yes | QMessageBox::No,
                   defaultButton == Default::No ? QMessageBox::No : QMessageBox::Yes)
           == QMessageBox::Yes;
}

void MessageBoxDialogs::plain(const QString &text)
{
    showBox(QMessageBox::Critical, u"Erro"_s, text, QMessageBox::Ok);
}

void MessageBoxDialogs::warning(const QString &text)
{
    showBox(QMessageBox::Warning, u"Aviso"_s, text, QMessageBox::Ok);
}
