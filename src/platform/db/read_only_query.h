#pragma once

#include "platform/db/field.h"

#include <QObject>

#include <memory>
#include <optional>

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
    void close();

    // From this size on (some ten thousand rows of a list), a result is closed before the next
    // statement runs.
    static constexpr qsizetype largeResultBytes = qsizetype(8) * 1024 * 1024;

    bool isOpen() const { return m_rows != nullptr; }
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

signals:
    void opened();
    void closed();
    void currentRowChanged(int row);

private:
    DbConnection &m_connection;
    std::shared_ptr<const ResultSet> m_rows;  // null while closed
    QString m_statement;
    int m_current = -1;
};
