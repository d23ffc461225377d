/*
 * Turns a date into the Portuguese name of its month and into its year as decimal text.
 */
#include "data/datas.h"

#include <array>

QString NomeMes(const QDate &date)
{
    static const std::array<QString, 12> meses = {
        QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
        QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
        QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
        QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro"),
    };
    const int month = date.month();
    // An invalid date gives month 0, which falls outside 1..12 and yields an empty string instead
    // of an index past the table.
    return month >= 1 && month <= 12 ? meses[static_cast<size_t>(month - 1)] : QString();
}

QString AnoData(const QDate &date)
{
    return QString::number(date.year());
}
