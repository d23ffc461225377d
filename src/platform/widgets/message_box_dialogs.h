#pragma once

#include "platform/dialogs.h"

// The program's message boxes as standard Qt message boxes, modal to the active window, each
// captioned by its kind ("Informação", "Confirmação", "Erro", "Aviso") with the kind's icon. While
// a box is up the busy cursor, if any, is lifted so the operator sees an arrow; it comes back after.
class MessageBoxDialogs : public DialogService {
public:
    void information(const QString &text) override;
    using DialogService::confirm;
    bool confirm(const QString &text, Default defaultButton) override;
    void plain(const QString &text) override;
    void warning(const QString &text) override;
};
