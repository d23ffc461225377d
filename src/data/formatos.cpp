#include "data/formatos.h"

#include <cmath>

namespace {

QLocale workstationLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    return system;
}

// Digits "1" through "9999" grouped by thousands with the locale's separator.
QString groupedInteger(qint64 value, const QString &separator)
{
    QString digits = QString::number(value);
    for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3)
        digits.insert(pos, separator);
    return digits;
}

} // namespace

Formatos::Formatos() : m_locale(workstationLocale()) {}

QString Formatos::dinheiro(double value) const
{
    // The locale's own rendering of one unit tells where the symbol and the sign go and how many
    // decimals the currency has; only its number is replaced by ours.
    int decimals = 2;
    QString unitNumber;
    const QString positive = m_locale.toCurrencyString(1.0);
    for (int d = 4; d >= 0; --d) {
        const QString candidate = m_locale.toString(1.0, 'f', d);
        if (positive.contains(candidate)) {
            decimals = d;
            unitNumber = candidate;
            break;
        }
    }
    const double scale = std::pow(10.0, decimals);
    const qint64 units = std::isfinite(value) ? std::llround(std::fabs(value) * scale) : 0;
    const bool negative = value < 0 && units > 0;
    const QString pattern = negative ? m_locale.toCurrencyString(-1.0) : positive;

    const qint64 whole = units / static_cast<qint64>(scale);
    QString number = groupedInteger(whole, m_locale.groupSeparator());
    if (decimals > 0) {
        const qint64 fraction = units % static_cast<qint64>(scale);
        number += u'.' + QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    }

    if (unitNumber.isEmpty() || !pattern.contains(unitNumber))
        return (negative ? QStringLiteral("-") : QString()) + number;
    QString result = pattern;
    result.replace(result.indexOf(unitNumber), unitNumber.size(), number);
    return result;
}
