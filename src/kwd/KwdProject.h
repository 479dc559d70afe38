#pragma once

#include "kwd/KwdImplement.h"
#include "kwd/PropertyBag.h"
#include "kwd/SettingStore.h"
#include "model/KWDProject.h"

#include <QStringList>

#include <functional>
#include <memory>

#include <vector>

class TKwdCustomScript;
class TKwdDatabase;
class TKwdDatabases;
class TKwdExtensions;
class TKwdHistoryItem;
class TKwdLanguage;
class TKwdMenuItem;
class TKwdMenus;
class TKwdOutputFiles;
class TKwdRelationship;
class TKwdTable;

// The project: project-wide settings, the main and linked databases, phrases,
// relationships, menu items, extensions with their settings, custom scripts,
// named settings, and the error texts of the last command.
class TKwdProject : public _KWDProject, public std::enable_shared_from_this<TKwdProject>
{
public:
    TKwdProject();

#define KWD_PROP KWD_IMPLEMENT_PROP
#define KWD_READ KWD_IMPLEMENT_READ
#define KWD_NPROP KWD_IMPLEMENT_NPROP
#define KWD_NAMED KWD_IMPLEMENT_NAMED
#include "model/KWDProject.def"
#include "model/KWDUndef.h"

    bool AddCustomScript(const QString& scriptType, const QString& scriptLevel, const QString& scriptName,
                         const QString& language, const QString& groupKey, const QString& tableName,
                         const QString& fieldName) override;
    bool CustomScriptExists(const QString& scriptType, const QString& scriptLevel, const QString& scriptName,
                            const QString& language, const QString& groupKey, const QString& tableName,
                            const QString& fieldName) override;
    void DeleteCustomScript(const QString& scriptType, const QString& scriptLevel, const QString& scriptName,
                            const QString& language, const QString& groupKey, const QString& tableName,
                            const QString& fieldName) override;
    _KWDCustomScriptPtr GetCustomScript(const QString& scriptType, const QString& scriptLevel,
                                        const QString& scriptName, const QString& language, const QString& groupKey,
                                        const QString& tableName, const QString& fieldName) override;

    int CountObjectReferences(const QString& name) override;

    void AddMenuItem(int id, const QString& text, int parentId, bool group, const QString& source,
                     const QString& extUrl, int anonymous, const QString& security, const QString& url, bool customUrl,
                     int level, bool show, int displayOrder, const QString& iconClass) override;
    void UpdateMenuItem(int id, const QString& text, int parentId, bool group, const QString& source,
                        const QString& extUrl, int anonymous, const QString& security, const QString& url,
                        bool customUrl, int level, bool show, int displayOrder, const QString& iconClass) override;
    void DeleteMenuItem(int id) override;
    bool MenuItemExists(int id) override;
    _KWDMenuItemPtr Get_MenuItem(int index) const override;
    int Get_MenuItemCount() const override;

    bool AddRelationship(const QString& masterTable, const QString& detailTable) override;
    void DeleteRelationship(const QString& masterTable, const QString& detailTable) override;
    _KWDRelationshipPtr FindRelationship(const QString& masterTable, const QString& detailTable) override;
    void RefreshRelationships() override;
    _KWDRelationshipPtr Get_Relationship(int index) const override;
    int Get_RelationshipCount() const override { return int(m_relationships.size()); }

    _KWDDatabasePtr Get_Database() const override;
    _KWDExtensionsPtr Get_Extensions() const override;
    _KWDHistoryItemPtr Get_HistoryItem(int index) const override;
    _KWDLanguagePtr Get_Language() const override;
    _KWDDatabasesPtr Get_LinkDatabases() const override;
    _KWDOutputFilesPtr Get_OtherFiles() const override;

    // The server's side.
    std::shared_ptr<TChangeTracker> tracker() const { return m_tracker; }
    TPropertyBag& props() { return m_props; }
    const TPropertyBag& props() const { return m_props; }
    TSettingStore& settings() { return m_settings; }
    TSettingStore& extensionSettings() { return m_extensionSettings; }
    std::shared_ptr<TKwdDatabase> database() const { return m_database; }
    void setDatabase(std::shared_ptr<TKwdDatabase> database);
    TKwdDatabases& linkDatabases() { return *m_linkDatabases; }
    TKwdLanguage& language() { return *m_language; }
    std::shared_ptr<TKwdMenus> menus() const { return m_menus; }
    TKwdExtensions& extensions() { return *m_extensions; }
    TKwdOutputFiles& otherFiles() { return *m_otherFiles; }
    std::vector<std::shared_ptr<TKwdRelationship>>& relationships() { return m_relationships; }
    std::vector<std::shared_ptr<TKwdCustomScript>>& customScripts() { return m_scripts; }
    void setHistory(std::vector<std::shared_ptr<TKwdHistoryItem>> items) { m_history = std::move(items); }

    void setErrorText(const QString& text) { m_props.set(QStringLiteral("ErrorText"), text); }
    void setOpenErrorText(const QString& text) { m_props.set(QStringLiteral("OpenErrorText"), text); }
    // What the last command could not follow though it did its work (names
    // left out, views that cannot be read): shown to the developer with it.
    void setWarningText(const QString& text) { m_props.set(QStringLiteral("WarningText"), text); }
    void setSyncReportFile(const QString& path) { m_props.set(QStringLiteral("SyncReportFile"), path); }
    void clearErrors();
    // The main database, or null with the error text set.
    std::shared_ptr<TKwdDatabase> requireDatabase();
    // The object of that name, or null with the error text set.
    std::shared_ptr<TKwdTable> requireTable(const QString& name);

    std::shared_ptr<TKwdCustomScript> findScript(const QStringList& keys) const;
    std::shared_ptr<TKwdRelationship> findRelationship(const QString& masterTable, const QString& detailTable) const;
    // Keeps relationships, phrases and settings that name an object in step with its new name.
    void renameObjectReferences(const QString& oldName, const QString& newName);
    // Removes the relationships and the menu items of an object that is gone,
    // clears the settings that named it (a lookup on it goes whole) and marks
    // the reports it was the source of.
    void removeObjectReferences(const QString& name);

private:
    // A setting that holds an object's name.
    struct TNameSetting
    {
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };
    std::vector<TNameSetting> objectNameSettings();
    bool opensObject(const TKwdMenuItem& item, const QString& name) const;

    std::shared_ptr<TChangeTracker> m_tracker;
    TPropertyBag m_props;
    TSettingStore m_settings;
    TSettingStore m_extensionSettings;
    std::shared_ptr<TKwdDatabase> m_database;
    std::shared_ptr<TKwdDatabases> m_linkDatabases;
    std::shared_ptr<TKwdLanguage> m_language;
    std::shared_ptr<TKwdMenus> m_menus;
    std::shared_ptr<TKwdExtensions> m_extensions;
    std::shared_ptr<TKwdOutputFiles> m_otherFiles;
    std::vector<std::shared_ptr<TKwdRelationship>> m_relationships;
    std::vector<std::shared_ptr<TKwdCustomScript>> m_scripts;
    std::vector<std::shared_ptr<TKwdHistoryItem>> m_history;
};
