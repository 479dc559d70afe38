#pragma once

#include "kwd/SchemaSource.h"

// The model's schema source as the program uses it: before any read, a
// connection string the read would use as it stands (data sources and typed
// strings) must have the user's consent (ConnectionConsent), asked on the
// user-interface thread before the inner source connects. A string without
// it fails the read with the reason.
class TConsentSchemaSource : public TSchemaSource
{
public:
    explicit TConsentSchemaSource(std::unique_ptr<TSchemaSource> inner) : m_inner(std::move(inner)) {}

    // A factory of sources that ask before those of the given one read.
    static TSchemaSourceFactory around(TSchemaSourceFactory inner);
    // The connection string a read of the connection would use as it
    // stands; empty when the program builds it from single values.
    static QString storedStringOf(const TSchemaConnection& connection);

    bool readSchema(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error) override;
    bool readObjectNames(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error) override;
    bool readObject(const TSchemaConnection& connection, const QString& name, TSchemaObject& object,
                    QString& error) override;
    bool readQuery(const TSchemaConnection& connection, const QString& sql, TSchemaObject& object,
                   QString& error) override;
    bool listDatabases(const TSchemaConnection& connection, QStringList& names, QString& error) override;
    bool cancelled() const override { return m_inner && m_inner->cancelled(); }

private:
    bool allowed(const TSchemaConnection& connection, QString& error) const;

    std::unique_ptr<TSchemaSource> m_inner;
};
