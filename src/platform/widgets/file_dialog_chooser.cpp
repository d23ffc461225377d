/*
 * Asks for a file name to save to through Qt's save dialog, starting from the suggested name
 * inside the user's documents folder, or the home folder when none is known.
 */
#include "platform/widgets/file_dialog_chooser.h"

#include "platform/widgets/handler_guard.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

QString FileDialogChooser::saveFileName(const QString &caption, const QString &suggestedName, const QString &filter)
{
    const OverrideCursorsLifted cursors;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QFileDialog::getSaveFileName(m_parent, caption, QDir(folder).filePath(suggestedName), filter);
}
