#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// One place of the operator's manual that F1 opens: the window (its object name, or its class
// name when it has none, as for the message boxes), optionally one of its widgets, and the page
// of the manual with its anchor ("lista.html#busca").
struct SecaoAjuda {
    QString janela;
    QString widget;  // empty: the whole window
    QString pagina;
};

// What the help window shows: the page and anchor to open, or why there is nothing to show.
struct EstadoAjuda {
    QString pasta;          // the manual's folder, empty when it was not found
    QUrl endereco;          // the page to show, a file address with its anchor
    QStringList procurado;  // when it was not found: the folders it was looked for in
};

// The operator's manual, a folder of HTML pages (index.html and one page per subject), and the
// section of it that belongs to each window. It is looked for in the given folders, in order; the
// program gives the `manual` folder beside its executable, then the folder where the installed
// package puts it.
class ManualAjuda {
public:
    explicit ManualAjuda(QStringList pastas);

    // The folders the program looks in: `manual` beside the executable, then the installed copy.
    static QStringList PastasPadrao();
    static QString PaginaInicial() { return QStringLiteral("index.html"); }

    // The section for the focused widget: the object names from the widget up to its window, the
    // window last. The first widget of the chain with a section of its own in that window wins,
    // then the window's; anything else opens the first page.
    static QString SecaoDe(const QStringList &nomes);
    static const QList<SecaoAjuda> &Secoes();

    // The first folder that holds the manual's index, empty when none does.
    QString Pasta() const;
    // The state for the given chain of names (see SecaoDe), or, for an empty chain, the first page.
    EstadoAjuda Abre(const QStringList &nomes = {}) const;
    const QStringList &pastas() const { return m_pastas; }
    // The operator's message when the manual is not in any of the folders.
    static QString MensagemNaoEncontrado(const QStringList &procurado);

private:
    QStringList m_pastas;
};
