/*
 * Puts a consent check in front of another schema source. Each read method first calls allowed(),
 * which picks out the stored connection string and puts it to ConnectionConsent, and only then
 * passes the call on to the inner source. As the check may ask the user, the reads belong on the
 * user-interface thread.
 */
#include "workspace/ConsentSchemaSource.h"

#include "workspace/ConnectionConsent.h"

TSchemaSourceFactory TConsentSchemaSource::around(TSchemaSourceFactory inner)
{
    return [inner]() -> std::unique_ptr<TSchemaSource> {
        std::unique_ptr<TSchemaSource> source = inner ? inner() : nullptr;
        // The read methods use m_inner without testing it, so a missing source is returned as null
        // and never wrapped.
        if (!source)
            return nullptr;
        return std::make_unique<TConsentSchemaSource>(std::move(source));
    };
}

QString TConsentSchemaSource::storedStringOf(const TSchemaConnection& connection)
{
    const bool usedAsItStands = connection.dbType.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0
        || connection.dbType.compare(QLatin1String("CONNECTIONSTRING"), Qt::CaseInsensitive) == 0;
    // A blank string gives an empty result too, which allowed() takes as nothing to ask about.
    return usedAsItStands && !connection.dbConnStr.trimmed().isEmpty() ? connection.dbConnStr : QString();
}

bool TConsentSchemaSource::allowed(const TSchemaConnection& connection, QString& error) const
{
    const QString stored = storedStringOf(connection);
    return stored.isEmpty() || ConnectionConsent::allows(stored, error);
}

bool TConsentSchemaSource::readSchema(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error)
{
    // The order of the two operands matters: a refusal ends the expression before the inner source
    // is called, with the reason already in error.
    return allowed(connection, error) && m_inner->readSchema(connection, schema, error);
}

bool TConsentSchemaSource::readObjectNames(const TSchemaConnection& connection, TSchemaInfo& schema, QString& error)
{
    return allowed(connection, error) && m_inner->readObjectNames(connection, schema, error);
}

bool TConsentSchemaSource::readObject(const TSchemaConnection& connection, const QString& name,
                                      TSchemaObject& object, QString& error)
{
    return allowed(connection, error) && m_inner->readObject(connection, name, object, error);
}

bool TConsentSchemaSource::readQuery(const TSchemaConnection& connection, const QString& sql, TSchemaObject& object,
                                     QString& error)
{
    return allowed(connection, error) && m_inner->readQuery(connection, sql, object, error);
}

bool TConsentSchemaSource::listDatabases(const TSchemaConnection& connection, QStringList& names, QString& error)
{
    return allowed(connection, error) && m_inner->listDatabases(connection, names, error);
}
