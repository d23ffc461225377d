/*
 * Checks the text helpers against fixed expected strings: the SQL date form, Portuguese month
 * names with the year, and money through `Formatos::dinheiro`, which follows the locale's grouping
 * and symbol placement but always uses "." before the cents. The money cases are checked by
 * substring, so each case fixes only the figure and the symbol and not the spacing around them.
 */
#include "platform/datas.h"
#include "platform/formatos.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Inverte, WritesTheSqlFormOnThe24HourClock)
{
    // 14:07:09 must stay 14, not 02, and midnight must print as 00, not 12.
    EXPECT_EQ(Formatos::Inverte(QDateTime(QDate(2013, 3, 5), QTime(14, 7, 9))), u"2013/03/05 14:07:09"_s);
    EXPECT_EQ(Formatos::Inverte(QDateTime(QDate(2026, 12, 31), QTime(0, 0, 0))), u"2026/12/31 00:00:00"_s);
}

TEST(NomeMesAnoData, NameEveryMonthInPortugueseAndTheYear)
{
    const QStringList meses = {u"Janeiro"_s, u"Fevereiro"_s, u"Março"_s,    u"Abril"_s,   u"Maio"_s,     u"Junho"_s,
                               u"Julho"_s,   u"Agosto"_s,    u"Setembro"_s, u"Outubro"_s, u"Novembro"_s, u"Dezembro"_s};
    // The day is 29 for February of the leap year 2024, and 29 or 30 for the others by parity (m=1
    // gives 29, m=4 gives 30), so every date is valid.
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(NomeMes(QDate(2024, m, m == 2 ? 29 : 30 - (m % 2))), meses.at(m - 1));
    EXPECT_EQ(AnoData(QDate(2013, 3, 5)), u"2013"_s);
    // A three-digit year prints without zero padding.
    EXPECT_EQ(AnoData(QDate(987, 1, 1)), u"987"_s);
}

TEST(Dinheiro, KeepsTheRegionalFormButAlwaysADotForDecimals)
{
    struct Case {
        QLocale locale;
        double value;
        QString number;  // the figure inside the currency text
        QString symbol;
    };
    // 999.999 rounds to 1000.00 cents and carries into a new thousands group. The 1e30 figure is
    // the exact value of the nearest double, so digits past the 17th come from the binary value.
    const Case cases[] = {
        // Thousands separator "." too: grouping and decimals both marked by ".".
        {QLocale(QLocale::Portuguese, QLocale::Brazil), 1234.5, u"1.234.50"_s, u"R$"_s},
        {QLocale(QLocale::German, QLocale::Germany), 1234567.891, u"1.234.567.89"_s, u"€"_s},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1234.5, u"1,234.50"_s, u"$"_s},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), 0.0, u"0.00"_s, u"R$"_s},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), 999.999, u"1.000.00"_s, u"R$"_s},
        {QLocale(QLocale::Japanese, QLocale::Japan), 1234.4, u"1,234"_s, u"￥"_s},
        // Every amount a DECIMAL column holds, far beyond a 64-bit count of cents.
        {QLocale(QLocale::Portuguese, QLocale::Brazil), 9999999999999.99, u"9.999.999.999.999.99"_s, u"R$"_s},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), 1e17, u"100.000.000.000.000.000.00"_s, u"R$"_s},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), 1e30, u"1.000.000.000.000.000.019.884.624.838.656.00"_s,
         u"R$"_s},
    };
    for (const Case &c : cases) {
        const QString shown = Formatos(c.locale).dinheiro(c.value);
        EXPECT_TRUE(shown.contains(c.number)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.symbol)) << shown.toStdString();
        // Symbol placement as the locale places it.
        const QString unit = c.locale.toCurrencyString(1.0);
        // The symbol is first in the output exactly when it is first in the locale's own currency
        // text for 1.0.
        EXPECT_EQ(shown.indexOf(c.symbol) == 0, unit.indexOf(c.symbol) == 0) << shown.toStdString();
    }
}

TEST(Dinheiro, NegativeAmountsTakeTheLocalesNegativeForm)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const QString shown = Formatos(br).dinheiro(-1234.5);
    QString expected = br.toCurrencyString(-1.0);
    // The expected text is the locale's negative currency form for -1.0, with its "1,00" figure
    // swapped for the dot-only figure.
    expected.replace(br.toString(1.0, 'f', 2), u"1.234.50"_s);
    EXPECT_EQ(shown, expected);
    // -0.001 rounds to zero cents, so it must print the same as 0.0.
    EXPECT_EQ(Formatos(br).dinheiro(-0.001), Formatos(br).dinheiro(0.0)) << "no negative zero";
    expected = br.toCurrencyString(-1.0);
    expected.replace(br.toString(1.0, 'f', 2), u"92.233.720.368.547.758.080.00"_s);
    // The magnitude is ten times 2^63, so no signed 64-bit cent count can hold it.
    EXPECT_EQ(Formatos(br).dinheiro(-9.223372036854775808e19), expected) << "no overflow of the cent count";
}
