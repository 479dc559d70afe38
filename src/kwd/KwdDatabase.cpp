/*
 * Serves a database's tables by position or by name, passing both kinds of lookup to the shared
 * TKwdTables, while the connection values are kept in the property bag and converted on request.
 */
#include "kwd/KwdDatabase.h"

#include "kwd/ConnectionValues.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"
#include "kwd/PropertyTables.h"
#include "kwd/VariantIndex.h"

// The tracker is copied, not moved, into the bag because the table list needs it too.
TKwdDatabase::TKwdDatabase(std::shared_ptr<TChangeTracker> tracker)
    : m_props(DatabasePropertyTable(), tracker), m_tables(std::make_shared<TKwdTables>(tracker))
{
}

_KWDTablePtr TKwdDatabase::Get_Table(const QVariant& nameOrIndex) const
{
    int index = 0;
    if (VariantAsIndex(nameOrIndex, index))
        return Get_TableByIndex(index);
    return findTable(nameOrIndex.toString());
}

_KWDTablePtr TKwdDatabase::Get_TableByIndex(int index) const
{
    return m_tables->Get_Item(index);
}

int TKwdDatabase::Get_TableCount() const
{
    return m_tables->Get_Count();
}

// A table the project lists but whose Loaded flag is off counts as missing, though Get_Table()
// still returns it.
bool TKwdDatabase::TableExists(const QVariant& name)
{
    const auto table = findTable(name.toString());
    return table && table->Get_Loaded();
}

_KWDTablesPtr TKwdDatabase::Get_Tables() const
{
    return m_tables;
}

std::shared_ptr<TKwdTable> TKwdDatabase::findTable(const QString& name) const
{
    return m_tables->find(name);
}

TSchemaConnection TKwdDatabase::connection() const
{
    return ConnectionFromBag(m_props);
}

void TKwdDatabase::setConnection(const TSchemaConnection& connection)
{
    ConnectionToBag(connection, m_props);
}
