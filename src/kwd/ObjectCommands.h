#pragma once

#include "kwd/SchemaSource.h"

#include <QString>

#include <functional>

class TKwdProject;
class TKwdTable;

// The commands that add and change the developer's own objects: custom views,
// database views, reports and custom files, custom fields, and copied
// settings. Failures go to the project's error text.
class TObjectCommands
{
public:
    // Runs a read on a schema source; false when it failed (the error text is set).
    using TSourceReader = std::function<bool(const TSchemaRead&)>;

    TObjectCommands(TKwdProject& project, TSourceReader withSource)
        : m_project(project), m_withSource(std::move(withSource))
    {
    }

    // Custom views and reports (custom files among them) are the developer's
    // objects: their fields come from their own SQL or source, never from a
    // database table of their name.
    static bool IsOwnObject(const TKwdTable& table);
    // A report without a source: it has nothing to read and never differs.
    static bool IsCustomFile(const TKwdTable& table);
    // The fields such an object (not a custom file) has now, as a schema object. False with the error text set.
    bool ReadOwnSchema(const TKwdTable& table, TSchemaObject& object);
    // Synchronises such an object as its kind says.
    void SynchronizeOwnObject(const QString& name);

    void AddCustomView(const QString& name, const QString& sql, bool copySettings);
    void SynchronizeCustomView(const QString& name);
    void AddDatabaseView(const QString& name, const QString& sql, bool copySettings);
    void ConvertCustomViewToView(const QString& customViewName, const QString& viewName);
    void AddReport(const QString& name, const QString& sourceTable);
    void SynchronizeReport(const QString& name);
    bool AddCustomField(const QString& tableName, const QString& fieldName, const QString& expression);
    bool UpdateCustomField(const QString& tableName, const QString& oldFieldName, const QString& expression);
    void DeleteCustomField(const QString& tableName, const QString& fieldName);
    int CopyTableSettings(const QString& sourceName, const QString& targetName);
    void CopyFieldSettings(const QString& sourceTable, const QString& sourceField, const QString& targetTable,
                           const QString& targetField);

private:
    bool readQuery(const QString& sql, TSchemaObject& object);
    bool readObject(const TSchemaConnection& connection, const QString& name, TSchemaObject& object);
    void copyMatchingFieldSettings(TKwdTable& target);

    TKwdProject& m_project;
    TSourceReader m_withSource;
};
