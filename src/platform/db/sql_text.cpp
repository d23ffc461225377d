/*
 * Helpers for SQL text: quoting a value as a double-quoted literal with backslash escapes, cutting
 * a script into statements at semicolons outside quotes and comments, and shortening text to fit
 * both a character and a UTF-8 byte limit.
 */
#include "platform/db/sql_text.h"

QString Aspas(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    out += u'"';
    // Backslash, both quote marks, NUL, CR, LF and 0x1A are escaped, so O'Neil becomes "O\'Neil".
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'"':
            out += u"\\\"";
            break;
        case u'\'':
            out += u"\\'";
            break;
        case u'\0':
            out += u"\\0";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case 0x1A:
            out += u"\\Z";
            break;
        default:
            out += c;
        }
    }
    out += u'"';
    return out;
}

QStringList SplitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    QChar quote;  // the quote we are inside of, or null
    enum class Comment { None, Line, Block } comment = Comment::None;

    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();

        if (comment == Comment::Line) {
            current += c;
            if (c == u'\n')
                comment = Comment::None;
            continue;
        }
        if (comment == Comment::Block) {
            current += c;
            if (c == u'*' && next == u'/') {
                current += next;
                ++i;
                comment = Comment::None;
            }
            continue;
        }
        if (!quote.isNull()) {
            current += c;
            // Inside backtick quotes a backslash is literal; inside ' or " quotes it takes the
            // next character along, so 'it\'s' does not end at the escaped quote.
            if (c == u'\\' && quote != u'`' && i + 1 < n) {
                current += next;  // an escaped character never ends the text
                ++i;
            } else if (c == quote) {
                if (next == quote) {  // a doubled quote stands for itself
                    current += next;
                    ++i;
                } else {
                    quote = QChar();
                }
            }
            continue;
        }

        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u'#' || (c == u'-' && next == u'-' && (i + 2 >= n || script.at(i + 2).isSpace()))) {
            comment = Comment::Line;
        } else if (c == u'/' && next == u'*') {
            comment = Comment::Block;
        } else if (c == u';') {
            // The semicolon itself is dropped and each statement is trimmed; empty ones from ;; or
            // a trailing ; are skipped, while comments stay in the statement text.
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

QString FitToColumn(const QString &text, int maxChars, int maxBytes)
{
    qsizetype chars = 0;
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        // A surrogate pair counts as one character of four UTF-8 bytes; with maxBytes 5, "aé€"
        // (1+2+3 bytes) is cut to "aé".
        const int width = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (chars + 1 > maxChars || bytes + width > maxBytes)
            break;
        ++chars;
        bytes += width;
        i += pair ? 2 : 1;
    }
    return text.left(i);
}
