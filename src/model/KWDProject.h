/*
 * The root from which the rest of the model is reached: the main database, linked databases,
 * language, extensions and other files are handed out as handles. Menu items, relationships and
 * custom scripts are instead added, found and deleted through calls on the project itself. Plain
 * settings come from the rows of KWDProject.def.
 */
#pragma once

#include "model/KWDFwd.h"
#include "model/KWDDeclare.h"

#include <QString>
#include <QVariant>

// The current project (`ModelProject`): project-wide settings, error texts, main/linked databases, language, relationships, menu items, extensions, output files, history, custom scripts, log window handle.
class _KWDProject
{
public:
    virtual ~_KWDProject() = default;

// The rows of the .def file mean whatever these four names stand for at the include, so they must
// be defined before it.
#define KWD_PROP KWD_DECLARE_PROP
#define KWD_READ KWD_DECLARE_READ
#define KWD_NPROP KWD_DECLARE_NPROP
#define KWD_NAMED KWD_DECLARE_NAMED
#include "model/KWDProject.def"
#include "model/KWDUndef.h"

    // A script is identified by all seven strings together, and the exists, delete and get calls
    // take the same seven in the same order. They share one type, so the compiler will not notice
    // two swapped arguments.
    virtual bool AddCustomScript(const QString& scriptType, const QString& scriptLevel, const QString& scriptName, const QString& language, const QString& groupKey, const QString& tableName, const QString& fieldName) = 0;
    virtual void AddMenuItem(int id, const QString& text, int parentId, bool group, const QString& source, const QString& extUrl, int anonymous, const QString& security, const QString& url, bool customUrl, int level, bool show, int displayOrder, const QString& iconClass) = 0;
    virtual bool AddRelationship(const QString& masterTable, const QString& detailTable) = 0;
    // How many settings name the object: menu items that open it, lookup
    // tables of fields, and the security, user level and audit trail tables.
    virtual int CountObjectReferences(const QString& name) = 0;
    virtual bool CustomScriptExists(const QString& scriptType, const QString& scriptLevel, const QString& scriptName, const QString& language, const QString& groupKey, const QString& tableName, const QString& fieldName) = 0;
    virtual _KWDDatabasePtr Get_Database() const = 0;
    virtual void DeleteCustomScript(const QString& scriptType, const QString& scriptLevel, const QString& scriptName, const QString& language, const QString& groupKey, const QString& tableName, const QString& fieldName) = 0;
    virtual void DeleteMenuItem(int id) = 0;
    virtual void DeleteRelationship(const QString& masterTable, const QString& detailTable) = 0;
    virtual _KWDExtensionsPtr Get_Extensions() const = 0;
    virtual _KWDRelationshipPtr FindRelationship(const QString& masterTable, const QString& detailTable) = 0;
    virtual _KWDCustomScriptPtr GetCustomScript(const QString& scriptType, const QString& scriptLevel, const QString& scriptName, const QString& language, const QString& groupKey, const QString& tableName, const QString& fieldName) = 0;
    virtual _KWDHistoryItemPtr Get_HistoryItem(int index) const = 0;
    virtual _KWDLanguagePtr Get_Language() const = 0;
    virtual _KWDDatabasesPtr Get_LinkDatabases() const = 0;
    // Takes a position, whereas MenuItemExists, DeleteMenuItem and UpdateMenuItem take an item's
    // id. Both are plain int and easy to mix up.
    virtual _KWDMenuItemPtr Get_MenuItem(int index) const = 0;
    virtual int Get_MenuItemCount() const = 0;
    virtual bool MenuItemExists(int id) = 0;
    virtual _KWDOutputFilesPtr Get_OtherFiles() const = 0;
    virtual void RefreshRelationships() = 0;
    virtual _KWDRelationshipPtr Get_Relationship(int index) const = 0;
    virtual int Get_RelationshipCount() const = 0;
    // Takes the same fourteen values as AddMenuItem, so a caller changing one of them must still
    // supply the others.
    virtual void UpdateMenuItem(int id, const QString& text, int parentId, bool group, const QString& source, const QString& extUrl, int anonymous, const QString& security, const QString& url, bool customUrl, int level, bool show, int displayOrder, const QString& iconClass) = 0;
};
