#include "main/painel_registro.h"

#include "main/sessao_principal.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/elided_label.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/painted.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PainelRegistro::PainelRegistro(QWidget *parent) : QGroupBox(u"Dados da Autorização"_s, parent)
{
    PintaGrupo(this, u"GroupBoxDados"_s);
    // Its design size is the smallest; in a wider window the values get more room (up to a width
    // where a line of them is still read at a glance).
    setFixedHeight(392);
    setMinimumWidth(342);
    setMaximumWidth(600);

    // Ten rows 30 pixels apart: caption, then value; the values of the first five rows start
    // 104 pixels from the left edge, the others 147.
    auto *linhas = new QGridLayout;
    linhas->setContentsMargins(8, 8, 8, 0);
    linhas->setHorizontalSpacing(0);
    linhas->setVerticalSpacing(0);
    int linha = 0;
    auto adiciona = [&](const QString &captionName, const QString &caption, const QString &valueName, QLabel *&value,
                        int inicioValor) {
        QLabel *legenda = LegendaPintada(captionName, caption, Cores::Legenda, this);
        value = RotuloPintado(valueName, valueName, Cores::TextoValor, this);
        legenda->setFixedWidth(inicioValor - 8);
        value->setMinimumWidth(40);
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(legenda);
        row->addWidget(value, 1);
        linhas->addLayout(row, linha, 0);
        linhas->setRowMinimumHeight(linha, 30);
        ++linha;
        return legenda;
    };
    adiciona(u"LabelNumero"_s, u"Número"_s, u"LabelVerNumero"_s, LabelVerNumero, 104);
    LabelVerNumero->setText(u"1000/2009"_s);
    adiciona(u"LabelResponsavel"_s, u"Responsável"_s, u"LabelVerResponsavel"_s, LabelVerResponsavel, 104);
    adiciona(u"LabelContratante"_s, u"Contratante"_s, u"LabelVerContratante"_s, LabelVerContratante, 104);
    adiciona(u"LabelContato"_s, u"Contato"_s, u"LabelVerContato"_s, LabelVerContato, 104);
    LabelTipoContato = adiciona(u"LabelTipoContato"_s, u"Tipo Contato"_s, u"LabelVerDescricaoContato"_s,
                                LabelVerDescricaoContato, 104);
    adiciona(u"LabelUnidadeExecutora"_s, u"Unidade Executora"_s, u"LabelVerUnidade"_s, LabelVerUnidade, 147);
    adiciona(u"LabelCentroDespesa"_s, u"Centro de Despesa"_s, u"LabelVerCentroDespesa"_s, LabelVerCentroDespesa, 147);
    adiciona(u"LabelValor"_s, u"Valor Total"_s, u"LabelVerValor"_s, LabelVerValor, 147);
    adiciona(u"LabelPrazo"_s, u"Prazo de Pagamento"_s, u"LabelVerPrazo"_s, LabelVerPrazo, 147);
    QLabel *notaFiscal =
        adiciona(u"LabelNotaFiscal"_s, u"Nota Fiscal"_s, u"LabelVerNotaFiscal"_s, LabelVerNotaFiscal, 147);
    // An invoice number holds up to 30 characters, more than the room left of "Cancelar Nota":
    // its value starts after its caption and goes on a second line within the row when needed.
    notaFiscal->setFixedWidth(notaFiscal->sizeHint().width() + 6);
    static_cast<ElidedLabel *>(LabelVerNotaFiscal)->setQuebraLinhas(true);

    m_cancelar = new IconButton(u"Cancelar &Nota"_s, u"cancelar"_s, IconButton::GlyphSize::Small, this);
    m_cancelar->setObjectName(u"PngBitBtnCancelar"_s);
    m_cancelar->setFixedSize(113, 30);
    linhas->itemAtPosition(linha - 1, 0)->layout()->addWidget(m_cancelar);

    // The request's history at the end of its number's row.
    m_historico = new IconButton(u"&Histórico"_s, u"relatorio"_s, IconButton::GlyphSize::Small, this);
    m_historico->setObjectName(u"PngBitBtnHistorico"_s);
    m_historico->setFixedSize(113, 26);
    m_historico->setToolTip(u"Histórico do pedido: alterações, notas fiscais e e-mails (Alt+H)"_s);
    m_historico->setEnabled(false);
    linhas->itemAtPosition(0, 0)->layout()->addWidget(m_historico);

    m_detalhes = new IconButton(u"De&talhes"_s, u"detalhes"_s, IconButton::GlyphSize::Large, this);
    m_detalhes->setGreyedWhenDisabled(false);
    m_detalhes->setObjectName(u"PngBitBtnDetalhes"_s);
    m_detalhes->setFixedSize(313, 57);
    m_detalhes->setEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 14, 6, 8);
    layout->addLayout(linhas);
    layout->addStretch(1);
    layout->addWidget(m_detalhes, 0, Qt::AlignHCenter);
}

void PainelRegistro::mostra(const RegistroPainel &r)
{
    LabelVerNumero->setText(r.numero);
    LabelVerContratante->setText(r.contratante);
    LabelVerResponsavel->setText(r.responsavel);
    LabelVerContato->setText(r.contato);
    LabelTipoContato->setText(r.tipoContato);
    LabelVerDescricaoContato->setText(r.descricaoContato);
    LabelVerUnidade->setText(r.unidade);
    LabelVerCentroDespesa->setText(r.centroDespesa);
    LabelVerValor->setText(r.valor);
    LabelVerPrazo->setText(r.prazo);
    LabelVerNotaFiscal->setText(r.notaFiscal);
    m_cancelar->setEnabled(r.podeCancelarNota);
}
