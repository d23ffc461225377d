#include "platform/errors.h"
#include "platform/report/report_layout.h"
#include "qt_printers.h"
#include "report_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QSet<QString> fieldsOf(const ReportLayout &layout)
{
    QSet<QString> fields;
    for (const ReportColumn &c : layout.columns)
        fields << c.field;
    if (!layout.subtitleField.isEmpty())
        fields << layout.subtitleField;
    return fields;
}

} // namespace

TEST(ReportLayoutFile, ShippedLayoutsShowEveryColumnOfTheirStatementsAndSumTheMoney)
{
    const QString source = QStringLiteral(SERVICO_SOURCE_DIR "/layouts");
    const struct {
        QString file;
        QSet<QString> fields;
        QString summed;
    } shipped[] = {
        {u"mensal.rav"_s, {u"numero_autorizacao"_s, u"valor_centro"_s, u"data"_s, u"Nome"_s, u"Sigla"_s}, u"valor_centro"_s},
        {u"centro.rav"_s, {u"numero_autorizacao"_s, u"valor_centro"_s, u"data"_s, u"Nome"_s, u"centro"_s}, u"valor_centro"_s},
        {u"unidade.rav"_s, {u"total"_s, u"Sigla"_s, u"Descricao_centro"_s, u"unidade"_s}, u"total"_s},
    };
    for (const auto &s : shipped) {
        SCOPED_TRACE(s.file.toStdString());
        const ReportLayout layout = ReportLayout::load(source, s.file);
        EXPECT_EQ(fieldsOf(layout), s.fields);
        bool sums = false, counts = false;
        for (const ReportTotal &t : layout.totals) {
            const ReportColumn &column = layout.columns.at(static_cast<size_t>(t.column));
            sums |= t.kind == ReportTotalKind::Soma && column.field == s.summed;
            counts |= t.kind == ReportTotalKind::Contagem;
        }
        EXPECT_TRUE(sums && counts);
        for (const ReportColumn &c : layout.columns) {
            if (c.field == u"data"_s) {
                EXPECT_EQ(c.format, ReportFormat::Data);
            } else if (c.field == s.summed) {
                EXPECT_EQ(c.format, ReportFormat::Dinheiro);
            }
        }

        // The build puts a copy next to the executable, where the program looks for it.
        QFile original(QDir(source).filePath(s.file));
        QFile copy(QDir(QCoreApplication::applicationDirPath()).filePath(s.file));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << copy.fileName().toStdString();
        EXPECT_EQ(copy.readAll(), original.readAll());
    }
}

TEST(ReportLayoutFile, ReadsEveryKeyIgnoringCaseWithDefaultsForTheOptionalOnes)
{
    LayoutFolder folder;
    // A byte-order mark, CRLF line ends, a decimal comma and keys in any case, as a Windows editor
    // may leave them.
    const QString text = u"\uFEFF; mensal\r\n"
                         u"[Relatorio]\r\n"
                         u"titulo = Autorizações do mês\r\n"
                         u"papel=a5\r\n"
                         u"Orientacao=PAISAGEM\r\n"
                         u"margem_esquerda=10,5\r\n"
                         u"MARGEM_DIREITA=10\r\n"
                         u"MARGEM_SUPERIOR=12\r\n"
                         u"MARGEM_INFERIOR=8\r\n"
                         u"FONTE=DejaVu Sans\r\n"
                         u"TAMANHO_FONTE=8\r\n"
                         u"CAMPO_SUBTITULO=centro\r\n"
                         u"\r\n"
                         u"[COLUNA1]\r\n"
                         u"CAMPO=numero_autorizacao\r\n"
                         u"LARGURA=30\r\n"
                         u"[coluna2]\r\n"
                         u"CAMPO=data\r\n"
                         u"CABECALHO=Data\r\n"
                         u"LARGURA=25\r\n"
                         u"FORMATO=Data\r\n"
                         u"ALINHAMENTO=centro\r\n"
                         u"[COLUNA3]\r\n"
                         u"CAMPO=valor_centro\r\n"
                         u"CABECALHO=Valor\r\n"
                         u"LARGURA=40\r\n"
                         u"FORMATO=dinheiro\r\n"
                         u"# totals\r\n"
                         u"[TOTAL1]\r\n"
                         u"TIPO=soma\r\n"
                         u"CAMPO=VALOR_CENTRO\r\n"
                         u"[TOTAL2]\r\n"
                         u"TIPO=contagem\r\n"
                         u"ROTULO=Quantidade:\r\n"_s;
    folder.write(u"mensal.rav"_s, text);
    const ReportLayout layout = ReportLayout::load(folder.path(), u"mensal.rav"_s);

    EXPECT_EQ(layout.path, QDir(folder.path()).absoluteFilePath(u"mensal.rav"_s));
    EXPECT_EQ(layout.title, u"Autorizações do mês"_s);
    EXPECT_EQ(layout.subtitleField, u"centro"_s);
    EXPECT_EQ(layout.pageSize.id(), QPageSize::A5);
    EXPECT_EQ(layout.orientation, QPageLayout::Landscape);
    EXPECT_EQ(layout.marginsMm, QMarginsF(10.5, 12, 10, 8));
    EXPECT_EQ(layout.fontFamily, u"DejaVu Sans"_s);
    EXPECT_EQ(layout.fontPointSize, 8);

    ASSERT_EQ(layout.columns.size(), 3u);
    const ReportColumn &numero = layout.columns[0];
    EXPECT_EQ(numero.heading, u"numero_autorizacao"_s) << "heading defaults to the field";
    EXPECT_EQ(numero.widthMm, 30);
    EXPECT_EQ(numero.format, ReportFormat::Texto);
    EXPECT_EQ(numero.alignment, Qt::AlignLeft);
    EXPECT_EQ(layout.columns[1].format, ReportFormat::Data);
    EXPECT_EQ(layout.columns[1].alignment, Qt::AlignHCenter);
    EXPECT_EQ(layout.columns[2].format, ReportFormat::Dinheiro);
    EXPECT_EQ(layout.columns[2].alignment, Qt::AlignRight) << "money aligns right unless told";

    ASSERT_EQ(layout.totals.size(), 2u);
    EXPECT_EQ(layout.totals[0].kind, ReportTotalKind::Soma);
    EXPECT_EQ(layout.totals[0].column, 2);
    EXPECT_EQ(layout.totals[0].label, u"Total"_s);
    EXPECT_EQ(layout.totals[1].kind, ReportTotalKind::Contagem);
    EXPECT_EQ(layout.totals[1].column, 2) << "a count without a field goes under the last column";
    EXPECT_EQ(layout.totals[1].label, u"Quantidade:"_s);

    // Only the title and the columns are required: A4 portrait, 15 mm margins.
    folder.write(u"curto.rav"_s, u"[RELATORIO]\nTITULO=T\n[COLUNA1]\nCAMPO=x\nLARGURA=50\n"_s);
    const ReportLayout shortest = ReportLayout::load(folder.path(), u"curto.rav"_s);
    EXPECT_EQ(shortest.pageSize.id(), QPageSize::A4);
    EXPECT_EQ(shortest.orientation, QPageLayout::Portrait);
    EXPECT_EQ(shortest.marginsMm, QMarginsF(15, 15, 15, 15));
    EXPECT_TRUE(shortest.totals.empty());
}

TEST(ReportLayoutFile, MissingFileNamesItsFullPath)
{
    LayoutFolder folder;
    const QString expected = QDir::toNativeSeparators(QDir(folder.path()).absoluteFilePath(u"mensal.rav"_s));
    try {
        ReportLayout::load(folder.path(), u"mensal.rav"_s);
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), u"O layout de relatório %1 não foi encontrado."_s.arg(expected));
    }

    // A name alone is looked up in the working directory, and the message still gives the full path.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    try {
        ReportLayout::load(u"."_s, u"mensal.rav"_s);
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(expected)) << e.what();
    }
    QDir::setCurrent(previous);
}

TEST(ReportLayoutFile, MalformedFilesNameThePathAndTheLineOrKeyAtFault)
{
    // Line numbers refer to this text; each case replaces, inserts or removes lines.
    const QStringList base = {
        u"[RELATORIO]"_s,       // 1
        u"TITULO=Teste"_s,      // 2
        u"[COLUNA1]"_s,         // 3
        u"CAMPO=valor"_s,       // 4
        u"LARGURA=40"_s,        // 5
        u"FORMATO=dinheiro"_s,  // 6
        u"[TOTAL1]"_s,          // 7
        u"TIPO=soma"_s,         // 8
        u"CAMPO=valor"_s,       // 9
    };
    auto replaced = [&](int line, const QString &text) {
        QStringList lines = base;
        lines[line - 1] = text;
        return lines.join(u'\n');
    };
    auto removed = [&](int line) {
        QStringList lines = base;
        lines.removeAt(line - 1);
        return lines.join(u'\n');
    };
    auto inserted = [&](int before, const QString &text) {
        QStringList lines = base;
        lines.insert(before - 1, text);
        return lines.join(u'\n');
    };
    const struct {
        const char *fault;
        QString text;
        int line;  // 0: the message names no line
        QStringList fragments;
    } cases[] = {
        {"width not a number", replaced(5, u"LARGURA=abc"_s), 5, {u"LARGURA=abc"_s, u"[COLUNA1]"_s}},
        {"width zero", replaced(5, u"LARGURA=0"_s), 5, {u"LARGURA"_s}},
        {"margin not a number", inserted(3, u"MARGEM_ESQUERDA=15mm"_s), 3, {u"MARGEM_ESQUERDA=15mm"_s}},
        {"font size too large", inserted(3, u"TAMANHO_FONTE=300"_s), 3, {u"TAMANHO_FONTE"_s}},
        {"unknown format", replaced(6, u"FORMATO=moeda"_s), 6, {u"FORMATO=moeda"_s, u"dinheiro"_s}},
        {"unknown alignment", inserted(6, u"ALINHAMENTO=meio"_s), 6, {u"ALINHAMENTO=meio"_s}},
        {"unknown paper", inserted(3, u"PAPEL=A9"_s), 3, {u"PAPEL=A9"_s}},
        {"unknown orientation", inserted(3, u"ORIENTACAO=deitado"_s), 3, {u"ORIENTACAO"_s}},
        {"unknown total kind", replaced(8, u"TIPO=media"_s), 8, {u"TIPO=media"_s}},
        {"missing field", removed(4), 0, {u"CAMPO"_s, u"[COLUNA1]"_s, u"(linha 3)"_s}},
        {"missing width", removed(5), 0, {u"LARGURA"_s, u"[COLUNA1]"_s}},
        {"missing title", removed(2), 0, {u"TITULO"_s, u"[RELATORIO]"_s}},
        {"empty field", replaced(4, u"CAMPO="_s), 4, {u"CAMPO"_s}},
        {"unknown key", replaced(5, u"LARGUR=40"_s), 5, {u"LARGUR"_s}},
        {"line without =", replaced(5, u"LARGURA 40"_s), 5, {u"LARGURA 40"_s}},
        {"unknown section", replaced(3, u"[COLUNAS]"_s), 3, {u"[COLUNAS]"_s}},
        {"key before any section", inserted(1, u"TITULO=X"_s), 1, {u"TITULO"_s}},
        {"repeated key", inserted(6, u"LARGURA=50"_s), 6, {u"LARGURA"_s}},
        {"columns not numbered from 1", replaced(3, u"[COLUNA2]"_s), 3, {u"[COLUNA1]"_s}},
        {"no report section", base.mid(2).join(u'\n'), 0, {u"[RELATORIO]"_s}},
        {"sum of a text column", replaced(6, u"FORMATO=texto"_s), 9, {u"CAMPO=valor"_s, u"dinheiro"_s}},
        {"total of a field no column shows", replaced(9, u"CAMPO=outro"_s), 9, {u"CAMPO=outro"_s}},
        {"columns wider than the page", replaced(5, u"LARGURA=250"_s), 0, {u"250 mm"_s, u"180 mm"_s}},
    };
    LayoutFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        const QString path = folder.write(u"ruim.rav"_s, c.text);
        try {
            ReportLayout::loadFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const AppError &e) {
            const QString message = e.message();
            EXPECT_TRUE(message.startsWith(u"Layout de relatório %1"_s.arg(QDir::toNativeSeparators(path)))) << e.what();
            if (c.line > 0)
                EXPECT_TRUE(message.contains(u", linha %1: "_s.arg(c.line))) << e.what();
            else
                EXPECT_FALSE(message.contains(u", linha "_s)) << e.what();
            for (const QString &fragment : c.fragments)
                EXPECT_TRUE(message.contains(fragment)) << e.what() << " lacks " << fragment.toStdString();
        }
    }
}
