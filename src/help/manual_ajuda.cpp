/*
 * Maps the chain of object names that F1 reports to a page of the manual, and resolves that page
 * to a file address in the first folder holding index.html. The section table is a fixed list
 * searched in order, and SecaoDe prefers a widget's entry over its window's. Abre splits the
 * result at '#' into a file and an anchor. When no folder holds the index, Abre returns the
 * folders it searched instead of an address, and MensagemNaoEncontrado lists them.
 */
#include "help/manual_ajuda.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

ManualAjuda::ManualAjuda(QStringList pastas) : m_pastas(std::move(pastas)) {}

QStringList ManualAjuda::PastasPadrao()
{
    // The folder beside the executable comes first, so a copy there is preferred over the
    // installed one.
    return {QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(u"manual"_s),
            QStringLiteral(SERVICO_MANUAL_INSTALADO)};
}

const QList<SecaoAjuda> &ManualAjuda::Secoes()
{
    // Built once, on first use. A widget entry matches only under its own window, so
    // PngBitBtnHistorico opens historico.html both in FormPrincipal and in FormDetalhes. An entry
    // with an empty widget is the window's fallback.
    static const QList<SecaoAjuda> secoes = {
        {u"FormPrincipal"_s, {}, u"lista.html"_s},
        {u"FormPrincipal"_s, u"ComboBoxEmail"_s, u"entrar.html"_s},
        {u"FormPrincipal"_s, u"EditSenha"_s, u"entrar.html"_s},
        {u"FormPrincipal"_s, u"PngBitBtnConectar"_s, u"entrar.html"_s},
        {u"FormPrincipal"_s, u"PngBitBtnDesconectar"_s, u"entrar.html#sair"_s},
        {u"FormPrincipal"_s, u"PngBitBtnSair"_s, u"entrar.html#sair"_s},
        {u"FormPrincipal"_s, u"PngBitBtnTentarNovamente"_s, u"entrar.html#tentar"_s},
        {u"FormPrincipal"_s, u"EditBusca"_s, u"lista.html#busca"_s},
        {u"FormPrincipal"_s, u"PngBitBtnAtualizarLista"_s, u"lista.html#atualizar"_s},
        {u"FormPrincipal"_s, u"GroupBoxDados"_s, u"lista.html#painel"_s},
        {u"FormPrincipal"_s, u"PngBitBtnAutorizar"_s, u"autorizar.html"_s},
        {u"FormPrincipal"_s, u"PngBitBtnRelatorio"_s, u"relatorios.html"_s},
        {u"FormPrincipal"_s, u"PngBitBtnImprimir"_s, u"impressao.html"_s},
        {u"FormPrincipal"_s, u"PngBitBtnCancelar"_s, u"cancelar.html"_s},
        {u"FormPrincipal"_s, u"PngBitBtnDetalhes"_s, u"detalhes.html"_s},
        {u"FormPrincipal"_s, u"PngBitBtnHistorico"_s, u"historico.html"_s},
        {u"FormAutorizacao"_s, {}, u"autorizar.html"_s},
        {u"FormDetalhes"_s, {}, u"detalhes.html"_s},
        {u"FormDetalhes"_s, u"PngBitBtnHistorico"_s, u"historico.html"_s},
        {u"FormHistorico"_s, {}, u"historico.html"_s},
        {u"FormHistorico"_s, u"PngBitBtnReenviarEmail"_s, u"historico.html#reenviar"_s},
        {u"FormRelatorio"_s, {}, u"relatorios.html"_s},
        {u"FormImprimir"_s, {}, u"impressao.html#selecao"_s},
        {u"FormImpressao"_s, {}, u"impressao.html#vista"_s},
        {u"FormSobre"_s, {}, u"index.html"_s},
        {u"QMessageBox"_s, {}, u"mensagens.html"_s},
    };
    return secoes;
}

QString ManualAjuda::SecaoDe(const QStringList &nomes)
{
    if (nomes.isEmpty())
        return PaginaInicial();
    // The window name is last, as NomesAteAJanela builds the chain.
    const QString &janela = nomes.last();
    // Names are tried from the focused widget outward, so the innermost named widget with an entry
    // wins. In a chain such as {EditBusca, PanelDados, FormPrincipal}, EditBusca matches
    // lista.html#busca before PanelDados is looked at.
    for (const QString &nome : nomes.first(nomes.size() - 1)) {
        for (const SecaoAjuda &s : Secoes())
            if (s.janela == janela && s.widget == nome)
                return s.pagina;
    }
    // No widget matched, so the window's own entry is used: FormHistorico gives historico.html. A
    // window missing from the table falls through to index.html.
    for (const SecaoAjuda &s : Secoes())
        if (s.janela == janela && s.widget.isEmpty())
            return s.pagina;
    return PaginaInicial();
}

QString ManualAjuda::Pasta() const
{
    for (const QString &pasta : m_pastas)
        if (QFileInfo(QDir(pasta).absoluteFilePath(PaginaInicial())).isFile())
            return QDir(pasta).absolutePath();
    return {};
}

EstadoAjuda ManualAjuda::Abre(const QStringList &nomes) const
{
    EstadoAjuda e;
    e.pasta = Pasta();
    if (e.pasta.isEmpty()) {
        // procurado is filled only on failure, for the error message.
        e.procurado = m_pastas;
        return e;
    }
    const QString secao = SecaoDe(nomes);
    // Without '#', indexOf gives -1 and left(-1) returns the whole string, so "lista.html" is the
    // file itself. "lista.html#busca" gives the file lista.html and the fragment busca.
    const qsizetype cerquilha = secao.indexOf(u'#');
    e.endereco = QUrl::fromLocalFile(QDir(e.pasta).absoluteFilePath(secao.left(cerquilha)));
    if (cerquilha >= 0)
        e.endereco.setFragment(secao.mid(cerquilha + 1));
    return e;
}

QString ManualAjuda::MensagemNaoEncontrado(const QStringList &procurado)
{
    QStringList onde;
    for (const QString &pasta : procurado)
        onde << QDir::toNativeSeparators(pasta);
    return u"O manual do programa não foi encontrado. Ele foi procurado, nesta ordem, em:\n%1\nPeça ao suporte de "
           "TI que instale o manual em uma dessas pastas."_s.arg(onde.join(u'\n'));
}
