#pragma once

#include "platform/file_chooser.h"

class QWidget;

// The system's save dialog over the window parent, opening in the operator's documents folder.
// The handlers' busy cursors are lifted while it is open.
class FileDialogChooser : public FileChooser {
public:
    explicit FileDialogChooser(QWidget *parent = nullptr) : m_parent(parent) {}

    void setParentWindow(QWidget *parent) { m_parent = parent; }

    QString saveFileName(const QString &caption, const QString &suggestedName, const QString &filter) override;

private:
    QWidget *m_parent;
};
