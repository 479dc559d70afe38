#pragma once

#include <QSet>

#include "kwd/KwdImplement.h"
#include "kwd/PropertyBag.h"
#include "model/KWDDatabase.h"

class TKwdTables;
class TKwdTable;
struct TSchemaConnection;

// The project's main database: connection values, security tables and fields,
// and its objects.
class TKwdDatabase : public _KWDDatabase
{
public:
    explicit TKwdDatabase(std::shared_ptr<TChangeTracker> tracker);

#define KWD_PROP KWD_IMPLEMENT_PROP
#define KWD_READ KWD_IMPLEMENT_READ
#define KWD_NPROP KWD_IMPLEMENT_NPROP
#define KWD_NAMED KWD_IMPLEMENT_NAMED
#include "model/KWDDatabase.def"
#include "model/KWDUndef.h"

    _KWDTablePtr Get_Table(const QVariant& nameOrIndex) const override;
    _KWDTablePtr Get_TableByIndex(int index) const override;
    int Get_TableCount() const override;
    bool TableExists(const QVariant& name) override;
    _KWDTablesPtr Get_Tables() const override;

    TPropertyBag& props() { return m_props; }
    const TPropertyBag& props() const { return m_props; }
    TKwdTables& tables() { return *m_tables; }
    const TKwdTables& tables() const { return *m_tables; }
    std::shared_ptr<TKwdTable> findTable(const QString& name) const;

    // The connection values as the schema reader takes them.
    TSchemaConnection connection() const;
    void setConnection(const TSchemaConnection& connection);
    // Objects whose names differ only in case from one the project knows,
    // already reported as left out: a comparison counts only new ones.
    QSet<QString>& leftOutObjects() { return m_leftOutObjects; }
    const QSet<QString>& leftOutObjects() const { return m_leftOutObjects; }

private:
    TPropertyBag m_props;
    std::shared_ptr<TKwdTables> m_tables;
    QSet<QString> m_leftOutObjects;
};
