#pragma once

#include <QString>

// The modal message boxes the program shows. The windows use the Qt implementation; tests script
// the answers. Everything that talks to the operator goes through here, so logic that shows a
// message never needs a widget.
class DialogService {
public:
    virtual ~DialogService() = default;

    // Box captioned "Informação" with an OK button.
    virtual void information(const QString &text) = 0;
    // Which button Enter presses in a confirmation: No where the action cannot be undone.
    enum class Default { Yes, No };
    // Box captioned "Confirmação" with Yes and No; true only for Yes.
    virtual bool confirm(const QString &text, Default defaultButton) = 0;
    bool confirm(const QString &text) { return confirm(text, Default::Yes); }
    // Box captioned "Erro" with an OK button; used for error texts.
    virtual void plain(const QString &text) = 0;
    // Box captioned "Aviso" with an OK button: something the operator should know and may want
    // to put right (a setting of servicos.ini that was not taken), though the work goes on.
    virtual void warning(const QString &text) = 0;
};
