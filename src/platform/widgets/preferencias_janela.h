#pragma once

#include <QString>

class QHeaderView;
class QWidget;

// What the operator made of a window, kept for the next run in the user's own settings
// (QSettings: the registry on Windows, ~/.config on Linux), in a group named after the window:
// its place and size, the widths of a grid's columns, and small texts (the last operator's
// address). A place on a screen that is no longer there is brought back onto one that is.
class PreferenciasJanela {
public:
    explicit PreferenciasJanela(QString grupo);

    // Puts the window where it was; nothing when nothing was kept.
    void restaura(QWidget *janela) const;
    void guarda(const QWidget *janela) const;

    // The columns' widths (and order) of a grid's header.
    void restauraColunas(QHeaderView *cabecalho, const QString &nome) const;
    void guardaColunas(const QHeaderView *cabecalho, const QString &nome) const;

    QString texto(const QString &chave) const;
    void guardaTexto(const QString &chave, const QString &valor) const;

private:
    QString m_grupo;
};
