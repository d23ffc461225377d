#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The program-wide ways of showing money and dates and of writing date-times into statements.
// Money follows the regional settings (symbol, its place, grouping, decimals, negative form)
// except that the decimal separator is always ".".
class Formatos {
public:
    // The workstation's settings; a machine left on the C locale gets Brazilian Portuguese.
    Formatos();
    explicit Formatos(const QLocale &locale) : m_locale(locale) {}

    QString dinheiro(double value) const;
    static QString data(const QDate &date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }
    // "yyyy/MM/dd HH:mm:ss", the form dates take inside statements.
    static QString Inverte(const QDateTime &dateTime)
    {
        return dateTime.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }

private:
    QLocale m_locale;
};
