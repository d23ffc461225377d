#pragma once

#include <QGroupBox>

class IconButton;
class QLabel;
struct RegistroPainel;

// "Dados da Autorização": the current request beside the pending list, with the "Histórico",
// "Cancelar Nota" and "Detalhes" buttons. A value too long for its label is cut with "…" and shown whole in a
// tooltip.
class PainelRegistro : public QGroupBox {
    Q_OBJECT

public:
    explicit PainelRegistro(QWidget *parent = nullptr);

    void mostra(const RegistroPainel &registro);

    IconButton *PngBitBtnCancelar() const { return m_cancelar; }
    IconButton *PngBitBtnDetalhes() const { return m_detalhes; }
    IconButton *PngBitBtnHistorico() const { return m_historico; }

private:
    IconButton *m_cancelar = nullptr;
    IconButton *m_detalhes = nullptr;
    IconButton *m_historico = nullptr;
    QLabel *LabelVerNumero = nullptr;
    QLabel *LabelVerResponsavel = nullptr;
    QLabel *LabelVerContratante = nullptr;
    QLabel *LabelVerContato = nullptr;
    QLabel *LabelTipoContato = nullptr;
    QLabel *LabelVerDescricaoContato = nullptr;
    QLabel *LabelVerUnidade = nullptr;
    QLabel *LabelVerCentroDespesa = nullptr;
    QLabel *LabelVerValor = nullptr;
    QLabel *LabelVerPrazo = nullptr;
    QLabel *LabelVerNotaFiscal = nullptr;
};
