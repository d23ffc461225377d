// The manual's table of messages (docs/manual/mensagens.html) against the program's sources: every
// text the program can show in a message box must be in the table, so that the table never falls
// behind the code.
//
// How the texts are found in src/ (every .h and .cpp; comments are left out):
//  - the places that show a box: a call of the dialog service's `information(`, `confirm(`,
//    `plain(` or `warning(` (after `.` or `->`), and an error that reaches the guard's error box:
//    `throw` or `return` of AppError, DbError, NetworkError, ConnectionError,
//    CommitOutcomeUnknown, CommitOutcomePending, Cancelled or SmtpError; plus the warnings about
//    servicos.ini, collected with `avisos << ...` / `warnings << ...` and shown at start;
//  - the text of such a place is its argument list (its statement, for `<<`). Its string literals
//    (u"..."_s, "...", QStringLiteral("..."), QString::fromUtf8("...")) that stand next to each
//    other, with only blanks or line breaks between them, are one piece, as the compiler joins
//    them; a piece interrupted by code (`+ numero +`) gives one piece each side. What `.arg(...)`
//    fills in is run-time data and is not a text of its own. Pieces without a letter (": ", "?")
//    are skipped;
//  - an argument without a literal is followed once: a name defined in the same file or its
//    header (`name = "..."`, `name("...")`) gives that definition's literals, a call of a function
//    of src/ returning QString gives the literals of its `return` statements;
//  - what is still left without a literal is built at run time (the server's words, a text passed
//    on), and must be in the allow-list below with the reason.
// Each piece must appear in the table's text, tags left out, entities decoded and runs of blanks
// and line breaks read as one space. The table shows placeholders as the code has them (%1).
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Messages built entirely at run time: the file, the argument as written, why it has no text and,
// when it is a text of the program handed in from elsewhere, those texts (checked in the sources
// and in the table like the others).
struct Permitido {
    const char *arquivo;
    const char *argumento;
    const char *motivo;
    QStringList textos = {};
};
const Permitido permitidos[] = {
    {"src/platform/report/report_preview.cpp", "e.message()", "a failure's text, shown by the preview's own guard"},
    {"src/main/sessao_principal.cpp", "aviso", "the warnings about servicos.ini, collected with avisos <<"},
    {"src/platform/net/curl_session.cpp", "QString::fromUtf8(curl->easy_strerror(result))",
     "the network library's own words"},
    {"src/platform/net/curl_session.cpp", "e.message()",
     "the loading failure of platform/biblioteca_sob_demanda.cpp passed on as a network failure"},
    {"src/platform/db/db_connection.cpp", "ErrorText(error), errorCode(error)", "the database server's own words"},
    {"src/data/dm_dados.cpp", "m_deployment.applyOverrides(ini)",
     "the warnings of platform/deployment.cpp, collected there with warnings <<"},
    {"src/platform/net/smtp_mail.cpp", "SmtpStage::Connect, e.message()", "a network failure passed on, listed"},
    {"src/platform/net/smtp_mail.cpp", "stage, *refusal", "the mail server's own refusal"},
    {"src/authorization/autorizacao.cpp",
     "desconhecido.arg(valor)",
     "the caller's text for a name not registered",
     {u"O centro de despesa \\\"%1\\\" não está cadastrado; nada foi gravado."_s,
      u"A dotação \\\"%1\\\" não está cadastrada; nada foi gravado."_s}},
};

QString fonte()
{
    return QStringLiteral(SERVICO_SOURCE_DIR);
}

QString le(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Skips a string or character literal that opens at i; returns the index after it.
qsizetype depoisDoLiteral(const QString &s, qsizetype i)
{
    const QChar aspa = s[i];
    for (++i; i < s.size(); ++i) {
        if (s[i] == u'\\')
            ++i;
        else if (s[i] == aspa)
            return i + 1;
    }
    return i;
}

// The source with its comments turned into blanks (line breaks kept).
QString semComentarios(QString s)
{
    for (qsizetype i = 0; i < s.size();) {
        if (s[i] == u'"' || (s[i] == u'\'' && !(i > 0 && s[i - 1].isLetterOrNumber()))) {
            i = depoisDoLiteral(s, i);
        } else if (s.mid(i, 2) == u"//") {
            while (i < s.size() && s[i] != u'\n')
                s[i++] = u' ';
        } else if (s.mid(i, 2) == u"/*") {
            const qsizetype fim = s.indexOf(u"*/"_s, i + 2);
            const qsizetype ate = fim < 0 ? s.size() : fim + 2;
            for (; i < ate; ++i)
                if (s[i] != u'\n')
                    s[i] = u' ';
        } else {
            ++i;
        }
    }
    return s;
}

// The index of the bracket that closes the one at `abre`.
qsizetype fecha(const QString &s, qsizetype abre)
{
    const QChar a = s[abre], f = a == u'(' ? u')' : u'}';
    int nivel = 0;
    for (qsizetype i = abre; i < s.size();) {
        if (s[i] == u'"' || s[i] == u'\'') {
            i = depoisDoLiteral(s, i);
            continue;
        }
        if (s[i] == a)
            ++nivel;
        else if (s[i] == f && --nivel == 0)
            return i;
        ++i;
    }
    return s.size();
}

// The index of the semicolon that ends the statement going on at i.
qsizetype fimDaInstrucao(const QString &s, qsizetype i)
{
    while (i < s.size() && s[i] != u';')
        i = (s[i] == u'"' || s[i] == u'\'') ? depoisDoLiteral(s, i) : i + 1;
    return i;
}

// The arguments of a list, split at its commas outside brackets and literals.
QStringList argumentos(const QString &s)
{
    QStringList partes;
    qsizetype comeco = 0;
    for (qsizetype i = 0; i < s.size();) {
        if (s[i] == u'"' || s[i] == u'\'') {
            i = depoisDoLiteral(s, i);
        } else if (s[i] == u'(' || s[i] == u'{') {
            i = fecha(s, i) + 1;
        } else if (s[i] == u',') {
            partes << s.mid(comeco, i - comeco);
            comeco = ++i;
        } else {
            ++i;
        }
    }
    partes << s.mid(comeco);
    return partes;
}

QString desfazEscapes(const QString &s)
{
    QString r;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'\\' || i + 1 == s.size()) {
            r += s[i];
            continue;
        }
        const QChar c = s[++i];
        if (c == u'n')
            r += u'\n';
        else if (c == u't')
            r += u'\t';
        else if (c == u'u' && i + 4 < s.size()) {
            r += QChar(s.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else
            r += c;
    }
    return r;
}

// The pieces of text of an argument list (see the rule above).
QStringList pedacos(QString trecho)
{
    // What .arg() fills in is data.
    for (qsizetype i = trecho.indexOf(u".arg("_s); i >= 0; i = trecho.indexOf(u".arg("_s, i + 1)) {
        const qsizetype f = fecha(trecho, i + 4);
        for (qsizetype j = i; j <= f && j < trecho.size(); ++j)
            trecho[j] = u' ';
    }
    // Wrappers around a literal are no code between literals.
    static const QRegularExpression embrulho(uR"((QStringLiteral|QString::fromUtf8|QLatin1String)\s*\(\s*)"_s);
    trecho.replace(embrulho, u" "_s);
    QStringList resultado;
    QString atual;
    bool junto = false;  // only blanks since the last literal
    auto encerra = [&] {
        static const QRegularExpression letra(u"\\p{L}"_s);
        if (atual.contains(letra))
            resultado << atual;
        atual.clear();
    };
    for (qsizetype i = 0; i < trecho.size();) {
        const QChar c = trecho[i];
        if (c == u'"') {
            const qsizetype fim = depoisDoLiteral(trecho, i);
            if (!junto)
                encerra();
            atual += desfazEscapes(trecho.mid(i + 1, fim - i - 2));
            junto = true;
            i = fim;
            // a user-defined suffix (_s, _L1) belongs to the literal
            while (i < trecho.size() && (trecho[i] == u'_' || trecho[i].isLetterOrNumber()))
                ++i;
        } else if (c == u'\'') {
            junto = false;
            i = depoisDoLiteral(trecho, i);
        } else if (c.isSpace() || c == u')'  // a wrapper's closing bracket is no code either, nor a literal's prefix
                   || ((c == u'u' || c == u'U' || c == u'L') && i + 1 < trecho.size() && trecho[i + 1] == u'"'
                       && (i == 0 || !trecho[i - 1].isLetterOrNumber()))) {
            ++i;
        } else if (c == u'u' && trecho.mid(i, 3) == u"u8\"" && (i == 0 || !trecho[i - 1].isLetterOrNumber())) {
            i += 2;
        } else {
            junto = false;
            ++i;
        }
    }
    encerra();
    return resultado;
}

struct Fonte {
    QString relativo;
    QString texto;  // without comments
};

QList<Fonte> fontes()
{
    QList<Fonte> lista;
    QDirIterator it(fonte() + u"/src"_s, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        lista.append({QDir(fonte()).relativeFilePath(caminho), semComentarios(le(caminho))});
    }
    std::sort(lista.begin(), lista.end(), [](const Fonte &a, const Fonte &b) { return a.relativo < b.relativo; });
    return lista;
}

// The literals of `nome`'s definition in the file or its header, or of the return statements of
// a function of that name that returns QString.
QStringList segueUm(const QString &argumento, const Fonte &onde, const QList<Fonte> &todas)
{
    static const QRegularExpression chamada(uR"(^\s*(?:[\w.:]+(?:\.|->|::))?(\w+)\s*(\()?)"_s);
    const QRegularExpressionMatch m = chamada.match(argumento);
    if (!m.hasMatch())
        return {};
    const QString nome = m.captured(1);
    QStringList achados;
    if (m.captured(2).isEmpty()) {
        const QString base = onde.relativo.left(onde.relativo.lastIndexOf(u'.'));
        const QRegularExpression definicao(u"\\b%1\\s*(=|\\()([^;]*);"_s.arg(nome));
        for (const Fonte &f : todas) {
            if (!f.relativo.startsWith(base + u'.'))
                continue;
            for (auto it = definicao.globalMatch(f.texto); it.hasNext();) {
                const QStringList p = pedacos(it.next().captured(2));
                if (!p.isEmpty())
                    return p;
            }
        }
        return {};
    }
    const QRegularExpression funcao(u"\\bQString\\s+(?:\\w+::)?%1\\s*\\([^;{]*\\)\\s*(?:const\\s*)?\\{"_s.arg(nome));
    static const QRegularExpression retorno(uR"(\breturn\b([^;]*);)"_s);
    for (const Fonte &f : todas) {
        for (auto it = funcao.globalMatch(f.texto); it.hasNext();) {
            const QRegularExpressionMatch d = it.next();
            const QString corpo =
                f.texto.mid(d.capturedEnd() - 1, fecha(f.texto, d.capturedEnd() - 1) - d.capturedEnd() + 2);
            for (auto r = retorno.globalMatch(corpo); r.hasNext();)
                achados << pedacos(r.next().captured(1));
        }
    }
    return achados;
}

QStringList segue(const QString &argumentosDaLista, const Fonte &onde, const QList<Fonte> &todas)
{
    QStringList achados;
    for (const QString &a : argumentos(argumentosDaLista))
        achados << segueUm(a, onde, todas);
    return achados;
}

struct Mensagem {
    QString onde;  // file:line
    QString texto;
};

struct Varredura {
    QList<Mensagem> textos;
    QStringList semTexto;  // "file: argument", neither followed nor allowed
    QSet<QString> permitidosUsados;
};

Varredura varre()
{
    const QList<Fonte> todas = fontes();
    static const QRegularExpression lugar(
        uR"((?:\.|->)(?:information|confirm|plain|warning)\s*\(|\b(?:throw|return)\s+(?:AppError|DbError|NetworkError|ConnectionError|CommitOutcomeUnknown|CommitOutcomePending|Cancelled|SmtpError)\s*\(|\b(?:m_avisos|avisos|warnings)\s*<<)"_s);
    Varredura v;
    for (const Fonte &f : todas) {
        if (f.relativo == u"src/platform/dialogs.h"_s)
            continue;
        for (auto it = lugar.globalMatch(f.texto); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            qsizetype inicio = m.capturedEnd(), fim = 0;
            if (m.captured().endsWith(u'(')) {
                fim = fecha(f.texto, inicio - 1);
            } else {
                fim = fimDaInstrucao(f.texto, inicio);
            }
            const QString argumento = f.texto.mid(inicio, fim - inicio).simplified();
            const int linha = int(f.texto.left(m.capturedStart()).count(u'\n')) + 1;
            QStringList p = pedacos(f.texto.mid(inicio, fim - inicio));
            if (p.isEmpty())
                p = segue(argumento, f, todas);
            if (p.isEmpty()) {
                bool permitido = false;
                for (const Permitido &a : permitidos) {
                    if (f.relativo == QLatin1String(a.arquivo) && argumento == QLatin1String(a.argumento)) {
                        permitido = true;
                        v.permitidosUsados << f.relativo + u'|' + argumento;
                        for (const QString &t : a.textos) {
                            // as the source writes it, and as the operator reads it
                            if (f.texto.contains(t))
                                v.textos.append({u"%1:%2"_s.arg(f.relativo).arg(linha), desfazEscapes(t)});
                            else
                                v.semTexto << u"%1: the allow-list's text is not in the file: %2"_s.arg(f.relativo, t);
                        }
                    }
                }
                if (!permitido && !argumento.isEmpty())
                    v.semTexto << u"%1:%2: %3"_s.arg(f.relativo).arg(linha).arg(argumento);
                continue;
            }
            for (const QString &t : p)
                v.textos.append({u"%1:%2"_s.arg(f.relativo).arg(linha), t});
        }
    }
    return v;
}

QString normaliza(const QString &s)
{
    return s.simplified();
}

// The table's text: tags out, entities decoded, every run of blanks one space.
QString textoDaTabela()
{
    QString html = le(fonte() + u"/docs/manual/mensagens.html"_s);
    static const QRegularExpression tag(u"<[^>]*>"_s);
    html.replace(tag, u" "_s);
    const std::pair<const char16_t *, const char16_t *> entidades[] = {{u"&nbsp;", u" "}, {u"&lt;", u"<"},
                                                                       {u"&gt;", u">"},   {u"&quot;", u"\""},
                                                                       {u"&#39;", u"'"},  {u"&amp;", u"&"}};
    for (const auto &[entidade, caractere] : entidades)
        html.replace(QString::fromUtf16(entidade), QString::fromUtf16(caractere));
    return normaliza(html);
}

}  // namespace

// The rule finds what it should: joined literals, pieces either side of code, .arg() left out,
// wrappers and escapes undone.
TEST(TabelaDeMensagens, TheScannerReadsTheHouseStringStyles)
{
    const struct {
        const char *codigo;
        QStringList esperado;
    } casos[] = {
        {R"(u"Informe a senha."_s)", {u"Informe a senha."_s}},
        {R"(u"Não foi possível "
              "gravar %1."_s.arg(u"x"_s))",
         {u"Não foi possível gravar %1."_s}},
        {R"(QStringLiteral("Mês inválido"))", {u"Mês inválido"_s}},
        {R"(u"Tem certeza que deseja CANCELAR a Nota Fiscal N\u00BA "_s + nota + u'?', Default::No)",
         {u"Tem certeza que deseja CANCELAR a Nota Fiscal Nº "_s}},
        {R"(u"Erro no envio\n"_s + email.falha())", {u"Erro no envio\n"_s}},
        {R"(why + u"; a mensagem não foi enviada."_s)", {u"; a mensagem não foi enviada."_s}},
        {R"(u"%1: %2"_s.arg(a, b))", {}},
        {R"(texto)", {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(pedacos(QString::fromUtf8(c.codigo)), c.esperado) << c.codigo;
    const QString semNotas = semComentarios(u"a // \"x\"\nb /* y\n */ \"// z\""_s);
    EXPECT_EQ(semNotas.count(u'\n'), 2) << "line breaks kept, for the line numbers";
    EXPECT_EQ(semNotas.simplified(), u"a b \"// z\""_s);
}

// Every text the program can show is in the table.
TEST(TabelaDeMensagens, ListsEveryMessageOfTheProgram)
{
    const QString tabela = textoDaTabela();
    ASSERT_FALSE(tabela.isEmpty()) << "docs/manual/mensagens.html is missing";
    const Varredura v = varre();
    ASSERT_GT(v.textos.size(), 30) << "the scanner found too few texts to be working";
    QStringList faltam;
    for (const Mensagem &m : v.textos)
        if (!tabela.contains(normaliza(m.texto)))
            faltam << m.onde + u": "_s + m.texto.simplified();
    EXPECT_TRUE(faltam.isEmpty()) << faltam.size() << " text(s) not in docs/manual/mensagens.html:\n"
                                  << faltam.join(u'\n').toStdString();
    EXPECT_TRUE(v.semTexto.isEmpty())
        << "messages built at run time, neither followed to a text nor in the allow-list:\n"
        << v.semTexto.join(u'\n').toStdString();
    for (const Permitido &a : permitidos)
        EXPECT_TRUE(v.permitidosUsados.contains(QLatin1String(a.arquivo) + u'|' + QLatin1String(a.argumento)))
            << "allowed but not found any more: " << a.arquivo << ": " << a.argumento;
}
