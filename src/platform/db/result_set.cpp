#include "platform/db/result_set.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QSqlField>
#include <QSqlQuery>
#include <QTime>

#include <cstring>

namespace {

// The first byte of a cell says how the rest is laid out.
enum Tag : char {
    NullOfColumn,   // a null of the column's type
    NullOfType,     // a null of another type: its type id (4 bytes)
    Latin1,         // length, one byte per character
    Utf16,          // length, two bytes per character
    Int,            // 4 bytes
    UInt,           // 4 bytes
    LongLong,       // 8 bytes
    ULongLong,      // 8 bytes
    Bool,           // 1 byte
    Double,         // 8 bytes
    Date,           // Julian day, 8 bytes
    Time,           // milliseconds since midnight, 4 bytes
    LocalDateTime,  // Julian day, 8 bytes, and milliseconds since midnight, 4 bytes
    Bytes,          // length, the bytes
    Streamed,       // length, the QVariant as QDataStream writes it
};

// Lengths below 255 take one byte; longer ones 255 and four bytes.
void putLength(QByteArray &out, qsizetype length)
{
    if (length < 0xFF) {
        out.append(static_cast<char>(length));
        return;
    }
    out.append(static_cast<char>(0xFF));
    const auto n = static_cast<quint32>(length);
    out.append(reinterpret_cast<const char *>(&n), sizeof n);
}

template <typename T>
void put(QByteArray &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

template <typename T>
T get(const char *&at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

qsizetype getLength(const char *&at)
{
    const auto first = static_cast<uchar>(*at++);
    return first < 0xFF ? first : static_cast<qsizetype>(get<quint32>(at));
}

bool fitsLatin1(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

void putText(QByteArray &out, const QString &text)
{
    const qsizetype n = text.size();
    if (fitsLatin1(text)) {
        out.append(Latin1);
        putLength(out, n);
        const qsizetype start = out.size();
        out.resize(start + n);
        char *dst = out.data() + start;
        for (const QChar c : text)
            *dst++ = static_cast<char>(c.unicode());
    } else {
        out.append(Utf16);
        putLength(out, n);
        out.append(reinterpret_cast<const char *>(text.constData()), n * qsizetype(sizeof(QChar)));
    }
}

// Moves past one cell.
void skip(const char *&at)
{
    switch (static_cast<Tag>(*at++)) {
    case NullOfColumn: break;
    case NullOfType: at += 4; break;
    case Latin1: at += getLength(at); break;
    case Utf16: at += 2 * getLength(at); break;
    case Int:
    case UInt:
    case Time: at += 4; break;
    case LongLong:
    case ULongLong:
    case Double:
    case Date: at += 8; break;
    case Bool: at += 1; break;
    case LocalDateTime: at += 12; break;
    case Bytes:
    case Streamed: at += getLength(at); break;
    }
}

} // namespace

ResultSet ResultSet::from(QSqlQuery &query)
{
    ResultSet set;
    set.m_record = query.record();
    const int columns = set.m_record.count();
    set.m_nullTypes.reserve(columns);
    for (int c = 0; c < columns; ++c)
        set.m_nullTypes.push_back(set.m_record.field(c).metaType().id());
    if (const int size = query.size(); size > 0)
        set.m_rows.reserve(size);
    while (query.next()) {
        set.m_rows.push_back(set.m_data.size());
        for (int c = 0; c < columns; ++c)
            set.append(query.value(c), c);
    }
    set.m_data.squeeze();
    return set;
}

void ResultSet::append(const QVariant &value, int column)
{
    QByteArray &out = m_data;
    const int type = value.metaType().id();
    if (value.isNull()) {
        if (type == m_nullTypes[column]) {
            out.append(NullOfColumn);
        } else {
            out.append(NullOfType);
            put<qint32>(out, type);
        }
        return;
    }
    switch (type) {
    case QMetaType::QString:
        putText(out, value.toString());
        return;
    case QMetaType::Int:
        out.append(Int);
        put<qint32>(out, value.toInt());
        return;
    case QMetaType::UInt:
        out.append(UInt);
        put<quint32>(out, value.toUInt());
        return;
    case QMetaType::LongLong:
        out.append(LongLong);
        put<qint64>(out, value.toLongLong());
        return;
    case QMetaType::ULongLong:
        out.append(ULongLong);
        put<quint64>(out, value.toULongLong());
        return;
    case QMetaType::Bool:
        out.append(Bool);
        out.append(value.toBool() ? '\1' : '\0');
        return;
    case QMetaType::Double:
        out.append(Double);
        put<double>(out, value.toDouble());
        return;
    case QMetaType::QDate:
        if (const QDate d = value.toDate(); d.isValid()) {
            out.append(Date);
            put<qint64>(out, d.toJulianDay());
            return;
        }
        break;
    case QMetaType::QTime:
        if (const QTime t = value.toTime(); t.isValid()) {
            out.append(Time);
            put<qint32>(out, t.msecsSinceStartOfDay());
            return;
        }
        break;
    case QMetaType::QDateTime:
        if (const QDateTime dt = value.toDateTime(); dt.isValid() && dt.timeSpec() == Qt::LocalTime) {
            out.append(LocalDateTime);
            put<qint64>(out, dt.date().toJulianDay());
            put<qint32>(out, dt.time().msecsSinceStartOfDay());
            return;
        }
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        out.append(Bytes);
        putLength(out, bytes.size());
        out.append(bytes);
        return;
    }
    default:
        break;
    }
    // Anything else (an invalid date, another type) goes as Qt streams it.
    QByteArray streamed;
    QDataStream stream(&streamed, QIODevice::WriteOnly);
    stream << value;
    out.append(Streamed);
    putLength(out, streamed.size());
    out.append(streamed);
}

QVariant ResultSet::value(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    const char *at = m_data.constData() + m_rows[row];
    for (int c = 0; c < column; ++c)
        skip(at);
    switch (static_cast<Tag>(*at++)) {
    case NullOfColumn:
        return QVariant(QMetaType(m_nullTypes[column]));
    case NullOfType:
        return QVariant(QMetaType(get<qint32>(at)));
    case Latin1: {
        const qsizetype n = getLength(at);
        return QString::fromLatin1(at, n);
    }
    case Utf16: {
        const qsizetype n = getLength(at);
        QString text(n, Qt::Uninitialized);
        std::memcpy(text.data(), at, n * sizeof(QChar));
        return text;
    }
    case Int:
        return get<qint32>(at);
    case UInt:
        return get<quint32>(at);
    case LongLong:
        return get<qint64>(at);
    case ULongLong:
        return get<quint64>(at);
    case Bool:
        return *at != 0;
    case Double:
        return get<double>(at);
    case Date:
        return QDate::fromJulianDay(get<qint64>(at));
    case Time:
        return QTime::fromMSecsSinceStartOfDay(get<qint32>(at));
    case LocalDateTime: {
        const QDate date = QDate::fromJulianDay(get<qint64>(at));
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(get<qint32>(at)));
    }
    case Bytes: {
        const qsizetype n = getLength(at);
        return QByteArray(at, n);
    }
    case Streamed: {
        const qsizetype n = getLength(at);
        QDataStream stream(QByteArray::fromRawData(at, n));
        QVariant v;
        stream >> v;
        return v;
    }
    }
    return {};
}
