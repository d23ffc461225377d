// The operator's manual as the program opens it: its pages and their links, the section of each
// window, where the manual is looked for, and F1 (offscreen, over stand-in windows that carry the
// real windows' object names).
#include "help/atalho_ajuda.h"
#include "help/form_ajuda.h"
#include "help/manual_ajuda.h"
#include "scripted_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString pastaDoManual()
{
    return QStringLiteral(SERVICO_SOURCE_DIR) + u"/docs/manual"_s;
}

QString le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Whether "pagina.html#ancora" (or a page alone) is in the manual.
bool existe(const QString &secao, QString *porque = nullptr)
{
    const QString pagina = secao.section(u'#', 0, 0), ancora = secao.section(u'#', 1);
    const QString html = le(pastaDoManual() + u'/' + pagina);
    if (html.isEmpty()) {
        if (porque)
            *porque = u"no page "_s + pagina;
        return false;
    }
    if (!ancora.isEmpty() && !html.contains(u"name=\"%1\""_s.arg(ancora))) {
        if (porque)
            *porque = u"no anchor "_s + ancora + u" in "_s + pagina;
        return false;
    }
    return true;
}

}  // namespace

// Every section F1 can open is a page of the manual, and its anchor is there; and every window of
// the program has a section of its own (a new window without one fails here).
TEST(ManualAjuda, EveryWindowHasASectionThatExists)
{
    QSet<QString> comSecao;
    for (const SecaoAjuda &s : ManualAjuda::Secoes()) {
        QString porque;
        EXPECT_TRUE(existe(s.pagina, &porque))
            << s.janela.toStdString() << "/" << s.widget.toStdString() << ": " << porque.toStdString();
        if (s.widget.isEmpty())
            comSecao << s.janela;
    }
    static const QRegularExpression janela(uR"re((?:\.nome = u|setObjectName\(u)"(Form\w+)")re"_s);
    QDirIterator it(QStringLiteral(SERVICO_SOURCE_DIR) + u"/src"_s, {u"*.cpp"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList janelas;
    while (it.hasNext()) {
        for (auto m = janela.globalMatch(le(it.next())); m.hasNext();)
            janelas << m.next().captured(1);
    }
    EXPECT_GE(janelas.size(), 6) << "the windows were not found in the sources";
    // The waiting window and the help itself have nothing to explain of their own.
    for (const QString &nome : janelas) {
        if (nome == u"FormAguarde"_s || nome == u"FormAjuda"_s)
            continue;
        EXPECT_TRUE(comSecao.contains(nome)) << nome.toStdString() << " has no section of the manual";
    }
}

// The links and pictures of every page lead somewhere: a page, an anchor, a picture file.
TEST(ManualAjuda, EveryLinkAndPictureOfTheManualExists)
{
    static const QRegularExpression referencia(uR"re((href|src)="([^"]+)")re"_s);
    const QStringList paginas = QDir(pastaDoManual()).entryList({u"*.html"_s}, QDir::Files);
    ASSERT_TRUE(paginas.contains(u"index.html"_s));
    for (const QString &pagina : paginas) {
        const QString html = le(pastaDoManual() + u'/' + pagina);
        EXPECT_TRUE(html.contains(u"<meta charset=\"utf-8\">"_s)) << pagina.toStdString();
        for (auto m = referencia.globalMatch(html); m.hasNext();) {
            const QRegularExpressionMatch r = m.next();
            QString alvo = r.captured(2);
            if (alvo.startsWith(u"http"_s))
                continue;
            if (r.captured(1) == u"src"_s) {
                EXPECT_TRUE(QFile::exists(pastaDoManual() + u'/' + alvo))
                    << pagina.toStdString() << ": no picture " << alvo.toStdString();
                continue;
            }
            if (alvo.startsWith(u'#'))
                alvo.prepend(pagina);
            QString porque;
            EXPECT_TRUE(existe(alvo, &porque)) << pagina.toStdString() << ": " << porque.toStdString();
        }
    }
}

// The section follows the focus: a widget with one of its own, else its window; a window the
// manual does not know opens the first page.
TEST(ManualAjuda, TheSectionFollowsTheFocusedWidgetThenItsWindow)
{
    const struct {
        QStringList nomes;
        const char *secao;
    } casos[] = {
        {{u"EditSenha"_s, u"PanelBotoes"_s, u"FormPrincipal"_s}, "entrar.html"},
        {{u"EditBusca"_s, u"PanelDados"_s, u"FormPrincipal"_s}, "lista.html#busca"},
        {{u"PngBitBtnCancelar"_s, u"GroupBoxDados"_s, u"PanelDados"_s, u"FormPrincipal"_s}, "cancelar.html"},
        {{u"DBGridAutoriza"_s, u"FormPrincipal"_s}, "lista.html"},
        {{u"EditNotaFiscal"_s, u"GroupBoxDados"_s, u"FormAutorizacao"_s}, "autorizar.html"},
        {{u"PngBitBtnHistorico"_s, u"FormDetalhes"_s}, "historico.html"},
        {{u"FormImprimir"_s}, "impressao.html#selecao"},
        {{u"QMessageBox"_s}, "mensagens.html"},
        {{u"EditSenha"_s, u"QDialog"_s}, "index.html"},
        {{}, "index.html"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ManualAjuda::SecaoDe(c.nomes), QString::fromUtf8(c.secao)) << c.nomes.join(u'/').toStdString();
}

// The build puts the manual in `manual` beside the executables, where the program looks first;
// the installed copy comes second.
TEST(ManualAjuda, IsFoundBesideTheExecutableFirst)
{
    const QStringList pastas = ManualAjuda::PastasPadrao();
    ASSERT_EQ(pastas.size(), 2);
    EXPECT_EQ(pastas[1], u"/usr/share/doc/servico/manual"_s);
    const QString aqui = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u"manual"_s);
    EXPECT_EQ(ManualAjuda(pastas).Pasta(), aqui);
    const EstadoAjuda e = ManualAjuda(pastas).Abre({u"EditBusca"_s, u"FormPrincipal"_s});
    EXPECT_EQ(e.endereco, QUrl::fromLocalFile(aqui + u"/lista.html"_s).resolved(QUrl(u"#busca"_s)));

    // Without the copy beside the executable, the next folder that has it.
    QTemporaryDir vazia;
    EXPECT_EQ(ManualAjuda({vazia.path(), pastaDoManual()}).Pasta(), QDir(pastaDoManual()).absolutePath());
}

namespace {

// F1 over stand-in windows: the help's folder is the sources' manual.
class F1 : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    QList<QWidget *> sobre;  // the windows "Sobre" was asked over
    AtalhoAjuda atalho{ManualAjuda({pastaDoManual()}), dialogs, [this](QWidget *w) { sobre << w; }};

    static FormAjuda *ajudaDe(QWidget *janela)
    {
        return janela->findChild<FormAjuda *>(QString(), Qt::FindDirectChildrenOnly);
    }
    static QString secao(const FormAjuda *ajuda)
    {
        const QUrl u = ajuda->endereco();
        return u.fileName() + (u.hasFragment() ? u'#' + u.fragment() : QString());
    }
};

}  // namespace

// F1 where the focus is opens the help over that window at its section, even over a modal
// dialog; F1 again moves the same help window; "Sobre" is asked over the help window.
TEST_F(F1, OpensTheHelpAtTheSectionOfTheFocusedWindow)
{
    QWidget principal;
    principal.setObjectName(u"FormPrincipal"_s);
    auto *senha = new QLineEdit(&principal);
    senha->setObjectName(u"EditSenha"_s);
    auto *busca = new QLineEdit(&principal);
    busca->setObjectName(u"EditBusca"_s);
    auto *layout = new QVBoxLayout(&principal);
    layout->addWidget(senha);
    layout->addWidget(busca);
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));

    const struct {
        QLineEdit *foco;
        const char *secao;
    } casos[] = {{senha, "entrar.html"}, {busca, "lista.html#busca"}};
    for (const auto &c : casos) {
        c.foco->setFocus();
        QTest::keyClick(c.foco, Qt::Key_F1);
        FormAjuda *ajuda = ajudaDe(&principal);
        ASSERT_NE(ajuda, nullptr) << c.secao;
        EXPECT_TRUE(ajuda->isVisible());
        EXPECT_EQ(secao(ajuda), QString::fromUtf8(c.secao));
        EXPECT_TRUE(ajuda->findChild<QTextBrowser *>(u"TextBrowserAjuda"_s)->toPlainText().contains(u"Ctrl+F"_s)
                    || c.foco == senha);
    }
    EXPECT_EQ(principal.findChildren<FormAjuda *>().size(), 1) << "F1 again moves the same help window";

    // A modal dialog over the main window: the help goes over the dialog, so it can be used.
    QDialog relatorio(&principal);
    relatorio.setObjectName(u"FormRelatorio"_s);
    auto *mes = new QLineEdit(&relatorio);
    relatorio.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&relatorio));
    mes->setFocus();
    QTest::keyClick(mes, Qt::Key_F1);
    FormAjuda *ajuda = ajudaDe(&relatorio);
    ASSERT_NE(ajuda, nullptr);
    EXPECT_EQ(secao(ajuda), u"relatorios.html"_s);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ajuda));
    // A real click, which a window blocked by the modal dialog would not get.
    QTest::mouseClick(ajuda->findChild<QPushButton *>(u"PngBitBtnSobre"_s), Qt::LeftButton);
    ASSERT_EQ(sobre.size(), 1);
    EXPECT_EQ(sobre[0], ajuda);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

// Without the manual in any of its folders, F1 says where it looked, and opens nothing.
TEST(F1SemManual, NamesTheFoldersItLookedIn)
{
    ScriptedDialogs dialogs;
    QTemporaryDir a, b;
    AtalhoAjuda atalho{ManualAjuda({a.path() + u"/manual"_s, b.path()}), dialogs, [](QWidget *) {}};
    QWidget janela;
    janela.setObjectName(u"FormPrincipal"_s);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    QTest::keyClick(&janela, Qt::Key_F1);
    ASSERT_EQ(dialogs.texts(ScriptedDialogs::Kind::Plain).size(), 1) << dialogs.texts().join(u'\n').toStdString();
    const QString texto = dialogs.texts().constFirst();
    EXPECT_TRUE(texto.startsWith(u"O manual do programa não foi encontrado."_s)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QDir::toNativeSeparators(a.path() + u"/manual"_s))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QDir::toNativeSeparators(b.path()))) << texto.toStdString();
    EXPECT_TRUE(janela.findChildren<FormAjuda *>().isEmpty());
}
