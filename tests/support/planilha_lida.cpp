/*
 * Reads an .xlsx back by piping its parts out of the unzip program and picking cells out of the
 * XML with regular expressions rather than an XML parser; valoresDaPlanilha joins the shared
 * strings with the cells of sheet1.
 */
#include "planilha_lida.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

QByteArray unzip(const QString &arquivo, const QString &parte)
{
    QProcess p;
    p.start(u"unzip"_s, {u"-p"_s, arquivo, parte});
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "unzip is missing";
        return {};
    }
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << parte.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

std::map<QString, Celula> celulas(const QString &xml)
{
    std::map<QString, Celula> mapa;
    // Matches both self-closed cells and cells with content: attributes go to group 2 and content
    // to group 3, which is empty for a self-closed cell, so its value is empty.
    static const QRegularExpression c(u"<c r=\"([A-Z]+\\d+)\"([^>]*?)(?:/>|>(.*?)</c>)"_s);
    static const QRegularExpression s(u"\\bs=\"(\\d+)\""_s), t(u"\\bt=\"(\\w+)\""_s), v(u"<v>(.*?)</v>"_s);
    auto it = c.globalMatch(xml);
    while (it.hasNext()) {
        const auto m = it.next();
        mapa[m.captured(1)] = {s.match(m.captured(2)).captured(1), t.match(m.captured(2)).captured(1),
                               v.match(m.captured(3)).captured(1)};
    }
    return mapa;
}

std::map<QString, QString> valoresDaPlanilha(const QString &arquivo)
{
    QStringList compartilhados;
    static const QRegularExpression si(u"<si>.*?<t[^>]*>(.*?)</t>.*?</si>"_s,
                                       QRegularExpression::DotMatchesEverythingOption);
    auto it = si.globalMatch(QString::fromUtf8(unzip(arquivo, u"xl/sharedStrings.xml"_s)));
    while (it.hasNext())
        compartilhados << it.next().captured(1);
    std::map<QString, QString> valores;
    for (const auto &[ref, celula] : celulas(QString::fromUtf8(unzip(arquivo, u"xl/worksheets/sheet1.xml"_s))))
        valores[ref] = celula.tipo == u"s"_s ? compartilhados.value(celula.valor.toInt()) : celula.valor;
    return valores;
}
