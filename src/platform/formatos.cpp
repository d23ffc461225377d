#include "platform/formatos.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QLocale workstationLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return QLocale(QLocale::Portuguese, QLocale::Brazil);
    return system;
}

// Digits grouped by thousands with the locale's separator.
QString grouped(QString digits, const QString &separator)
{
    for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3)
        digits.insert(pos, separator);
    return digits;
}

// The magnitude with the given decimals, as whole digits and fraction digits. Amounts a cent
// count holds exactly are rounded half away from zero on that count; beyond that (2^53 units) a
// double has no fraction left, and its exact decimal expansion is used, of any size.
std::pair<QString, QString> digitsOf(double magnitude, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    if (magnitude * scale < 9007199254740992.0) {
        const qint64 units = std::llround(magnitude * scale);
        const qint64 whole = units / static_cast<qint64>(scale);
        const qint64 fraction = units % static_cast<qint64>(scale);
        return {QString::number(whole),
                decimals > 0 ? QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0')) : QString()};
    }
    const QString text = QString::number(magnitude, 'f', decimals);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return {text, QString()};
    return {text.left(point), text.mid(point + 1)};
}

}  // namespace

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
    const auto [whole, fraction] = digitsOf(std::isfinite(value) ? std::fabs(value) : 0.0, decimals);
    const QString digits = whole + fraction;
    const bool negative = value < 0 && std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return c != u'0'; });
    const QString pattern = negative ? m_locale.toCurrencyString(-1.0) : positive;

    QString number = grouped(whole, m_locale.groupSeparator());
    if (decimals > 0)
        number += u'.' + fraction;

    if (unitNumber.isEmpty() || !pattern.contains(unitNumber))
        return (negative ? QStringLiteral("-") : QString()) + number;
    QString result = pattern;
    result.replace(result.indexOf(unitNumber), unitNumber.size(), number);
    return result;
}
