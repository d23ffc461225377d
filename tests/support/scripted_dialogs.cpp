/*
 * Records each box the code under test raises, in order and with its kind, instead of showing it;
 * confirmations also keep their default button and take their answers from the script filled by
 * answerNext.
 */
#include "scripted_dialogs.h"

void ScriptedDialogs::information(const QString &text)
{
    m_shown.append({Kind::Information, text});
}

bool ScriptedDialogs::confirm(const QString &text, Default defaultButton)
{
    m_shown.append({Kind::Confirm, text, defaultButton});
    // Answers are used first in, first out. Once the script runs dry, every further confirmation
    // returns false (No) but is still recorded above.
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

void ScriptedDialogs::plain(const QString &text)
{
    m_shown.append({Kind::Plain, text});
}

void ScriptedDialogs::warning(const QString &text)
{
    m_shown.append({Kind::Warning, text});
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

QStringList ScriptedDialogs::texts(Kind kind) const
{
    QStringList out;
    for (const Shown &s : m_shown)
        if (s.kind == kind)
            out << s.text;
    return out;
}
