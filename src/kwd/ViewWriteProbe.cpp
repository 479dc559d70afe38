#include "kwd/ViewWriteProbe.h"

#include "kwd/SchemaReader.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The server's answers that refuse a column or the statement for what the
// view is; any other failure (privileges, a lost connection) tells nothing
// about the view.
bool isRefusal(const QSqlError& error)
{
    static const QSet<int> refusals = {
        1288, // the target table of the statement is not updatable
        1348, // the column is not updatable
        1393, // more than one base table of a join view
        1394, // an INSERT into a join view without a column list
        1395, // a DELETE from a join view
        1471, // the target table is not insertable-into
    };
    bool isNumber = false;
    const int code = error.nativeErrorCode().trimmed().toInt(&isNumber);
    return isNumber && refusals.contains(code);
}

} // namespace

ViewWriteProbe::ViewWriteProbe(const QSqlDatabase& db, const QString& qualifiedView, Quote quote)
    : m_db(db)
    , m_view(qualifiedView)
    , m_quote(std::move(quote))
{
}

void ViewWriteProbe::apply(QList<SchemaField>& fields)
{
    // The statements match no row; the rollback is there in case a server
    // ever did otherwise.
    const bool inTransaction = m_db.transaction();
    probe(fields, &ViewWriteProbe::insertOf, &SchemaField::InsertRefused);
    probe(fields, &ViewWriteProbe::updateOf, &SchemaField::UpdateRefused);
    if (inTransaction)
        m_db.rollback();
    for (SchemaField& field : fields)
        field.ReadOnly = field.ReadOnly || (field.InsertRefused && field.UpdateRefused);
}

void ViewWriteProbe::probe(QList<SchemaField>& fields, Statement statement, bool SchemaField::*refused)
{
    QStringList taken;
    for (SchemaField& field : fields) {
        if (field.ReadOnly)
            continue;
        const Answer answer = ask((this->*statement)(QStringList(taken) << field.Name));
        if (answer == Accepted)
            taken << field.Name;
        else if (answer == Refused)
            field.*refused = true;
    }
}

ViewWriteProbe::Answer ViewWriteProbe::ask(const QString& sql)
{
    QSqlQuery query(m_db);
    if (query.exec(sql))
        return Accepted;
    return isRefusal(query.lastError()) ? Refused : Unknown;
}

QStringList ViewWriteProbe::quoted(const QStringList& columns) const
{
    QStringList names;
    for (const QString& column : columns)
        names << m_quote(column);
    return names;
}

QString ViewWriteProbe::updateOf(const QStringList& columns) const
{
    QStringList sets;
    for (const QString& name : quoted(columns))
        sets << name + QStringLiteral(" = ") + name;
    return QStringLiteral("UPDATE %1 SET %2 WHERE 1 = 0").arg(m_view, sets.join(QStringLiteral(", ")));
}

QString ViewWriteProbe::insertOf(const QStringList& columns) const
{
    const QString names = quoted(columns).join(QStringLiteral(", "));
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 WHERE 1 = 0").arg(m_view, names);
}
