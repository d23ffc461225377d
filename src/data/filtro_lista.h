#pragma once

#include "platform/db/row_order.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class Formatos;
class ReadOnlyQuery;

// Which fields of a list's rows the search and the sort work on.
struct CamposLista {
    QString id;                // names a row across readings of the list
    QStringList colunas;       // the grid's columns, in its order: what a click on a title sorts by
    int colunaData = 0;        // the column of the day: the default sort, newest first
    QStringList busca;         // searched as the server sends them
    QStringList buscaDatas;    // searched as shown, dd/MM/yyyy
    QString valor;             // summed in the count line; empty: no sum
    QString singular, plural;  // "pedido", "pedidos"
};

// What a list shows of itself: the search, the sorted column and the count line.
struct EstadoLista {
    QString busca;                              // as typed
    int coluna = 2;                             // the grid's column the list is sorted by
    Qt::SortOrder ordem = Qt::DescendingOrder;  // newest first by default
    int visiveis = 0;                           // requests the search leaves in view
    int total = 0;                              // requests listed
    QString resumo;                             // "N de M pedidos · R$ ...": empty while the list is closed
    bool operator==(const EstadoLista &) const = default;
};

// A list of requests as the operator sees it: searched and sorted on the workstation over the rows
// already read, never by another statement. The search matches every typed word, ignoring case
// and accents, in the fields CamposLista names (the pending list: the request's number, the
// person's name, the company or the paying centre). The grid's columns sort by their field (the
// day by default, newest first); equal keys keep the server's order.
//
// The query's current row stays in view: when the search hides it, the first row in view becomes
// current. When the list is read again, the request that was current stays current while it is in
// view (else the first row in view), and the search and the sort stay as they were.
class FiltroLista : public RowOrder {
    Q_OBJECT

public:
    FiltroLista(ReadOnlyQuery &lista, const Formatos &formatos, CamposLista campos, QObject *parent = nullptr);

    const EstadoLista &estado() const { return m_estado; }
    const CamposLista &campos() const { return m_campos; }

    void setBusca(const QString &texto);
    // A click on a column's title: the same column again turns the order round; another column
    // sorts ascending (the date, newest first).
    void ordenaPor(int coluna);
    // Back to the start: no search, newest first, no request remembered (a new sign-in).
    void limpa();

    int rowCount() const override { return static_cast<int>(m_linhas.size()); }
    int sourceRow(int viewRow) const override;
    int viewRow(int sourceRow) const override;

    // The query's row of the request with that id; -1 when it is not listed.
    int linhaDoId(const QString &id) const;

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
    void publica();

    ReadOnlyQuery &m_lista;
    const Formatos &m_formatos;
    const CamposLista m_campos;
    EstadoLista m_estado;
    QString m_idAtual;                     // the current request's id, kept across a reading of the list
    std::vector<int> m_ordenadas;          // every row of the query, sorted
    std::vector<int> m_linhas;             // the rows in view, in order
    std::vector<int> m_posicao;            // query row -> view row, -1 when hidden
    std::vector<qint64> m_centavos;        // each row's total, in cents
    QByteArray m_chaves;                   // every row's searched text, folded; built on the first search
    std::vector<qsizetype> m_inicioChave;  // where each row's text starts in m_chaves, and the end
};
