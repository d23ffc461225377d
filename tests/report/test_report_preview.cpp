/*
 * Tests the modal preview of a rendered report and ReportSystem, which loads a layout by name and
 * either opens that preview or writes a PDF. The preview's status window reports each page through
 * statusShown, which QSignalSpy records; showing, saving a PDF and printing each go through the
 * pages again. The preview is modal and execute returns only when it closes. ModalCloser's timer
 * therefore closes whichever modal window appears and records how it looked.
 */
#include "platform/errors.h"
#include "platform/formatos.h"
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

// Gives the text of each statusShown signal caught so far, in order.
QStringList shownTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &signal : spy)
        texts << signal.at(0).toString();
    return texts;
}

// 120 monthly rows take three pages, so making them shows three messages.
const QStringList generating = {u"Gerando página 1"_s, u"Gerando página 2"_s, u"Gerando página 3"_s};

// Closes the modal window that opens while it runs, and says what it was.
class ModalCloser {
public:
    // The timer polls every 10 ms from the event loop the modal window runs, so it fires while
    // execute is still blocked.
    ModalCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *window = QApplication::activeModalWidget();
            // Nothing happens until a modal window is up and visible, so polls that come before it
            // opens do nothing.
            if (!window || !window->isVisible())
                return;
            ++closed;
            caption = window->windowTitle();
            maximised = window->isMaximized();
            window->close();
        });
        m_timer.start(10);
    }

    int closed = 0;
    QString caption;
    bool maximised = false;

private:
    QTimer m_timer;
};

}  // namespace

TEST(ReportPreview, OpensMaximisedAtFullSizeAndShowsEachPageItProduces)
{
    LayoutFolder folder;
    const ReportLayout layout = ReportLayout::loadFile(folder.write(u"mensal.rav"_s, QString::fromUtf8(MonthlyLayout)));
    const TableRows rows = monthlyRows(120);
    ScriptedDialogs dialogs;
    ReportPreview preview(ReportRenderer(layout, rows, Brasil, QDate(2024, 3, 1)), u"Preview - Relatório Mensal"_s,
                          dialogs);
    // The spy is connected before show, so it catches the messages made while the preview is first
    // shown.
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
    // The printer takes the layout's page settings, so printing yields the same three pages as the
    // preview.
    layout.applyTo(printer);
    preview.print(printer);
    EXPECT_EQ(shownTexts(status),
              QStringList({u"Imprimindo página 1"_s, u"Imprimindo página 2"_s, u"Imprimindo página 3"_s}));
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
    // Layouts are looked up in folder, which holds only mensal.rav.
    ReportSystem system(dialogs, Brasil, nullptr, folder.path());
    system.setPreviewTitle(u"Preview - Relatório Mensal"_s);
    system.setLayoutFile(u"mensal.rav"_s);

    {
        // Scoped so its timer stops before the checks that expect no window.
        ModalCloser closer;
        system.execute(rows, QDate(2024, 3, 1));
        EXPECT_EQ(closer.closed, 1);
        EXPECT_EQ(closer.caption, u"Preview - Relatório Mensal"_s);
        EXPECT_TRUE(closer.maximised);
    }

    // Closed, the layout is forgotten: nothing runs until one is named again.
    system.close();
    EXPECT_TRUE(system.layoutFile().isEmpty());
    // Returns the error text of an execute, or "no error" when none is raised.
    const auto failure = [&] {
        try {
            system.execute(rows, QDate(2024, 3, 1));
        } catch (const AppError &e) {
            return e.message();
        }
        return u"no error"_s;
    };
    EXPECT_EQ(failure(), u"Nenhum layout de relatório foi indicado."_s);

    // A layout that is not there: an error naming its full path, and no window.
    system.setLayoutFile(u"centro.rav"_s);
    // centro.rav was never written to the folder.
    EXPECT_TRUE(failure().contains(QDir::toNativeSeparators(QDir(folder.path()).filePath(u"centro.rav"_s))))
        << failure().toStdString();
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

// With a PDF file set, the report goes into it, page by page as in the preview, and no window waits
// for the operator.
TEST(ReportSystem, WithAPdfFileWritesTheReportThereWithoutAWindow)
{
    LayoutFolder folder;
    folder.write(u"mensal.rav"_s, QString::fromUtf8(MonthlyLayout));
    ScriptedDialogs dialogs;
    ReportSystem system(dialogs, Brasil, nullptr, folder.path());
    system.setPreviewTitle(u"Preview - Relatório Mensal"_s);
    system.setLayoutFile(u"mensal.rav"_s);
    const QString pdf = folder.path() + u"/saida.pdf"_s;
    system.setPdfFile(pdf);

    // The closer runs during both executions: zero closed windows here shows the PDF path opened
    // none, and one later shows the preview did.
    ModalCloser closer;
    system.execute(monthlyRows(120), QDate(2024, 3, 1));
    EXPECT_EQ(closer.closed, 0);
    EXPECT_EQ(pdfPageCount(pdf), 3);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // Back to the preview.
    system.setPdfFile({});
    // The old file is removed so its absence afterwards shows the preview did not write it.
    QFile::remove(pdf);
    system.execute(monthlyRows(3), QDate(2024, 3, 1));
    EXPECT_EQ(closer.closed, 1);
    EXPECT_FALSE(QFile::exists(pdf));
}
