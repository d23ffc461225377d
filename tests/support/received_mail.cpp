/*
 * Reads captured mail, kept as a JSON envelope beside the .eml file it names. The envelope gives
 * the envelope sender and recipients, and an embedded Python script parses the message with the
 * standard email package and prints its fields as JSON. ReadReceivedMail merges both into one
 * ReceivedMail, and ReceivedMails does this for every envelope in the folder named by
 * SERVICO_MAIL_DIR, in name order.
 */
#include "received_mail.h"

#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// Collects the defects of each header as well as of the whole message, and reports date_age as the
// absolute number of seconds between the Date header and now.
const char parser[] = R"PY(
import datetime, email, email.policy, json, sys
with open(sys.argv[1], 'rb') as f:
    m = email.message_from_binary_file(f, policy=email.policy.default)
sender = m['from'].addresses[0]
defects = [type(d).__name__ for d in m.defects]
for name in m.keys():
    defects += [name + ': ' + type(d).__name__ for d in m[name].defects]
date = m['date'].datetime
print(json.dumps({
    'subject': str(m['subject']),
    'from_name': sender.display_name, 'from_address': sender.addr_spec,
    'to': [a.addr_spec for a in m['to'].addresses],
    'date_age': abs((datetime.datetime.now(datetime.timezone.utc) - date).total_seconds()),
    'message_id': str(m['message-id']),
    'content_type': m.get_content_type(), 'charset': m.get_content_charset(),
    'body': m.get_content(),
    'defects': defects,
}))
)PY";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"cannot read "_s + path);
    return file.readAll();
}

}  // namespace

ReceivedMail ReadReceivedMail(const QString &mailDir, const QString &envelopeName)
{
    const QDir folder(mailDir);
    ReceivedMail m;
    m.envelope = QJsonDocument::fromJson(readAll(folder.filePath(envelopeName))).object();
    const QString eml = folder.filePath(m.envelope.value(u"eml"_s).toString());
    m.raw = readAll(eml);

    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromLatin1(parser), eml});
    // A time-out and a non-zero exit both throw, carrying Python's error output.
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        throw AppError(u"python could not parse "_s + eml + u": "_s + QString::fromUtf8(python.readAllStandardError()));
    m.parsed = QJsonDocument::fromJson(python.readAllStandardOutput()).object();

    m.envelopeSender = m.envelope.value(u"mail_from"_s).toString();
    for (const QJsonValue &to : m.envelope.value(u"rcpt_tos"_s).toArray())
        m.recipients << to.toString();
    m.subject = m.parsed.value(u"subject"_s).toString();
    m.fromName = m.parsed.value(u"from_name"_s).toString();
    m.fromAddress = m.parsed.value(u"from_address"_s).toString();
    QString body = m.parsed.value(u"body"_s).toString();
    // Line ends become \n and one final newline is dropped, so the body "a\r\nb\r\n" gives
    // bodyLines ["a", "b"] with no empty last line.
    body.replace(u"\r\n"_s, u"\n"_s);
    if (body.endsWith(u'\n'))
        body.chop(1);
    m.bodyLines = body.split(u'\n');
    return m;
}

int MailCount()
{
    // Counts envelope files only, without parsing them, and unlike ReceivedMails it does not check
    // that the variable is set.
    return int(QDir(qEnvironmentVariable("SERVICO_MAIL_DIR")).entryList({u"*.json"_s}, QDir::Files).size());
}

QList<ReceivedMail> ReceivedMails()
{
    const QString mailDir = qEnvironmentVariable("SERVICO_MAIL_DIR");
    if (mailDir.isEmpty() || !QDir(mailDir).exists())
        throw AppError(u"SERVICO_MAIL_DIR is not set: run the tests with scripts/test.sh"_s);
    QList<ReceivedMail> mails;
    for (const QString &name : QDir(mailDir).entryList({u"*.json"_s}, QDir::Files, QDir::Name))
        mails << ReadReceivedMail(mailDir, name);
    return mails;
}
