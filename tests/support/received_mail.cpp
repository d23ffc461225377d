#include "received_mail.h"

#include "platform/errors.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

const char parser[] = R"PY(
import email, email.policy, json, sys
with open(sys.argv[1], 'rb') as f:
    m = email.message_from_binary_file(f, policy=email.policy.default)
sender = m['from'].addresses[0]
print(json.dumps({'subject': str(m['subject']), 'from_name': sender.display_name,
                  'from_address': sender.addr_spec, 'body': m.get_content()}))
)PY";

} // namespace

QList<ReceivedMail> ReceivedMails()
{
    const QDir folder(qEnvironmentVariable("SERVICO_MAIL_DIR"));
    if (folder.path().isEmpty() || !folder.exists())
        throw AppError(u"SERVICO_MAIL_DIR is not set: run the tests with scripts/test.sh"_s);
    QList<ReceivedMail> mails;
    for (const QString &name : folder.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
        QFile envelopeFile(folder.filePath(name));
        if (!envelopeFile.open(QIODevice::ReadOnly))
            throw AppError(u"cannot read "_s + envelopeFile.fileName());
        const QJsonObject envelope = QJsonDocument::fromJson(envelopeFile.readAll()).object();
        QProcess python;
        python.start(u"/usr/bin/python3"_s,
                     {u"-c"_s, QString::fromLatin1(parser), folder.filePath(envelope.value(u"eml"_s).toString())});
        if (!python.waitForFinished(20000) || python.exitCode() != 0)
            throw AppError(u"python could not parse "_s + name + u": "_s
                           + QString::fromUtf8(python.readAllStandardError()));
        const QJsonObject parsed = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        ReceivedMail m;
        m.envelopeSender = envelope.value(u"mail_from"_s).toString();
        for (const QJsonValue &to : envelope.value(u"rcpt_tos"_s).toArray())
            m.recipients << to.toString();
        m.subject = parsed.value(u"subject"_s).toString();
        m.fromName = parsed.value(u"from_name"_s).toString();
        m.fromAddress = parsed.value(u"from_address"_s).toString();
        QString body = parsed.value(u"body"_s).toString();
        body.replace(u"\r\n"_s, u"\n"_s);
        if (body.endsWith(u'\n'))
            body.chop(1);
        m.bodyLines = body.split(u'\n');
        mails << m;
    }
    return mails;
}
