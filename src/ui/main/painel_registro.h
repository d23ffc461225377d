#pragma once

#include <QGroupBox>

class IconButton;
class QLabel;
struct RegistroPainel;

// "Dados da Autorização": the current request beside the pending list, with the "Cancelar Nota"
// and "Detalhes" buttons.
class PainelRegistro : public QGroupBox {
    Q_OBJECT

public:
    explicit PainelRegistro(QWidget *parent = nullptr);

    void mostra(const RegistroPainel &registro);

    IconButton *PngBitBtnCancelar = nullptr;
    IconButton *PngBitBtnDetalhes = nullptr;

private:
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
