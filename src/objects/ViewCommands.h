#pragma once

#include "app/MainFormFeature.h"
#include "app/MainTypes.h"
#include "objects/querybuilder/QbTypes.h"

#include <QString>

// The commands that make database views: "Create Vie&w" (the query builder
// dialog in view mode) and "Co&nvert Custom View to View", and the
// preparation of the query builder dialog for the project's database.
class ViewCommands : public virtual MainFormFeature
{
public:
    // Sets the dialog's dialect and connection string; returns the kind.
    TdbType PrepareQueryBuilder();
    // The first of ABaseName + "1", "2", … that no object is named (any case).
    static QString GetNewName(const QString& ABaseName);

    // Connects the commands to their menu entries.
    void setupViewCommands();

    void dxBarBtnAddViewClick();
    void dxBarBtnConvertCustomViewClick();

    // After a conversion that gave the view another spelling V of the custom
    // view's name N: the security, user level and audit trail tables, report
    // sources, lookup tables and relationships that named N name V.
    void RepointReferences(const QString& N, const QString& V);

    static TqbType QbTypeOf(TdbType Kind);
    // The dialog's connection string to an ODBC data source: its name, user
    // and password as values that cannot add pairs of their own.
    static QString OdbcDataSourceString(const QString& Dsn, const QString& Uid, const QString& Pwd);

private:
    void showNewView(const QString& Name);
    void convertCustomView(const QString& N);
};
