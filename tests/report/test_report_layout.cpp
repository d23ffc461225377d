/*
 * Checks how ReportLayout reads its .rav files: the layouts shipped in the source tree and their
 * copies beside the test binary, every key with its defaults, tolerance for case, byte-order mark
 * and each kind of line end, the 1 MB size limit, and the AppError raised for missing or malformed
 * files. Each test writes its text through LayoutFolder or reads the folder named by
 * SERVICO_SOURCE_DIR. It loads the file with ReportLayout::load (folder and name) or loadFile
 * (full path), then compares the loaded fields or searches the error message for the path, the
 * line and the text at fault.
 */
#include "platform/errors.h"
#include "platform/report/report_layout.h"
#include "qt_printers.h"
#include "report_test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Collects every field the layout reads from its rows: each column's field and, when one is set,
// the subtitle field. Being a set, it ignores order and a field shown by two columns, so the
// shipped test compares only which fields are read.
QSet<QString> fieldsOf(const ReportLayout &layout)
{
    QSet<QString> fields;
    for (const ReportColumn &c : layout.columns)
        fields << c.field;
    // An unset subtitle field is left out; adding it would put an extra entry in the set and make
    // it differ from the expected fields.
    if (!layout.subtitleField.isEmpty())
        fields << layout.subtitleField;
    return fields;
}

}  // namespace

TEST(ReportLayoutFile, ShippedLayoutsShowEveryColumnOfTheirStatementsAndSumTheMoney)
{
    // The layouts are read from the source tree, so the byte comparison further down can catch a
    // copy beside the executable that no longer matches its source.
    const QString source = QStringLiteral(SERVICO_SOURCE_DIR "/layouts");
    // Per shipped file: exactly the fields its statement supplies, and the field its sum total
    // must cover.
    const struct {
        QString file;
        QSet<QString> fields;
        QString summed;
    } shipped[] = {
        {u"mensal.rav"_s,
         {u"numero_autorizacao"_s, u"valor_centro"_s, u"data"_s, u"Nome"_s, u"Sigla"_s},
         u"valor_centro"_s},
        {u"centro.rav"_s,
         {u"numero_autorizacao"_s, u"valor_centro"_s, u"data"_s, u"Nome"_s, u"centro"_s},
         u"valor_centro"_s},
        {u"unidade.rav"_s, {u"total"_s, u"Sigla"_s, u"Descricao_centro"_s, u"unidade"_s}, u"total"_s},
    };
    for (const auto &s : shipped) {
        SCOPED_TRACE(s.file.toStdString());
        const ReportLayout layout = ReportLayout::load(source, s.file);
        EXPECT_EQ(fieldsOf(layout), s.fields);
        bool sums = false, counts = false;
        for (const ReportTotal &t : layout.totals) {
            // A total refers to its column by index; at() checks that index against the column
            // list before the field is read.
            const ReportColumn &column = layout.columns.at(static_cast<size_t>(t.column));
            sums |= t.kind == ReportTotalKind::Soma && column.field == s.summed;
            counts |= t.kind == ReportTotalKind::Contagem;
        }
        // Each shipped layout must have both a sum of its money field and a count; either one
        // alone fails.
        EXPECT_TRUE(sums && counts);
        // Only the date column and the summed column have a required format; other columns are not
        // checked.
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
        // Comparing the bytes, not just finding the file, catches a copy that differs from the
        // source layout.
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

    // load joins folder and name into an absolute path and keeps it in the layout.
    EXPECT_EQ(layout.path, QDir(folder.path()).absoluteFilePath(u"mensal.rav"_s));
    EXPECT_EQ(layout.title, u"Autorizações do mês"_s);
    EXPECT_EQ(layout.subtitleField, u"centro"_s);
    EXPECT_EQ(layout.pageSize.id(), QPageSize::A5);
    EXPECT_EQ(layout.orientation, QPageLayout::Landscape);
    // QMarginsF takes left, top, right, bottom, so the file's 10,5 left (decimal comma read as
    // 10.5), 12 top, 10 right and 8 bottom become (10.5, 12, 10, 8).
    EXPECT_EQ(layout.marginsMm, QMarginsF(10.5, 12, 10, 8));
    EXPECT_EQ(layout.fontFamily, u"DejaVu Sans"_s);
    EXPECT_EQ(layout.fontPointSize, 8);

    ASSERT_EQ(layout.columns.size(), 3u);
    const ReportColumn &numero = layout.columns[0];
    // COLUNA1 has no CABECALHO, FORMATO or ALINHAMENTO, so this column shows the defaults: heading
    // taken from the field, text format, left alignment.
    EXPECT_EQ(numero.heading, u"numero_autorizacao"_s) << "heading defaults to the field";
    EXPECT_EQ(numero.widthMm, 30);
    EXPECT_EQ(numero.format, ReportFormat::Texto);
    EXPECT_EQ(numero.alignment, Qt::AlignLeft);
    EXPECT_EQ(layout.columns[1].format, ReportFormat::Data);
    // ALINHAMENTO=centro, in the lower-case [coluna2] section, gives a horizontally centred
    // column.
    EXPECT_EQ(layout.columns[1].alignment, Qt::AlignHCenter);
    EXPECT_EQ(layout.columns[2].format, ReportFormat::Dinheiro);
    EXPECT_EQ(layout.columns[2].alignment, Qt::AlignRight) << "money aligns right unless told";

    ASSERT_EQ(layout.totals.size(), 2u);
    EXPECT_EQ(layout.totals[0].kind, ReportTotalKind::Soma);
    // The total's CAMPO=VALOR_CENTRO matches the column field valor_centro without regard to case,
    // so the sum sits under the third column, index 2.
    EXPECT_EQ(layout.totals[0].column, 2);
    // TOTAL1 has no ROTULO, so its label falls back to Total.
    EXPECT_EQ(layout.totals[0].label, u"Total"_s);
    EXPECT_EQ(layout.totals[1].kind, ReportTotalKind::Contagem);
    EXPECT_EQ(layout.totals[1].column, 2) << "a count without a field goes under the last column";
    EXPECT_EQ(layout.totals[1].label, u"Quantidade:"_s);

    // Only the title and the columns are required: A4 portrait, 15 mm margins.
    folder.write(u"curto.rav"_s, u"[RELATORIO]\nTITULO=T\n[COLUNA1]\nCAMPO=x\nLARGURA=50\n"_s);
    // Four keys in two sections are enough; paper, orientation, margins and totals all take their
    // defaults.
    const ReportLayout shortest = ReportLayout::load(folder.path(), u"curto.rav"_s);
    EXPECT_EQ(shortest.pageSize.id(), QPageSize::A4);
    EXPECT_EQ(shortest.orientation, QPageLayout::Portrait);
    EXPECT_EQ(shortest.marginsMm, QMarginsF(15, 15, 15, 15));
    EXPECT_TRUE(shortest.totals.empty());

    // Lines may end in a lone CR, as old Mac editors leave them.
    folder.write(u"cr.rav"_s, u"[RELATORIO]\rTITULO=T\r[COLUNA1]\rCAMPO=x\rLARGURA=50\r"_s);
    // With every line ending in CR, the title and the width only come out right if each CR is
    // taken as a line end.
    const ReportLayout cr = ReportLayout::load(folder.path(), u"cr.rav"_s);
    EXPECT_EQ(cr.title, u"T"_s);
    ASSERT_EQ(cr.columns.size(), 1u);
    EXPECT_EQ(cr.columns[0].widthMm, 50);

    // A file of exactly 1 MB (a long comment) is still read; one byte more is refused (below).
    const QString head = u"[RELATORIO]\nTITULO=T\n[COLUNA1]\nCAMPO=x\nLARGURA=50\n;"_s;
    // The head is ASCII, so its characters equal its UTF-8 bytes and the filler of x brings the
    // file to 1024 × 1024 = 1048576 bytes; the head's final ; turns the filler into one comment
    // line.
    folder.write(u"grande.rav"_s, head + QString(1024 * 1024 - head.toUtf8().size(), u'x'));
    // Checks the size on disk, so the boundary is met exactly as written and not shifted by the
    // encoding.
    EXPECT_EQ(QFileInfo(QDir(folder.path()).filePath(u"grande.rav"_s)).size(), 1024 * 1024);
    EXPECT_EQ(ReportLayout::load(folder.path(), u"grande.rav"_s).title, u"T"_s);
}

TEST(ReportLayoutFile, MissingFileNamesItsFullPath)
{
    LayoutFolder folder;
    // Messages name the file with native separators, so the expected text is built the same way.
    const QString expected = QDir::toNativeSeparators(QDir(folder.path()).absoluteFilePath(u"mensal.rav"_s));
    try {
        ReportLayout::load(folder.path(), u"mensal.rav"_s);
        FAIL() << "no error";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), u"O layout de relatório %1 não foi encontrado."_s.arg(expected));
    }

    // A name alone is looked up in the working directory, and the message still gives the full path.
    const QString previous = QDir::currentPath();
    // The working directory is process-wide; the failure below uses ADD_FAILURE rather than FAIL
    // so the test goes on to restore it.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    try {
        // A folder of . is resolved against the working directory just set, and the message must
        // still show the absolute path.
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
    // Builds a case from the base text with one line changed; the line number is 1-based, as in
    // the comments above.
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
    // The same lines ending in turn with a lone CR, CR LF and LF.
    auto mixedEnds = [](const QString &text) {
        const QStringList lines = text.split(u'\n');
        const QString ends[] = {u"\r"_s, u"\r\n"_s, u"\n"_s};
        QString mixed;
        for (qsizetype i = 0; i < lines.size(); ++i)
            mixed += lines.at(i) + ends[i % 3];
        return mixed;
    };
    // Exactly one byte more than the 1 MB a layout may have.
    const QString valid = base.join(u'\n') + u"\n;"_s;
    // The filler brings the UTF-8 size to 1048577 bytes, one more than the 1 MB limit, which the
    // message must give in bytes.
    const QString tooLarge = valid + QString(1024 * 1024 + 1 - valid.toUtf8().size(), u'x');
    const QChar bell(0x07), nul(0x00), escape(0x1B);
    const struct {
        const char *fault;
        QString text;
        int line;  // 0: the message names no line
        QStringList fragments;
        QStringList absent = {};  // texts the message must not hold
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
        {"a file above 1 MB", tooLarge, 0, {u"1048577 bytes"_s, u"1 MB"_s}},
        {"lines ending in a lone CR", replaced(6, u"FORMATO=moeda"_s).replace(u'\n', u'\r'), 6, {u"FORMATO=moeda"_s}},
        {"lone CR, CR LF and LF mixed", mixedEnds(replaced(8, u"TIPO=media"_s)), 8, {u"TIPO=media"_s}},
        {"a lone CR inside what looks like one line",
         replaced(4, u"CAMPO=valor\rLARGURA=abc"_s),
         6,
         {u"LARGURA"_s, u"mais de uma vez"_s}},
        {"control characters in a value",
         replaced(6, u"FORMATO=mo"_s + bell + u"eda"_s + escape),
         6,
         {u"FORMATO=mo\\x07eda\\x1b na seção [COLUNA1]"_s}},
        {"a NUL in a line", replaced(5, u"LARGURA"_s + nul + u"40"_s), 5, {u"LARGURA\\x0040"_s}},
        // 77 letters, then an escape that would pass the 80th character: the cut comes before it.
        {"a long value",
         replaced(6, u"FORMATO="_s + QString(77, u'm') + bell + QString(300, u'm')),
         6,
         {u"FORMATO="_s + QString(77, u'm') + u"… na seção"_s},
         {u"\\x0"_s, QString(78, u'm')}},
        {"a long line without =", replaced(5, QString(500, u'L')), 5, {QString(79, u'L') + u'…'}, {QString(80, u'L')}},
        {"a long unknown key",
         replaced(5, QString(200, u'K') + u"=1"_s),
         5,
         {QString(79, u'K') + u'…'},
         {QString(80, u'K')}},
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
            EXPECT_TRUE(message.startsWith(u"Layout de relatório %1"_s.arg(QDir::toNativeSeparators(path))))
                << e.what();
            if (c.line > 0)
                EXPECT_TRUE(message.contains(u", linha %1: "_s.arg(c.line))) << e.what();
            else
                EXPECT_FALSE(message.contains(u", linha "_s)) << e.what();
            for (const QString &fragment : c.fragments)
                EXPECT_TRUE(message.contains(fragment)) << e.what() << " lacks " << fragment.toStdString();
            for (const QString &text : c.absent)
                EXPECT_FALSE(message.contains(text)) << e.what() << " holds " << text.toStdString();
            // No raw control character may reach the message; each one must be shown escaped.
            EXPECT_TRUE(std::none_of(message.cbegin(), message.cend(),
                                     [](QChar ch) { return ch.category() == QChar::Other_Control; }))
                << "a control character in " << e.what();
        }
    }
}
