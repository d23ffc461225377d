#pragma once

#include <QDate>
#include <QString>

// Portuguese name of the date's month ("Janeiro" ... "Dezembro").
QString NomeMes(const QDate &date);
// The number (1 to 12) of a month by its Portuguese name, written exactly as NomeMes writes it;
// 0 for any other text.
int NumeroDoMes(const QString &nome);
// The date's year in decimal digits.
QString AnoData(const QDate &date);
