#pragma once

#include "platform/report/report_renderer.h"
#include "platform/report/report_rows.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

// Rows held in memory: one list of values per row, in the order of the field names.
class TableRows : public ReportRows {
public:
    TableRows(QStringList fields, QList<QVariantList> rows) : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    bool hasField(const QString &field) const override { return m_fields.contains(field, Qt::CaseInsensitive); }
    QVariant value(int row, const QString &field) const override
    {
        return m_rows.at(row).at(m_fields.indexOf(
            QRegularExpression(QRegularExpression::escape(field), QRegularExpression::CaseInsensitiveOption)));
    }

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

// What was drawn, page by page.
struct DrawnTexts : ReportObserver {
    std::vector<QStringList> pages;
    std::vector<int> pageCounts;

    void pageStarted(int page, int pageCount) override
    {
        EXPECT_EQ(page, static_cast<int>(pages.size()) + 1);
        pages.emplace_back();
        pageCounts.push_back(pageCount);
    }
    void textDrawn(int page, const QString &text, const QRectF &) override
    {
        ASSERT_EQ(page, static_cast<int>(pages.size()));
        pages.back() << text;
    }
};

// Layout files written into a temporary folder.
class LayoutFolder {
public:
    QString path() const { return m_dir.path(); }
    QString write(const QString &name, const QString &text)
    {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    }

private:
    QTemporaryDir m_dir;
};

// Pages of a PDF file as its page objects say (Qt writes plain, uncompressed object dictionaries).
inline int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return static_cast<int>(text.count(page));
}

// A monthly-report layout over the columns of the monthly statement.
inline const char *const MonthlyLayout = R"(; monthly report
[RELATORIO]
TITULO=Relatório Mensal
PAPEL=A4
ORIENTACAO=retrato
MARGEM_ESQUERDA=15
MARGEM_DIREITA=15
MARGEM_SUPERIOR=15
MARGEM_INFERIOR=15
TAMANHO_FONTE=9

[COLUNA1]
CAMPO=numero_autorizacao
CABECALHO=Autorização
LARGURA=30

[COLUNA2]
CAMPO=data
CABECALHO=Data
LARGURA=25
FORMATO=data

[COLUNA3]
CAMPO=Nome
CABECALHO=Responsável
LARGURA=70

[COLUNA4]
CAMPO=Sigla
CABECALHO=Centro
LARGURA=20

[COLUNA5]
CAMPO=valor_centro
CABECALHO=Valor
LARGURA=35
FORMATO=dinheiro

[TOTAL1]
TIPO=contagem
ROTULO=Autorizações:

[TOTAL2]
TIPO=soma
CAMPO=valor_centro
ROTULO=Total do mês:
)";

// n settled requests of March 2024: "A-0001" ..., 10.00 each, one line per row.
inline TableRows monthlyRows(int n)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({QStringLiteral("A-%1").arg(i, 4, 10, QLatin1Char('0')), QDate(2024, 3, 1 + i % 28),
                     QStringLiteral("Pessoa %1").arg(i), QStringLiteral("CP%1").arg(i % 7), QStringLiteral("10.00")});
    return TableRows({QStringLiteral("numero_autorizacao"), QStringLiteral("data"), QStringLiteral("Nome"),
                      QStringLiteral("Sigla"), QStringLiteral("valor_centro")},
                     rows);
}
