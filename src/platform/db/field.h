#pragma once

#include <QString>
#include <QVariant>

// One column of one row, read the way the windows read it: null reads as empty text or 0.
class Field {
public:
    Field() = default;
    explicit Field(QVariant value) : m_value(std::move(value)) {}

    bool isNull() const { return m_value.isNull(); }
    // Text form: dates as dd/MM/yyyy (with hh:mm:ss when the time is not midnight), numbers with
    // "." as the decimal separator, decimals exactly as the server sent them.
    QString asString() const;
    qint64 asInteger() const;
    double asFloat() const;
    const QVariant &value() const { return m_value; }

    static QString textOf(const QVariant &value);

private:
    QVariant m_value;
};
