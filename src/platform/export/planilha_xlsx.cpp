/*
 * Wraps a libxlsxwriter workbook of one sheet, with the library loaded at run time the first time
 * a PlanilhaXlsx is built. The constructor creates the workbook, its sheet and six cell formats;
 * texto, numero, data and vazia then place cells, and fecha writes the file. Every library error
 * code goes through confere, which turns it into an AppError naming the file. Without fecha, the
 * destructor discards the workbook and no file is produced.
 */
#include "platform/export/planilha_xlsx.h"

#include "platform/biblioteca_sob_demanda.h"
#include "platform/errors.h"
#include "platform/export/gravacao_inteira.h"

#include <QFile>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// The longest text a cell holds.
constexpr qsizetype textoMaximo = 32767;

// The library's functions, loaded the first time a workbook is written: the program starts
// without it.
struct XlsxApi {
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::lxw_workbook_free) lxw_workbook_free;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::lxw_strerror) lxw_strerror;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime;
    decltype(&::worksheet_write_blank) worksheet_write_blank;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes;
    decltype(&::workbook_close) workbook_close;
};

// Binds each listed function by its exported name; the BibliotecaSobDemanda is a function-local
// static, built on the first call and kept for the program's life.
XlsxApi carregaXlsx()
{
    // libxlsxwriter.so.4 (Linux), xlsxwriter.dll or libxlsxwriter.dll (Windows).
    static BibliotecaSobDemanda biblioteca(u"libxlsxwriter"_s,
                                           {{u"xlsxwriter"_s, 4}, {u"xlsxwriter"_s}, {u"libxlsxwriter"_s}});
    BibliotecaSobDemanda &b = biblioteca;
    return XlsxApi{
        b.liga<decltype(XlsxApi::workbook_new_opt)>("workbook_new_opt"),
        b.liga<decltype(XlsxApi::workbook_add_worksheet)>("workbook_add_worksheet"),
        b.liga<decltype(XlsxApi::lxw_workbook_free)>("lxw_workbook_free"),
        b.liga<decltype(XlsxApi::workbook_add_format)>("workbook_add_format"),
        b.liga<decltype(XlsxApi::format_set_bold)>("format_set_bold"),
        b.liga<decltype(XlsxApi::format_set_num_format)>("format_set_num_format"),
        b.liga<decltype(XlsxApi::lxw_strerror)>("lxw_strerror"),
        b.liga<decltype(XlsxApi::worksheet_write_string)>("worksheet_write_string"),
        b.liga<decltype(XlsxApi::worksheet_write_number)>("worksheet_write_number"),
        b.liga<decltype(XlsxApi::worksheet_write_datetime)>("worksheet_write_datetime"),
        b.liga<decltype(XlsxApi::worksheet_write_blank)>("worksheet_write_blank"),
        b.liga<decltype(XlsxApi::worksheet_set_column)>("worksheet_set_column"),
        b.liga<decltype(XlsxApi::worksheet_freeze_panes)>("worksheet_freeze_panes"),
        b.liga<decltype(XlsxApi::workbook_close)>("workbook_close"),
    };
}

// Loads the library the first time; throws AppError naming it when it cannot be loaded.
const XlsxApi &Xlsx()
{
    // Initialised once; if carregaXlsx throws, the static stays uninitialised and the next call
    // tries the load again.
    static const XlsxApi api = carregaXlsx();
    return api;
}

}  // namespace

PlanilhaXlsx::PlanilhaXlsx(const QString &arquivo, const QString &nomeDaFolha, const QString &pastaTemporaria)
    : m_arquivo(arquivo), m_pastaTemporaria(QFile::encodeName(pastaTemporaria))
{
    lxw_workbook_options opcoes = {};
    // The encoded path is held in a member so the pointer given as tmpdir stays valid while the
    // workbook lives; an empty folder passes null and leaves the library's default.
    opcoes.tmpdir = m_pastaTemporaria.isEmpty() ? nullptr : m_pastaTemporaria.data();
    m_pasta = Xlsx().workbook_new_opt(QFile::encodeName(arquivo).constData(), &opcoes);
    if (!m_pasta)
        throw AppError(MensagemArquivoNaoGravado(arquivo, u"a planilha não pôde ser criada."_s));
    m_folha = Xlsx().workbook_add_worksheet(m_pasta, nomeDaFolha.toUtf8().constData());
    if (!m_folha) {
        // The constructor is throwing, so the destructor will not run: the workbook is freed here.
        Xlsx().lxw_workbook_free(m_pasta);
        throw AppError(MensagemArquivoNaoGravado(arquivo, u"a folha da planilha não pôde ser criada."_s));
    }
    // Fills m_formatos[negrito][f] for plain, money and day, each plain and bold; Simples gets no
    // number format, so it keeps the general display.
    for (int negrito = 0; negrito < 2; ++negrito) {
        for (int f = 0; f < Quantos; ++f) {
            lxw_format *formato = Xlsx().workbook_add_format(m_pasta);
            if (negrito)
                Xlsx().format_set_bold(formato);
            if (f == Dinheiro)
                Xlsx().format_set_num_format(formato, "#,##0.00");
            else if (f == Dia)
                Xlsx().format_set_num_format(formato, "dd/mm/yyyy");
            m_formatos[negrito][f] = formato;
        }
    }
}

PlanilhaXlsx::~PlanilhaXlsx()
{
    // Not closed: the workbook is given up without writing anything.
    if (m_pasta)
        Xlsx().lxw_workbook_free(m_pasta);
}

void PlanilhaXlsx::confere(int erro) const
{
    if (erro != LXW_NO_ERROR)
        throw AppError(
            MensagemArquivoNaoGravado(m_arquivo, QString::fromUtf8(Xlsx().lxw_strerror(static_cast<lxw_error>(erro)))));
}

void PlanilhaXlsx::texto(int linha, int coluna, const QString &valor, bool negrito)
{
    // left() caps UTF-16 units at 32767, but a character outside ASCII takes two to four UTF-8
    // bytes, so the byte count can still exceed the limit.
    QByteArray utf8 = valor.left(textoMaximo).toUtf8();
    // The limit counts UTF-8 bytes: cut further at a character's start.
    while (utf8.size() > textoMaximo) {
        // Each pass drops the last byte, then any continuation bytes and the lead byte before
        // them, so no multibyte character is left half; 32770 bytes ending in the three bytes E2
        // 82 AC lose all three and stop at 32767.
        utf8.chop(1);
        while (!utf8.isEmpty() && (static_cast<unsigned char>(utf8.back()) & 0xC0) == 0x80)
            utf8.chop(1);
        if (!utf8.isEmpty() && static_cast<unsigned char>(utf8.back()) >= 0xC0)
            utf8.chop(1);
    }
    confere(Xlsx().worksheet_write_string(m_folha, static_cast<lxw_row_t>(linha), static_cast<lxw_col_t>(coluna),
                                          utf8.constData(), formato(Simples, negrito)));
}

void PlanilhaXlsx::numero(int linha, int coluna, double valor, bool dinheiro, bool negrito)
{
    confere(Xlsx().worksheet_write_number(m_folha, static_cast<lxw_row_t>(linha), static_cast<lxw_col_t>(coluna), valor,
                                          formato(dinheiro ? Dinheiro : Simples, negrito)));
}

void PlanilhaXlsx::data(int linha, int coluna, const QDate &valor, bool negrito)
{
    // Only the day is set; the time fields stay zero, so the cell holds midnight of that day.
    lxw_datetime dia = {};
    dia.year = valor.year();
    dia.month = valor.month();
    dia.day = valor.day();
    confere(Xlsx().worksheet_write_datetime(m_folha, static_cast<lxw_row_t>(linha), static_cast<lxw_col_t>(coluna),
                                            &dia, formato(Dia, negrito)));
}

void PlanilhaXlsx::vazia(int linha, int coluna, bool negrito)
{
    // A plain empty cell is simply left unwritten; only a bold one is written as a blank, so the
    // bold format reaches it.
    if (negrito)
        confere(Xlsx().worksheet_write_blank(m_folha, static_cast<lxw_row_t>(linha), static_cast<lxw_col_t>(coluna),
                                             formato(Simples, true)));
}

void PlanilhaXlsx::largura(int coluna, double caracteres)
{
    // First and last column are the same, and a null format leaves the column's format as it was.
    confere(Xlsx().worksheet_set_column(m_folha, static_cast<lxw_col_t>(coluna), static_cast<lxw_col_t>(coluna),
                                        caracteres, nullptr));
}

void PlanilhaXlsx::fixaPrimeiraLinha()
{
    // Splits at row 1, column 0: row 0 stays fixed and no column does.
    Xlsx().worksheet_freeze_panes(m_folha, 1, 0);
}

void PlanilhaXlsx::fecha()
{
    // m_pasta is cleared before the call so that, when confere throws, the destructor does not
    // free a workbook that workbook_close has already released.
    lxw_workbook *pasta = m_pasta;
    m_pasta = nullptr;  // workbook_close frees it, written or not
    confere(Xlsx().workbook_close(pasta));
}
