/*
 * Widget tests for the program's Qt layer: the dataset model and grid over a read-only query of
 * the test database, the record navigator, icon buttons, the handler guard and busy cursor, elided
 * labels, message boxes, window setup and the waiting window. The query-bound tests share one
 * fixture whose query is opened, moved and closed while the model, grid or navigator is checked to
 * follow it, so each assertion reads the state the previous call left. Boxes are answered either
 * by a scripted dialog service or by a zero-delay timer that finds the active modal box once its
 * event loop runs. Several tests check that the application's override-cursor stack ends empty,
 * since that stack is shared by every test in the process.
 */
#include "app/traducoes.h"
#include "platform/db/read_only_query.h"
#include "platform/errors.h"
#include "platform/widgets/colors.h"
#include "platform/widgets/data_grid.h"
#include "platform/widgets/db_navigator.h"
#include "platform/widgets/handler_guard.h"
#include "platform/widgets/icon_button.h"
#include "platform/widgets/message_box_dialogs.h"
#include "platform/widgets/wait_window.h"
#include "platform/widgets/window_opening.h"
#include "scripted_dialogs.h"
#include "test_database.h"

#include "platform/widgets/elided_label.h"
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Fifty numbered rows, straight from the server's sequence tables.
const QString FiftyRows = u"SELECT seq AS numero, CONCAT('pedido ', seq) AS Nome FROM seq_1_to_50"_s;

// A query of the test database, and the grid's columns over it.
class BoundToQuery : public ::testing::Test {
protected:
    // Declared before the query, so the database is built first and destroyed last; the query
    // takes its connection when it is constructed.
    TestDatabase db;
    ReadOnlyQuery query{db.connection()};
};

// Each column is field name, title and width; the grid test expects 69 and 172 as the starting
// widths, and the fields match the aliases in FiftyRows.
QList<DatasetModel::Column> gridColumns()
{
    return {{u"numero"_s, u"Número"_s, 69}, {u"Nome"_s, u"Nome"_s, 172}};
}

}  // namespace

// Each case pairs a stored colour constant with the #rrggbb name that CorArmazenada must give for
// it; the failure output streams the stored number, so a wrong case is named by its value.
TEST(Colours, StoredNumbersCarryRedInTheLowByte)
{
    const struct {
        int stored;
        const char *name;
    } cases[] = {{Cores::FundoExterno, "#7e9bc5"},
                 {Cores::PainelInterno, "#576a9d"},
                 {Cores::TextoValor, "#fffcd6"},
                 {Cores::Legenda, "#e3a911"},
                 {Cores::TituloGrade, "#e3a975"}};
    for (const auto &c : cases)
        EXPECT_EQ(CorArmazenada(c.stored).name(), QLatin1StringView(c.name)) << c.stored;
}

TEST_F(BoundToQuery, ModelShowsEachFieldInItsTextForm)
{
    // One row whose fields cover null, integer, decimal, date, timestamp and text, each to be
    // shown in its text form.
    query.open(u"SELECT NULL AS vazio, 42 AS numero, 2.50 AS valor, DATE('2024-03-05') AS data,"
               " TIMESTAMP('2024-03-05 14:30:00') AS momento, 'Ação' AS texto"_s);
    // "NUMERO" must find the alias numero whatever its case, and "ausente" names no field of the
    // result; it still counts as a column and shows an empty string.
    const QList<DatasetModel::Column> columns = {{u"vazio"_s, u"Vazio"_s, 10},     {u"NUMERO"_s, u"Número"_s, 10},
                                                 {u"valor"_s, u"Valor"_s, 10},     {u"data"_s, u"Data"_s, 10},
                                                 {u"momento"_s, u"Momento"_s, 10}, {u"texto"_s, u"Texto"_s, 10},
                                                 {u"ausente"_s, u"Ausente"_s, 10}};
    DatasetModel model(query, columns);

    // Null becomes empty, the decimal keeps its two places, a date reads day/month/year and a
    // timestamp adds the time; the absent field is empty as well.
    const QStringList expected = {u""_s,     u"42"_s, u"2.50"_s, u"05/03/2024"_s, u"05/03/2024 14:30:00"_s,
                                  u"Ação"_s, u""_s};
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), expected.size());
    for (int c = 0; c < expected.size(); ++c) {
        EXPECT_EQ(model.data(model.index(0, c)).toString(), expected[c]) << columns[c].field.toStdString();
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), columns[c].title);
    }
}

TEST_F(BoundToQuery, ModelFollowsTheQueryOpeningAndClosing)
{
    DatasetModel model(query, gridColumns());
    // The spy counts model resets: opening, closing, and reopening (a close then an open) each
    // reset the model.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 2);  // titles show even with nothing open

    query.open(FiftyRows);
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.data(model.index(49, 1)).toString(), u"pedido 50"_s);

    query.open(u"SELECT seq AS numero, 'x' AS Nome FROM seq_1_to_3"_s);  // reopening closes first
    EXPECT_EQ(model.rowCount(), 3);
    query.close();
    EXPECT_EQ(model.rowCount(), 0);
    // Four resets: the first open, the close and open inside the reopen, then the final close.
    EXPECT_EQ(resets.count(), 4);
}

TEST_F(BoundToQuery, GridAndQueryStayOnTheSameRowBothWays)
{
    // The query is open before the grid exists, so the grid must start on the query's current row
    // rather than wait for a change.
    query.open(FiftyRows);
    DataGrid grid(query, gridColumns());
    grid.resize(300, 150);  // a handful of rows on screen, so moves must scroll
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // From here cellClicked is counted, so the key presses below must leave the count at zero.
    QSignalSpy clicks(&grid, &DataGrid::cellClicked);

    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(grid.columnWidth(0), 69);
    EXPECT_EQ(grid.columnWidth(1), 172);

    // Keys move the query, and are not clicks.
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    // Two Down presses from row 0 give row 2; Ctrl+End then reaches the last of fifty rows, 49,
    // and Up gives 48.
    EXPECT_EQ(query.currentRow(), 2);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(query.currentRow(), 49);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(query.currentRow(), 48);
    EXPECT_EQ(clicks.count(), 0);

    // The query moving moves the grid and scrolls the row into sight, whole row selected.
    query.moveTo(25);
    // The move is made on the query alone; the viewport check proves the grid scrolled, since at
    // 150 pixels tall row 25 is out of sight until it does.
    const QModelIndex current = grid.currentIndex();
    EXPECT_EQ(current.row(), 25);
    EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualRect(current)));
    // Exactly one row selected, the current one: selection is by whole rows, not single cells.
    EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(25, {}));
    query.first();
    EXPECT_EQ(grid.currentIndex().row(), 0);

    // A click on a data cell moves the query first, then reports the row.
    int rowWhenReported = -1;
    // The lambda reads the query's row at the moment cellClicked is emitted, which proves the
    // query moved before the signal.
    QObject::connect(&grid, &DataGrid::cellClicked, [&] { rowWhenReported = query.currentRow(); });
    // The click lands at the centre of the cell's visual rect, so the cell must be on screen;
    // after query.first() row 3 is near the top.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(3, 1)).center());
    EXPECT_EQ(query.currentRow(), 3);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.first().first().toInt(), 3);
    EXPECT_EQ(rowWhenReported, 3);
    // A second click on the same row moves nothing: it is told apart, so the row can be read again.
    QSignalSpy again(&grid, &DataGrid::currentRowClicked);
    // The spy starts only after the first click, so a zero here shows that click, which moved the
    // query, was not taken as a click on the current row.
    EXPECT_EQ(again.count(), 0) << "the first click moved";
    // Column 0 of row 3: another cell of the row that is already current, so currentRowClicked
    // fires with 3.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(3, 0)).center());
    ASSERT_EQ(again.count(), 1);
    EXPECT_EQ(again.first().first().toInt(), 3);
    // Cleared so the title click below is judged from zero.
    clicks.clear();

    // A click on a title neither moves nor reports.
    QHeaderView *titles = grid.horizontalHeader();
    // Five pixels into the first title section, halfway down the header.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(0) + 5, titles->height() / 2));
    // Still row 3 and no click reported: the header reaches neither the query nor cellClicked.
    EXPECT_EQ(query.currentRow(), 3);
    EXPECT_EQ(clicks.count(), 0);

    // The wheel moves one row per notch.
    const QPointF at = grid.viewport()->rect().center();
    // An angle delta of two notches downward (negative y); the query goes from row 3 to 5, one row
    // per notch rather than a scroll of several lines.
    QWheelEvent down(at, grid.viewport()->mapToGlobal(at), {}, {0, -2 * QWheelEvent::DefaultDeltasPerStep},
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &down);
    EXPECT_EQ(query.currentRow(), 5);

    // Reopened, both stand on the first row again, the columns as the operator left them.
    grid.setColumnWidth(1, 50);
    // Column 1 is narrowed by hand before the reopen; the reopen must put both back on row 0 but
    // keep widths 69 and 50, not restore 172.
    query.open(FiftyRows);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(query.currentRow(), 0);
    EXPECT_EQ(grid.columnWidth(0), 69);
    EXPECT_EQ(grid.columnWidth(1), 50);
}

TEST_F(BoundToQuery, NavigatorEnablesOnlyTheMovesThatGoSomewhere)
{
    DbNavigator navigator(query);
    // Builds a four-character string of '1' and '0', one per button found by object name, in the
    // order first, prior, next, last.
    const auto enabled = [&] {
        QString flags;
        for (const char *name : {"navegador_primeiro", "navegador_anterior", "navegador_proximo", "navegador_ultimo"})
            flags += navigator.findChild<QPushButton *>(QLatin1StringView(name))->isEnabled() ? u'1' : u'0';
        return flags;
    };
    EXPECT_EQ(enabled(), u"0000"_s) << "closed";

    // The empty result is moved to -1; with a single row, first and last are the same row, so no
    // button goes anywhere and all stay off.
    const struct {
        const char *situation;
        QString statement;
        int row;
        QString flags;  // first, prior, next, last
    } cases[] = {
        {"empty", u"SELECT seq FROM seq_1_to_5 WHERE seq > 5"_s, -1, u"0000"_s},
        {"single row", u"SELECT 1 AS n"_s, 0, u"0000"_s},
        {"first", u"SELECT seq FROM seq_1_to_5"_s, 0, u"0011"_s},
        {"middle", u"SELECT seq FROM seq_1_to_5"_s, 2, u"1111"_s},
        {"last", u"SELECT seq FROM seq_1_to_5"_s, 4, u"1100"_s},
    };
    for (const auto &c : cases) {
        query.open(c.statement);
        // Each case reopens, so the row set by moveTo is counted in the fresh result.
        query.moveTo(c.row);
        EXPECT_EQ(enabled(), c.flags) << c.situation;
    }
    query.close();
    EXPECT_EQ(enabled(), u"0000"_s) << "closed again";
    // The navigator takes no focus itself, nor does any of its buttons, as the next test checks.
    EXPECT_EQ(navigator.focusPolicy(), Qt::NoFocus);
}

TEST_F(BoundToQuery, NavigatorMovesTheQueryBeforeReportingTheButton)
{
    query.open(u"SELECT seq FROM seq_1_to_5"_s);
    DbNavigator navigator(query);
    // Records the reported button with the query's row at that moment, which proves the move
    // happens before clicked is emitted.
    QList<QPair<DbNavigator::Button, int>> reported;  // button and the row it left the query on
    QObject::connect(&navigator, &DbNavigator::clicked, [&](DbNavigator::Button button) {
        reported.append({button, query.currentRow()});
    });

    // The presses run in order from row 0: next gives 1, last 4, prior 3, first 0, each row
    // following from the one before.
    const struct {
        const char *name;
        DbNavigator::Button button;
        int row;
    } presses[] = {{"navegador_proximo", DbNavigator::Button::Next, 1},
                   {"navegador_ultimo", DbNavigator::Button::Last, 4},
                   {"navegador_anterior", DbNavigator::Button::Prior, 3},
                   {"navegador_primeiro", DbNavigator::Button::First, 0}};
    for (const auto &p : presses) {
        auto *button = navigator.findChild<QPushButton *>(QLatin1StringView(p.name));
        ASSERT_NE(button, nullptr) << p.name;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(query.currentRow(), p.row) << p.name;
        ASSERT_FALSE(reported.isEmpty());
        EXPECT_EQ(reported.last(), qMakePair(p.button, p.row)) << p.name;
    }
    // Exactly one report per press, none doubled.
    EXPECT_EQ(reported.size(), 4);
}

namespace {

// Whether any pixel of the image is clearly coloured, not a shade of grey.
bool hasColour(const QImage &image)
{
    // Stops at the first pixel that is mostly opaque (alpha over 128) with HSV saturation over 100
    // on Qt's 0..255 scale, so any grey, black or white image, whatever its lightness, returns
    // false.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128 && c.hsvSaturation() > 100)
                return true;
        }
    return false;
}

}  // namespace

TEST(IconButtonGlyph, DisabledButtonGreysItsGlyphOnlyWhenAsked)
{
    // Each placement is tried with greying on and off: four buttons in all.
    const struct {
        IconButton::Placement placement;
        bool greyed;
    } cases[] = {{IconButton::Placement::Left, true},
                 {IconButton::Placement::Left, false},
                 {IconButton::Placement::Above, true},
                 {IconButton::Placement::Above, false}};
    for (const auto &c : cases) {
        IconButton button(u"Autorizar"_s, u"autorizar"_s, IconButton::GlyphSize::Medium);
        button.setPlacement(c.placement);
        button.setGreyedWhenDisabled(c.greyed);
        button.resize(90, 65);
        // Labels failures with the placement's integer value and the greyed flag.
        const QString which = u"placement %1, greyed %2"_s.arg(int(c.placement)).arg(c.greyed);

        // The icon's Normal and Disabled pixmaps at 24 pixels; with greying off, the Disabled
        // pixmap must equal the Normal one pixel for pixel.
        const QImage normal = button.icon().pixmap(24, QIcon::Normal).toImage();
        const QImage disabled = button.icon().pixmap(24, QIcon::Disabled).toImage();
        // Without colour in the glyph, the greyed comparisons below would prove nothing.
        ASSERT_TRUE(hasColour(normal)) << "the glyph was not loaded";
        EXPECT_EQ(disabled == normal, !c.greyed) << which.toStdString();

        // What the disabled button paints, glyph included.
        EXPECT_TRUE(hasColour(button.grab().toImage())) << which.toStdString();
        // Once disabled, the painted button keeps colour only when greying is off.
        button.setEnabled(false);
        EXPECT_EQ(hasColour(button.grab().toImage()), !c.greyed) << which.toStdString();
    }
}

namespace {

// Records, with each box, whether an override cursor was up while it showed.
class CursorWatchingDialogs : public ScriptedDialogs {
public:
    // Notes the cursor state when the box would show, before the scripted answer is taken; the
    // guard must have lowered its busy cursor by then.
    void plain(const QString &text) override
    {
        cursorUpWhileShown = QApplication::overrideCursor() != nullptr;
        ScriptedDialogs::plain(text);
    }
    // Stays false for a case that shows no box.
    bool cursorUpWhileShown = false;
};

}  // namespace

TEST(HandlerGuard, EscapingExceptionsBecomeOnePlainMessage)
{
    // A DbError and a std::runtime_error each show their own message; a thrown int shows a fixed
    // generic text; a handler that returns shows nothing.
    const struct {
        const char *kind;
        std::function<void()> handler;
        QStringList shown;
    } cases[] = {
        {"none", [] {}, {}},
        {"AppError",
         [] { throw DbError(u"Tabela 'zelmor.ps_autoriza' não existe"_s); },
         {u"Tabela 'zelmor.ps_autoriza' não existe"_s}},
        {"std::exception",
         [] { throw std::runtime_error("Conexão recusada: usuário inválido"); },
         {u"Conexão recusada: usuário inválido"_s}},
        {"anything else", [] { throw 42; }, {u"Erro inesperado."_s}},
    };
    for (const auto &c : cases) {
        CursorWatchingDialogs dialogs;
        // Holds the cursor shape seen inside the handler, or the arrow when no override cursor is
        // up.
        Qt::CursorShape during = Qt::ArrowCursor;
        // Guarded runs the lambda under a wait cursor and turns whatever escapes it into one plain
        // box.
        Guarded(dialogs, [&] {
            during = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            c.handler();
        });
        EXPECT_EQ(during, Qt::WaitCursor) << c.kind;
        EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Plain), c.shown) << c.kind;
        // One box per escaping exception, none when the handler returns.
        EXPECT_EQ(dialogs.shown().size(), c.shown.size()) << c.kind;
        EXPECT_FALSE(dialogs.cursorUpWhileShown) << c.kind;
        // After Guarded returns, the override stack is empty, whether or not the handler threw.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.kind;
    }
}

// Each BusyCursor pushes its own level on the override stack, so the inner one ending must leave
// the outer's wait cursor up.
TEST(HandlerGuard, BusyCursorsNest)
{
    {
        BusyCursor outer;
        {
            BusyCursor inner;
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ElidedLabels, ShowMarkupInDataAsText)
{
    // Tags and an ampersand in data; at 60 pixels wide the text is elided, so the tooltip is what
    // carries it whole.
    const QString valor = u"<b>NF</b> <a href='http://x'>7</a> & mais um texto longo que não cabe"_s;
    ElidedLabel label(valor);
    label.resize(60, 20);
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    // Plain-text format, so the tags show as characters, not markup.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    // A ToolTip help event at a point inside the label, sent straight to it.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&label, &help);
    // The tooltip holds the value HTML-escaped, so it too shows the tags as text.
    EXPECT_TRUE(QToolTip::text().contains(valor.toHtmlEscaped())) << QToolTip::text().toStdString();
    // Hidden so the tooltip does not linger into later tests.
    QToolTip::hideText();
}

namespace {

// The rows of an image that hold a pixel of the pen's colour (text drawn in black on white).
int linhasComTinta(const QImage &imagem)
{
    // Counts each image row with a pixel darker than grey 160; the break stops at the first such
    // pixel, so a row counts once. Ink spanning y 90 to 105 gives 16.
    int linhas = 0;
    for (int y = 0; y < imagem.height(); ++y) {
        for (int x = 0; x < imagem.width(); ++x) {
            if (qGray(imagem.pixel(x, y)) < 160) {
                ++linhas;
                break;
            }
        }
    }
    return linhas;
}

QImage desenhado(QWidget &w)
{
    // Converted to RGB32 like the reference image, so both are read the same way.
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Accents on capitals and descenders keep all their ink: a label at its own size shows as many
// rows of ink as the same text drawn with room to spare, whatever the font and the alignment.
TEST(ElidedLabels, AreAsTallAsTheInkOfAccentsAndDescenders)
{
    // Accented capitals and descenders, the extremes of ink above and below the line.
    const QString texto = u"ÁÉÍÓÚÇÃÕ gjpqy João D'Ávila"_s;
    const struct {
        QString familia;
        int pontos;
        bool negrito;
    } fontes[] = {{u"Tahoma"_s, 8, true},
                  {u"Tahoma"_s, 8, false},
                  {u"DejaVu Sans"_s, 8, true},
                  {u"DejaVu Serif"_s, 11, false},
                  {u"Tahoma"_s, 10, true}};
    for (const auto &f : fontes) {
        QFont fonte(f.familia, f.pontos);
        fonte.setBold(f.negrito);
        // 800 by 200 with the baseline at y 100 leaves room on both sides, so inteira is the
        // text's full ink height.
        QImage livre(800, 200, QImage::Format_RGB32);
        livre.fill(Qt::white);
        {
            QPainter p(&livre);
            p.setFont(fonte);
            p.setPen(Qt::black);
            p.drawText(QPoint(20, 100), texto);
        }
        const int inteira = linhasComTinta(livre);
        // The ink box of the accented capitals and descenders; the label's content area must be at
        // least this tall.
        const QRect tinta = QFontMetrics(fonte).boundingRect(u"ÁÉÍÓÚÇÃÕgjpqy"_s);
        for (const Qt::Alignment vertical : {Qt::AlignVCenter, Qt::AlignTop, Qt::AlignBottom}) {
            SCOPED_TRACE(f.familia.toStdString() + " " + std::to_string(f.pontos) + (f.negrito ? " bold" : "")
                         + " alignment " + std::to_string(vertical));
            ElidedLabel label(texto);
            label.setFont(fonte);
            label.setAlignment(Qt::AlignLeft | vertical);
            QPalette cores = label.palette();
            cores.setColor(QPalette::Window, Qt::white);
            cores.setColor(QPalette::WindowText, Qt::black);
            label.setPalette(cores);
            label.setAutoFillBackground(true);
            // Ten pixels spare in width so nothing is elided sideways, and exactly the minimum
            // hint in height: that height alone must hold all the ink.
            label.resize(label.sizeHint().width() + 10, label.minimumSizeHint().height());
            EXPECT_GE(label.contentsRect().height(), tinta.height());
            // The same count of inked rows as the free drawing, for every vertical alignment.
            EXPECT_EQ(linhasComTinta(desenhado(label)), inteira);
        }
    }
}

// A label that breaks its lines asks for the height they take at its width and shows them all;
// one that does not is cut with "…" instead.
TEST(ElidedLabels, BreakingLinesShowsALongNumberWhole)
{
    const QString numero = u"NFS-E 2026/0000123456-SERIE-AB"_s;
    // Thirty characters, checked so the halving below splits it into two lines.
    ASSERT_EQ(numero.size(), 30);
    ElidedLabel label(numero);
    QFont fonte(u"Tahoma"_s, 8);
    fonte.setBold(true);
    label.setFont(fonte);
    // Half the text's advance plus 20 pixels: too narrow for one line, wide enough for two. An
    // advance of 200 gives 120.
    const int largura = label.fontMetrics().horizontalAdvance(numero) / 2 + 20;
    label.resize(largura, label.sizeHint().height());
    // Line breaking is still off, so at this width the number is cut.
    EXPECT_TRUE(label.isElided());

    label.setQuebraLinhas(true);
    ASSERT_TRUE(label.hasHeightForWidth());
    const int altura = label.heightForWidth(largura);
    // Two lines that join back into the number, nothing lost or added at the break.
    EXPECT_EQ(label.linhas(largura).size(), 2);
    EXPECT_EQ(label.linhas(largura).join(QString()), numero);
    // At least the ink of one line plus the height of another.
    EXPECT_GE(altura, QFontMetrics(fonte).boundingRect(u"ÁÉgjpq"_s).height() + QFontMetrics(fonte).height());
    label.resize(largura, altura);
    EXPECT_FALSE(label.isElided());
    // Three pixels below the height asked for, the second line no longer fits, so the label is
    // elided again.
    label.resize(largura, altura - 3);
    EXPECT_TRUE(label.isElided()) << "one line short: the tooltip shows the rest";
}

TEST(MessageBoxes, CaptionsButtonsAndAnswers)
{
    // The boxes here are real QMessageBoxes, shown modally and answered from a timer.
    MessageBoxDialogs dialogs;
    struct Seen {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QMessageBox::StandardButtons buttons;
        bool cursorUp = true;
        Qt::TextFormat format = Qt::AutoText;
    };
    // Answers the next box with a key or a button once it is up, noting what it showed.
    const auto answerNextBox = [](Seen &seen, const std::function<void(QMessageBox &)> &answer) {
        // A zero-delay timer fires once the box's modal loop is running; seen is captured by
        // reference and must outlive the box, as it does here.
        QTimer::singleShot(0, [&seen, answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = {box->windowTitle(),
                    box->icon(),
                    box->text(),
                    box->standardButtons(),
                    QApplication::overrideCursor() != nullptr,
                    box->textFormat()};
            answer(*box);
            // A box still showing after the answer fails the test and is rejected, so the modal
            // loop returns instead of hanging.
            if (box->isVisible()) {
                ADD_FAILURE() << "the box did not close";
                box->reject();
            }
        });
    };
    // Returns an action that clicks the given standard button of the box.
    const auto press = [](QMessageBox::StandardButton which) {
        return [which](QMessageBox &box) { box.button(which)->click(); };
    };

    // Two busy cursors up, as when a guarded handler calls another.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Two levels pushed; each box is expected to show with no override cursor, and both levels
    // must be there afterwards.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Seen seen;

    answerNextBox(seen, press(QMessageBox::Ok));
    dialogs.information(u"Não há pedidos de Autorização de Prestação de Serviços"_s);
    EXPECT_EQ(seen.title, u"Informação"_s);
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.text, u"Não há pedidos de Autorização de Prestação de Serviços"_s);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_FALSE(seen.cursorUp) << "the busy cursor stays up over the box";

    answerNextBox(seen, press(QMessageBox::Ok));
    dialogs.plain(u"Erro de conexão"_s);
    EXPECT_EQ(seen.title, u"Erro"_s);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);

    answerNextBox(seen, press(QMessageBox::Ok));
    dialogs.warning(u"O valor de BANCO_PORTA em servicos.ini não é um número."_s);
    EXPECT_EQ(seen.title, u"Aviso"_s);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);

    // Text from data is shown as it is: markup in an invoice number is not a link.
    answerNextBox(seen, press(QMessageBox::No));
    // Markup in the text; the box must use plain-text format, so the tag is not a link.
    dialogs.confirm(u"Tem certeza que deseja CANCELAR a Nota Fiscal Nº <a href='http://x'>7</a>?"_s,
                    DialogService::Default::No);
    EXPECT_EQ(seen.format, Qt::PlainText);

    // Enter answers with the default button: No where the action cannot be undone.
    const auto enter = [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Return); };
    // Return answers with the default button: Default::No gives false; with no default given,
    // confirm returns true, so Yes is its default.
    answerNextBox(seen, enter);
    EXPECT_FALSE(dialogs.confirm(u"Tem certeza?"_s, DialogService::Default::No));
    answerNextBox(seen, enter);
    EXPECT_TRUE(dialogs.confirm(u"Deseja fechar o aplicativo ?"_s));

    const struct {
        const char *answer;
        std::function<void(QMessageBox &)> act;
        bool result;
    } answers[] = {
        {"Yes", press(QMessageBox::Yes), true},
        {"No", press(QMessageBox::No), false},
        {"Escape", [](QMessageBox &box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
    };
    // Yes gives true; No and Escape both give false, and every confirm shows the same title, icon
    // and two buttons.
    for (const auto &a : answers) {
        answerNextBox(seen, a.act);
        EXPECT_EQ(dialogs.confirm(u"Deseja fechar o aplicativo ?"_s), a.result) << a.answer;
        EXPECT_EQ(seen.title, u"Confirmação"_s);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    }

    // Both busy cursors are back once the boxes are gone.
    for (int level = 0; level < 2; ++level) {
        // Both levels are still up after the boxes; restoring each in turn empties the stack.
        ASSERT_NE(QApplication::overrideCursor(), nullptr) << level;
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QApplication::restoreOverrideCursor();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Qt's own words in Portuguese: the standard buttons of a box, as the program installs them.
TEST(MessageBoxes, StandardButtonsSpeakPortuguese)
{
    // An empty list means no translation folder was found.
    const QStringList pastas = InstalaTraducoesDoQt(*QCoreApplication::instance());
    ASSERT_FALSE(pastas.isEmpty()) << "Qt's Portuguese translations are installed (qt6-translations-l10n)";
    QMessageBox box(QMessageBox::Question, u"Confirmação"_s, u"Tem certeza?"_s, QMessageBox::Yes | QMessageBox::No);
    // The ampersand is removed because a button's text may carry a mnemonic marker.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(u'&'), u"Sim"_s);
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(u'&'), u"Não"_s);
    // Removed and deleted so later tests see Qt's untranslated texts again.
    for (QTranslator *traducao : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(traducao);
        delete traducao;
    }
}

// Every window opens the same way: a dialog stays a dialog, a main window stays a window; the frame
// fills it; the load runs once, after the first show.
TEST(WindowOpening, SetsTheWindowUpAroundItsFrame)
{
    // Both windows live on the stack; each case hands one to PreparaJanela.
    QDialog dialogo;
    QMainWindow principal;
    const struct {
        const char *scene;
        QWidget *janela;
        bool minimizar, modal, apagaAoFechar;
        Qt::WindowFlags tipo;
    } cases[] = {
        {"modal dialog without a minimise button", &dialogo, false, true, false, Qt::Dialog},
        {"main window, destroyed when it closes", &principal, true, false, true, Qt::Window},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scene);
        int cargas = 0;
        // PreparaJanela returns the frame it puts in the window; designated initialisers name each
        // setting.
        QFrame *moldura = PreparaJanela(c.janela, {.nome = u"FormTeste"_s,
                                                   .titulo = u"Título"_s,
                                                   .moldura = u"PanelFundo"_s,
                                                   .tamanho = {300, 200},
                                                   .carrega = [&] { ++cargas; },
                                                   .minimizar = c.minimizar,
                                                   .modal = c.modal,
                                                   .apagaAoFechar = c.apagaAoFechar});
        QWidget &w = *c.janela;
        EXPECT_EQ(w.objectName(), u"FormTeste"_s);
        EXPECT_EQ(w.windowTitle(), u"Título"_s);
        EXPECT_EQ(w.windowType(), c.tipo);
        // Title and close hints on, with CustomizeWindowHint so only the listed buttons appear.
        for (const Qt::WindowType dica : {Qt::CustomizeWindowHint, Qt::WindowTitleHint, Qt::WindowCloseButtonHint})
            EXPECT_TRUE(w.windowFlags().testFlag(dica)) << dica;
        EXPECT_EQ(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint), c.minimizar);
        EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(w.isModal(), c.modal);
        EXPECT_EQ(w.testAttribute(Qt::WA_DeleteOnClose), c.apagaAoFechar);
        EXPECT_EQ(w.font().family(), u"Tahoma"_s);
        EXPECT_EQ(w.font().pointSize(), 8);
        // Minimum equal to maximum: the window is fixed at 300 by 200.
        EXPECT_EQ(w.minimumSize(), QSize(300, 200));
        EXPECT_EQ(w.maximumSize(), QSize(300, 200));
        // Centred on the primary screen's available area.
        EXPECT_EQ(w.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());

        EXPECT_EQ(moldura->objectName(), u"PanelFundo"_s);
        EXPECT_EQ(moldura->frameShadow(), QFrame::Sunken);
        EXPECT_EQ(moldura->lineWidth(), 2);
        EXPECT_EQ(moldura->palette().color(QPalette::Window), CorArmazenada(Cores::FundoExterno));

        EXPECT_EQ(cargas, 0) << "not before it is shown";
        w.show();
        // Checked straight after show, before any events run.
        EXPECT_EQ(moldura->geometry(), w.rect()) << "the frame fills the window";
        QApplication::processEvents();
        // Hidden and shown again to prove the load does not run on a second show.
        w.hide();
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(cargas, 1);
        w.setAttribute(Qt::WA_DeleteOnClose, false);  // they live on the stack
        w.hide();
    }
}

namespace {

// Finds the waiting window among top-level widgets by object name; null when none is up or when it
// is not a QDialog.
QDialog *janelaAguarde()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"FormAguarde"_s)
            return qobject_cast<QDialog *>(w);
    return nullptr;
}

}  // namespace

// The waiting window names what is awaited, takes the arrow while the handlers' busy cursors
// wait, and cancels once, from its button, Escape or its close button; the wait takes it down.
TEST(WaitWindow, NamesTheWaitAndCancelsOnceHoweverAsked)
{
    // Three ways to cancel, each run twice against a fresh wait.
    const struct {
        const char *nome;
        std::function<void(QDialog *)> cancela;
    } casos[] = {
        {"Cancelar",
         [](QDialog *j) { QTest::mouseClick(j->findChild<QPushButton *>(u"PngBitBtnCancelar"_s), Qt::LeftButton); }},
        {"Escape", [](QDialog *j) { QTest::keyClick(j, Qt::Key_Escape); }},
        {"the close button", [](QDialog *j) { j->close(); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        WaitWindow espera;
        // A busy cursor is up before the wait shows; the window must lift it while showing and
        // bring it back on hide.
        BusyCursor ocupado;
        int cancelou = 0;
        // The callback counts cancels; only the first request may reach it.
        espera.show(u"Aguardando o servidor de banco de dados banco:3306…"_s, [&] { ++cancelou; });
        QDialog *janela = janelaAguarde();
        ASSERT_NE(janela, nullptr);
        EXPECT_TRUE(janela->isVisible());
        EXPECT_EQ(janela->windowTitle(), u"Aguarde…"_s);
        EXPECT_EQ(janela->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(janela->findChild<QLabel *>(u"LabelAguarde"_s)->text(),
                  u"Aguardando o servidor de banco de dados banco:3306…"_s);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "an arrow to press Cancelar with";

        c.cancela(janela);
        c.cancela(janela);
        EXPECT_EQ(cancelou, 1) << "a second press has nothing left to cancel";
        EXPECT_TRUE(janela->isVisible()) << "the wait, not the window, decides when it goes";
        // After the first cancel the button is disabled, which is why the second press reaches
        // nothing.
        EXPECT_FALSE(janela->findChild<QPushButton *>(u"PngBitBtnCancelar"_s)->isEnabled());

        // hide takes the window down and puts the waiting cursor back.
        espera.hide();
        EXPECT_FALSE(janela->isVisible());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "the busy cursor is back";
    }
}

TEST(WaitWindow, AnInnerWaitShowsItsTextAndTheOuterComesBack)
{
    WaitWindow espera;
    int externa = 0, interna = 0;
    espera.show(u"externa"_s, [&] { ++externa; });
    // A second show nests inside the first: one window, showing the innermost text.
    espera.show(u"interna"_s, [&] { ++interna; });
    QDialog *janela = janelaAguarde();
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->findChild<QLabel *>(u"LabelAguarde"_s)->text(), u"interna"_s);
    // The cancel reaches only the inner wait's callback.
    QTest::mouseClick(janela->findChild<QPushButton *>(u"PngBitBtnCancelar"_s), Qt::LeftButton);
    EXPECT_EQ(interna, 1);
    // Ending the inner wait keeps the window up, with the outer text and an enabled Cancel button
    // back.
    espera.hide();
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->findChild<QLabel *>(u"LabelAguarde"_s)->text(), u"externa"_s);
    EXPECT_TRUE(janela->findChild<QPushButton *>(u"PngBitBtnCancelar"_s)->isEnabled());
    QTest::mouseClick(janela->findChild<QPushButton *>(u"PngBitBtnCancelar"_s), Qt::LeftButton);
    EXPECT_EQ(externa, 1);
    // Ending the outer wait, the last one, takes the window down.
    espera.hide();
    EXPECT_FALSE(janela->isVisible());
}
