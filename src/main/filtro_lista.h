#pragma once

#include "platform/db/row_order.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class Formatos;
class ReadOnlyQuery;

// What the pending list shows of itself: the search, the sorted column and the count line.
struct EstadoLista {
    QString busca;                              // as typed
    int coluna = 2;                             // the grid's column the list is sorted by
    Qt::SortOrder ordem = Qt::DescendingOrder;  // newest first by default
    int visiveis = 0;                           // requests the search leaves in view
    int total = 0;                              // requests listed
    QString resumo;                             // "N de M pedidos · R$ ...": empty while the list is closed
    bool operator==(const EstadoLista &) const = default;
};

// The pending list as the operator sees it: searched and sorted on the workstation over the rows
// already read, never by another statement. The search matches every typed word, ignoring case
// and accents, in the request's number, the person's name, the company or the paying centre
// (acronym or name). The grid's columns sort by number, name or date (the default, newest first);
// equal keys keep the server's order.
//
// The query's current row stays in view: when the search hides it, the first row in view becomes
// current. When the list is read again, the request that was current stays current while it is in
// view (else the first row in view), and the search and the sort stay as they were.
class FiltroLista : public RowOrder {
    Q_OBJECT

public:
    // The fields of the grid's columns, in the grid's order.
    static const QStringList &colunas();

    FiltroLista(ReadOnlyQuery &lista, const Formatos &formatos, QObject *parent = nullptr);

    const EstadoLista &estado() const { return m_estado; }

    void setBusca(const QString &texto);
    // A click on a column's title: the same column again turns the order round; another column
    // sorts ascending (the date, newest first).
    void ordenaPor(int coluna);
    // Back to the start: no search, newest first, no request remembered (a new sign-in).
    void limpa();

    int rowCount() const override { return static_cast<int>(m_linhas.size()); }
    int sourceRow(int viewRow) const override;
    int viewRow(int sourceRow) const override;

    // Accents off and case folded: "João" and "JOAO" both become "joao".
    static QString dobra(const QString &texto);

signals:
    void estadoMudou();

private:
    enum class Motivo { Abriu, Mudou };
    void abriu();
    void fechou();
    void recalcula(Motivo motivo);
    void ordena();
    void preparaBusca();
    bool combina(int linha, const QList<QByteArray> &palavras) const;
    int linhaDoId(const QString &id) const;
    void publica();

    ReadOnlyQuery &m_lista;
    const Formatos &m_formatos;
    EstadoLista m_estado;
    QString m_idAtual;                     // the current request's id, kept across a reading of the list
    std::vector<int> m_ordenadas;          // every row of the query, sorted
    std::vector<int> m_linhas;             // the rows in view, in order
    std::vector<int> m_posicao;            // query row -> view row, -1 when hidden
    std::vector<qint64> m_centavos;        // each row's total, in cents
    QByteArray m_chaves;                   // every row's searched text, folded; built on the first search
    std::vector<qsizetype> m_inicioChave;  // where each row's text starts in m_chaves, and the end
};
