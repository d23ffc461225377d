#pragma once

#include <QString>
#include <QStringList>

// The one way a text value enters a statement: between double quotes, with backslash, both
// quotes, NUL, CR, LF and Ctrl-Z escaped, so that the server stores exactly the given text.
// Valid while the session's sql_mode has neither ANSI_QUOTES nor NO_BACKSLASH_ESCAPES, which
// DbConnection guarantees.
QString Aspas(const QString &value);

// Splits a script into its statements at each ";" that stands outside quoted text ('...',
// "..." or `...`, with backslash escapes) and outside comments. Pieces holding only blanks are
// dropped; the ";" itself is not kept.
QStringList SplitStatements(const QString &script);

// The text cut so that it fits a column of at most maxChars characters and maxBytes bytes in
// UTF-8 (a TEXT column counts bytes, a VARCHAR characters); never splits a character.
QString FitToColumn(const QString &text, int maxChars, int maxBytes);
