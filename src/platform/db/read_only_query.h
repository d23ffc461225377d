#pragma once

#include "platform/db/field.h"

#include <QObject>

#include <memory>
#include <optional>

class BackgroundRead;
class DbConnection;
class ResultSet;

// A read-only dataset over one SELECT: the whole result is held client-side, one row is current,
// and fields are read from it by name (letter case ignored). Any row is reached at once. Bound to
// one connection; closes when that connection disconnects. Grids and navigators follow it
// through its signals.
class ReadOnlyQuery : public QObject {
    Q_OBJECT

public:
    explicit ReadOnlyQuery(DbConnection &connection, QObject *parent = nullptr);
    ~ReadOnlyQuery() override;

    // Runs the statement and stands on the first row. Opens the connection again when it is
    // closed, and runs the statement once more on a new session when the server had dropped the
    // old one (DbConnection::read). While the server works the previous result stays readable
    // (unless it holds largeResultBytes or more: it is closed first); the query then closes and
    // opens on the new one. Throws DbError with the server's text
    // (ConnectionError when the session could not be opened or was lost; Cancelled when the
    // operator cancelled the wait); the query is then left closed.
    void open(const QString &statement);
    // Like open(), for a long result the server orders: reads only its first `firstRows` rows
    // (the statement with a LIMIT; it must have none of its own), stands on the first and
    // returns. Once the action that opened it is over, the whole result is read on the same
    // session in the background (BackgroundRead; statements run meanwhile wait behind it) and
    // replaces those rows when it comes: opened() again, the row whose `keyColumn` holds what the
    // current row's did stays current (else the first), currentRowChanged(), completenessChanged().
    // Until then the query is not complete; after a failed read it stays so, with the first rows.
    // statement() is the whole statement, so a reopening reads it all.
    void openInStages(const QString &statement, int firstRows, const QString &keyColumn);
    // Makes the result whole, for an action that needs every row or a current row that will not
    // change under it: waits for the read under way, or after one that failed reads the whole
    // statement here, keeping the current row as above. Nothing to do when complete. Throws like
    // open(), leaving the rows there were (a cancelled wait: the first rows, not complete).
    void complete();
    void close();

    // From this size on (some ten thousand rows of a list), a result is closed before the next
    // statement runs.
    static constexpr qsizetype largeResultBytes = qsizetype(8) * 1024 * 1024;

    bool isOpen() const { return m_rows != nullptr; }
    // The rows are the statement's whole result (always, but between the stages of openInStages).
    bool isComplete() const { return m_complete; }
    // The rest of the result is being read in the background.
    bool isReadingRest() const { return m_rest != nullptr; }
    bool isEmpty() const { return rowCount() == 0; }
    int rowCount() const;
    int currentRow() const { return m_current; }  // -1 when closed or empty
    const QString &statement() const { return m_statement; }

    void first();
    void prior();
    void next();
    void last();
    void moveTo(int row);
    bool isFirst() const { return m_current <= 0; }
    bool isLast() const { return m_current >= rowCount() - 1; }

    // The field of the current row. On an empty result every field reads as null; a closed query
    // or an unknown column throws DbError.
    Field field(const QString &name) const;

    // Random access for views (grids); no current-row change.
    int columnCount() const;
    QString columnName(int column) const;
    int columnIndex(const QString &name) const;
    QVariant value(int row, int column) const;
    // A date or date-time cell as a number that sorts as the moment does (ResultSet::momento).
    std::optional<qint64> momento(int row, int column) const;
    // A decimal cell in hundredths, exactly (ResultSet::centesimos).
    std::optional<qint64> centesimos(int row, int column) const;

signals:
    void opened();
    void closed();
    void currentRowChanged(int row);
    // isComplete() or isReadingRest() changed: openInStages left the rest to read, or that read
    // ended (after opened(), when the rows came).
    void completenessChanged();

private:
    // The whole result in place of the first rows, the current row kept by its key.
    void replaceRows(std::shared_ptr<const ResultSet> rows);
    void startRest();
    void restEnded();
    void dropRest();

    DbConnection &m_connection;
    std::shared_ptr<const ResultSet> m_rows;  // null while closed
    QString m_statement;
    int m_current = -1;
    bool m_complete = true;
    QString m_keyColumn;                      // names a row across the two stages
    std::unique_ptr<BackgroundRead> m_rest;   // the whole result's read, while under way
    std::unique_ptr<BackgroundRead> m_spent;  // the read that ended, until the next one
};
