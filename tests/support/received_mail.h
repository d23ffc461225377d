#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A message that the dev stack's SMTP peer received, read back through Python's own mail parser
// (an independent decoder of encoded headers and bodies).
struct ReceivedMail {
    QString envelopeSender;  // MAIL FROM
    QStringList recipients;  // RCPT TO
    QString subject;         // decoded
    QString fromName;
    QString fromAddress;
    QStringList bodyLines;   // decoded, without the final line break
};

// Every message in the peer's folder (SERVICO_MAIL_DIR), oldest first.
QList<ReceivedMail> ReceivedMails();
