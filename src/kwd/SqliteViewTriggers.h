#pragma once

#include <QString>
#include <QStringList>

// What a SQLite view takes on Add and Edit: SQLite writes no view itself,
// only an INSTEAD OF trigger does, for the statement it is declared for
// (an UPDATE trigger with a column list, for those columns).
class SqliteViewTriggers
{
public:
    // Reads the CREATE TRIGGER statements of one view.
    explicit SqliteViewTriggers(const QStringList& createStatements);

    bool takesInsert() const { return m_insert; }
    bool takesUpdateOf(const QString& column) const;

private:
    void read(const QString& statement);

    bool m_insert = false;
    bool m_updateAny = false;
    QStringList m_updateColumns;
};
