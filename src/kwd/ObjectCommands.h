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
