#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

struct SchemaField;

// Finds which columns of a view a MySQL or MariaDB server writes on Add and
// on Edit, where its catalogue tells only whether the view as a whole is
// updatable. The server is asked with an INSERT and an UPDATE that match no
// row, inside a transaction that is rolled back: it refuses a column it
// cannot write (an expression, a second table of a join) before it looks at
// any row, so no data changes.
class ViewWriteProbe
{
public:
    using Quote = std::function<QString(const QString&)>;

    // `qualifiedView` is the view's name as it goes into a statement;
    // `quote` quotes a column name.
    ViewWriteProbe(const QSqlDatabase& db, const QString& qualifiedView, Quote quote);

    // Marks each field the server refuses on INSERT or on UPDATE. A join
    // view is written in one of its tables per statement: columns are tried
    // in order together with those taken before them, so the columns left
    // writable are ones the server writes in one statement. A column the
    // server answers about otherwise (no privilege) keeps what the
    // catalogue said.
    void apply(QList<SchemaField>& fields);

private:
    enum Answer { Accepted, Refused, Unknown };
    using Statement = QString (ViewWriteProbe::*)(const QStringList& columns) const;

    void probe(QList<SchemaField>& fields, Statement statement, bool SchemaField::*refused);
    Answer ask(const QString& sql);
    QString updateOf(const QStringList& columns) const;
    QString insertOf(const QStringList& columns) const;
    QStringList quoted(const QStringList& columns) const;

    QSqlDatabase m_db;
    QString m_view;
    Quote m_quote;
};
