/*
 * Seeds a property bag with the database id and a name derived from it, and converts between that
 * bag and a TSchemaConnection.
 */
#include "kwd/KwdLinkDatabase.h"

#include "kwd/ConnectionValues.h"
#include "kwd/PropertyTables.h"

TKwdLinkDatabase::TKwdLinkDatabase(const QString& id, std::shared_ptr<TChangeTracker> tracker)
    : m_props(LinkDatabasePropertyTable(), std::move(tracker))
{
    m_props.set(QStringLiteral("DbId"), id);
    // An id of "sales" gives "connsales".
    m_props.set(QStringLiteral("DbVar"), QStringLiteral("conn") + id);
}

TSchemaConnection TKwdLinkDatabase::connection() const
{
    return ConnectionFromBag(m_props);
}

void TKwdLinkDatabase::setConnection(const TSchemaConnection& connection)
{
    ConnectionToBag(connection, m_props);
}
