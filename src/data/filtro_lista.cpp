/*
 * Keeps the view of a query's rows that a list grid shows: sorted by the chosen column, filtered
 * by a search whose words must all appear in a row's text regardless of case and accents, with a
 * summary line of counts and a money sum. It follows the query through its signals: a reading
 * rebuilds cents and sort, a closing empties everything, and a change of completeness only
 * refreshes the summary. m_ordenadas holds every source row in sort order, m_linhas those passing
 * the search, and m_posicao maps source rows back to view rows. The search text is built lazily,
 * once per reading.
 */
#include "data/filtro_lista.h"

#include "platform/db/field.h"
#include "platform/db/read_only_query.h"
#include "platform/formatos.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int linhasDeAmostra = 512;  // rows read before guessing the size of the search text

// The day of a value as the grids show it; empty when it holds none.
QString diaMostrado(const QVariant &valor)
{
    if (valor.isNull())
        return {};
    // A QDate is taken as it is; any other value goes through toDateTime, and when that yields no
    // valid day the value's raw text is shown instead.
    const QDate dia = valor.typeId() == QMetaType::QDate ? valor.toDate() : valor.toDateTime().date();
    return dia.isValid() ? Formatos::data(dia) : Field::textOf(valor);
}

}  // namespace

FiltroLista::FiltroLista(ReadOnlyQuery &lista, const Formatos &formatos, CamposLista campos, QObject *parent)
    : RowOrder(parent), m_lista(lista), m_formatos(formatos), m_campos(std::move(campos))
{
    // A new filter starts sorted by the date column, newest first, the same state limpa returns
    // to.
    m_estado.coluna = m_campos.colunaData;
    m_estado.ordem = Qt::DescendingOrder;
    connect(&m_lista, &ReadOnlyQuery::opened, this, &FiltroLista::abriu);
    connect(&m_lista, &ReadOnlyQuery::closed, this, &FiltroLista::fechou);
    connect(&m_lista, &ReadOnlyQuery::completenessChanged, this, &FiltroLista::publica);
    // Remembers the id of the current row so that abriu can make the same request current again
    // after the list is read anew.
    connect(&m_lista, &ReadOnlyQuery::currentRowChanged, this, [this](int row) {
        const int coluna = m_lista.columnIndex(m_campos.id);
        if (row >= 0 && coluna >= 0)
            m_idAtual = Field::textOf(m_lista.value(row, coluna));
    });
    // An already open query is taken up at once; otherwise only the summary of an empty list is
    // published.
    if (m_lista.isOpen())
        abriu();
    else
        publica();
}

QString FiltroLista::dobra(const QString &texto)
{
    QString dobrado;
    dobrado.reserve(texto.size());
    for (const QChar c : texto) {
        if (c.unicode() < 128) {
            dobrado += c.toLower();
            continue;
        }
        // The base letter of a composed one; the marks that follow it are left out.
        const QString decomposto = QString(c).normalized(QString::NormalizationForm_D);
        for (const QChar d : decomposto)
            if (d.category() != QChar::Mark_NonSpacing)
                dobrado += d.toCaseFolded();
    }
    return dobrado;
}

int FiltroLista::sourceRow(int viewRow) const
{
    // Out of range gives -1, as does a source row the search hides, since recalcula fills
    // m_posicao with -1 before setting the rows in view.
    if (viewRow < 0 || viewRow >= rowCount())
        return -1;
    return m_linhas[static_cast<size_t>(viewRow)];
}

int FiltroLista::viewRow(int sourceRow) const
{
    if (sourceRow < 0 || static_cast<size_t>(sourceRow) >= m_posicao.size())
        return -1;
    return m_posicao[static_cast<size_t>(sourceRow)];
}

void FiltroLista::setBusca(const QString &texto)
{
    if (texto == m_estado.busca)
        return;
    m_estado.busca = texto;
    recalcula(Motivo::Mudou);
}

void FiltroLista::ordenaPor(int coluna)
{
    if (coluna < 0 || coluna >= m_campos.colunas.size())
        return;
    // Choosing the sorted column again flips the order; a new column starts descending when it is
    // the date column, ascending otherwise.
    if (coluna == m_estado.coluna)
        m_estado.ordem = m_estado.ordem == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        m_estado.ordem = coluna == m_campos.colunaData ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_estado.coluna = coluna;
    ordena();
    recalcula(Motivo::Mudou);
}

void FiltroLista::limpa()
{
    const bool ordemMudou = m_estado.coluna != m_campos.colunaData || m_estado.ordem != Qt::DescendingOrder;
    m_estado.busca.clear();
    m_estado.coluna = m_campos.colunaData;
    m_estado.ordem = Qt::DescendingOrder;
    // With the id cleared, the next reading will not try to bring the earlier request back as
    // current.
    m_idAtual.clear();
    if (ordemMudou)
        ordena();
    recalcula(Motivo::Mudou);
}

void FiltroLista::abriu()
{
    const int linhas = m_lista.rowCount();
    // The search buffer is dropped so that preparaBusca rebuilds it for the new rows on the next
    // non-empty search.
    m_chaves.clear();
    m_inicioChave.clear();
    m_centavos.assign(static_cast<size_t>(linhas), 0);
    if (const int coluna = m_campos.valor.isEmpty() ? -1 : m_lista.columnIndex(m_campos.valor); coluna >= 0) {
        for (int row = 0; row < linhas; ++row) {
            // Cents are kept by source row so that publica can sum the rows in view without
            // reading the query again; a null value counts as 0.
            std::optional<qint64> centavos = m_lista.centesimos(row, coluna);
            if (!centavos) {  // a value the server sent in another form, say
                const QVariant valor = m_lista.value(row, coluna);
                if (!valor.isNull())
                    centavos = std::llround(valor.toDouble() * 100.0);
            }
            m_centavos[static_cast<size_t>(row)] = centavos.value_or(0);
        }
    }
    ordena();
    recalcula(Motivo::Abriu);
}

void FiltroLista::fechou()
{
    m_ordenadas.clear();
    m_centavos.clear();
    m_chaves.clear();
    m_inicioChave.clear();
    recalcula(Motivo::Mudou);
}

void FiltroLista::ordena()
{
    const int linhas = m_lista.isOpen() ? m_lista.rowCount() : 0;
    m_ordenadas.resize(static_cast<size_t>(linhas));
    // The identity order stays when the list is empty or the sort column is missing from the
    // query.
    std::iota(m_ordenadas.begin(), m_ordenadas.end(), 0);
    const int coluna = m_lista.columnIndex(m_campos.colunas.value(m_estado.coluna));
    if (linhas == 0 || coluna < 0)
        return;
    const bool descendente = m_estado.ordem == Qt::DescendingOrder;
    // Equal keys keep the order the server gave them, both ways.
    auto ordenaPor = [&](const auto &chaves) {
        std::stable_sort(m_ordenadas.begin(), m_ordenadas.end(), [&](int a, int b) {
            const auto &ka = chaves[static_cast<size_t>(a)];
            const auto &kb = chaves[static_cast<size_t>(b)];
            return descendente ? kb < ka : ka < kb;
        });
    };
    if (m_estado.coluna == m_campos.colunaData) {
        std::vector<qint64> chaves(static_cast<size_t>(linhas));
        for (int row = 0; row < linhas; ++row) {
            // Day and time as stored: no time zone to work out for each of many rows.
            std::optional<qint64> momento = m_lista.momento(row, coluna);
            if (!momento) {  // a date the server sent as text, say
                const QVariant v = m_lista.value(row, coluna);
                const QDateTime quando = v.toDateTime();
                if (!v.isNull() && quando.isValid())
                    momento = quando.date().toJulianDay() * 86'400'000 + quando.time().msecsSinceStartOfDay();
            }
            // A row with no date gets the lowest key, so it sorts last when descending and first
            // when ascending.
            chaves[static_cast<size_t>(row)] = momento.value_or(std::numeric_limits<qint64>::min());
        }
        ordenaPor(chaves);
    } else {
        std::vector<QString> chaves(static_cast<size_t>(linhas));
        for (int row = 0; row < linhas; ++row)
            chaves[static_cast<size_t>(row)] = dobra(Field::textOf(m_lista.value(row, coluna)));
        ordenaPor(chaves);
    }
}

void FiltroLista::preparaBusca()
{
    // Built once per reading; abriu and fechou clear m_inicioChave to force a rebuild.
    if (!m_inicioChave.empty() || !m_lista.isOpen())
        return;
    QList<int> colunasBusca;
    for (const QString &campo : m_campos.busca)
        if (const int coluna = m_lista.columnIndex(campo); coluna >= 0)
            colunasBusca << coluna;
    QList<int> colunasDatas;
    for (const QString &campo : m_campos.buscaDatas)
        if (const int coluna = m_lista.columnIndex(campo); coluna >= 0)
            colunasDatas << coluna;
    // Every row's folded text in one buffer (UTF-8: once folded it is mostly ASCII), so a long
    // list costs a few bytes a row and no allocation of its own.
    const int linhas = m_lista.rowCount();
    m_chaves.clear();
    m_inicioChave.reserve(static_cast<size_t>(linhas) + 1);
    for (int row = 0; row < linhas; ++row) {
        // The first rows tell about how much the rest will take: reserved once, the buffer is not
        // copied over as it grows, nor tightened at the end unless the guess was far off.
        if (row == linhasDeAmostra && linhas > row)
            m_chaves.reserve(m_chaves.size() / row * linhas * 11 / 10);
        // m_inicioChave[r] is where row r's text starts; the extra entry pushed after the loop
        // lets every row end at m_inicioChave[r + 1].
        m_inicioChave.push_back(m_chaves.size());
        QString chave;
        for (const int coluna : colunasBusca)
            chave += Field::textOf(m_lista.value(row, coluna)) + u'\n';  // no word spans two fields
        for (const int coluna : colunasDatas)
            chave += diaMostrado(m_lista.value(row, coluna)) + u'\n';
        m_chaves += dobra(chave).toUtf8();
    }
    m_inicioChave.push_back(m_chaves.size());
    // Squeezed only when more than an eighth of the used size is spare, e.g. 1,000 bytes used and
    // 200 free.
    if (m_chaves.capacity() - m_chaves.size() > m_chaves.size() / 8)
        m_chaves.squeeze();
}

bool FiltroLista::combina(int linha, const QList<QByteArray> &palavras) const
{
    const auto inicio = static_cast<qsizetype>(m_inicioChave[static_cast<size_t>(linha)]);
    const auto fim = static_cast<qsizetype>(m_inicioChave[static_cast<size_t>(linha) + 1]);
    const QByteArrayView chave(m_chaves.constData() + inicio, fim - inicio);
    // Every word must occur somewhere in the row's text, in any order and as any substring, e.g.
    // "ana sil" matches a row holding "Mariana Silva".
    return std::all_of(palavras.begin(), palavras.end(), [&](const QByteArray &p) { return chave.contains(p); });
}

int FiltroLista::linhaDoId(const QString &id) const
{
    const int coluna = m_lista.columnIndex(m_campos.id);
    if (id.isEmpty() || coluna < 0)
        return -1;
    for (int row = 0; row < m_lista.rowCount(); ++row)
        if (Field::textOf(m_lista.value(row, coluna)) == id)
            return row;
    return -1;
}

void FiltroLista::recalcula(Motivo motivo)
{
    QList<QByteArray> palavras;
    // The search is folded the same way as the row texts and split on spaces, so "  JOSÉ  "
    // becomes the single word "jose".
    for (const QString &palavra : dobra(m_estado.busca).split(u' ', Qt::SkipEmptyParts))
        palavras << palavra.toUtf8();
    if (palavras.isEmpty()) {
        m_linhas = m_ordenadas;
    } else {
        preparaBusca();
        m_linhas.clear();
        for (const int row : m_ordenadas)
            if (combina(row, palavras))
                m_linhas.push_back(row);
    }
    m_posicao.assign(m_ordenadas.size(), -1);
    for (size_t i = 0; i < m_linhas.size(); ++i)
        m_posicao[static_cast<size_t>(m_linhas[i])] = static_cast<int>(i);
    // changed is emitted before the current row is moved, so the new mapping is already in place
    // when moveTo lands on a row.
    emit changed();

    // The current request stays in view; after a reading, the one that was current before.
    if (!m_linhas.empty()) {
        int alvo = m_lista.currentRow();
        // After a reading the old row number no longer points at the same request, so the request
        // is found again by its id; when it is gone or filtered out, the first row in view is
        // taken.
        if (motivo == Motivo::Abriu)
            alvo = linhaDoId(m_idAtual);
        if (viewRow(alvo) < 0)
            alvo = m_linhas.front();
        m_lista.moveTo(alvo);
    }
    publica();
}

void FiltroLista::publica()
{
    EstadoLista estado = m_estado;
    estado.visiveis = rowCount();
    estado.total = m_lista.isOpen() ? m_lista.rowCount() : 0;
    estado.resumo.clear();
    if (m_lista.isOpen()) {
        qint64 centavos = 0;
        // Only the rows in view are summed, e.g. cents 1050 and 250 give 13.00 to
        // m_formatos.dinheiro.
        for (const int row : m_linhas)
            centavos += m_centavos[static_cast<size_t>(row)];
        // The singular is used only when the whole list has exactly one row, whatever the number
        // in view.
        const QString &nome = estado.total == 1 ? m_campos.singular : m_campos.plural;
        if (m_lista.isComplete()) {
            estado.resumo = u"%1 de %2 %3"_s.arg(estado.visiveis).arg(estado.total).arg(nome);
            if (!m_campos.valor.isEmpty())
                estado.resumo += u" · "_s + m_formatos.dinheiro(static_cast<double>(centavos) / 100.0);
        } else {
            // Only the first rows are in: no total yet, nor a sum that would mislead.
            estado.resumo = u"%1 de %2 primeiros %3 · "_s.arg(estado.visiveis).arg(estado.total).arg(nome)
                            + (m_lista.isReadingRest() ? u"lendo os demais…"_s
                                                       : u"a lista não foi lida por inteiro (F5 lê de novo)"_s);
        }
    }
    m_estado = estado;
    emit estadoMudou();
}
