#pragma once

#include <QString>
#include <QVariant>
#include <vector>

// How the writers treat the values of a column.
enum class TipoColuna {
    Texto,     // always text, even when it looks like a number ("0301/2026", "007")
    Numero,    // a plain number
    Dinheiro,  // a number with two decimals
    Data,      // a day (QDate, QDateTime or "yyyy-MM-dd...")
};

struct ColunaExportacao {
    QString titulo;
    TipoColuna tipo = TipoColuna::Texto;
};

// A plain table to hand to a file: column titles and kinds, the rows, and the totals rows (none, one
// or more) written last and set apart. Each row holds one value per column (a shorter row is
// completed with empty cells); a null value is an empty cell. In a totals row a value is written by
// its own type, so a count can stand under a text column and a label beside a number.
struct TabelaExportacao {
    std::vector<ColunaExportacao> colunas;
    std::vector<QVariantList> linhas;
    std::vector<QVariantList> totais;
};
