#pragma once

#include <QString>

// Asks the operator where a file goes. The windows use the system's save dialog; tests answer
// from a script.
class FileChooser {
public:
    virtual ~FileChooser() = default;

    // suggestedName: a bare file name, proposed in the operator's documents folder. filter: as
    // QFileDialog takes it ("Planilha (*.xlsx)"). The full path chosen, or empty when the
    // operator gave up.
    virtual QString saveFileName(const QString &caption, const QString &suggestedName, const QString &filter) = 0;
};
