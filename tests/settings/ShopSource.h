/*
 * Serves a fixed schema of four tables and three views to the model, with no database behind it.
 * readSchema hands over the whole list and readObject one entry by name, each object having the
 * single key field ID. The test and the source share one ShopSchema, so a text put in failLoadWith
 * makes later readObject calls fail while readSchema goes on succeeding.
 */
#pragma once

#include "kwd/SchemaSource.h"

#include <QString>
#include <QVector>

#include <memory>

// The shop database as the model reads it. A table called "Reports" checks
// that a group name used as an object name means nothing special.
struct ShopSchema
{
    QString failLoadWith;   // non-empty: reading one object fails with this text

    static TSchemaObject object(const QString& name, const QString& type = "TABLE")
    {
        TSchemaObject o;
        o.name = name;
        o.type = type;
        TSchemaField id;
        id.name = "ID";
        id.dataType = 3;
        id.primaryKey = true;
        id.attributes = 4;
        o.fields = {id};
        return o;
    }
    static QVector<TSchemaObject> objects()
    {
        return {object("orders"),          object("customers"),         object("products"), object("Reports"),
                object("open_orders", "VIEW"), object("late_orders", "VIEW"), object("big_orders", "VIEW")};
    }
};

class ShopSource : public TSchemaSource
{
public:
    // The pointer must not be null, as readObject reads through it.
    explicit ShopSource(std::shared_ptr<ShopSchema> schema) : m_schema(std::move(schema)) {}
    bool readSchema(const TSchemaConnection&, TSchemaInfo& schema, QString&) override
    {
        schema.objects = ShopSchema::objects();
        schema.quoteStart = schema.quoteEnd = "\"";
        return true;
    }
    bool readObject(const TSchemaConnection&, const QString& name, TSchemaObject& object, QString& error) override
    {
        // Also clears the caller's old error when no failure is set.
        error = m_schema->failLoadWith;
        if (!error.isEmpty())
            return false;
        // Names match in either case; for an unknown name the object stays as passed in and the
        // call still succeeds.
        for (const TSchemaObject& o : ShopSchema::objects())
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                object = o;
        return true;
    }
    bool readQuery(const TSchemaConnection&, const QString&, TSchemaObject& object, QString&) override
    {
        object = ShopSchema::object("query", "CUSTOMVIEW");
        return true;
    }
    bool listDatabases(const TSchemaConnection&, QStringList&, QString&) override { return true; }

private:
    std::shared_ptr<ShopSchema> m_schema;
};

