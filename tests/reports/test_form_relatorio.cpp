/*
 * Drives the reports dialog FormRelatorio and checks what it produces: PDF pages read back through
 * poppler's pdftotext and pdfinfo, and the CSV and workbook exports. The fixture's statement
 * leaves the 150 settled requests of the current month plus one unsettled, so the counts and sums
 * checked here can be worked out from the sequence number. Each test builds its own dialog through
 * abre, which points the PDF output at a file under dir. The fixture keeps the process in the
 * layouts folder, so the shipped layouts are found by bare name. Messages and save prompts are
 * read back from dialogs and arquivos.
 */
#include "database_test.h"
#include "main/form_principal.h"
#include "main_window_driver.h"
#include "platform/datas.h"
#include "platform/widgets/icon_button.h"
#include "reports/form_relatorio.h"
#include "scripted_dialogs.h"
#include "scripted_file_chooser.h"
#include "scripted_wait.h"
#include "test_database.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Output of one of poppler-utils' tools on a file.
QString poppler(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(tool, arguments);
    // A tool that does not start within 10 seconds is taken as not installed. The test is marked
    // failed but goes on, and the caller gets empty text, which its own checks then reject.
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << tool.toStdString() << " (poppler-utils) is missing: run scripts/install-deps.sh";
        return {};
    }
    p.waitForFinished(60000);
    // A nonzero exit code fails the test with the tool's error output attached. Standard output is
    // still returned, so the caller's assertions report what was read.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page of a PDF file, laid out as printed.
QStringList pdfPages(const QString &path)
{
    // With -layout, pdftotext keeps the printed columns. Given "-" as output, it writes to
    // standard output with a form feed closing each page, so splitting on form feeds gives one
    // entry per page.
    QStringList pages = poppler(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s}).split(u'\f');
    // Text that ends in a form feed splits into the pages plus one blank piece, so two pages give
    // three pieces until that last one is dropped; the page count feeds the "Página p de N"
    // checks.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Gives the Creator field of the PDF's metadata as pdfinfo prints it, or an empty string when
// pdfinfo gives no such line; the tests expect it to hold the report's preview caption.
QString pdfCreator(const QString &path)
{
    // MultilineOption makes ^ and $ match at each line of pdfinfo's output, so only the value on
    // the line starting with Creator: is captured, then trimmed of padding.
    const auto m = QRegularExpression(u"^Creator:\\s*(.*)$"_s, QRegularExpression::MultilineOption)
                       .match(poppler(u"pdfinfo"_s, {path}));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// Runs the process in another working directory for as long as it lives.
class WorkingDirectory {
public:
    // The previous directory is read before changing it, so the destructor can go back to it. The
    // working directory belongs to the whole process, so nested instances must end in reverse
    // order, as scoped objects do.
    explicit WorkingDirectory(const QString &path) : m_previous(QDir::currentPath()) { QDir::setCurrent(path); }
    ~WorkingDirectory() { QDir::setCurrent(m_previous); }
    // Copying is refused so that the saved directory is restored once, not once by every copy.
    WorkingDirectory(const WorkingDirectory &) = delete;
    WorkingDirectory &operator=(const WorkingDirectory &) = delete;

private:
    QString m_previous;
};

// A money text as a pattern that matches it in pdftotext's output, where a no-break space comes
// out as a plain one.
QString dinheiroImpresso(QString dinheiro)
{
    dinheiro.replace(QChar(0x00A0), u' ');
    // escape turns each space into a backslash and a space, which is then widened to \s+ so any
    // run of layout padding matches; for example 1 000,00 becomes the pattern 1\s+000\,00.
    return QRegularExpression::escape(dinheiro).replace(u"\\ "_s, u"\\s+"_s);
}

// Matches the seq_1_to_150 range in the fixture's statement. The tests use it for row counts, CSV
// line counts and workbook row numbers.
constexpr int pedidosDoMes = 150;

// The reports' unit with 150 settled requests of the current month, "R-0001" to "R-0150", worth
// 1.25 × their number, spread over LMC, LGE, NTI (all under ENG) and CIT; the dialog's reports go
// into PDF files, with the shipped layouts.
class JanelaRelatorio : public DataModuleTest {
protected:
    QStringList fixtures() const override { return {u"pedidos.sql"_s, u"relatorio.sql"_s}; }
    QString fixtureSql() const override
    {
        // Deletes every request, then adds one per seq from 1 to 150 using MariaDB's sequence
        // table. Each gets id 5000 + seq and number R- plus seq padded to four digits. Its date is
        // day 1 + seq % 28 of the current month at 09:00, so never past the 28th. The person is 10
        // or 11 by parity and the centre 3, 4, 5 or 7 by seq % 4 (LMC, LGE, NTI, CIT, as the
        // centre test maps them). The value is seq × 1.25. A last request on centre 3 is not
        // settled and must stay out of the monthly report.
        return u"DELETE FROM zelmor.ps_autoriza; "
               u"INSERT INTO zelmor.ps_autoriza (ID_autorizacao, numero_autorizacao, data, ID_pessoa, ID_centrodespesa, "
               u"valor_centro, baixa) SELECT 5000 + seq, CONCAT('R-', LPAD(seq, 4, '0')), "
               u"CAST(DATE_FORMAT(NOW(), '%Y-%m-01 09:00:00') AS DATETIME) + INTERVAL (seq % 28) DAY, "
               u"IF(seq % 2, 10, 11), ELT(1 + seq % 4, 3, 4, 5, 7), seq * 1.25, 'S' FROM seq_1_to_150; "
               u"INSERT INTO zelmor.ps_autoriza (ID_autorizacao, numero_autorizacao, data, ID_centrodespesa, "
               u"valor_centro, baixa) VALUES (6000, 'NAO-BAIXADA', NOW(), 3, 1000, 'N');"_s;
    }

    void SetUp() override
    {
        // A fatal failure in the base set-up returns from here at once, so no connection is opened
        // on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(DataModuleTest::SetUp());
        openConnection();
    }

    // A dialog whose reports go into the PDF file pdf.
    std::unique_ptr<FormRelatorio> abre(const QString &pdf)
    {
        // The dialog gets the fixture's data module, dialogs and file chooser, so its messages and
        // save prompts land in records the tests read.
        auto form = std::make_unique<FormRelatorio>(dm, dialogs, arquivos);
        // A generated report goes into this file, which is how the tests read its pages.
        form->RvSystemRelatorio().setPdfFile(pdf);
        form->show();
        // Waiting until the window is exposed lets the mouse clicks and focus checks that follow
        // reach laid-out widgets.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    void escolheOpcao(FormRelatorio &form, const char *radio, const QString &opcao)
    {
        Child<QComboBox>(form, "ComboBoxTipo")->setCurrentIndex(1);  // "Com Opções"
        auto *botao = Child<QRadioButton>(form, radio);
        // The radio buttons are enabled only once the type is Com Opções, which the line above
        // sets by index.
        ASSERT_TRUE(botao->isEnabled());
        // The click lands 6 pixels in from the left edge, halfway down, on the indicator side of
        // the button.
        QTest::mouseClick(botao, Qt::LeftButton, {}, QPoint(6, botao->height() / 2));
        ASSERT_TRUE(botao->isChecked());
        // This is set only after the radio click, which is what fills the options box with centres
        // or units.
        Child<QComboBox>(form, "ComboBoxOpcoes")->setCurrentText(opcao);
    }

    QString mesAtual() const
    {
        const QDate hoje = QDate::currentDate();
        // Builds the month name and year joined by " de ", as each page of the monthly report must
        // show them.
        return NomeMes(hoje) + u" de "_s + AnoData(hoje);
    }

    // Save prompts are answered from what answerNext queued. Each prompt is kept in asked(), so
    // tests can check its suggested name, caption and filter.
    ScriptedFileChooser arquivos;
    // Relative layout names such as mensal.rav resolve against this folder for the whole test; the
    // missing-layout test moves away from it for a while.
    WorkingDirectory layouts{QStringLiteral(SERVICO_SOURCE_DIR "/layouts")};
};

}  // namespace

TEST_F(JanelaRelatorio, OpensOnTheCurrentMonthAndOffersTheOptionsOnlyWithComOpcoes)
{
    const auto form = abre(dir.filePath(u"nada.pdf"_s));
    EXPECT_EQ(form->windowTitle(), u"Relatórios"_s);
    // The window keeps a fixed size, and the loop below checks each control against it.
    EXPECT_EQ(form->size(), QSize(376, 245));
    auto *ano = Child<QSpinBox>(*form, "SpinEditAno");
    EXPECT_EQ(ano->value(), QDate::currentDate().year());
    // Every control lies whole inside the window.
    for (const char *nome : {"ComboBoxMes", "SpinEditAno", "ComboBoxTipo", "ComboBoxOpcoes", "PngBitBtnGerar",
                             "PngBitBtnVoltar", "PngBitBtnExportarCsv", "PngBitBtnExportarPlanilha"}) {
        auto *w = Child<QWidget>(*form, nome);
        // Each control's rectangle is mapped into the window's coordinates and must lie entirely
        // inside the window's own rectangle.
        EXPECT_TRUE(form->rect().contains(QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()))) << nome;
        if (qobject_cast<IconButton *>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << nome << ": the caption is cut";
        }
    }
    EXPECT_EQ(Child<IconButton>(*form, "PngBitBtnExportarCsv")->shortcut(), QKeySequence(u"Alt+C"_s));
    EXPECT_EQ(Child<IconButton>(*form, "PngBitBtnExportarPlanilha")->shortcut(), QKeySequence(u"Alt+P"_s));
    auto *mes = Child<QComboBox>(*form, "ComboBoxMes");
    auto *tipo = Child<QComboBox>(*form, "ComboBoxTipo");
    auto *unidade = Child<QRadioButton>(*form, "RadioButtonUnidade");
    auto *centro = Child<QRadioButton>(*form, "RadioButtonCentro");
    auto *opcoes = Child<QComboBox>(*form, "ComboBoxOpcoes");
    EXPECT_EQ(mes->currentText(), NomeMes(QDate::currentDate()));
    EXPECT_EQ(mes->count(), 12);
    EXPECT_EQ(tipo->currentText(), u"Total"_s);
    // With Total chosen, both radio buttons start disabled and unchecked, and the options box
    // starts empty and disabled.
    EXPECT_FALSE(unidade->isEnabled() || centro->isEnabled() || unidade->isChecked() || centro->isChecked());
    EXPECT_FALSE(opcoes->isEnabled());
    EXPECT_EQ(opcoes->count(), 0);
    EXPECT_EQ(Child<QLabel>(*form, "LabelMes")->text(), u"Selecione o mês"_s);
    EXPECT_EQ(Child<QLabel>(*form, "LabelTipoRelatorio")->text(), u"Tipo de Relatório"_s);

    // Typing the type counts as choosing it.
    tipo->setFocus();
    tipo->lineEdit()->selectAll();
    tipo->lineEdit()->insert(u"Com Opções"_s);  // as typed (keyClicks takes ASCII only)
    // Inserting into the combo box's editor changes its current text, and that alone must enable
    // the radio buttons.
    EXPECT_TRUE(unidade->isEnabled() && centro->isEnabled());
    QTest::mouseClick(centro, Qt::LeftButton, {}, QPoint(6, centro->height() / 2));
    EXPECT_TRUE(opcoes->isEnabled());
    EXPECT_EQ(opcoes->currentText(), u"CIT"_s) << "the first productive centre, at once";
    // Six centres in all, sorted, so CIT comes first and is picked without a click.
    EXPECT_EQ(opcoes->count(), 6);

    // A month typed by the operator survives the options changing.
    mes->lineEdit()->selectAll();
    QTest::keyClicks(mes->lineEdit(), u"Junho"_s);
    // Switching back to Total by index disables the radios but leaves the typed month and the
    // checked radio as they were.
    tipo->setCurrentIndex(0);
    EXPECT_FALSE(centro->isEnabled());
    EXPECT_TRUE(centro->isChecked()) << "disabled, still checked";
    EXPECT_EQ(mes->currentText(), u"Junho"_s);
    // The dialog's logic must hold the same typed month as the box.
    EXPECT_EQ(form->relatorio().estado().mes, u"Junho"_s);

    QTest::mouseClick(Child<IconButton>(*form, "PngBitBtnVoltar"), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

// The monthly report of several pages, as the operator would save it from the preview.
TEST_F(JanelaRelatorio, TotalGivesTheMonthlyReportWithHeadingsOnEveryPageAndEveryRowOnce)
{
    const QString pdf = dir.filePath(u"mensal.pdf"_s);
    const auto form = abre(pdf);
    // The dialog writes the PDF as soon as Gerar is clicked, and no message may appear first.
    QTest::mouseClick(Child<IconButton>(*form, "PngBitBtnGerar"), Qt::LeftButton);
    ASSERT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(form->isVisible()) << "the dialog stays open for another month";
    EXPECT_EQ(pdfCreator(pdf), u"Preview - Relatório Mensal"_s);

    const QStringList pages = pdfPages(pdf);
    // At least three pages are required, so headings and page numbers must repeat across more than
    // one page break.
    ASSERT_GE(pages.size(), 3);
    const int total = static_cast<int>(pages.size());
    std::map<QString, int> vistas;
    // Matches a request number standing alone, R- and four digits; the word boundaries keep it
    // from matching inside a longer token.
    static const QRegularExpression numero(u"\\bR-\\d{4}\\b"_s);
    for (int p = 0; p < total; ++p) {
        SCOPED_TRACE(p + 1);
        const QString &page = pages.at(p);
        for (const QString &sempre : {u"Relatório Mensal de Prestação de Serviços"_s, mesAtual(), u"Autorização"_s,
                                      u"Data"_s, u"Responsável"_s, u"Centro"_s, u"Valor"_s})
            EXPECT_TRUE(page.contains(sempre)) << sempre.toStdString();
        // Page p, counted from 1, must print "Página p de N", with N the page count read from the
        // PDF.
        EXPECT_TRUE(page.contains(u"Página %1 de %2"_s.arg(p + 1).arg(total)));
        // The month's total appears on the last page and on no other.
        EXPECT_EQ(page.contains(u"Total do mês:"_s), p == total - 1);
        auto it = numero.globalMatch(page);
        while (it.hasNext())
            ++vistas[it.next().captured()];
    }
    // All 150 numbers are seen, and the loop below finds each exactly once, so no row is lost or
    // repeated at a page break.
    EXPECT_EQ(vistas.size(), static_cast<size_t>(pedidosDoMes));
    for (const auto &[n, vezes] : vistas)
        EXPECT_EQ(vezes, 1) << n.toStdString();
    // The unsettled request must not appear anywhere.
    EXPECT_FALSE(pages.join(u'\n').contains(u"NAO-BAIXADA"_s));
    // A name with an apostrophe and double quotes comes through unchanged.
    EXPECT_TRUE(pages.join(u'\n').contains(u"Maria D'Ávila \"Mariinha\""_s));

    // 1.25 × (1 + 2 + ... + 150)
    const QString &last = pages.last();
    // 1 + 2 + ... + 150 is 11325, and 11325 × 1.25 is 14156.25, formatted as the data module
    // formats money and matched with any spacing.
    EXPECT_TRUE(
        last.contains(QRegularExpression(u"Total do mês:\\s+"_s + dinheiroImpresso(dm.formatos().dinheiro(14156.25)))))
        << last.toStdString();
    // The count line must read 150 as a whole number.
    EXPECT_TRUE(last.contains(QRegularExpression(u"Autorizações no mês:\\s+150\\b"_s))) << last.toStdString();
}

TEST_F(JanelaRelatorio, CentreAndUnitReportsShowTheirChoiceAndItsSums)
{
    // Sums of the current month's requests per centre, in cents: seq % 4 picks LMC, LGE, NTI, CIT.
    std::map<QString, qint64> centavos;
    const QString siglas[] = {u"LMC"_s, u"LGE"_s, u"NTI"_s, u"CIT"_s};
    // Values are kept in integer cents, seq × 125, so no rounding creeps in. LGE, for one, gets
    // seq 1, 5, ..., 149: 38 requests summing to 2850, so 356250 cents or 3562.50.
    for (int seq = 1; seq <= pedidosDoMes; ++seq)
        centavos[siglas[seq % 4]] += static_cast<qint64>(seq) * 125;
    // Cents are turned back into the data module's money text only for matching, divided by 100
    // once.
    const auto dinheiro = [this](qint64 c) { return dm.formatos().dinheiro(static_cast<double>(c) / 100.0); };

    const QString pdfCentro = dir.filePath(u"centro.pdf"_s);
    {
        const auto form = abre(pdfCentro);
        escolheOpcao(*form, "RadioButtonCentro", u"LGE"_s);
        QTest::mouseClick(Child<IconButton>(*form, "PngBitBtnGerar"), Qt::LeftButton);
        ASSERT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(form->isVisible());
    }
    EXPECT_EQ(pdfCreator(pdfCentro), u"Preview - Relatório Mensal por Centro Produtivo"_s);
    const QString centro = pdfPages(pdfCentro).join(u'\n');
    EXPECT_TRUE(centro.contains(u"Relatório Mensal por Centro Produtivo"_s));
    EXPECT_TRUE(centro.contains(u"LGE - Laboratório de Geotecnia"_s));
    // R-0001 has seq 1, so it is LGE's. R-0004 has seq 4, so it is LMC's and must not be in the
    // LGE report.
    EXPECT_TRUE(centro.contains(u"R-0001"_s));
    EXPECT_FALSE(centro.contains(u"R-0004"_s)) << "LMC's";
    EXPECT_TRUE(centro.contains(
        QRegularExpression(u"Total do centro no mês:\\s+"_s + dinheiroImpresso(dinheiro(centavos[u"LGE"_s])))))
        << centro.toStdString();

    const QString pdfUnidade = dir.filePath(u"unidade.pdf"_s);
    {
        const auto form = abre(pdfUnidade);
        escolheOpcao(*form, "RadioButtonUnidade", u"ENG"_s);
        QTest::mouseClick(Child<IconButton>(*form, "PngBitBtnGerar"), Qt::LeftButton);
        ASSERT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    }
    EXPECT_EQ(pdfCreator(pdfUnidade), u"Preview - Relatório Mensal por Unidade Concentradora"_s);
    const QStringList paginas = pdfPages(pdfUnidade);
    // The three centres under ENG fit on one page.
    ASSERT_EQ(paginas.size(), 1);
    const QString &unidade = paginas.first();
    EXPECT_TRUE(unidade.contains(u"ENG - Escola de Engenharia"_s));
    EXPECT_TRUE(unidade.contains(u"Página 1 de 1"_s));
    // One line per centre under ENG, in Sigla order, each with its sum; CIT is another unit's.
    const QStringList ordem = {u"LGE"_s, u"LMC"_s, u"NTI"_s};
    qsizetype antes = -1;
    for (const QString &sigla : ordem) {
        // Each line must start with the sigla and end with that centre's sum, with anything
        // between. MultilineOption anchors the pattern to single lines of the page.
        const auto m = QRegularExpression(u"^\\s*"_s + sigla + u"\\s+.*\\s"_s
                                              + dinheiroImpresso(dinheiro(centavos[sigla])) + u"\\s*$"_s,
                                          QRegularExpression::MultilineOption)
                           .match(unidade);
        EXPECT_TRUE(m.hasMatch()) << sigla.toStdString() << "\n" << unidade.toStdString();
        // Each match must start after the previous one, which proves the LGE, LMC, NTI order.
        EXPECT_GT(m.capturedStart(), antes) << sigla.toStdString();
        antes = m.capturedStart();
    }
    EXPECT_FALSE(unidade.contains(u"CIT"_s));
    // LGE, LMC and NTI are the centres counted.
    EXPECT_TRUE(unidade.contains(QRegularExpression(u"Centros com movimento:\\s+3\\b"_s)));
    // The unit total is the sum of the three centres' cents, formatted once, so no rounding of
    // separate totals enters.
    EXPECT_TRUE(unidade.contains(
        QRegularExpression(u"Total da unidade no mês:\\s+"_s
                           + dinheiroImpresso(dinheiro(centavos[u"LGE"_s] + centavos[u"LMC"_s] + centavos[u"NTI"_s])))))
        << unidade.toStdString();
}

// The exports hold what the monthly report shows: its columns and headings, every row in date
// order, and its totals; the workbook the same rows as numbers and dates.
TEST_F(JanelaRelatorio, TheExportsHoldTheReportsColumnsRowsAndTotals)
{
    const auto form = abre(dir.filePath(u"nada.pdf"_s));
    const QString csv = dir.filePath(u"mensal.csv"_s), xlsx = dir.filePath(u"mensal.xlsx"_s);
    // Each save prompt takes the next queued answer, so the CSV path is queued just before its
    // click and the workbook path just before the other.
    arquivos.answerNext(csv);
    QTest::mouseClick(Child<IconButton>(*form, "PngBitBtnExportarCsv"), Qt::LeftButton);
    arquivos.answerNext(xlsx);
    QTest::mouseClick(Child<IconButton>(*form, "PngBitBtnExportarPlanilha"), Qt::LeftButton);
    ASSERT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_TRUE(form->isVisible());
    // There is one prompt per export, each suggesting a name with the current year and month, for
    // example relatorio-mensal-2026-03.csv in March 2026.
    ASSERT_EQ(arquivos.asked().size(), 2);
    const QString periodo = QDate::currentDate().toString(u"yyyy-MM"_s);
    EXPECT_EQ(arquivos.asked().at(0).suggestedName, u"relatorio-mensal-%1.csv"_s.arg(periodo));
    EXPECT_EQ(arquivos.asked().at(1).suggestedName, u"relatorio-mensal-%1.xlsx"_s.arg(periodo));

    QFile arquivo(csv);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    // The CSV starts with the UTF-8 byte order mark; mid(3) drops those three bytes before
    // decoding.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Lines end in CRLF, so the split leaves an empty piece after the last line, which takeLast
    // removes and checks.
    QStringList linhas = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
    ASSERT_EQ(linhas.takeLast(), QString());
    // The header line, 150 rows and two totals lines make 153.
    ASSERT_EQ(linhas.size(), pedidosDoMes + 3);
    EXPECT_EQ(linhas.first(), u"Autorização;Data;Responsável;Centro;Valor"_s);
    // The totals as the report prints them: a line each, the label beside the value.
    EXPECT_EQ(linhas.mid(pedidosDoMes + 1),
              QStringList({u";;;Autorizações no mês:;150"_s, u";;;Total do mês:;14156,25"_s}));
    // seq % 28 is the day: the rows go by day, and within a day by id.
    QDate antes;
    int idAntes = 0;
    // The first field is R- followed by the padded number, so mid(2) gives seq. For example,
    // R-0007 gives 7, and its value 7 × 1.25 prints as 8,75 with a decimal comma.
    for (int i = 1; i <= pedidosDoMes; ++i) {
        const QStringList campos = linhas.at(i).split(u';');
        ASSERT_EQ(campos.size(), 5) << linhas.at(i).toStdString();
        const QDate dia = QDate::fromString(campos.at(1), u"dd/MM/yyyy"_s);
        const int seq = campos.at(0).mid(2).toInt();
        // A default QDate is invalid and compares below any valid date, so the first row passes.
        // After that, a row needs a later day, or the same day and a higher number.
        EXPECT_TRUE(dia > antes || (dia == antes && seq > idAntes)) << linhas.at(i).toStdString();
        EXPECT_EQ(campos.at(4), QString::number(seq * 1.25, 'f', 2).replace(u'.', u','));
        antes = dia;
        idAntes = seq;
    }

    QProcess unzip;
    // unzip -p prints the first worksheet's XML from the xlsx archive to standard output without
    // extracting anything.
    unzip.start(u"unzip"_s, {u"-p"_s, xlsx, u"xl/worksheets/sheet1.xml"_s});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString folha = QString::fromUtf8(unzip.readAllStandardOutput());
    // Row 153 is the last and holds the month's total in column E as a numeric cell with a style;
    // row 152 holds the count 150.
    EXPECT_TRUE(
        folha.contains(QRegularExpression(u"<c r=\"E%1\" s=\"\\d+\"><v>14156.25</v></c>"_s.arg(pedidosDoMes + 3))))
        << "the total as a number";
    EXPECT_TRUE(folha.contains(QRegularExpression(u"<c r=\"E%1\" s=\"\\d+\"><v>150</v></c>"_s.arg(pedidosDoMes + 2))));
    // Row 2, the first data row, must hold its date in column B as a plain number with a style.
    EXPECT_TRUE(folha.contains(QRegularExpression(u"<c r=\"B2\" s=\"\\d+\"><v>\\d+</v></c>"_s))) << "a date";
}

// A month outside the list: the message, the focus back in the month box, nothing produced.
TEST_F(JanelaRelatorio, AMonthOutsideTheListPutsTheFocusBackInTheMonthBox)
{
    const QString pdf = dir.filePath(u"mensal.pdf"_s);
    const auto form = abre(pdf);
    auto *mes = Child<QComboBox>(*form, "ComboBoxMes");
    mes->lineEdit()->selectAll();
    // marco lacks the cedilla, so it names no month in the list.
    QTest::keyClicks(mes->lineEdit(), u"marco"_s);
    auto *gerar = Child<IconButton>(*form, "PngBitBtnGerar");
    // Focus is put on Gerar first, so moving it back to the month box is the dialog's doing.
    gerar->setFocus();
    QTest::mouseClick(gerar, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{u"Mês inválido"_s});
    EXPECT_TRUE(mes->hasFocus());
    // The typed text is left selected, ready to be typed over.
    EXPECT_EQ(mes->lineEdit()->selectedText(), u"marco"_s);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(form->isVisible());
}

// After each message about the boxes, whichever button asked, the box at fault has the focus
// (the month box with its text selected) and nothing is produced.
TEST_F(JanelaRelatorio, AfterAMessageAboutABoxTheFocusIsInThatBox)
{
    const struct {
        QString mes;
        bool comOpcoes;
        QString mensagem;
        const char *campo;
    } casos[] = {
        {u"marco"_s, false, u"Mês inválido"_s, "ComboBoxMes"},
        {u"13"_s, false, u"Mês inválido"_s, "ComboBoxMes"},
        {u"Março"_s, true, u"Selecione alguma opção"_s, "RadioButtonUnidade"},
    };
    // Each case is tried from each of the three buttons, nine runs, each on a new dialog.
    const char *botoes[] = {"PngBitBtnGerar", "PngBitBtnExportarCsv", "PngBitBtnExportarPlanilha"};
    for (const auto &c : casos) {
        for (const char *botao : botoes) {
            SCOPED_TRACE(c.mensagem.toStdString() + " / " + c.mes.toStdString() + " / " + botao);
            const QString pdf = dir.filePath(u"mensal.pdf"_s);
            const auto form = abre(pdf);
            // QApplication::focusWidget reports focus within the active window, so the dialog must
            // be active before the focus check below.
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            // Clears messages left by earlier runs, so only this run's message is compared.
            dialogs.clear();
            if (c.comOpcoes)
                Child<QComboBox>(*form, "ComboBoxTipo")->setCurrentIndex(1);  // "Com Opções", nothing chosen
            auto *mes = Child<QComboBox>(*form, "ComboBoxMes");
            mes->lineEdit()->selectAll();
            // insert replaces the selection, so the box holds only the case's month text.
            mes->lineEdit()->insert(c.mes);
            auto *b = Child<IconButton>(*form, botao);
            b->setFocus();
            QTest::mouseClick(b, Qt::LeftButton);
            EXPECT_EQ(dialogs.texts(), QStringList{c.mensagem});
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.campo));
            // Only for the month box is the text also expected to be selected; for the radio case,
            // only the focus is checked.
            if (QString::fromLatin1(c.campo) == u"ComboBoxMes") {
                EXPECT_EQ(mes->lineEdit()->selectedText(), c.mes);
            }
            EXPECT_TRUE(arquivos.asked().isEmpty()) << "no file was asked for";
            EXPECT_FALSE(QFile::exists(pdf));
            EXPECT_TRUE(form->isVisible());
        }
    }
}

TEST_F(JanelaRelatorio, AMissingLayoutIsNamedWithItsFullPathAndTheDialogStaysOpen)
{
    // An empty temporary folder becomes the working directory, so mensal.rav cannot be found.
    // semLayouts goes back to the layouts folder at the end of the test, before the fixture's own
    // restore.
    QTemporaryDir vazia;
    WorkingDirectory semLayouts(vazia.path());
    const QString pdf = dir.filePath(u"mensal.pdf"_s);
    const auto form = abre(pdf);
    QTest::mouseClick(Child<IconButton>(*form, "PngBitBtnGerar"), Qt::LeftButton);
    // The message names the layout's absolute path, built from the current folder with native
    // separators.
    EXPECT_EQ(dialogs.texts(), QStringList{u"O layout de relatório %1 não foi encontrado."_s.arg(
                                   QDir::toNativeSeparators(QDir::current().absoluteFilePath(u"mensal.rav"_s)))});
    EXPECT_TRUE(form->isVisible());
    // The query's 150 rows are still there after the failure.
    EXPECT_EQ(dm.ZMySQLQueryRelatorio().rowCount(), pedidosDoMes) << "the report query keeps its rows";
    EXPECT_FALSE(QFile::exists(pdf));
}

// The main window's "Relatório" opens a new dialog on the current month, gone once it closes.
TEST_F(JanelaRelatorio, RelatorioInTheMainWindowOpensTheDialog)
{
    dm.ZConnectionMySQL().close();
    FormPrincipal window(dm, dialogs);
    ASSERT_NO_FATAL_FAILURE(ShowMainWindow(window));
    SignIn(window);
    auto *relatorio = Child<IconButton>(window, "PngBitBtnRelatorio");
    ASSERT_EVENTUALLY(relatorio->isEnabled());
    dialogs.clear();

    // Two rounds check that each click brings up a dialog on the current month and that none
    // remains afterwards.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        QString nome, titulo, mes;
        bool modal = false;
        QTimer fecha;
        // The timer fires every 10 ms while the click is being handled. Ticks with no modal
        // window, or only the main one, do nothing. Otherwise it records the dialog's name, title,
        // modality and month, then closes it.
        QObject::connect(&fecha, &QTimer::timeout, [&] {
            QWidget *janela = QApplication::activeModalWidget();
            if (!janela || !janela->isVisible() || janela == &window)
                return;
            nome = janela->objectName();
            titulo = janela->windowTitle();
            modal = janela->isModal();
            if (auto *box = janela->findChild<QComboBox *>(u"ComboBoxMes"_s))
                mes = box->currentText();
            janela->close();
        });
        fecha.start(10);
        QTest::mouseClick(relatorio, Qt::LeftButton);
        // Stopped so that it cannot act on a dialog of the next round.
        fecha.stop();
        EXPECT_EQ(nome, u"FormRelatorio"_s);
        EXPECT_EQ(titulo, u"Relatórios"_s);
        EXPECT_TRUE(modal);
        EXPECT_EQ(mes, NomeMes(QDate::currentDate()));
        // No FormRelatorio remains among the main window's children once closed.
        EXPECT_TRUE(window.findChildren<FormRelatorio *>().isEmpty()) << "destroyed when it closes";
    }
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}
