/*
 * Tests the two SQL text helpers. Aspas wraps a value in double quotes and backslash-escapes
 * quotes, backslashes, CR, LF, NUL and 0x1A. SplitStatements cuts a script only at semicolons
 * outside quoted text, backticks and comments, trims each piece and drops empty ones.
 */
#include "platform/db/sql_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Aspas, EscapesEveryCharacterThatCouldEndOrBendTheLiteral)
{
    EXPECT_EQ(Aspas(QStringLiteral("simples")), QStringLiteral("\"simples\""));
    EXPECT_EQ(Aspas(QStringLiteral("O\"Brien \\ ; -- x")), QStringLiteral("\"O\\\"Brien \\\\ ; -- x\""));
    EXPECT_EQ(Aspas(QStringLiteral("d'Ávila")), QStringLiteral("\"d\\'Ávila\""));
    EXPECT_EQ(Aspas(QStringLiteral("a\r\nb")), QStringLiteral("\"a\\r\\nb\""));
    // NUL is appended as a QChar because a literal would end at it; it comes out as \0, and 0x1A
    // as \Z.
    EXPECT_EQ(Aspas(QString(QChar(0)) + QChar(0x1A)), QStringLiteral("\"\\0\\Z\""));
    // A null string still yields a pair of quotes, so it never disappears from a statement.
    EXPECT_EQ(Aspas(QString()), QStringLiteral("\"\""));
}

TEST(SplitStatements, CutsOnlyAtSemicolonsOutsideQuotedTextAndComments)
{
    struct Case {
        const char16_t *script;
        QStringList expected;
    };
    // A trailing semicolon and the blank piece between two semicolons give no statement.
    const Case cases[] = {
        {u"SELECT 1", {u"SELECT 1"_s}},
        {u"SELECT 1;", {u"SELECT 1"_s}},
        {u"A; B;  ;\n C", {u"A"_s, u"B"_s, u"C"_s}},
        {u"INSERT INTO t VALUES (\"a;b\");", {u"INSERT INTO t VALUES (\"a;b\")"_s}},
        {u"INSERT INTO t VALUES ('a;b'); X", {u"INSERT INTO t VALUES ('a;b')"_s, u"X"_s}},
        {u"SELECT `a;b` FROM t", {u"SELECT `a;b` FROM t"_s}},
        // An escaped quote does not end the text, nor does a doubled one.
        {u"V(\"x\\\";y\"); W", {u"V(\"x\\\";y\")"_s, u"W"_s}},
        {u"V('it''s;ok'); W", {u"V('it''s;ok')"_s, u"W"_s}},
        {u"A -- note; here\n; B", {u"A -- note; here"_s, u"B"_s}},
        {u"A /* x; y */; B", {u"A /* x; y */"_s, u"B"_s}},
        {u"", {}},
    };
    for (const Case &c : cases) {
        const QString script = QString::fromUtf16(c.script);
        // The script goes into the failure message, so a failing case can be told from the others.
        EXPECT_EQ(SplitStatements(script), c.expected) << script.toStdString();
    }
}
