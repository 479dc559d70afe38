/*
 * Ties together the project's scripts, menu items, relationships, phrases and database, with one
 * change tracker shared by most of them. Callers find, add and delete entries through the project,
 * which searches its lists linearly. setDatabase() hooks table renames and removals; those
 * callbacks lead to renameObjectReferences() and removeObjectReferences(), which update the places
 * that refer to a table by name. objectNameSettings() supplies getter and setter pairs for many of
 * those places, so that counting, renaming and removing work from the same list.
 */
#include "kwd/KwdProject.h"

#include "kwd/KwdCustomScript.h"
#include "kwd/KwdDatabase.h"
#include "kwd/KwdDatabases.h"
#include "kwd/KwdExtensions.h"
#include "kwd/KwdField.h"
#include "kwd/KwdFields.h"
#include "kwd/KwdHistoryItem.h"
#include "kwd/KwdLanguage.h"
#include "kwd/KwdMenuItem.h"
#include "kwd/KwdMenus.h"
#include "kwd/KwdOutputFiles.h"
#include "kwd/KwdRelationship.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"
#include "kwd/LookupReferences.h"
#include "kwd/PropertyTables.h"

#include <algorithm>

namespace {

// Keys are compared by position and without regard to case: {"A", "b"} equals {"a", "B"} but not
// {"b", "A"}.
bool sameKeys(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Overwrites all of these properties, so a caller changing one value must pass the others as they
// are. The id is left alone.
void fillMenuItem(TKwdMenuItem& item, const QString& text, int parentId, bool group, const QString& source,
                  const QString& extUrl, int anonymous, const QString& security, const QString& url, bool customUrl,
                  int level, bool show, int displayOrder, const QString& iconClass)
{
    TPropertyBag& p = item.props();
    p.set(QStringLiteral("Text"), text);
    p.set(QStringLiteral("ParentId"), parentId);
    p.set(QStringLiteral("IsGroup"), group);
    p.set(QStringLiteral("Source"), source);
    p.set(QStringLiteral("ExtUrl"), extUrl);
    p.set(QStringLiteral("Anonymous"), anonymous);
    p.set(QStringLiteral("Security"), security);
    p.set(QStringLiteral("Url"), url);
    p.set(QStringLiteral("CustomUrl"), customUrl);
    p.set(QStringLiteral("Level"), level);
    p.set(QStringLiteral("Show"), show);
    p.set(QStringLiteral("DisplayOrder"), displayOrder);
    p.set(QStringLiteral("IconClass"), iconClass);
}

} // namespace

// Members are initialized in the order the class declares them, so m_tracker has to be declared
// before the members that receive it.
TKwdProject::TKwdProject()
    : m_tracker(std::make_shared<TChangeTracker>()),
      m_props(ProjectPropertyTable(), m_tracker),
      m_settings(m_tracker),
      m_extensionSettings(m_tracker),
      m_linkDatabases(std::make_shared<TKwdDatabases>()),
      m_language(std::make_shared<TKwdLanguage>(m_tracker)),
      m_menus(std::make_shared<TKwdMenus>(m_tracker)),
      m_extensions(std::make_shared<TKwdExtensions>(m_tracker)),
      m_otherFiles(std::make_shared<TKwdOutputFiles>(m_tracker))
{
    // Looked up once, so the callback can compare row numbers instead of names at each property
    // change.
    const int selection = m_props.table().indexOf(QStringLiteral("OtherFilesSelection"));
    // Keeps the flags of the other files in line with the selection text. The text reaches only
    // files in the list at that moment; a later refresh that adds files does not apply it by
    // itself. The callback can hold a plain this because the bag that stores it is a member of the
    // project.
    m_props.setOnChanged([this, selection](int index) {
        if (index == selection)
            m_otherFiles->applySelection(Get_OtherFilesSelection());
    });
}

void TKwdProject::clearErrors()
{
    setErrorText(QString());
    setOpenErrorText(QString());
    setWarningText(QString());
}

// On null the error text is already set, so a caller can simply return. Success leaves an earlier
// error text in place.
std::shared_ptr<TKwdDatabase> TKwdProject::requireDatabase()
{
    if (!m_database)
        setErrorText(QStringLiteral("No database is connected."));
    return m_database;
}

// With no database the message from requireDatabase() stands; the "not found" text is used only
// when a database was there to search.
std::shared_ptr<TKwdTable> TKwdProject::requireTable(const QString& name)
{
    if (!requireDatabase())
        return nullptr;
    auto table = m_database->findTable(name);
    if (!table)
        setErrorText(QStringLiteral("Table '%1' not found.").arg(name));
    return table;
}

// The project must already be owned by a shared_ptr when this is called: otherwise
// weak_from_this() is empty and the hooks do nothing. Null is accepted and leaves the project
// without a database.
void TKwdProject::setDatabase(std::shared_ptr<TKwdDatabase> database)
{
    m_database = std::move(database);
    if (!m_database)
        return;
    // Weak: a caller may keep the database after the project was closed.
    const std::weak_ptr<TKwdProject> self = weak_from_this();
    m_database->tables().setOnRenamed([self](const QString& oldName, const QString& newName) {
        if (const auto project = self.lock())
            project->renameObjectReferences(oldName, newName);
    });
    m_database->tables().setOnRemoved([self](const QString& name) {
        if (const auto project = self.lock())
            project->removeObjectReferences(name);
    });
}

// Custom scripts -------------------------------------------------------------

std::shared_ptr<TKwdCustomScript> TKwdProject::findScript(const QStringList& keys) const
{
    for (const auto& script : m_scripts) {
        if (sameKeys(script->keys(), keys))
            return script;
    }
    return nullptr;
}

// Keys that already exist leave the script as it is and still give true, so the result does not
// tell a new script from an old one.
bool TKwdProject::AddCustomScript(const QString& scriptType, const QString& scriptLevel, const QString& scriptName,
                                  const QString& language, const QString& groupKey, const QString& tableName,
                                  const QString& fieldName)
{
    // The order of these seven keys must be the same in each script method, because sameKeys()
    // compares them by position.
    const QStringList keys{scriptType, scriptLevel, scriptName, language, groupKey, tableName, fieldName};
    if (!findScript(keys)) {
        auto script = std::make_shared<TKwdCustomScript>(m_tracker);
        script->setKeys(keys);
        m_scripts.push_back(script);
        m_tracker->markModified();
    }
    return true;
}

bool TKwdProject::CustomScriptExists(const QString& scriptType, const QString& scriptLevel, const QString& scriptName,
                                     const QString& language, const QString& groupKey, const QString& tableName,
                                     const QString& fieldName)
{
    return findScript({scriptType, scriptLevel, scriptName, language, groupKey, tableName, fieldName}) != nullptr;
}

void TKwdProject::DeleteCustomScript(const QString& scriptType, const QString& scriptLevel, const QString& scriptName,
                                     const QString& language, const QString& groupKey, const QString& tableName,
                                     const QString& fieldName)
{
    const auto script = findScript({scriptType, scriptLevel, scriptName, language, groupKey, tableName, fieldName});
    if (!script)
        return;
    // findScript() has just returned an element of this vector, so the search cannot end at end(),
    // which erase() would not accept.
    m_scripts.erase(std::find(m_scripts.begin(), m_scripts.end(), script));
    m_tracker->markModified();
}

_KWDCustomScriptPtr TKwdProject::GetCustomScript(const QString& scriptType, const QString& scriptLevel,
                                                 const QString& scriptName, const QString& language,
                                                 const QString& groupKey, const QString& tableName,
                                                 const QString& fieldName)
{
    return findScript({scriptType, scriptLevel, scriptName, language, groupKey, tableName, fieldName});
}

// Menu items -----------------------------------------------------------------

void TKwdProject::AddMenuItem(int id, const QString& text, int parentId, bool group, const QString& source,
                              const QString& extUrl, int anonymous, const QString& security, const QString& url,
                              bool customUrl, int level, bool show, int displayOrder, const QString& iconClass)
{
    // An id that is already there is updated rather than duplicated: ids name items.
    auto item = m_menus->findById(id);
    if (!item)
        item = m_menus->add(id);
    // New and existing items both end here, so an existing one takes all the given values, just as
    // in UpdateMenuItem.
    fillMenuItem(*item, text, parentId, group, source, extUrl, anonymous, security, url, customUrl, level, show,
                 displayOrder, iconClass);
}

// An unknown id is ignored without an error; only AddMenuItem creates items.
void TKwdProject::UpdateMenuItem(int id, const QString& text, int parentId, bool group, const QString& source,
                                 const QString& extUrl, int anonymous, const QString& security, const QString& url,
                                 bool customUrl, int level, bool show, int displayOrder, const QString& iconClass)
{
    const auto item = m_menus->findById(id);
    if (item) {
        fillMenuItem(*item, text, parentId, group, source, extUrl, anonymous, security, url, customUrl, level, show,
                     displayOrder, iconClass);
    }
}

void TKwdProject::DeleteMenuItem(int id)
{
    m_menus->removeById(id);
}

bool TKwdProject::MenuItemExists(int id)
{
    return m_menus->findById(id) != nullptr;
}

_KWDMenuItemPtr TKwdProject::Get_MenuItem(int index) const
{
    return m_menus->Get_Item(index);
}

int TKwdProject::Get_MenuItemCount() const
{
    return m_menus->Get_Count();
}

// Relationships ----------------------------------------------------------------

std::shared_ptr<TKwdRelationship> TKwdProject::findRelationship(const QString& masterTable,
                                                                const QString& detailTable) const
{
    for (const auto& relationship : m_relationships) {
        if (relationship->joins(masterTable, detailTable))
            return relationship;
    }
    return nullptr;
}

bool TKwdProject::AddRelationship(const QString& masterTable, const QString& detailTable)
{
    // Blank names and a pair that is already joined are refused with false, without setting an
    // error text or marking the project modified.
    if (masterTable.trimmed().isEmpty() || detailTable.trimmed().isEmpty() || findRelationship(masterTable, detailTable))
        return false;
    // The new id is one above the highest in use: ids 1, 2 and 5 give 6, and an empty list gives
    // 1. Gaps are not filled, but deleting the highest id frees it for the next relationship.
    int id = 0;
    for (const auto& relationship : m_relationships)
        id = std::max(id, relationship->Get_Id());
    auto relationship = std::make_shared<TKwdRelationship>(m_tracker);
    relationship->Set_MasterTable(masterTable);
    relationship->Set_DetailTable(detailTable);
    relationship->Set_Id(id + 1);
    m_relationships.push_back(relationship);
    m_tracker->markModified();
    return true;
}

void TKwdProject::DeleteRelationship(const QString& masterTable, const QString& detailTable)
{
    const auto relationship = findRelationship(masterTable, detailTable);
    if (!relationship)
        return;
    m_relationships.erase(std::find(m_relationships.begin(), m_relationships.end(), relationship));
    m_tracker->markModified();
}

_KWDRelationshipPtr TKwdProject::FindRelationship(const QString& masterTable, const QString& detailTable)
{
    return findRelationship(masterTable, detailTable);
}

// Without a database there is nothing to check the names against, so the list is left alone
// instead of being emptied.
void TKwdProject::RefreshRelationships()
{
    // Drops relationships whose objects are gone; field pairs are kept as the
    // developer made them.
    if (!m_database)
        return;
    const auto before = m_relationships.size();
    m_relationships.erase(std::remove_if(m_relationships.begin(), m_relationships.end(),
                                         [&](const auto& r) {
                                             // One missing side is enough to drop the
                                             // relationship.
                                             return !m_database->findTable(r->Get_MasterTable())
                                                 || !m_database->findTable(r->Get_DetailTable());
                                         }),
                          m_relationships.end());
    // Comparing sizes keeps a refresh that drops nothing from marking the project modified.
    if (m_relationships.size() != before)
        m_tracker->markModified();
}

_KWDRelationshipPtr TKwdProject::Get_Relationship(int index) const
{
    if (index < 1 || index > Get_RelationshipCount())
        return nullptr;
    return m_relationships[size_t(index - 1)];
}

// Each entry pairs a getter with a setter for one property that holds a table name. Relationships,
// report sources and menu items are not among them, so callers that need those handle them
// separately. The list is built afresh on each call and must not outlive the project, since its
// first two entries capture this.
std::vector<TKwdProject::TNameSetting> TKwdProject::objectNameSettings()
{
    std::vector<TNameSetting> settings{
        {[this] { return Get_SecurityTable(); }, [this](const QString& v) { Set_SecurityTable(v); }},
        {[this] { return Get_AuditTrailTable(); }, [this](const QString& v) { Set_AuditTrailTable(v); }},
    };
    // The two settings above belong to the project itself, so they are listed even without a
    // database.
    if (!m_database)
        return settings;
    // The lambdas copy this pointer, which keeps the database alive for as long as the list
    // exists.
    const auto database = m_database;
    settings.push_back({[database] { return database->Get_UserLevelTable(); },
                        [database](const QString& v) { database->Set_UserLevelTable(v); }});
    settings.push_back({[database] { return database->Get_UserLevelPermissionTable(); },
                        [database](const QString& v) { database->Set_UserLevelPermissionTable(v); }});
    // There is one entry per field of each table, so the list grows with the whole schema and is
    // walked in full by each caller.
    for (const auto& table : m_database->tables().ordered()) {
        for (const auto& field : table->fields().all())
            settings.push_back({[field] { return field->Get_LookupTable(); },
                                [field](const QString& v) { field->Set_LookupTable(v); }});
    }
    return settings;
}

// The Url "Orders" matches the name "orders", but not once CustomUrl is set or the item has a
// source.
bool TKwdProject::opensObject(const TKwdMenuItem& item, const QString& name) const
{
    // Typed URLs and imported items name no object of this project.
    return !item.Get_CustomUrl() && item.Get_Source().isEmpty()
           && item.Get_Url().compare(name, Qt::CaseInsensitive) == 0;
}

// Counts places, not objects: two fields that look up the table plus one menu item that opens it
// give 3. Relationships and report sources are left out of the number.
int TKwdProject::CountObjectReferences(const QString& name)
{
    int count = 0;
    for (const TNameSetting& setting : objectNameSettings())
        count += setting.get().compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    for (const auto& item : m_menus->all())
        count += opensObject(*item, name) ? 1 : 0;
    return count;
}

// All comparisons here ignore case, so a rename that changes only case, such as "orders" to
// "Orders", is carried through as well.
void TKwdProject::renameObjectReferences(const QString& oldName, const QString& newName)
{
    for (const auto& relationship : m_relationships) {
        // The two sides are tested separately, without an else, because a table related to itself
        // has its name on both.
        if (relationship->Get_MasterTable().compare(oldName, Qt::CaseInsensitive) == 0)
            relationship->Set_MasterTable(newName);
        if (relationship->Get_DetailTable().compare(oldName, Qt::CaseInsensitive) == 0)
            relationship->Set_DetailTable(newName);
    }
    // Report sources stay out of objectNameSettings() because a removal treats them differently:
    // the loop there would blank the name, while a report keeps it and gets an error text.
    if (m_database) {
        for (const auto& table : m_database->tables().ordered())
            if (table->Get_ReportSourceTable().compare(oldName, Qt::CaseInsensitive) == 0)
                table->Set_ReportSourceTable(newName);
    }
    for (const TNameSetting& setting : objectNameSettings())
        if (setting.get().compare(oldName, Qt::CaseInsensitive) == 0)
            setting.set(newName);
    // Only the Url follows the new name; the item's Text stays as it was.
    for (const auto& item : m_menus->all())
        if (opensObject(*item, oldName))
            item->props().set(QStringLiteral("Url"), newName);
    // Phrases are keyed by table name too, so without this call the translations would stay under
    // the old one.
    m_language->renameTable(oldName, newName);
}

// Each kind of reference is treated in its own way: relationships and menu items are deleted,
// lookups are removed, plain name settings are blanked and reports are given an error text.
void TKwdProject::removeObjectReferences(const QString& name)
{
    const auto before = m_relationships.size();
    m_relationships.erase(std::remove_if(m_relationships.begin(), m_relationships.end(),
                                         [&](const auto& r) {
                                             return r->Get_MasterTable().compare(name, Qt::CaseInsensitive) == 0
                                                 || r->Get_DetailTable().compare(name, Qt::CaseInsensitive) == 0;
                                         }),
                          m_relationships.end());
    if (m_relationships.size() != before)
        m_tracker->markModified();
    // A lookup goes whole: a link or display field left behind names nothing.
    if (m_database)
        TLookupReferences::removeLookupsOn(*m_database, name);
    // Must come after the lookup removal above. This loop also blanks LookupTable, and after that
    // a lookup on the removed table could no longer be told by its name.
    for (const TNameSetting& setting : objectNameSettings())
        if (setting.get().compare(name, Qt::CaseInsensitive) == 0)
            setting.set(QString());
    // Removing an item changes the vector that all() refers to, so the matches are copied out
    // before the first one is removed.
    std::vector<std::pair<int, int>> removedItems;   // (id, parent id)
    for (const auto& item : m_menus->all())
        if (opensObject(*item, name))
            removedItems.emplace_back(item->Get_Id(), item->Get_ParentId());
    for (const auto& [id, parentId] : removedItems) {
        // Items below a removed one move up to its parent rather than hang from nothing.
        for (const auto& item : m_menus->all())
            if (item->Get_ParentId() == id)
                item->props().set(QStringLiteral("ParentId"), parentId);
        m_menus->removeById(id);
    }
    // A report without its source can make no pages; its picture shows that.
    if (m_database) {
        // The report keeps the missing name in ReportSourceTable; only ErrorText is written.
        for (const auto& table : m_database->tables().ordered())
            if (table->Get_ReportSourceTable().compare(name, Qt::CaseInsensitive) == 0)
                table->setReadOnly(QStringLiteral("ErrorText"), QStringLiteral("Table '%1' not found.").arg(name));
    }
}

// Navigation -------------------------------------------------------------------

_KWDDatabasePtr TKwdProject::Get_Database() const
{
    // Null as long as setDatabase() has not supplied a database.
    return m_database;
}

_KWDExtensionsPtr TKwdProject::Get_Extensions() const
{
    return m_extensions;
}

_KWDHistoryItemPtr TKwdProject::Get_HistoryItem(int index) const
{
    // Positions count from 1, as for menu items and relationships, and anything outside the range
    // gives null.
    if (index < 1 || index > int(m_history.size()))
        return nullptr;
    return m_history[size_t(index - 1)];
}

_KWDLanguagePtr TKwdProject::Get_Language() const
{
    return m_language;
}

_KWDDatabasesPtr TKwdProject::Get_LinkDatabases() const
{
    return m_linkDatabases;
}

_KWDOutputFilesPtr TKwdProject::Get_OtherFiles() const
{
    // This is the same list that the callback set in the constructor updates when
    // OtherFilesSelection changes.
    return m_otherFiles;
}
