#include "platform/formatos.h"
#include "platform/errors.h"
#include "platform/report/report_layout.h"
#include "platform/report/report_preview.h"
#include "platform/report/report_status_window.h"
#include "platform/report/report_system.h"
#include "qt_printers.h"
#include "report_test_support.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const Formatos Brasil{QLocale(QLocale::Portuguese, QLocale::Brazil)};

QStringList shownTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &signal : spy)
        texts << signal.at(0).toString();
    return texts;
}

const QStringList generating = {u"Generating page 1"_s, u"Generating page 2"_s, u"Generating page 3"_s};

} // namespace

TEST(ReportPreview, OpensMaximisedAtFullSizeAndShowsEachPageItProduces)
{
    LayoutFolder folder;
    const ReportLayout layout = ReportLayout::loadFile(folder.write(u"mensal.rav"_s, QString::fromUtf8(MonthlyLayout)));
    const TableRows rows = monthlyRows(120);
    ScriptedDialogs dialogs;
    ReportPreview preview(ReportRenderer(layout, rows, Brasil, QDate(2024, 3, 1)), u"Preview - Relatório Mensal"_s,
                          dialogs);
    QSignalSpy status(preview.statusWindow(), &ReportStatusWindow::statusShown);

    EXPECT_EQ(preview.windowTitle(), u"Preview - Relatório Mensal"_s);
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(preview.isModal());
    EXPECT_EQ(preview.previewWidget()->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_DOUBLE_EQ(preview.previewWidget()->zoomFactor(), 1.0);

    preview.show();
    EXPECT_EQ(preview.previewWidget()->pageCount(), 3);
    EXPECT_EQ(shownTexts(status), generating);
    EXPECT_FALSE(preview.statusWindow()->isVisible()) << "the status window goes once the pages are made";
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // Saving a PDF file produces the same pages.
    status.clear();
    const QString pdf = folder.path() + u"/mensal.pdf"_s;
    preview.savePdf(pdf);
    EXPECT_EQ(pdfPageCount(pdf), 3);
    EXPECT_EQ(shownTexts(status), generating);

    // Printing says so, page by page.
    status.clear();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.path() + u"/impresso.pdf"_s);
    layout.applyTo(printer);
    preview.print(printer);
    EXPECT_EQ(shownTexts(status),
              QStringList({u"Printing page 1"_s, u"Printing page 2"_s, u"Printing page 3"_s}));
    EXPECT_EQ(pdfPageCount(printer.outputFileName()), 3);

    // A file that cannot be written is named in the error.
    const QString nowhere = folder.path() + u"/nao/existe/mensal.pdf"_s;
    try {
        preview.savePdf(nowhere);
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(nowhere))) << e.what();
    }
}

TEST(ReportSystem, LoadsTheLayoutByNameAndReturnsWhenThePreviewCloses)
{
    LayoutFolder folder;
    folder.write(u"mensal.rav"_s, QString::fromUtf8(MonthlyLayout));
    const TableRows rows = monthlyRows(3);
    ScriptedDialogs dialogs;
    ReportSystem system(dialogs, Brasil);
    system.previewTitle = u"Preview - Relatório Mensal"_s;
    system.layoutFolder = folder.path();

    QString caption;
    bool maximised = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || !window->isVisible())
            return;
        caption = window->windowTitle();
        maximised = window->isMaximized();
        window->close();
    });
    closer.start(10);
    system.execute(u"mensal.rav"_s, rows, QDate(2024, 3, 1));
    EXPECT_EQ(caption, u"Preview - Relatório Mensal"_s);
    EXPECT_TRUE(maximised);

    // A layout that is not there: an error naming its full path, and no window.
    try {
        system.execute(u"centro.rav"_s, rows, QDate(2024, 3, 1));
        ADD_FAILURE() << "no error";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(QDir(folder.path()).filePath(u"centro.rav"_s))))
            << e.what();
    }
}
