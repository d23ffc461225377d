#pragma once

#include "help/manual_ajuda.h"

#include <QWidget>

#include <memory>

// The operator's manual in a window of its own: a text browser over the manual's pages, with
// "Início" (the first page), "Voltar" (the page before), "Sobre" and "Fechar". It renders what it
// is given (EstadoAjuda) and asks for "Sobre" through sobrePedido. It is a plain text browser: the
// help opens without the print view's web engine.
class FormAjuda : public QWidget {
    Q_OBJECT

public:
    explicit FormAjuda(QWidget *parent = nullptr);
    ~FormAjuda() override;

    void mostra(const EstadoAjuda &estado);
    // The page shown, with its anchor.
    QUrl endereco() const;

signals:
    void sobrePedido();

private:
    struct Ui;
    std::unique_ptr<Ui> m_ui;
    QUrl m_inicio;
};
