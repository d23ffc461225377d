#pragma once

#include "platform/file_chooser.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers the save dialog from a script: each question takes the next answer (empty: the operator
// gave up), and is written down with its caption, suggested name and filter.
class ScriptedFileChooser : public FileChooser {
public:
    struct Pergunta {
        QString caption, suggestedName, filter;
    };

    void answerNext(const QString &path) { m_answers << path; }

    QString saveFileName(const QString &caption, const QString &suggestedName, const QString &filter) override
    {
        m_asked.append({caption, suggestedName, filter});
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    }

    const QList<Pergunta> &asked() const { return m_asked; }
    void clear() { m_asked.clear(); }

private:
    QStringList m_answers;
    QList<Pergunta> m_asked;
};
