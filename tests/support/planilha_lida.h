#pragma once

// An .xlsx workbook read back as its XML parts (through the unzip program), so that a test sees
// what a spreadsheet would: which cells are texts, numbers or dates, and in which style.

#include <QByteArray>
#include <QString>

#include <map>

// One part of the workbook ("xl/worksheets/sheet1.xml"); an empty array, and a test failure,
// when it cannot be read.
QByteArray unzip(const QString &arquivo, const QString &parte);

// The cells of a sheet's XML by reference ("A1"): style index, type attribute and value (for a
// text, the index of its shared string).
struct Celula {
    QString estilo, tipo, valor;
};
std::map<QString, Celula> celulas(const QString &xml);

// The first sheet's cells by reference, as a spreadsheet shows their values: texts resolved from
// the shared strings, numbers (dates too, as day counts) as written.
std::map<QString, QString> valoresDaPlanilha(const QString &arquivo);
