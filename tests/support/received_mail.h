#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// A message that the dev stack's SMTP peer received, read back through Python's own mail parser
// (an independent decoder of encoded headers and bodies).
struct ReceivedMail {
    QJsonObject envelope;  // as the peer recorded it: mail_from, rcpt_tos, auth_user
    QByteArray raw;        // the message's bytes
    QJsonObject parsed;    // subject, from_name, from_address, to, date_age, message_id,
                           // content_type, charset, body, defects

    QString envelopeSender;  // MAIL FROM
    QStringList recipients;  // RCPT TO
    QString subject;         // decoded
    QString fromName;
    QString fromAddress;
    QStringList bodyLines;  // decoded, without the final line break
};

// One message of the peer's folder, named by its envelope file (NNNNNN.json). Throws AppError when
// it cannot be read or parsed.
ReceivedMail ReadReceivedMail(const QString &mailDir, const QString &envelopeName);

// Every message in the peer's folder (SERVICO_MAIL_DIR), oldest first.
QList<ReceivedMail> ReceivedMails();

// How many messages the peer has received so far, without reading them.
int MailCount();
