#pragma once

#include <QDate>
#include <QString>

// Portuguese name of the date's month ("Janeiro" ... "Dezembro").
QString NomeMes(const QDate &date);
// The date's year in decimal digits.
QString AnoData(const QDate &date);
