#include "platform/export/planilha_xlsx.h"

#include "platform/errors.h"
#include "platform/export/gravacao_inteira.h"

#include <QFile>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// The longest text a cell holds.
constexpr qsizetype textoMaximo = 32767;

}  // namespace

PlanilhaXlsx::PlanilhaXlsx(const QString &arquivo, const QString &nomeDaFolha, const QString &pastaTemporaria)
    : m_arquivo(arquivo), m_pastaTemporaria(QFile::encodeName(pastaTemporaria))
{
    lxw_workbook_options opcoes = {};
    opcoes.tmpdir = m_pastaTemporaria.isEmpty() ? nullptr : m_pastaTemporaria.data();
    m_pasta = workbook_new_opt(QFile::encodeName(arquivo).constData(), &opcoes);
    if (!m_pasta)
        throw AppError(MensagemArquivoNaoGravado(arquivo, u"a planilha não pôde ser criada."_s));
    m_folha = workbook_add_worksheet(m_pasta, nomeDaFolha.toUtf8().constData());
    if (!m_folha) {
        lxw_workbook_free(m_pasta);
        throw AppError(MensagemArquivoNaoGravado(arquivo, u"a folha da planilha não pôde ser criada."_s));
    }
    for (int negrito = 0; negrito < 2; ++negrito) {
        for (int f = 0; f < Quantos; ++f) {
            lxw_format *formato = workbook_add_format(m_pasta);
            if (negrito)
                format_set_bold(formato);
            if (f == Dinheiro)
                format_set_num_format(formato, "#,##0.00");
            else if (f == Dia)
                format_set_num_format(formato, "dd/mm/yyyy");
            m_formatos[negrito][f] = formato;
        }
    }
}

PlanilhaXlsx::~PlanilhaXlsx()
{
    // Not closed: the workbook is given up without writing anything.
    if (m_pasta)
        lxw_workbook_free(m_pasta);
}

void PlanilhaXlsx::confere(int erro) const
{
    if (erro != LXW_NO_ERROR)
        throw AppError(
            MensagemArquivoNaoGravado(m_arquivo, QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(erro)))));
}

void PlanilhaXlsx::texto(int linha, int coluna, const QString &valor, bool negrito)
{
    QByteArray utf8 = valor.left(textoMaximo).toUtf8();
    // The limit counts UTF-8 bytes: cut further at a character's start.
    while (utf8.size() > textoMaximo) {
        utf8.chop(1);
        while (!utf8.isEmpty() && (static_cast<unsigned char>(utf8.back()) & 0xC0) == 0x80)
            utf8.chop(1);
        if (!utf8.isEmpty() && static_cast<unsigned char>(utf8.back()) >= 0xC0)
            utf8.chop(1);
    }
    confere(worksheet_write_string(m_folha, static_cast<lxw_row_t>(linha), static_cast<lxw_col_t>(coluna),
                                   utf8.constData(), formato(Simples, negrito)));
}

void PlanilhaXlsx::numero(int linha, int coluna, double valor, bool dinheiro, bool negrito)
{
    confere(worksheet_write_number(m_folha, static_cast<lxw_row_t>(linha), static_cast<lxw_col_t>(coluna), valor,
                                   formato(dinheiro ? Dinheiro : Simples, negrito)));
}

void PlanilhaXlsx::data(int linha, int coluna, const QDate &valor, bool negrito)
{
    lxw_datetime dia = {};
    dia.year = valor.year();
    dia.month = valor.month();
    dia.day = valor.day();
    confere(worksheet_write_datetime(m_folha, static_cast<lxw_row_t>(linha), static_cast<lxw_col_t>(coluna), &dia,
                                     formato(Dia, negrito)));
}

void PlanilhaXlsx::vazia(int linha, int coluna, bool negrito)
{
    if (negrito)
        confere(worksheet_write_blank(m_folha, static_cast<lxw_row_t>(linha), static_cast<lxw_col_t>(coluna),
                                      formato(Simples, true)));
}

void PlanilhaXlsx::largura(int coluna, double caracteres)
{
    confere(worksheet_set_column(m_folha, static_cast<lxw_col_t>(coluna), static_cast<lxw_col_t>(coluna), caracteres,
                                 nullptr));
}

void PlanilhaXlsx::fixaPrimeiraLinha()
{
    worksheet_freeze_panes(m_folha, 1, 0);
}

void PlanilhaXlsx::fecha()
{
    lxw_workbook *pasta = m_pasta;
    m_pasta = nullptr;  // workbook_close frees it, written or not
    confere(workbook_close(pasta));
}
