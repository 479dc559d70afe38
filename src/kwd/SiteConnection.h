#pragma once

#include <QJsonObject>
#include <QString>

struct TSchemaConnection;

// How the generated site reaches the project's database: its ADO.NET provider
// ("Npgsql", "MySqlConnector" or "Sqlite", empty when the site has none for
// the kind) and a connection string in that provider's words. The password is
// never part of it: the site reads it from its configuration ("Database:Password",
// e.g. the environment variable Database__Password), so no generated file
// holds it.
struct TSiteConnection
{
    QString provider;
    QString connectionString;

    static TSiteConnection from(const TSchemaConnection& connection);
    // The values the templates read: Provider, ConnectionString.
    QJsonObject toJson() const;
};
