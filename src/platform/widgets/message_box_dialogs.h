#pragma once

#include "platform/dialogs.h"

// The program's message boxes as standard Qt message boxes, modal to the active window. While a
// box is up the busy cursor, if any, is lifted so the operator sees an arrow; it comes back after.
class MessageBoxDialogs : public DialogService {
public:
    // applicationTitle captions the plain boxes.
    explicit MessageBoxDialogs(QString applicationTitle);

    void information(const QString &text) override;
    using DialogService::confirm;
    bool confirm(const QString &text, Default defaultButton) override;
    void plain(const QString &text) override;

private:
    QString m_applicationTitle;
};
