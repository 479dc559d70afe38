#pragma once

#include "kwd/SchemaSource.h"

#include <QStringList>

// A database whose tables never change, for window tests that need a project
// with a connected database without a server: every read gives the tables
// named, each with an integer key "id" and a text "name".
class FixedSchemaSource : public TSchemaSource
{
public:
    explicit FixedSchemaSource(QStringList tables) : m_tables(std::move(tables)) {}

    static TSchemaSourceFactory factory(const QStringList& tables);

    bool readSchema(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error) override;
    bool readObject(const TSchemaConnection& connection, const QString& name, TSchemaObject& object,
                    QString& error) override;
    bool readQuery(const TSchemaConnection& connection, const QString& sql, TSchemaObject& object,
                   QString& error) override;
    bool listDatabases(const TSchemaConnection& connection, QStringList& names, QString& error) override;

private:
    TSchemaObject table(const QString& name) const;

    QStringList m_tables;
};
