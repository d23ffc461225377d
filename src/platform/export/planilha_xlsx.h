#pragma once

#include <QDate>
#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// One workbook of one sheet written through libxlsxwriter: the only place that knows its C API.
// Cells are addressed from 0; each is written plain or bold. Every call throws AppError on the
// library's failure; nothing reaches the file until fecha().
class PlanilhaXlsx {
public:
    PlanilhaXlsx(const QString &arquivo, const QString &nomeDaFolha, const QString &pastaTemporaria);
    ~PlanilhaXlsx();
    PlanilhaXlsx(const PlanilhaXlsx &) = delete;
    PlanilhaXlsx &operator=(const PlanilhaXlsx &) = delete;

    void texto(int linha, int coluna, const QString &valor, bool negrito);
    // dinheiro: shown as "#,##0.00".
    void numero(int linha, int coluna, double valor, bool dinheiro, bool negrito);
    void data(int linha, int coluna, const QDate &valor, bool negrito);
    void vazia(int linha, int coluna, bool negrito);
    // Width in characters of the default font.
    void largura(int coluna, double caracteres);
    // The first row stays in view while the rest scrolls.
    void fixaPrimeiraLinha();
    // Writes the file.
    void fecha();

private:
    enum Formato { Simples, Dinheiro, Dia, Quantos };
    lxw_format *formato(Formato f, bool negrito) const { return m_formatos[negrito ? 1 : 0][f]; }
    void confere(int erro) const;

    QString m_arquivo;
    QByteArray m_pastaTemporaria;
    lxw_workbook *m_pasta = nullptr;
    lxw_worksheet *m_folha = nullptr;
    lxw_format *m_formatos[2][Quantos] = {};
};
