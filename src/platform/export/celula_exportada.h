#pragma once

#include "platform/export/tabela_exportacao.h"

#include <QDate>
#include <QString>

// One value of a table as the writers put it into a file: nothing, a text, a number (money or not)
// or a day. The writers share this reading, so a CSV file and a workbook of the same table agree.
struct CelulaExportada {
    enum class Tipo { Vazia, Texto, Numero, Data };

    Tipo tipo = Tipo::Vazia;
    QString texto;
    double numero = 0;
    bool dinheiro = false;
    QDate data;

    // A value of a column of that kind. A value that does not fit the kind (a text in a money
    // column) is written as the text it is. porSeuTipo: the value is read by its own type alone
    // (the totals row): numbers stay numbers, days days, anything else text; money where the
    // column is one, but for whole numbers (a count).
    static CelulaExportada de(const QVariant &valor, TipoColuna coluna, bool porSeuTipo = false);
};
