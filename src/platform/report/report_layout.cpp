/*
 * Reads a report layout file into a ReportLayout and refuses any file whose shape or values are
 * wrong, throwing an AppError that names the path and, where it can, the line. loadFile makes the
 * path absolute and checks that the file exists, then Loader::run opens the file, caps its size
 * and passes the raw text to scan. scan checks every line and records the header line of each
 * section and the line of each key; an IniFile built on the same path then supplies the values.
 * readReport, readColumns and readTotals then read in that order, because totals look up columns
 * by field, and checkWidth tests the result against the page. has, required and numberedSections
 * consult only what scan recorded, so scan has to run before any of the reads.
 */
#include "platform/report/report_layout.h"

#include "platform/errors.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPagedPaintDevice>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The three kinds of section a layout may hold; scan uses the kind to pick which keys the section
// accepts.
enum class SectionKind { Relatorio, Coluna, Total };

const QString relatorioSection = u"RELATORIO"_s;

// A layout is a page of text; anything larger is a wrong file, and is not read into memory.
constexpr qint64 tamanhoMaximo = qint64{1024} * 1024;

// Text taken from the file as a message echoes it: control characters written as \xNN, and at most
// 80 characters, the last of them "…" when the text was cut (never inside an escape or a
// surrogate pair).
QString mostra(const QString &texto)
{
    // The limit counts UTF-16 units of the result, the ellipsis included.
    constexpr qsizetype maximo = 80;
    QStringList pedacos;
    qsizetype total = 0;
    // Each character becomes one piece: a control character becomes a four-unit escape, a
    // surrogate pair becomes one two-unit piece, and any other character stays itself. For
    // example, "a\tb" gives the pieces "a", "\x09" and "b", for a total of 6.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        QString pedaco;
        if (c.category() == QChar::Other_Control)
            pedaco = u"\\x%1"_s.arg(static_cast<uint>(c.unicode()), 2, 16, QChar(u'0'));
        else if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            pedaco = texto.mid(i++, 2);
        else
            pedaco = c;
        total += pedaco.size();
        pedacos << pedaco;
    }
    // If the text fits, it comes back whole and has no ellipsis.
    if (total <= maximo)
        return pedacos.join(QString());
    QString cortado;
    for (const QString &pedaco : std::as_const(pedacos)) {
        // Only whole pieces are kept, and one unit is left for "…". A text of 100 plain characters
        // keeps 79 of them plus "…", which makes 80. An escape that would cross unit 79 is dropped
        // entirely, so it is never cut in half.
        if (cortado.size() + pedaco.size() > maximo - 1)
            break;
        cortado += pedaco;
    }
    return cortado + u'…';
}

// These are the keys accepted in each kind of section, written in upper case because scan
// upper-cases a key before it compares.
QStringList knownKeys(SectionKind kind)
{
    switch (kind) {
    case SectionKind::Relatorio:
        return {u"TITULO"_s,         u"CAMPO_SUBTITULO"_s, u"PAPEL"_s,           u"ORIENTACAO"_s, u"MARGEM_ESQUERDA"_s,
                u"MARGEM_DIREITA"_s, u"MARGEM_SUPERIOR"_s, u"MARGEM_INFERIOR"_s, u"FONTE"_s,      u"TAMANHO_FONTE"_s};
    case SectionKind::Coluna:
        return {u"CAMPO"_s, u"CABECALHO"_s, u"LARGURA"_s, u"ALINHAMENTO"_s, u"FORMATO"_s};
    case SectionKind::Total:
        return {u"TIPO"_s, u"CAMPO"_s, u"ROTULO"_s};
    }
    // Reached only with a value outside the enumerators, since the switch covers all three.
    return {};
}

// A section header classified: [RELATORIO], [COLUNAn] or [TOTALn] (n from 1).
std::optional<std::pair<SectionKind, int>> classify(const QString &upperName)
{
    // The name must already be upper-cased; scan and numberedSections pass it that way.
    if (upperName == relatorioSection)
        return std::pair{SectionKind::Relatorio, 0};
    // The number runs from 1 to 9999 with no leading zero. "COLUNA12" gives (Coluna, 12), while
    // "COLUNA0", "COLUNA01" and "COLUNA12X" do not match.
    static const QRegularExpression numbered(u"^(COLUNA|TOTAL)([1-9][0-9]{0,3})$"_s);
    const QRegularExpressionMatch m = numbered.match(upperName);
    if (!m.hasMatch())
        return std::nullopt;
    return std::pair{m.captured(1) == u"COLUNA"_s ? SectionKind::Coluna : SectionKind::Total, m.captured(2).toInt()};
}

// One value that choose accepts, with its spellings. The first spelling, lower-cased, is the one
// listed when a value is refused.
template <typename T>
struct Choice {
    QStringList names;  // upper-case spellings accepted
    T value;
};

// Holds the state of a single read: the path, the line map built by scan and the IniFile opened
// after it.
class Loader {
public:
    explicit Loader(QString absolutePath) : m_path(std::move(absolutePath)) {}

    ReportLayout run()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(u"Não foi possível ler o layout de relatório %1: %2"_s.arg(shownPath(), file.errorString()));
        // The reported size is checked before any byte is read, so an oversized file is refused
        // without being loaded.
        checkSize(file.size());
        // At most one byte beyond the limit: a file that grew since its size was read is refused too.
        const QByteArray bytes = file.read(tamanhoMaximo + 1);
        // Whichever is larger, the bytes read or the current size, must still fit the limit.
        checkSize(std::max<qint64>(bytes.size(), file.size()));
        // The file is scanned before the IniFile is built, so shape errors come from scan with
        // their line numbers.
        scan(QString::fromUtf8(bytes));
        m_ini = std::make_unique<IniFile>(m_path);

        ReportLayout layout;
        layout.path = m_path;
        // This order matters: totals find their columns in layout.columns, and checkWidth needs
        // the page, the margins and the columns already read.
        readReport(layout);
        readColumns(layout);
        readTotals(layout);
        checkWidth(layout);
        return layout;
    }

private:
    QString shownPath() const { return QDir::toNativeSeparators(m_path); }

    void checkSize(qint64 size) const
    {
        if (size > tamanhoMaximo)
            fail(u"o arquivo tem %1 bytes; um layout não pode passar de 1 MB (%2 bytes)."_s.arg(size).arg(
                tamanhoMaximo));
    }

    // Declared [[noreturn]], so callers can use it on paths that would otherwise have to return a
    // value.
    [[noreturn]] void fail(const QString &what) const
    {
        throw AppError(u"Layout de relatório %1: %2"_s.arg(shownPath(), what));
    }

    [[noreturn]] void failAt(int line, const QString &what) const
    {
        throw AppError(u"Layout de relatório %1, linha %2: %3"_s.arg(shownPath()).arg(line).arg(what));
    }

    // Checks the file's shape line by line (SimpleIni skips what it does not understand, and a
    // deployer's typo must not pass unnoticed) and notes where each section and key stands. A
    // line ends where SimpleIni ends it: at CR LF, LF or a lone CR.
    void scan(QString text)
    {
        // A leading byte order mark is dropped so that it does not prefix the first header or key.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        // CR LF is listed first so it counts as one line end rather than two; otherwise every
        // later line number would be off.
        static const QRegularExpression lineEnd(u"\r\n|\r|\n"_s);
        const QStringList lines = text.split(lineEnd);
        QString section;
        std::optional<SectionKind> kind;
        for (int i = 0; i < lines.size(); ++i) {
            const int lineNumber = i + 1;
            // Lines are trimmed before the tests, so an indented comment or header is still
            // recognised.
            const QString line = lines.at(i).trimmed();
            if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
                continue;
            if (line.startsWith(u'[')) {
                // A header must close on its own line, so "[COLUNA1] ; note" is refused because it
                // does not end in "]".
                if (!line.endsWith(u']'))
                    failAt(lineNumber, u"cabeçalho de seção sem \"]\": %1"_s.arg(mostra(line)));
                // The inner text is trimmed and upper-cased, so "[ coluna1 ]" is recorded as
                // COLUNA1.
                section = line.mid(1, line.size() - 2).trimmed().toUpper();
                const auto classified = classify(section);
                if (!classified)
                    failAt(lineNumber, u"seção desconhecida [%1] (esperadas [RELATORIO], [COLUNAn] e [TOTALn])."_s.arg(
                                           mostra(line.mid(1, line.size() - 2).trimmed())));
                // Names are compared after upper-casing, so [Coluna1] and [COLUNA1] count as the
                // same section twice.
                if (m_sectionLines.contains(section))
                    failAt(lineNumber, u"a seção [%1] aparece mais de uma vez."_s.arg(section));
                kind = classified->first;
                m_sectionLines.insert(section, lineNumber);
                continue;
            }
            // A result of -1 means there is no "=", and 0 means nothing stands before it, as in
            // "=x"; both are refused.
            const qsizetype equals = line.indexOf(u'=');
            if (equals <= 0)
                failAt(lineNumber, u"linha não reconhecida (esperado CHAVE=valor): %1"_s.arg(mostra(line)));
            // Only the key is checked here; values are read later through the IniFile.
            const QString key = line.left(equals).trimmed().toUpper();
            // A key line before any valid header has no kind yet.
            if (!kind)
                failAt(lineNumber, u"a chave %1 está fora de uma seção."_s.arg(mostra(key)));
            if (!knownKeys(*kind).contains(key))
                failAt(lineNumber, u"chave desconhecida %1 na seção [%2]."_s.arg(mostra(key), section));
            const QString where = keyId(section, key);
            if (m_keyLines.contains(where))
                failAt(lineNumber, u"a chave %1 aparece mais de uma vez na seção [%2]."_s.arg(key, section));
            m_keyLines.insert(where, lineNumber);
        }
    }

    // Section and key are joined with a line feed, which cannot occur inside a line after the
    // split, so two different pairs cannot produce the same id.
    static QString keyId(const QString &section, const QString &key) { return section + u'\n' + key; }

    bool has(const QString &section, const QString &key) const { return m_keyLines.contains(keyId(section, key)); }

    // Values are trimmed, so "TITULO =  Vendas " reads as "Vendas".
    QString value(const QString &section, const QString &key) const { return m_ini->value(section, key).trimmed(); }

    // Throws at the key's own line when the key is present but empty, and at the section's header
    // line when the key is absent.
    QString required(const QString &section, const QString &key) const
    {
        // Whether the key is present is judged from scan's record, not from the IniFile.
        const QString v = has(section, key) ? value(section, key) : QString();
        if (v.isEmpty()) {
            if (has(section, key))
                failAt(m_keyLines.value(keyId(section, key)),
                       u"a chave %1 da seção [%2] está vazia."_s.arg(key, section));
            fail(u"falta a chave %1 na seção [%2] (linha %3)."_s.arg(key, section).arg(m_sectionLines.value(section)));
        }
        return v;
    }

    // The refused value is echoed through mostra so control characters and long texts stay
    // readable in the message.
    [[noreturn]] void badValue(const QString &section, const QString &key, const QString &expected) const
    {
        failAt(m_keyLines.value(keyId(section, key)),
               u"%1=%2 na seção [%3]: %4"_s.arg(key, mostra(value(section, key)), section, expected));
    }

    // A number of millimetres or points; "," is taken for ".". Absent: the fallback.
    double number(const QString &section, const QString &key, double fallback, double minimum, double maximum,
                  const QString &expected) const
    {
        // An absent key gets the fallback without any range check, so callers that need the key
        // make sure it is present first.
        if (!has(section, key))
            return fallback;
        QString text = value(section, key);
        // A decimal comma is accepted: "12,5" reads as 12.5. A value with a thousands separator,
        // such as "1.234,5", becomes "1.234.5" and is refused.
        text.replace(u',', u'.');
        bool ok = false;
        const double n = text.toDouble(&ok);
        // The finiteness test keeps infinities and NaN out even when the text parses.
        if (!ok || !std::isfinite(n) || n < minimum || n > maximum)
            badValue(section, key, expected);
        return n;
    }

    // The value is upper-cased and compared with each Choice's spellings in order. PAPEL=carta
    // gives Letter, while PAPEL=B5 is refused with "aceitos: a4, a3, a5, carta, oficio".
    template <typename T>
    T choose(const QString &section, const QString &key, const std::vector<Choice<T>> &choices, T fallback) const
    {
        if (!has(section, key))
            return fallback;
        const QString v = value(section, key).toUpper();
        QStringList accepted;
        for (const Choice<T> &c : choices) {
            if (c.names.contains(v))
                return c.value;
            accepted << c.names.first().toLower();
        }
        // badValue never returns, so the function needs no return after it.
        badValue(section, key, u"valor desconhecido (aceitos: %1)."_s.arg(accepted.join(u", "_s)));
    }

    void readReport(ReportLayout &layout) const
    {
        // The section is required as a whole even though TITULO is its only mandatory key.
        if (!m_sectionLines.contains(relatorioSection))
            fail(u"falta a seção [RELATORIO]."_s);
        const QString &s = relatorioSection;
        layout.title = required(s, u"TITULO"_s);
        layout.subtitleField = value(s, u"CAMPO_SUBTITULO"_s);
        layout.pageSize =
            QPageSize(choose<QPageSize::PageSizeId>(s, u"PAPEL"_s,
                                                    {{{u"A4"_s}, QPageSize::A4},
                                                     {{u"A3"_s}, QPageSize::A3},
                                                     {{u"A5"_s}, QPageSize::A5},
                                                     {{u"CARTA"_s, u"LETTER"_s}, QPageSize::Letter},
                                                     {{u"OFICIO"_s, u"OFÍCIO"_s, u"LEGAL"_s}, QPageSize::Legal}},
                                                    QPageSize::A4));
        layout.orientation = choose<QPageLayout::Orientation>(s, u"ORIENTACAO"_s,
                                                              {{{u"RETRATO"_s}, QPageLayout::Portrait},
                                                               {{u"PAISAGEM"_s}, QPageLayout::Landscape}},
                                                              QPageLayout::Portrait);
        const QString inMm = u"esperado um número de milímetros entre 0 e 100."_s;
        // QMarginsF takes left, top, right and bottom in that order, which is why the upper margin
        // is the second argument.
        layout.marginsMm = QMarginsF(number(s, u"MARGEM_ESQUERDA"_s, 15, 0, 100, inMm),
                                     number(s, u"MARGEM_SUPERIOR"_s, 15, 0, 100, inMm),
                                     number(s, u"MARGEM_DIREITA"_s, 15, 0, 100, inMm),
                                     number(s, u"MARGEM_INFERIOR"_s, 15, 0, 100, inMm));
        layout.fontFamily = value(s, u"FONTE"_s);
        // An absent size gives 9 points; a present one must lie between 4 and 72.
        layout.fontPointSize =
            number(s, u"TAMANHO_FONTE"_s, 9, 4, 72, u"esperado um tamanho em pontos entre 4 e 72."_s);
    }

    // Sections [PREFIXn] must run 1, 2, 3 ... without a gap; returns their names in order.
    QStringList numberedSections(const QString &prefix) const
    {
        QStringList names;
        int present = 0;
        // Every recorded header passed classify, so those that start with the prefix are exactly
        // the prefix followed by a number.
        for (auto it = m_sectionLines.cbegin(); it != m_sectionLines.cend(); ++it)
            if (it.key().startsWith(prefix))
                ++present;
        // Numbers are tried from 1 until as many names as headers have been collected, so a run
        // without gaps returns prefix1 to prefixN.
        for (int n = 1; names.size() < present; ++n) {
            const QString name = prefix + QString::number(n);
            if (!m_sectionLines.contains(name)) {
                int line = 0;
                for (auto it = m_sectionLines.cbegin(); it != m_sectionLines.cend(); ++it) {
                    const auto classified = classify(it.key());
                    // Reports the earliest header among those numbered above the gap. With
                    // COLUNA1, COLUNA2 and COLUNA4, the count is 3, COLUNA3 is missing, and the
                    // error points at COLUNA4's header. Such a section must exist, because
                    // otherwise the count would have been reached before the gap, so the line is
                    // never 0.
                    if (it.key().startsWith(prefix) && classified && classified->second > n)
                        line = line == 0 ? it.value() : std::min(line, it.value());
                }
                failAt(line,
                       u"as seções [%1n] devem ser numeradas 1, 2, 3... sem falhas; falta [%2]."_s.arg(prefix, name));
            }
            names << name;
        }
        return names;
    }

    void readColumns(ReportLayout &layout) const
    {
        const QStringList sections = numberedSections(u"COLUNA"_s);
        // A layout needs at least one column.
        if (sections.isEmpty())
            fail(u"nenhuma coluna definida (falta a seção [COLUNA1])."_s);
        for (const QString &s : sections) {
            ReportColumn c;
            c.field = required(s, u"CAMPO"_s);
            // An absent CABECALHO repeats the field name, while a present but empty one leaves the
            // heading empty.
            c.heading = has(s, u"CABECALHO"_s) ? value(s, u"CABECALHO"_s) : c.field;
            // required is called here only for its error, because number would otherwise fall back
            // to a width of 0. A present but empty LARGURA fails inside number instead.
            if (!has(s, u"LARGURA"_s))
                required(s, u"LARGURA"_s);
            c.widthMm =
                number(s, u"LARGURA"_s, 0, 1, 1000, u"esperada a largura em milímetros (um número de 1 a 1000)."_s);
            // The format is read first because the default alignment depends on it: Dinheiro
            // columns default to the right, all others to the left.
            c.format = choose<ReportFormat>(s, u"FORMATO"_s,
                                            {{{u"TEXTO"_s}, ReportFormat::Texto},
                                             {{u"DATA"_s}, ReportFormat::Data},
                                             {{u"DINHEIRO"_s}, ReportFormat::Dinheiro}},
                                            ReportFormat::Texto);
            c.alignment = choose<Qt::Alignment>(s, u"ALINHAMENTO"_s,
                                                {{{u"ESQUERDA"_s}, Qt::AlignLeft},
                                                 {{u"CENTRO"_s}, Qt::AlignHCenter},
                                                 {{u"DIREITA"_s}, Qt::AlignRight}},
                                                c.format == ReportFormat::Dinheiro ? Qt::AlignRight : Qt::AlignLeft);
            layout.columns.push_back(c);
        }
    }

    // Returns the first column whose field matches, ignoring case; when none matches, it refuses
    // the total's CAMPO.
    int columnOf(const ReportLayout &layout, const QString &section, const QString &field) const
    {
        for (size_t i = 0; i < layout.columns.size(); ++i)
            if (layout.columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        badValue(section, u"CAMPO"_s, u"nenhuma coluna mostra esse campo."_s);
    }

    void readTotals(ReportLayout &layout) const
    {
        for (const QString &s : numberedSections(u"TOTAL"_s)) {
            ReportTotal t;
            // TIPO is mandatory, so Soma, passed to choose, is never actually used as a fallback.
            if (!has(s, u"TIPO"_s))
                required(s, u"TIPO"_s);
            t.kind = choose<ReportTotalKind>(s, u"TIPO"_s,
                                             {{{u"SOMA"_s}, ReportTotalKind::Soma},
                                              {{u"CONTAGEM"_s}, ReportTotalKind::Contagem}},
                                             ReportTotalKind::Soma);
            // A sum needs a CAMPO that names a Dinheiro column; its label defaults to "Total".
            if (t.kind == ReportTotalKind::Soma) {
                t.column = columnOf(layout, s, required(s, u"CAMPO"_s));
                if (layout.columns[static_cast<size_t>(t.column)].format != ReportFormat::Dinheiro)
                    badValue(s, u"CAMPO"_s, u"a soma só se faz sobre uma coluna de formato dinheiro."_s);
                t.label = has(s, u"ROTULO"_s) ? value(s, u"ROTULO"_s) : u"Total"_s;
            } else {
                // For a count, CAMPO is optional, and without it the value goes under the last
                // column, which exists because readColumns refuses a layout with no columns. A
                // CAMPO that is present but empty matches no column, since every field is
                // non-empty.
                t.column = has(s, u"CAMPO"_s) ? columnOf(layout, s, value(s, u"CAMPO"_s))
                                              : static_cast<int>(layout.columns.size()) - 1;
                t.label = has(s, u"ROTULO"_s) ? value(s, u"ROTULO"_s) : u"Quantidade"_s;
            }
            layout.totals.push_back(t);
        }
    }

    void checkWidth(const ReportLayout &layout) const
    {
        // fullRect in millimetres already reflects the orientation: A4 in landscape is 297 mm
        // wide.
        const QRectF paper = layout.pageLayout().fullRect(QPageLayout::Millimeter);
        const double usableWidth = paper.width() - layout.marginsMm.left() - layout.marginsMm.right();
        const double usableHeight = paper.height() - layout.marginsMm.top() - layout.marginsMm.bottom();
        // For example, A4 portrait with 15 mm side margins leaves 210 − 30 = 180 mm. The usable
        // area must be at least 20 mm wide and 40 mm high.
        if (usableWidth < 20 || usableHeight < 40)
            fail(u"as margens deixam pouco espaço na página."_s);
        double total = 0;
        for (const ReportColumn &c : layout.columns)
            total += c.widthMm;
        // A 0.01 mm tolerance lets columns that sum to exactly the usable width pass despite
        // floating-point rounding.
        if (total > usableWidth + 0.01)
            fail(u"as colunas somam %1 mm, mais que os %2 mm de largura útil da página."_s.arg(total).arg(usableWidth));
    }

    QString m_path;
    std::unique_ptr<IniFile> m_ini;
    QHash<QString, int> m_sectionLines;  // upper-case section name -> line of its header
    QHash<QString, int> m_keyLines;      // keyId -> line
};

}  // namespace

QPageLayout ReportLayout::pageLayout() const
{
    return QPageLayout(pageSize, orientation, marginsMm, QPageLayout::Millimeter);
}

void ReportLayout::applyTo(QPagedPaintDevice &device) const
{
    device.setPageLayout(pageLayout());
}

ReportLayout ReportLayout::load(const QString &folder, const QString &fileName)
{
    // QDir::filePath returns an absolute fileName unchanged and otherwise joins it to folder.
    return loadFile(QDir(folder).filePath(fileName));
}

ReportLayout ReportLayout::loadFile(const QString &path)
{
    const QFileInfo info(path);
    // The absolute path is used both in the messages and as layout.path.
    const QString absolute = info.absoluteFilePath();
    if (!info.exists() || !info.isFile())
        throw AppError(u"O layout de relatório %1 não foi encontrado."_s.arg(QDir::toNativeSeparators(absolute)));
    return Loader(absolute).run();
}
