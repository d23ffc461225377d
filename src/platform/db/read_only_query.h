#pragma once

#include "platform/db/field.h"

#include <QObject>
#include <QSqlQuery>
#include <QSqlRecord>

class DbConnection;

// A read-only dataset over one SELECT: the whole result is held client-side, one row is current,
// and fields are read from it by name (letter case ignored). Bound to one connection; closes when
// that connection disconnects. Grids and navigators follow it through its signals.
class ReadOnlyQuery : public QObject {
    Q_OBJECT

public:
    explicit ReadOnlyQuery(DbConnection &connection, QObject *parent = nullptr);

    // Runs the statement and stands on the first row. Closes first. Opens the connection again
    // when it is closed, and runs the statement once more on a new session when the server had
    // dropped the old one (DbConnection::mayRunAgain). Throws DbError with the server's text (ConnectionError when the
    // session could not be opened or was lost); the query is then left closed.
    void open(const QString &statement);
    void close();

    bool isOpen() const { return m_open; }
    bool isEmpty() const { return rowCount() == 0; }
    int rowCount() const { return m_open ? m_rowCount : 0; }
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
    int columnCount() const { return m_record.count(); }
    QString columnName(int column) const { return m_record.fieldName(column); }
    int columnIndex(const QString &name) const { return m_record.indexOf(name); }
    QVariant value(int row, int column) const;

signals:
    void opened();
    void closed();
    void currentRowChanged(int row);

private:
    QSqlQuery run(const QString &statement);
    bool seekTo(int row) const;

    DbConnection &m_connection;
    mutable QSqlQuery m_query;
    QSqlRecord m_record;
    QString m_statement;
    bool m_open = false;
    int m_rowCount = 0;
    int m_current = -1;
};
