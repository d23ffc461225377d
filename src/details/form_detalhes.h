#pragma once

#include "details/detalhes_autorizacao.h"

#include <QDialog>
#include <memory>

class DialogService;
class DMDados;
class SessaoAutorizacao;

// "Detalhes Prestação de Serviços": the main window's current request with its company, contact,
// description, centre, payment terms and fee split, read-only. It loads once, when first shown,
// and is destroyed when it closes ("Voltar" or the title bar), so every opening starts afresh.
// Its widgets are private and carry the names of the operators' manuals ("LabelVerContratante",
// "MemoDescricaoServico", "StringGridValores", "PngBitBtnHistorico", "PngBitBtnVoltar", ...).
class FormDetalhes : public QDialog {
    Q_OBJECT

public:
    // sessao: for the history it opens (the operator, the pending list).
    FormDetalhes(DMDados &dm, DialogService &dialogs, SessaoAutorizacao &sessao, QWidget *parent = nullptr);
    ~FormDetalhes() override;


private:
    struct Ui;

    void FormShow();
    void PngBitBtnVoltarClick();
    void PngBitBtnHistoricoClick();
    void aplicaDados();

    DMDados &m_dm;
    DialogService &m_dialogs;
    SessaoAutorizacao &m_sessao;
    DetalhesAutorizacao m_detalhes;
    std::unique_ptr<Ui> m_ui;
};
