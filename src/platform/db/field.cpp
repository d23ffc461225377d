/*
 * Turns a column's QVariant into the text, integer or floating value the windows show; null reads
 * as empty text or 0.
 */
#include "platform/db/field.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

QString Field::textOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A datetime at exactly 00:00:00 reads as its date alone, as a date column would.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits, so 0.1 prints as "0.1" with no binary noise.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString Field::asString() const
{
    return textOf(m_value);
}

qint64 Field::asInteger() const
{
    if (m_value.isNull())
        return 0;
    bool ok = false;
    const qint64 n = m_value.toLongLong(&ok);
    if (ok)
        return n;
    // A decimal that arrives as text, such as "12.75", fails toLongLong and is truncated toward
    // zero to 12.
    return static_cast<qint64>(m_value.toDouble());
}

double Field::asFloat() const
{
    return m_value.isNull() ? 0.0 : m_value.toDouble();
}
