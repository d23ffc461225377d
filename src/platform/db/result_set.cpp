#include "platform/db/result_set.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QSqlField>
#include <QSqlQuery>
#include <QTime>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The first byte of a cell says how the rest is laid out. Lengths and indexes are unsigned
// numbers in 7-bit groups, low group first (one byte below 128).
enum Tag : char {
    NullOfColumn,   // a null of the column's type
    NullOfType,     // a null of another type: its type id (4 bytes)
    Latin1,         // length, one byte per character
    Utf8,           // length in bytes, the text in UTF-8
    Recurring,      // index into the column's recurring texts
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

void putNumber(QByteArray &out, quint64 n)
{
    while (n >= 0x80) {
        out.append(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.append(static_cast<char>(n));
}

quint64 getNumber(const char *&at)
{
    quint64 n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<uchar>(*at++);
        n |= quint64(byte & 0x7F) << shift;
        if (byte < 0x80)
            return n;
    }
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

// Moves past one cell.
void skip(const char *&at)
{
    switch (static_cast<Tag>(*at++)) {
    case NullOfColumn:
        break;
    case NullOfType:
        at += 4;
        break;
    case Latin1:
    case Utf8:
    case Bytes:
    case Streamed: {
        const auto n = static_cast<qsizetype>(getNumber(at));
        at += n;
        break;
    }
    case Recurring:
        getNumber(at);
        break;
    case Int:
    case UInt:
    case Time:
        at += 4;
        break;
    case LongLong:
    case ULongLong:
    case Double:
    case Date:
        at += 8;
        break;
    case Bool:
        at += 1;
        break;
    case LocalDateTime:
        at += 12;
        break;
    }
}

// A column's texts are looked up for recurrence while they do recur: after a first stretch of
// rows (one look-up each), a column whose texts mostly differ (a description, an e-mail address)
// goes on without. Only short texts are looked up; long ones seldom recur.
constexpr int trialRows = 512;
constexpr quint32 maxRecurring = 1 << 16;
constexpr qsizetype longestRecurring = 64;

// A quick hash of a short text, eight bytes at a time.
quint64 hashOf(const QString &text)
{
    const char *p = reinterpret_cast<const char *>(text.constData());
    qsizetype n = text.size() * qsizetype(sizeof(QChar));
    quint64 h = 0x9E3779B97F4A7C15ULL ^ quint64(n);
    const auto mix = [&h](quint64 k) {
        k *= 0xBF58476D1CE4E5B9ULL;
        k ^= k >> 31;
        h = (h ^ k) * 0x94D049BB133111EBULL;
    };
    for (; n >= 8; n -= 8, p += 8) {
        quint64 k;
        std::memcpy(&k, p, 8);
        mix(k);
    }
    if (n > 0) {
        quint64 k = 0;
        std::memcpy(&k, p, size_t(n));
        mix(k);
    }
    return h ^ (h >> 29);
}

}  // namespace

class ResultSet::Builder {
public:
    explicit Builder(ResultSet &set) : m_set(set), m_columns(set.m_record.count()) {}

    void append(const QVariant &value, int column);
    // Puts the recurring texts into the result; the build's own copies go.
    void finish();

private:
    // The recurring texts of one column met so far, by hash (open addressing).
    struct Column {
        std::vector<quint32> buckets = std::vector<quint32>(1024, 0);  // position in `hashes` + 1; 0: empty
        std::vector<quint64> hashes;                                   // of each text of the column kept so far
        std::vector<quint32> numbers;  // each one's number among all the result's recurring texts
        int looked = 0;
        int found = 0;
        bool open = true;
    };
    // The number of the text among the result's recurring texts, making it one when there is
    // room; -1 when it is not kept there.
    qint64 recurring(const QString &text, int column);
    void putText(QByteArray &out, const QString &text, int column, bool mayRecur);

    ResultSet &m_set;
    std::vector<Column> m_columns;
    std::vector<QString> m_texts;  // the recurring texts, by number, while the build lasts
    std::vector<int> m_textColumns;
};

qint64 ResultSet::Builder::recurring(const QString &text, int column)
{
    Column &c = m_columns[column];
    const quint64 h = hashOf(text);
    const size_t mask = c.buckets.size() - 1;
    size_t bucket = size_t(h) & mask;
    ++c.looked;
    for (; c.buckets[bucket] != 0; bucket = (bucket + 1) & mask) {
        const quint32 at = c.buckets[bucket] - 1;
        if (c.hashes[at] == h && m_texts[c.numbers[at]] == text) {
            ++c.found;
            return c.numbers[at];
        }
    }
    if (c.looked >= trialRows && c.found * 2 < c.looked) {
        c = Column{{}, {}, {}, 0, 0, false};  // mostly different: keep them where they are
        return -1;
    }
    if (c.hashes.size() >= maxRecurring)
        return -1;
    const auto at = static_cast<quint32>(c.hashes.size());
    const auto number = static_cast<quint32>(m_texts.size());
    m_texts.push_back(text);
    m_textColumns.push_back(column);
    c.hashes.push_back(h);
    c.numbers.push_back(number);
    c.buckets[bucket] = at + 1;
    if (c.hashes.size() * 2 > c.buckets.size()) {  // keep it at most half full
        std::vector<quint32> wider(c.buckets.size() * 2, 0);
        const size_t widerMask = wider.size() - 1;
        for (quint32 i = 0; i < c.hashes.size(); ++i) {
            size_t b = size_t(c.hashes[i]) & widerMask;
            while (wider[b] != 0)
                b = (b + 1) & widerMask;
            wider[b] = i + 1;
        }
        c.buckets = std::move(wider);
    }
    return number;
}

void ResultSet::Builder::putText(QByteArray &out, const QString &text, int column, bool mayRecur)
{
    if (mayRecur && m_columns[column].open && text.size() <= longestRecurring) {
        if (const qint64 number = recurring(text, column); number >= 0) {
            out.append(Recurring);
            putNumber(out, quint64(number));
            return;
        }
    }
    const qsizetype n = text.size();
    bool latin1 = true;
    for (const QChar ch : text) {
        if (ch.unicode() > 0xFF) {
            latin1 = false;
            break;
        }
    }
    if (latin1) {
        out.append(Latin1);
        putNumber(out, quint64(n));
        const qsizetype start = out.size();
        out.resize(start + n);
        char *dst = out.data() + start;
        for (const QChar ch : text)
            *dst++ = static_cast<char>(ch.unicode());
    } else {
        const QByteArray utf8 = text.toUtf8();
        out.append(Utf8);
        putNumber(out, quint64(utf8.size()));
        out.append(utf8);
    }
}

void ResultSet::Builder::finish()
{
    m_set.m_recurringAt.reserve(m_texts.size());
    for (size_t i = 0; i < m_texts.size(); ++i) {
        m_set.m_recurringAt.push_back(m_set.m_recurring.size());
        putText(m_set.m_recurring, m_texts[i], m_textColumns[i], false);
    }
    m_set.m_recurring.squeeze();
    m_texts = {};
    m_columns = {};
}

void ResultSet::Builder::append(const QVariant &value, int column)
{
    QByteArray &out = m_set.m_data;
    const int type = value.metaType().id();
    if (value.isNull()) {
        if (type == m_set.m_nullTypes[column]) {
            out.append(NullOfColumn);
        } else {
            out.append(NullOfType);
            put<qint32>(out, type);
        }
        return;
    }
    switch (type) {
    case QMetaType::QString:
        putText(out, *static_cast<const QString *>(value.constData()), column, true);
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
        putNumber(out, quint64(bytes.size()));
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
    putNumber(out, quint64(streamed.size()));
    out.append(streamed);
}

void ResultSet::read(QSqlQuery &query)
{
    m_record = query.record();
    const int columns = m_record.count();
    m_nullTypes.reserve(columns);
    for (int c = 0; c < columns; ++c)
        m_nullTypes.push_back(m_record.field(c).metaType().id());
    const int size = query.size();
    if (size > 0)
        m_rows.reserve(size);
    Builder builder(*this);
    while (query.next()) {
        const auto row = qsizetype(m_rows.size());
        // The first rows tell about how much the rest will take.
        if (row == trialRows && size > row)
            m_data.reserve(m_data.size() / row * size * 11 / 10);
        m_rows.push_back(m_data.size());
        for (int c = 0; c < columns; ++c)
            builder.append(query.value(c), c);
    }
    builder.finish();
    // Tightened only when the estimate overshot by much: tightening copies the whole buffer, and
    // for a long result that copy, beside the original, would be the read's peak.
    if (m_data.capacity() - m_data.size() > m_data.size() / 8)
        m_data.squeeze();
}

qsizetype ResultSet::bytes() const
{
    return m_data.capacity() + m_recurring.capacity()
           + qsizetype((m_rows.capacity() + m_recurringAt.capacity()) * sizeof(qsizetype));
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
        const auto n = static_cast<qsizetype>(getNumber(at));
        return QString::fromLatin1(at, n);
    }
    case Utf8: {
        const auto n = static_cast<qsizetype>(getNumber(at));
        return QString::fromUtf8(at, n);
    }
    case Recurring: {
        const char *text = m_recurring.constData() + m_recurringAt[getNumber(at)];
        const bool latin1 = *text++ == Latin1;
        const auto n = static_cast<qsizetype>(getNumber(text));
        return latin1 ? QString::fromLatin1(text, n) : QString::fromUtf8(text, n);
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
        const auto n = static_cast<qsizetype>(getNumber(at));
        return QByteArray(at, n);
    }
    case Streamed: {
        const auto n = static_cast<qsizetype>(getNumber(at));
        QDataStream stream(QByteArray::fromRawData(at, n));
        QVariant v;
        stream >> v;
        return v;
    }
    }
    return {};
}

std::optional<qint64> ResultSet::momento(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return std::nullopt;
    const char *at = m_data.constData() + m_rows[row];
    for (int c = 0; c < column; ++c)
        skip(at);
    constexpr qint64 msPorDia = 86'400'000;
    switch (static_cast<Tag>(*at++)) {
    case Date:
        return get<qint64>(at) * msPorDia;
    case LocalDateTime: {
        const auto dia = get<qint64>(at);
        return dia * msPorDia + get<qint32>(at);
    }
    default:
        return std::nullopt;
    }
}

namespace {

// A decimal as the server writes it ("-1234.565", "12", "0.5"), in hundredths, rounded half away
// from zero; nothing for anything else, or beyond what a qint64 holds.
std::optional<qint64> centesimosDoTexto(const char *at, qsizetype n)
{
    const char *const fim = at + n;
    const bool negativo = at < fim && *at == '-';
    if (at < fim && (*at == '-' || *at == '+'))
        ++at;
    constexpr qint64 limite = std::numeric_limits<qint64>::max() / 10 - 10;
    qint64 valor = 0;
    int casas = -1;  // decimals read; -1 before the point
    bool digito = false;
    bool arredonda = false;
    for (; at < fim; ++at) {
        const char ch = *at;
        if (ch == '.' && casas < 0) {
            casas = 0;
            continue;
        }
        if (ch < '0' || ch > '9')
            return std::nullopt;
        digito = true;
        if (casas < 2) {
            if (valor > limite)
                return std::nullopt;
            valor = valor * 10 + (ch - '0');
            if (casas >= 0)
                ++casas;
        } else if (casas == 2) {  // the third decimal decides the rounding; later ones cannot
            arredonda = ch >= '5';
            casas = 3;
        }
    }
    if (!digito)
        return std::nullopt;
    for (int c = std::max(casas, 0); c < 2; ++c) {
        if (valor > limite)
            return std::nullopt;
        valor *= 10;
    }
    if (arredonda)
        ++valor;
    return negativo ? -valor : valor;
}

}  // namespace

std::optional<qint64> ResultSet::centesimos(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return std::nullopt;
    const char *at = m_data.constData() + m_rows[row];
    for (int c = 0; c < column; ++c)
        skip(at);
    switch (static_cast<Tag>(*at++)) {
    case Latin1: {
        const auto n = static_cast<qsizetype>(getNumber(at));
        return centesimosDoTexto(at, n);
    }
    case Recurring: {
        const char *text = m_recurring.constData() + m_recurringAt[getNumber(at)];
        if (*text++ != Latin1)
            return std::nullopt;
        const auto n = static_cast<qsizetype>(getNumber(text));
        return centesimosDoTexto(text, n);
    }
    case Int:
        return qint64(get<qint32>(at)) * 100;
    case UInt:
        return qint64(get<quint32>(at)) * 100;
    default:
        return std::nullopt;
    }
}
