/*
 * Answers schema reads from a fixed list of table names and ignores the connection it is given.
 * Whole-schema and single-object reads build their tables through one helper, so a table has the
 * same two fields whichever way it is read. Reading a query is the one request that fails.
 */
#include "FixedSchemaSource.h"

#include <memory>

namespace {
const int AdoInteger = 3;
const int AdoVarWChar = 202;
}

TSchemaSourceFactory FixedSchemaSource::factory(const QStringList& tables)
{
    // The list is captured by value, so the factory may outlive the caller's list.
    return [tables] { return std::make_unique<FixedSchemaSource>(tables); };
}

TSchemaObject FixedSchemaSource::table(const QString& name) const
{
    TSchemaObject object;
    object.name = name;
    object.type = QStringLiteral("TABLE");
    TSchemaField key;
    key.name = QStringLiteral("id");
    key.dataType = AdoInteger;
    key.primaryKey = true;
    key.notNull = true;
    TSchemaField text;
    text.name = QStringLiteral("name");
    text.dataType = AdoVarWChar;
    text.size = 50;
    object.fields = {key, text};
    return object;
}

bool FixedSchemaSource::readSchema(const TSchemaConnection&, TSchemaInfo& schema, QString&)
{
    // Starting from an empty schema keeps a repeated read from adding the tables twice.
    schema = TSchemaInfo();
    schema.quoteStart = schema.quoteEnd = QStringLiteral("\"");
    for (const QString& name : m_tables)
        schema.objects << table(name);
    return true;
}

bool FixedSchemaSource::readObject(const TSchemaConnection&, const QString& name, TSchemaObject& object, QString&)
{
    // The object takes the spelling asked for, not the listed one. An unknown name gives an empty
    // object and still counts as success.
    object = m_tables.contains(name, Qt::CaseInsensitive) ? table(name) : TSchemaObject();
    return true;
}

bool FixedSchemaSource::readQuery(const TSchemaConnection&, const QString&, TSchemaObject&, QString& error)
{
    error = QStringLiteral("queries are not read by this database");
    return false;
}

bool FixedSchemaSource::listDatabases(const TSchemaConnection&, QStringList& names, QString&)
{
    names = QStringList{QStringLiteral("shop")};
    return true;
}
