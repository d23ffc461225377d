/*
 * Builds the request details dialog and fills it from DetalhesAutorizacao. The constructor lays
 * out one painted group of caption-and-value lines, the description memo, the fee grid and two
 * buttons, and keeps the widgets in Ui. PreparaJanela is given FormShow as its load step, and
 * FormShow asks DetalhesAutorizacao to load the pending list's current request. Its dadosMudaram
 * signal drives aplicaDados, which copies every text into the widgets, so the screen changes only
 * after a load completes. The history button opens FormHistorico over this dialog for the request
 * last loaded.
 */
#include "details/form_detalhes.h"

#include "details/form_historico.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/elided_label.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/painted.h"
#include "platform/widgets/values_grid.h"
#include "platform/widgets/window_opening.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Caption widths: the company's lines, and the paying unit's and the terms' below the fee split.
constexpr int esquerda = 120;
// Both widths fix where the values of their lines start. The unit, the centre and the payment
// terms share direita, so those three values line up.
constexpr int direita = 170;

// One line of captions, each followed by its value; the first caption of every line has the same
// width, so the values of a column start together.
class Linha {
public:
    // Adds its row to the group's layout at once, with 10 pixels under it. The layout then owns
    // the row, so a Linha can be a temporary that is gone once its fields are added.
    Linha(QVBoxLayout *layout, QWidget *grupo, int larguraLegenda)
        : m_row(new QHBoxLayout), m_grupo(grupo), m_larguraLegenda(larguraLegenda)
    {
        m_row->setSpacing(0);
        layout->addLayout(m_row);
        layout->addSpacing(10);
    }

    // A caption and its value; the value is as wide as it is given, or takes the rest of the line.
    QLabel *campo(const QString &captionName, const QString &caption, const QString &valueName, QLabel *&value,
                  int larguraValor = 0)
    {
        QLabel *legenda = LegendaPintada(captionName, caption, Cores::Legenda, m_grupo);
        // Only the line's first caption takes the fixed width; later ones size to their text, with
        // 12 pixels before and 6 after to part them from the previous value.
        if (m_primeiro)
            legenda->setFixedWidth(m_larguraLegenda);
        else
            legenda->setContentsMargins(12, 0, 6, 0);
        m_primeiro = false;
        // Each value label starts empty until aplicaDados gives it its text.
        value = RotuloPintado(valueName, QString(), Cores::TextoValor, m_grupo);
        value->setMinimumWidth(30);
        m_row->addWidget(legenda);
        // A fixed width keeps the next caption in place whatever the text is. Without one, the
        // value gets stretch 1 and takes what the line has left, as Site does after Número's 110
        // pixels.
        if (larguraValor > 0) {
            value->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            value->setFixedWidth(larguraValor);
            m_row->addWidget(value);
        } else {
            m_row->addWidget(value, 1);
        }
        // The caption is returned so that a caller can change its text later.
        return legenda;
    }

private:
    QHBoxLayout *m_row;
    QWidget *m_grupo;
    int m_larguraLegenda;
    bool m_primeiro = true;
};

}  // namespace

// The dialog's widgets are null until criaGrupo builds them and are parented to the group from
// then on; aplicaDados writes into them.
struct FormDetalhes::Ui {
    QLabel *LabelVerContratante = nullptr;
    QLabel *LabelVerNumero = nullptr;
    QLabel *LabelVerSite = nullptr;
    QLabel *LabelVerEndereco = nullptr;
    QLabel *LabelVerCidade = nullptr;
    QLabel *LabelVerEstado = nullptr;
    QLabel *LabelVerCep = nullptr;
    QLabel *LabelVerTelefone = nullptr;
    QLabel *LabelVerFax = nullptr;
    QLabel *LabelVerCnpj = nullptr;
    QLabel *LabelVerIe = nullptr;
    QLabel *LabelVerContato = nullptr;
    QLabel *LabelTipoContato = nullptr;
    QLabel *LabelVerTipoContato = nullptr;
    QPlainTextEdit *MemoDescricaoServico = nullptr;
    ValuesGrid *StringGridValores = nullptr;
    QLabel *LabelVerUnidade = nullptr;
    QLabel *LabelVerCentro = nullptr;
    QLabel *LabelVerCondicoes = nullptr;
    IconButton *PngBitBtnHistorico = nullptr;
    IconButton *PngBitBtnVoltar = nullptr;

    QGroupBox *criaGrupo(QWidget *parent);
    // The blocks of the group, top to bottom.
    void criaContratante(QVBoxLayout *layout, QGroupBox *grupo);
    void criaContato(QVBoxLayout *layout, QGroupBox *grupo);
    void criaDescricao(QVBoxLayout *layout, QGroupBox *grupo);
    void criaValores(QVBoxLayout *layout, QGroupBox *grupo);
    void criaCentro(QVBoxLayout *layout, QGroupBox *grupo);
    void criaCondicoes(QVBoxLayout *layout, QGroupBox *grupo);
};

QGroupBox *FormDetalhes::Ui::criaGrupo(QWidget *parent)
{
    auto *grupo = new QGroupBox(parent);
    PintaGrupo(grupo, u"GroupBoxDados"_s);

    auto *layout = new QVBoxLayout(grupo);
    layout->setContentsMargins(14, 12, 14, 10);
    layout->setSpacing(0);
    // The calls run in screen order, top to bottom, and the stretch after them gives any spare
    // height to the foot of the group.
    criaContratante(layout, grupo);
    criaContato(layout, grupo);
    criaDescricao(layout, grupo);
    criaValores(layout, grupo);
    criaCentro(layout, grupo);
    criaCondicoes(layout, grupo);
    layout->addStretch(1);
    return grupo;
}

// The company: name, number, site, address, phones and registrations.
void FormDetalhes::Ui::criaContratante(QVBoxLayout *layout, QGroupBox *grupo)
{
    Linha(layout, grupo, esquerda)
        .campo(u"Contratante"_s, u"Contratante"_s, u"LabelVerContratante"_s, LabelVerContratante);
    {
        Linha l(layout, grupo, esquerda);
        l.campo(u"LabelNumero"_s, u"Número"_s, u"LabelVerNumero"_s, LabelVerNumero, 110);
        l.campo(u"LabelSite"_s, u"Site"_s, u"LabelVerSite"_s, LabelVerSite);
    }
    Linha(layout, grupo, esquerda).campo(u"LabelEndereco"_s, u"Endereço"_s, u"LabelVerEndereco"_s, LabelVerEndereco);
    {
        Linha l(layout, grupo, esquerda);
        l.campo(u"LabelCidade"_s, u"Cidade"_s, u"LabelVerCidade"_s, LabelVerCidade, 150);
        // Thirty pixels hold a short value, and CEP takes the rest of the line.
        l.campo(u"LabelEstado"_s, u"Estado"_s, u"LabelVerEstado"_s, LabelVerEstado, 30);
        l.campo(u"LabelCep"_s, u"CEP"_s, u"LabelVerCep"_s, LabelVerCep);
    }
    {
        Linha l(layout, grupo, esquerda);
        l.campo(u"LabelTelefone"_s, u"Telefone"_s, u"LabelVerTelefone"_s, LabelVerTelefone, 110);
        l.campo(u"LabelFax"_s, u"Fax"_s, u"LabelVerFax"_s, LabelVerFax);
    }
    {
        Linha l(layout, grupo, esquerda);
        l.campo(u"LabelCnpj"_s, u"CNPJ"_s, u"LabelVerCnpj"_s, LabelVerCnpj, 130);
        l.campo(u"LabelIE"_s, u"Inscrição Estadual"_s, u"LabelVerIe"_s, LabelVerIe);
    }
}

// The contact person and how to reach them (the caption names the kind of contact).
void FormDetalhes::Ui::criaContato(QVBoxLayout *layout, QGroupBox *grupo)
{
    Linha(layout, grupo, esquerda).campo(u"LabelContato"_s, u"Contato"_s, u"LabelVerContato"_s, LabelVerContato);
    // Its caption is kept because aplicaDados replaces "E-mail" with the kind of contact the
    // request has.
    LabelTipoContato = Linha(layout, grupo, esquerda)
                           .campo(u"LabelTipoContato"_s, u"E-mail"_s, u"LabelVerTipoContato"_s, LabelVerTipoContato);
}

void FormDetalhes::Ui::criaDescricao(QVBoxLayout *layout, QGroupBox *grupo)
{
    layout->addWidget(LegendaPintada(u"LabelDescricao"_s, u"Descrição do Serviço"_s, Cores::Legenda, grupo));
    layout->addSpacing(4);
    MemoDescricaoServico = new QPlainTextEdit(grupo);
    MemoDescricaoServico->setObjectName(u"MemoDescricaoServico"_s);
    // The memo has a fixed size and is centred by the alignment below instead of taking the
    // group's full width.
    MemoDescricaoServico->setFixedSize(490, 89);
    MemoDescricaoServico->setFont(FonteNegrito());
    // Nothing typed here is kept: the description can be read and copied, and Tab moves on.
    MemoDescricaoServico->setReadOnly(true);
    MemoDescricaoServico->setTabChangesFocus(true);
    // The memo takes the inner panel's background and the values' text colour, so it reads like
    // the labels around it.
    QPalette p = MemoDescricaoServico->palette();
    p.setColor(QPalette::Base, CorArmazenada(Cores::PainelInterno));
    p.setColor(QPalette::Text, CorArmazenada(Cores::TextoValor));
    MemoDescricaoServico->setPalette(p);
    layout->addWidget(MemoDescricaoServico, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
}

// The fee split in the right-hand two thirds, captions in white; the request's history at the
// foot of the free third.
void FormDetalhes::Ui::criaValores(QVBoxLayout *layout, QGroupBox *grupo)
{
    // The & in the text makes Alt+H the shortcut that the tooltip names.
    PngBitBtnHistorico = new IconButton(u"&Histórico"_s, u"relatorio"_s, IconButton::GlyphSize::Small, grupo);
    PngBitBtnHistorico->setObjectName(u"PngBitBtnHistorico"_s);
    PngBitBtnHistorico->setFixedSize(100, 28);
    PngBitBtnHistorico->setToolTip(u"Histórico do pedido: alterações, notas fiscais e e-mails (Alt+H)"_s);
    auto *grupoValores = new QGroupBox(grupo);
    grupoValores->setObjectName(u"GroupBox1"_s);
    StringGridValores = new ValuesGrid(Qt::white, grupoValores);
    StringGridValores->setObjectName(u"StringGridValores"_s);
    auto *valores = new QVBoxLayout(grupoValores);
    valores->setContentsMargins(8, 8, 8, 8);
    valores->addWidget(StringGridValores);
    auto *linhaValores = new QHBoxLayout;
    // Bottom alignment puts the button at the foot of the grid's box, and the stretch pushes that
    // box to the right edge.
    linhaValores->addWidget(PngBitBtnHistorico, 0, Qt::AlignBottom);
    linhaValores->addStretch(1);
    linhaValores->addWidget(grupoValores);
    layout->addLayout(linhaValores);
    layout->addSpacing(10);
}

// The executing unit and the centre credited.
void FormDetalhes::Ui::criaCentro(QVBoxLayout *layout, QGroupBox *grupo)
{
    Linha(layout, grupo, direita)
        .campo(u"LabelUnidade"_s, u"Unidade Executora"_s, u"LabelVerUnidade"_s, LabelVerUnidade);
    Linha(layout, grupo, direita)
        .campo(u"LabelCentro"_s, u"Centro Despesa a Creditar"_s, u"LabelVerCentro"_s, LabelVerCentro);
}

// The payment terms, with "Voltar" at the end of their line.
void FormDetalhes::Ui::criaCondicoes(QVBoxLayout *layout, QGroupBox *grupo)
{
    // The line is built by hand rather than with Linha, because it ends in a button and no spacing
    // follows it. The caption's width is direita, so its value starts where the unit's and the
    // centre's do.
    auto *ultima = new QHBoxLayout;
    ultima->setSpacing(0);
    QLabel *condicoes = LegendaPintada(u"LabelCondicoes"_s, u"Condições de pagamento"_s, Cores::Legenda, grupo);
    condicoes->setFixedWidth(direita);
    LabelVerCondicoes = RotuloPintado(u"LabelVerCondicoes"_s, QString(), Cores::TextoValor, grupo);
    LabelVerCondicoes->setMinimumWidth(30);
    PngBitBtnVoltar = new IconButton(u"&Voltar"_s, u"voltar"_s, IconButton::GlyphSize::Small, grupo);
    PngBitBtnVoltar->setObjectName(u"PngBitBtnVoltar"_s);
    PngBitBtnVoltar->setFixedSize(90, 28);
    ultima->addWidget(condicoes);
    ultima->addWidget(LabelVerCondicoes, 1);
    ultima->addSpacing(8);
    ultima->addWidget(PngBitBtnVoltar);
    layout->addLayout(ultima);
}

// The window is prepared first, with FormShow as its load step, so data is read only when the
// window loads. The tab order and the connections below need the widgets that criaGrupo makes.
FormDetalhes::FormDetalhes(DMDados &dm, DialogService &dialogs, SessaoAutorizacao &sessao, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_dialogs(dialogs), m_sessao(sessao), m_detalhes(dm), m_ui(std::make_unique<Ui>())
{
    QFrame *fundo = PreparaJanela(this, {.nome = u"FormDetalhes"_s,
                                         .titulo = u"Detalhes Prestação de Serviços"_s,
                                         .moldura = u"PanelFundo"_s,
                                         .tamanho = {568, 638},
                                         .carrega = [this] { FormShow(); },
                                         .modal = true,
                                         .apagaAoFechar = true});
    QFrame *campos = PainelPintado(u"PanelCampos"_s, Cores::PainelInterno, fundo);
    auto *camposLayout = new QVBoxLayout(campos);
    camposLayout->setContentsMargins(8, 8, 8, 8);
    camposLayout->addWidget(m_ui->criaGrupo(campos));
    auto *fundoLayout = new QVBoxLayout(fundo);
    fundoLayout->setContentsMargins(8, 8, 8, 8);
    fundoLayout->addWidget(campos);

    // Tab leaves the read-only memo for Histórico, then goes to Voltar.
    setTabOrder(m_ui->MemoDescricaoServico, m_ui->PngBitBtnHistorico);
    setTabOrder(m_ui->PngBitBtnHistorico, m_ui->PngBitBtnVoltar);
    connect(m_ui->PngBitBtnHistorico, &QPushButton::clicked, this, &FormDetalhes::PngBitBtnHistoricoClick);
    connect(m_ui->PngBitBtnVoltar, &QPushButton::clicked, this, &FormDetalhes::PngBitBtnVoltarClick);
    // Nothing is written to the widgets until a load emits. A load that throws emits nothing, so
    // the previous text stays.
    connect(&m_detalhes, &DetalhesAutorizacao::dadosMudaram, this, &FormDetalhes::aplicaDados);
}

// Defined here, where Ui is complete, because std::unique_ptr<Ui> needs the full type to delete
// it.
FormDetalhes::~FormDetalhes() = default;

void FormDetalhes::FormShow()
{
    Guarded(m_dialogs, [this] { m_detalhes.FormShow(); });
}

void FormDetalhes::PngBitBtnVoltarClick()
{
    close();
}

void FormDetalhes::PngBitBtnHistoricoClick()
{
    // Over this dialog, on the request it shows; destroyed when it closes.
    Guarded(m_dialogs, [this] {
        // The id comes from the data last loaded, so the history belongs to the request on screen
        // even if the pending list has moved since.
        auto *historico = new FormHistorico(m_dm, m_dialogs, m_sessao, m_detalhes.dados().idAutorizacao, this);
        historico->show();
    });
}

void FormDetalhes::aplicaDados()
{
    const DadosDetalhes &d = m_detalhes.dados();
    Ui &ui = *m_ui;
    ui.LabelVerContratante->setText(d.contratante);
    ui.LabelVerNumero->setText(d.numero);
    ui.LabelVerSite->setText(d.site);
    ui.LabelVerEndereco->setText(d.endereco);
    ui.LabelVerCidade->setText(d.cidade);
    ui.LabelVerEstado->setText(d.estado);
    ui.LabelVerCep->setText(d.cep);
    ui.LabelVerTelefone->setText(d.telefone);
    ui.LabelVerFax->setText(d.fax);
    ui.LabelVerCnpj->setText(d.cnpj);
    ui.LabelVerIe->setText(d.inscricaoEstadual);
    ui.LabelVerContato->setText(d.contato);
    // The caption becomes the contact's kind; an empty kind leaves the caption blank.
    ui.LabelTipoContato->setText(d.tipoContato);
    ui.LabelVerTipoContato->setText(d.descricaoContato);
    ui.MemoDescricaoServico->setPlainText(d.descricaoServico);
    ui.LabelVerUnidade->setText(d.unidade);
    ui.LabelVerCentro->setText(d.centro);
    ui.LabelVerCondicoes->setText(d.condicoes);
    // The fee lines go to the grid as caption and value pairs, in the order LinhasValores gave
    // them.
    QList<std::pair<QString, QString>> linhas;
    for (const LinhaValores &l : d.valores)
        linhas.append({l.rotulo, l.valor});
    ui.StringGridValores->setLines(linhas);
}
