#pragma once

#include "platform/dialogs.h"
#include "qt_printers.h"

#include <QList>
#include <QString>
#include <QStringList>

// A dialog service that records every box instead of showing it and answers confirmations from a
// script. An unscripted confirmation is answered No and recorded as such.
class ScriptedDialogs : public DialogService {
public:
    enum class Kind { Information, Confirm, Plain, Warning };
    struct Shown {
        Kind kind;
        QString text;
        Default defaultButton = Default::Yes;  // of a confirmation
    };

    void information(const QString &text) override;
    using DialogService::confirm;
    bool confirm(const QString &text, Default defaultButton) override;
    void plain(const QString &text) override;
    void warning(const QString &text) override;

    void answerNext(bool yes) { m_answers << yes; }

    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QStringList texts(Kind kind) const;
    void clear() { m_shown.clear(); }

private:
    QList<bool> m_answers;
    QList<Shown> m_shown;
};
