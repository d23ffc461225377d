/*
 * Reads a named fixture from the source tree's tests/fixtures folder as UTF-8 text, throwing
 * AppError when it cannot open.
 */
#include "fixture.h"

#include "platform/errors.h"

#include <QFile>

QString FixtureText(const QString &name)
{
    QFile file(QStringLiteral(SERVICO_SOURCE_DIR "/tests/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("fixture not found: %1").arg(file.fileName()));
    return QString::fromUtf8(file.readAll());
}
