/*
 * Answers the model's schema reads from a database held in memory. Each read first passes through
 * begin(), which records the connection, counts the read and then either lets it go on or fails it
 * with the text in failWith. The sources made by the factory share one FakeDatabase, so a change
 * of schema or failure text shows in the next read, even by a source made earlier. The sources
 * don't own that database, which has to outlive them.
 */
#include "FakeSchemaSource.h"

namespace {

class FakeSource : public TSchemaSource
{
public:
    explicit FakeSource(std::shared_ptr<FakeDatabase> db) : m_db(std::move(db)) {}

    bool readSchema(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error) override
    {
        if (!begin(connection, error))
            return false;
        schema = m_db->schema;
        return true;
    }

    bool readObject(const TSchemaConnection& connection, const QString& name, TSchemaObject& object,
                    QString& error) override
    {
        if (!begin(connection, error))
            return false;
        // Cleared first, so an unknown name succeeds with an empty object: a missing object is
        // told apart from a failed read.
        object = TSchemaObject();
        for (const TSchemaObject& o : m_db->schema.objects) {
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                object = o;
        }
        return true;
    }

    bool readQuery(const TSchemaConnection& connection, const QString& sql, TSchemaObject& object,
                   QString& error) override
    {
        if (!begin(connection, error))
            return false;
        // "SELECT a, b FROM t" gives the columns a and b.
        const QString columns = sql.section(QStringLiteral("SELECT "), 1).section(QStringLiteral(" FROM"), 0, 0);
        // Text without "SELECT " has no second section and so ends here as well.
        if (columns.trimmed().isEmpty()) {
            error = QStringLiteral("syntax error");
            return false;
        }
        object = TSchemaObject();
        object.type = QStringLiteral("CUSTOMVIEW");
        for (const QString& column : columns.split(QLatin1Char(','))) {
            TSchemaField field;
            field.name = column.trimmed();
            field.dataType = 202;
            object.fields << field;
        }
        return true;
    }

    bool listDatabases(const TSchemaConnection& connection, QStringList& names, QString& error) override
    {
        if (!begin(connection, error))
            return false;
        names = QStringList{QStringLiteral("one"), QStringLiteral("two")};
        return true;
    }

private:
    bool begin(const TSchemaConnection& connection, QString& error)
    {
        m_db->lastConnection = connection;
        ++m_db->reads;
        error = m_db->failWith;
        return error.isEmpty();
    }

    std::shared_ptr<FakeDatabase> m_db;
};

} // namespace

TSchemaSourceFactory FakeDatabase::factory()
{
    // The model creates one source per command; all of them read this database.
    auto self = std::shared_ptr<FakeDatabase>(this, [](FakeDatabase*) {});
    // The deleter of self does nothing, so dropping the last source leaves the database to its
    // real owner.
    return [self] { return std::make_unique<FakeSource>(self); };
}

TSchemaObject FakeDatabase::object(const QString& name, const QStringList& fields, const QString& type)
{
    TSchemaObject o;
    o.name = name;
    o.type = type;
    for (int i = 0; i < fields.size(); ++i) {
        TSchemaField f;
        f.name = fields[i].section(QLatin1Char(':'), 0, 0);
        // "OrderID:3" gives the name OrderID and the type 3; without a colon the type is 0.
        f.dataType = fields[i].section(QLatin1Char(':'), 1, 1).toInt();
        f.primaryKey = i == 0;
        f.attributes = 4;
        o.fields << f;
    }
    return o;
}

void FakeDatabase::setObjects(const QVector<TSchemaObject>& objects)
{
    schema.objects = objects;
    schema.dbmsName = QStringLiteral("FakeSQL");
    schema.quoteStart = QStringLiteral("\"");
    schema.quoteEnd = QStringLiteral("\"");
}
