/*
 * Turns one table value into the typed cell that both writers use. `de` tries the readings in a
 * fixed order: a numeric QVariant, a numeric text in a number or money column, a day, and finally
 * plain text; the first that succeeds is taken. porSeuTipo switches from reading by the column's
 * kind to reading by the value's own type.
 */
#include "platform/export/celula_exportada.h"

#include <QDateTime>
#include <cmath>

namespace {

// Only the integral and floating QMetaTypes listed count as numbers; a bool, a char or a numeric
// string does not.
bool ehNumero(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QDate dia(const QVariant &valor)
{
    if (valor.typeId() == QMetaType::QDate)
        return valor.toDate();
    if (valor.typeId() == QMetaType::QDateTime)
        return valor.toDateTime().date();
    if (valor.typeId() == QMetaType::QString)
        return QDate::fromString(valor.toString().trimmed().left(10), Qt::ISODate);
    return {};
}

}  // namespace

CelulaExportada CelulaExportada::de(const QVariant &valor, TipoColuna coluna, bool porSeuTipo)
{
    CelulaExportada celula;
    // A null or invalid variant stays Vazia, and so becomes an empty field or cell.
    if (valor.isNull() || !valor.isValid())
        return celula;

    const bool numerica = coluna == TipoColuna::Numero || coluna == TipoColuna::Dinheiro;
    if (ehNumero(valor) && (porSeuTipo || numerica)) {
        const double numero = valor.toDouble();
        // NaN and infinities are not accepted as numbers; they fall through and end as text.
        if (std::isfinite(numero)) {
            celula.tipo = Tipo::Numero;
            celula.numero = numero;
            // A count under a money column (a totals row) is no money.
            const bool inteiro = valor.typeId() != QMetaType::Double && valor.typeId() != QMetaType::Float;
            // Example: in a Dinheiro column with porSeuTipo set, an int 12 becomes a plain number,
            // while a double 12.0 stays money.
            celula.dinheiro = coluna == TipoColuna::Dinheiro && !(porSeuTipo && inteiro);
            return celula;
        }
    }
    if (numerica && !porSeuTipo && valor.typeId() == QMetaType::QString) {
        bool ok = false;
        const double numero = valor.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(numero)) {
            celula.tipo = Tipo::Numero;
            celula.numero = numero;
            celula.dinheiro = coluna == TipoColuna::Dinheiro;
            return celula;
        }
    }
    const bool diaPeloTipo = valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime;
    if ((porSeuTipo && diaPeloTipo) || (!porSeuTipo && coluna == TipoColuna::Data)) {
        const QDate d = dia(valor);
        if (d.isValid()) {
            celula.tipo = Tipo::Data;
            celula.data = d;
            return celula;
        }
    }
    // An empty text leaves the cell Vazia instead of Texto.
    celula.texto = valor.toString();
    if (!celula.texto.isEmpty())
        celula.tipo = Tipo::Texto;
    return celula;
}
