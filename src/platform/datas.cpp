/*
 * Converts between dates and Portuguese month names, from one table of twelve names, and writes a
 * date's year as text.
 */
#include "platform/datas.h"

#include <array>

namespace {

const std::array<QString, 12> &meses()
{
    static const std::array<QString, 12> nomes = {
        QStringLiteral("Janeiro"),  QStringLiteral("Fevereiro"), QStringLiteral("Março"),    QStringLiteral("Abril"),
        QStringLiteral("Maio"),     QStringLiteral("Junho"),     QStringLiteral("Julho"),    QStringLiteral("Agosto"),
        QStringLiteral("Setembro"), QStringLiteral("Outubro"),   QStringLiteral("Novembro"), QStringLiteral("Dezembro"),
    };
    return nomes;
}

}  // namespace

QString NomeMes(const QDate &date)
{
    const int month = date.month();
    // An invalid date has month 0, which gets an empty name instead of an index outside the table.
    return month >= 1 && month <= 12 ? meses()[static_cast<size_t>(month - 1)] : QString();
}

int NumeroDoMes(const QString &nome)
{
    for (size_t i = 0; i < meses().size(); ++i)
        if (nome == meses()[i])
            return static_cast<int>(i) + 1;
    return 0;
}

QString AnoData(const QDate &date)
{
    return QString::number(date.year());
}
