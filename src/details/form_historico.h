#pragma once

#include "details/historico_pedido.h"

#include <QDialog>
#include <memory>

class DialogService;
class DMDados;
class SessaoAutorizacao;

// "Histórico da Autorização": one request's number, invoice, receipt, settlement and the invoice
// cancellations the log records, above every audit row that names the request, oldest first
// (and, for what the session may not read, a note in their place); "Reenviar e-mail" sends the
// confirmation again. Read when first shown, destroyed when it closes. Its widgets are private:
// "LabelVerNumero", "LabelVerNotaFiscal", "LabelVerRecibo", "LabelVerDataBaixa",
// "LabelVerCanceladas", "LabelAvisoRegistro", "StringGridHistorico", "PngBitBtnReenviarEmail",
// "PngBitBtnVoltar".
class FormHistorico : public QDialog {
    Q_OBJECT

public:
    // sessao: the operator and the pending list (HistoricoPedido); idAutorizacao: the request
    // to show.
    FormHistorico(DMDados &dm, DialogService &dialogs, SessaoAutorizacao &sessao, QString idAutorizacao,
                  QWidget *parent = nullptr);
    ~FormHistorico() override;

private:
    struct Ui;

    void FormShow();
    void PngBitBtnReenviarEmailClick();
    void aplicaDados();

    DialogService &m_dialogs;
    HistoricoPedido m_historico;
    QString m_idAutorizacao;
    std::unique_ptr<Ui> m_ui;
};
