#pragma once

#include "app/MainTypes.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

class QSqlDatabase;
class TMainForm;
class TfrmAdvSecu;

// The two commands of the advanced security dialog's dynamic user levels
// that act on the project database: "&Create tables" makes the user level
// and permission tables (with the three built-in levels) and names them in
// the dialog; "&Migrate" copies the project's static user levels into them.
class UserLevelTables
{
public:
    explicit UserLevelTables(TMainForm& form) : m_form(form) {}

    // Binds both commands to the dialog's buttons.
    static void Bind(TfrmAdvSecu& dialog, TMainForm& form);

    void btnCreateTablesClick(TfrmAdvSecu& dialog);
    void btnMigrateClick(TfrmAdvSecu& dialog);

    // A statement of the statement file made fit for the kind: on Access the
    // text from "CONSTRAINT" to "PRIMARY KEY" names the key PrimaryKey; on
    // Oracle ":SchemaName" (any case) becomes the quoted schema.
    static QString AdjustStatement(const QString& Sql, TdbType Kind, const QString& QuotedSchema);

    // A table name quoted with the database's quotes; on SQL Server a name
    // without "." is put in the database's schema.
    static QString QuoteTableName(const QString& Name, TdbType Kind, const QString& Schema, const QString& QuoteStart,
                                  const QString& QuoteEnd);

    using FieldValues = std::vector<std::pair<QString, QVariant>>;
    // Updates the row the key values find, or inserts it: names quoted,
    // values bound. Raises EDatabaseError.
    static void WriteRow(QSqlDatabase& Db, const QString& QuotedTable, const FieldValues& Key,
                         const FieldValues& Values, const QString& QuoteStart, const QString& QuoteEnd);

private:
    // Runs a statement with bound values; a query's first value (0 for none).
    static int runBound(QSqlDatabase& Db, const QString& Sql, const QVariantList& Values);
    bool refusedTable(const QString& name);
    void migrate(TfrmAdvSecu& dialog);

    TMainForm& m_form;
};
