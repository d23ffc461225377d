#pragma once

#include "platform/export/tabela_exportacao.h"

#include <QDate>
#include <QString>

class ReadOnlyQuery;

// The report engine as the logic classes see it (core; the engine itself lives in the GUI
// library): a preview title and a layout file name are set, the layout is run over the rows of
// an open query, and the layout is closed again.
class ReportEngine {
public:
    virtual ~ReportEngine() = default;

    virtual void setPreviewTitle(const QString &title) = 0;
    virtual QString previewTitle() const = 0;
    // A bare file name is looked up in the process's working directory.
    virtual void setLayoutFile(const QString &fileName) = 0;
    virtual QString layoutFile() const = 0;

    // Runs the layout over every row of the query (its current row does not move) and returns when
    // the operator closes the preview. period: any day of the report's month. Throws AppError when
    // the layout is missing or malformed (naming its full path) or does not fit the rows.
    virtual void execute(const ReadOnlyQuery &rows, const QDate &period) = 0;
    // The layout's columns over every row of the query, as the report shows them (the same
    // columns in the same order, the same values unformatted), and its totals, a row each: the
    // table the exports write. Throws AppError as execute does.
    virtual TabelaExportacao exportTable(const ReadOnlyQuery &rows) = 0;
    // Unloads the layout: the file name is forgotten.
    virtual void close() = 0;
};
