// The monthly report written to a PDF file for 1,000, 10,000 and 50,000 rows, the way the
// operator's "Salvar PDF" writes it (layout file, renderer, status window, PDF writer): time per
// 1,000 rows, which must stay flat as the rows grow, and the process's peak resident memory,
// which must stay under 300 MB. The rows are made in memory; no database is needed.
// Run by bench/run.sh (offscreen).

#include "bench_support.h"
#include "platform/dialogs.h"
#include "platform/formatos.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_preview.h"
#include "platform/report/report_renderer.h"
#include "platform/report/report_rows.h"
#include "platform/report/report_system.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Settled requests of March 2026 made up on the fly: names of different lengths, some long
// enough to wrap, so that rows are not all of one height.
class GeneratedRows : public ReportRows {
public:
    explicit GeneratedRows(int count) : m_count(count) {}

    int rowCount() const override { return m_count; }
    bool hasField(const QString &field) const override
    {
        static const QStringList fields = {u"numero_autorizacao"_s, u"valor_centro"_s, u"data"_s, u"Nome"_s,
                                           u"Sigla"_s};
        return fields.contains(field, Qt::CaseInsensitive);
    }
    QVariant value(int row, const QString &field) const override
    {
        if (field.compare(u"numero_autorizacao"_s, Qt::CaseInsensitive) == 0)
            return u"%1/2026"_s.arg(row + 1, 5, 10, QLatin1Char('0'));
        if (field.compare(u"valor_centro"_s, Qt::CaseInsensitive) == 0)
            return u"%1.%2"_s.arg(100 + row % 9000).arg(row % 100, 2, 10, QLatin1Char('0'));
        if (field.compare(u"data"_s, Qt::CaseInsensitive) == 0)
            return QDate(2026, 3, 1 + row % 31);
        if (field.compare(u"Nome"_s, Qt::CaseInsensitive) == 0) {
            static const QStringList names = {
                u"Ana Lima de Oliveira"_s, u"João Batista Ferreira"_s, u"Márcia Gonçalves Andrade"_s,
                u"Renato César Vasconcelos de Albuquerque e Silva Prado Nogueira Tavares"_s, u"Luíza Brandão"_s};
            return names.at(row % names.size());
        }
        static const QStringList centres = {u"LMCC"_s, u"LGEO"_s, u"LEM"_s, u"LAQ"_s, u"CAQ"_s, u"NTI"_s, u"CIT"_s};
        return centres.at(row % centres.size());
    }

private:
    int m_count;
};

// Pages of a PDF file as its page objects say, read line by line so that counting them does not
// raise the peak memory being measured.
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(u"/Type\\s*/Page(?![a-zA-Z])"_s);
    int pages = 0;
    while (!file.atEnd())
        pages += static_cast<int>(QString::fromLatin1(file.readLine(4096)).count(page));
    return pages;
}

// The offscreen platform's notes about window hints it cannot honour say nothing about the figures.
void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(u"This plugin does not support"_s))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    const QString layouts = QCoreApplication::applicationDirPath();
    if (!QFileInfo::exists(QDir(layouts).filePath(u"mensal.rav"_s))) {
        std::fprintf(stderr, "mensal.rav not found next to the program (%s)\n", qPrintable(layouts));
        return 2;
    }
    QTemporaryDir out;
    SilentDialogs dialogs;
    const Formatos formatos{QLocale(QLocale::Portuguese, QLocale::Brazil)};
    ReportSystem system(dialogs, formatos, nullptr, layouts);
    system.setPreviewTitle(u"Preview - Relatório Mensal"_s);
    system.setLayoutFile(u"mensal.rav"_s);

    struct Figure {
        int rows = 0;
        int pages = 0;
        double ms = 0;
        double perThousand = 0;
        double mb = 0;
        double rssMb = 0;
    };
    std::vector<Figure> figures;
    for (const int rows : {1000, 10000, 50000}) {
        const GeneratedRows data(rows);
        const QString pdf = out.filePath(u"mensal-%1.pdf"_s.arg(rows));
        system.setPdfFile(pdf);
        // Best of three for the two small sizes (less noise), one run for the largest.
        const int runs = rows < 50000 ? 3 : 1;
        double best = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer t;
            t.start();
            system.execute(data, QDate(2026, 3, 1));
            const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
            best = run == 0 ? ms : std::min(best, ms);
        }
        Figure f;
        f.rows = rows;
        f.pages = pdfPageCount(pdf);
        f.ms = best;
        f.perThousand = best / (rows / 1000.0);
        f.mb = static_cast<double>(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
        f.rssMb = static_cast<double>(peakRssKb()) / 1024.0;
        figures.push_back(f);
    }

    std::printf("monthly report written to PDF (mensal.rav, A4, 600 dpi), rows made in memory\n\n");
    std::printf("%8s %7s %11s %15s %9s %16s\n", "rows", "pages", "time", "per 1,000 rows", "PDF", "peak RSS so far");
    for (const Figure &f : figures)
        std::printf("%8d %7d %8.0f ms %12.1f ms %6.1f MB %13.1f MB\n", f.rows, f.pages, f.ms, f.perThousand, f.mb,
                    f.rssMb);
    const double growth = figures.back().perThousand / figures.front().perThousand;
    const double peak = figures.back().rssMb;
    std::printf("\ntime per 1,000 rows at 50,000 / at 1,000: %.2fx (target: flat, <= 1.5x)\n", growth);
    std::printf("peak resident memory at 50,000 rows: %.1f MB (target: < 300 MB)\n", peak);
    const bool ok = growth <= 1.5 && peak < 300.0 && dialogs.errors == 0;

    // For reference, after the PDF figures (it raises the peak): the on-screen preview of the
    // largest report, which keeps every page it shows.
    {
        const GeneratedRows data(50000);
        QElapsedTimer t;
        t.start();
        ReportPreview preview(ReportRenderer(ReportLayout::load(layouts, u"mensal.rav"_s), data, formatos,
                                             QDate(2026, 3, 1)),
                              system.previewTitle(), dialogs);
        preview.show();
        QApplication::processEvents();
        std::printf("preview of 50,000 rows (reference, no target): %d pages in %.0f ms, peak RSS %.1f MB\n",
                    preview.pageCount(), static_cast<double>(t.nsecsElapsed()) / 1e6,
                    static_cast<double>(peakRssKb()) / 1024.0);
    }

    std::printf("\n%s\n", ok ? "all targets met" : "TARGET MISSED");
    return ok ? 0 : 1;
}
