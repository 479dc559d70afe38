/*
 * Gathers the calls that work on a project and its databases behind one abstract class, which
 * holds no data: state belongs to the object that implements it. Tables, fields, views and
 * settings are addressed by text, so a wrong name compiles and can only show up at run time.
 * Get_Project and Get_Menus lead on to the other interfaces, which the includes after the class
 * bring in.
 */
#pragma once

#include "model/KWDFwd.h"

#include <QString>
#include <QVariant>

#include <functional>

// Root of the model (`CoKWD`), one instance per run: project commands, connect/synchronise, object commands, settings by name, menus, generation script, abort flag.
// Receives the model's messages while it writes a generation script, one line
// each, on the user-interface thread (the log window's stand-in for
// WM_COPYDATA); isError marks an error line.
using TKwdLogSink = std::function<void(const QString& message, bool isError)>;

class _KWD
{
public:
    // Virtual, so that deleting an implementation through a pointer to this class runs its own
    // destructor.
    virtual ~_KWD() = default;

    // Whatever the sink captures must live as long as the sink can be called. A
    // default-constructed sink is empty, and calling an empty std::function throws, so it has to
    // be tested first.
    virtual void SetLogSink(TKwdLogSink sink) = 0;

    virtual bool Get_Aborted() const = 0;
    virtual void Set_Aborted(bool value) = 0;
    virtual bool AddCustomField(const QString& tableName, const QString& fieldName, const QString& expression) = 0;
    // Has the same parameter list as AddDatabaseView, so mixing up the two compiles without a
    // word.
    virtual void AddCustomView(const QString& name, const QString& sql, bool copySettings) = 0;
    virtual void AddDatabaseView(const QString& name, const QString& sql, bool copySettings) = 0;
    virtual void AddExtension(const QString& name, const QString& file, const QString& xmlFileName) = 0;
    // The fifteen connection values come in the same order as in Connect. As all are QVariant, the
    // compiler cannot tell a host from a port: only the position counts.
    virtual QString AddLinkDatabase(const QVariant& dbName, const QVariant& dbType, const QVariant& dbPath, const QVariant& dbPhyPath, const QVariant& dbUseServerMappath, const QVariant& dbConnStr, const QVariant& dbSchema, const QVariant& dbHost, const QVariant& dbPort, const QVariant& dbUID, const QVariant& dbPWD, const QVariant& dbSID, const QVariant& dbConnectMethod, const QVariant& URL, const QVariant& Encoding) = 0;
    virtual void AddLinkTable(const QString& databaseId, const QString& tableName, const QString& linkedTableName) = 0;
    virtual void AddReport(const QString& name, const QString& sourceTable) = 0;
    virtual void ApplicationActivated() = 0;
    virtual void Set_ApplicationHandle(int value) = 0;
    virtual void CloseDatabase() = 0;
    virtual void CloseProject() = 0;
    virtual int CompareDatabase() = 0;
    virtual int CompareTable(const QString& name) = 0;
    // Returns nothing, so success cannot be read from the call itself. A change to this parameter
    // list belongs in AddLinkDatabase and UpdateLinkDatabase too, which repeat it.
    virtual void Connect(const QVariant& dbName, const QVariant& dbType, const QVariant& dbPath, const QVariant& dbPhyPath, const QVariant& dbUseServerMappath, const QVariant& dbConnStr, const QVariant& dbSchema, const QVariant& dbHost, const QVariant& dbPort, const QVariant& dbUID, const QVariant& dbPWD, const QVariant& dbSID, const QVariant& dbConnectMethod, const QVariant& URL, const QVariant& Encoding) = 0;
    virtual void ConvertCustomViewToView(const QString& customViewName, const QString& viewName) = 0;
    // The source pair comes first, then the target pair. All four are texts, so swapped pairs
    // would copy the settings the wrong way round.
    virtual void CopyFieldSettings(const QString& sourceTable, const QString& sourceField, const QString& targetTable, const QString& targetField) = 0;
    virtual int CopyTableSettings(const QString& sourceName, const QString& targetName) = 0;
    // The log sink receives its lines while this runs, so SetLogSink has to come before it for
    // them to be seen.
    virtual QString CreateGenerationScript() = 0;
    virtual int Get_DatabaseCount() const = 0;
    virtual void DeleteCustomField(const QString& tableName, const QString& fieldName) = 0;
    // Master first, then detail: both are texts, and the order alone says which is which.
    virtual void DeleteRelationship(const QString& masterTable, const QString& detailTable) = 0;
    virtual QString Get_ErrorDbVar() const = 0;
    virtual QString Get_ErrorMessage() const = 0;
    virtual bool ExportCaptions(const QString& fileName) = 0;
    // The seven arguments together name one piece of code; SetCustomTemplateCode takes the same
    // seven in the same order, with the code after them.
    virtual QString GetCustomTemplateCode(const QString& scriptType, const QString& scriptLevel, const QString& scriptName, const QString& language, int reserved, const QString& tableName, const QString& fieldName) = 0;
    // The port is a text here, while Connect takes it as a QVariant. The four reserved texts have
    // no defaults, so a caller must pass them as well.
    virtual QString GetDatabaseList(const QString& dbKind, const QString& server, const QString& port, const QString& user, const QString& password, const QString& reserved1, const QString& reserved2, const QString& reserved3, const QString& reserved4) = 0;
    // Extension settings exist at three levels, told apart by the arguments: table and field here,
    // the table alone in GetTableExtensionSetting, neither in GetProjectExtensionSetting.
    virtual QVariant GetFieldExtensionSetting(const QString& extensionName, const QString& tableName, const QString& fieldName, const QString& settingName) = 0;
    virtual QVariant GetProjectExtensionSetting(const QString& extensionName, const QString& settingName) = 0;
    virtual int GetProjectHistory(const QString& fileName, int maximum) = 0;
    virtual QVariant GetSetting(const QString& name) = 0;
    virtual QVariant GetTableExtensionSetting(const QString& extensionName, const QString& tableName, const QString& settingName) = 0;
    // Worth asking before calls that need a project, since having none is among the cases
    // EModelError is meant for.
    virtual bool Get_HasProject() const = 0;
    virtual bool ImportCaptions(const QString& fileName) = 0;
    virtual bool ImportRelatedProject(const QString& fileName) = 0;
    // Names the version of fileName's history that RevertProject is about to
    // use: until then, saving fileName keeps it even beyond the kept count, so
    // a save asked for before the revert cannot drop it. An empty id names none.
    virtual void KeepProjectVersion(const QString& fileName, const QVariant& versionId) = 0;
    virtual void LoadTable(const QString& tableName) = 0;
    virtual _KWDMenusPtr Get_Menus() const = 0;
    virtual bool Get_Modified() const = 0;
    virtual void NewProject(const QString& projectName) = 0;
    // The synchronize flag has no default, so each caller has to decide.
    virtual void OpenProject(const QString& fileName, bool synchronize) = 0;
    virtual _KWDProjectPtr Get_Project() const = 0;
    virtual void RefreshOutputFiles() = 0;
    virtual void RemoveLinkDatabase(const QString& databaseId) = 0;
    // Takes the same file and version as KeepProjectVersion. Where a save comes in between, that
    // call has to be made before the save, or the version may be gone by now.
    virtual bool RevertProject(const QString& fileName, const QVariant& versionId) = 0;
    virtual void SaveDefault() = 0;
    virtual void SaveProject(const QString& fileName) = 0;
    // The code is the last of eight arguments, five of the others being texts before it as well,
    // so a misplaced one goes unnoticed.
    virtual void SetCustomTemplateCode(const QString& scriptType, const QString& scriptLevel, const QString& scriptName, const QString& language, int reserved, const QString& tableName, const QString& fieldName, const QString& code) = 0;
    virtual void SetFieldExtensionSetting(const QString& extensionName, const QString& tableName, const QString& fieldName, const QString& settingName, const QVariant& value) = 0;
    virtual void SetProjectExtensionSetting(const QString& extensionName, const QString& settingName, const QVariant& value) = 0;
    // The value's type is open as well as the name, so neither is checked when compiling.
    virtual void SetSetting(const QString& name, const QVariant& value) = 0;
    virtual void SetTableExtensionSetting(const QString& extensionName, const QString& tableName, const QString& settingName, const QVariant& value) = 0;
    virtual void Synchronize(bool includeLinkDatabases) = 0;
    // A name does not tell what kind of object it belongs to: the caller picks the kind by
    // choosing among this and the three calls below.
    virtual void SynchronizeCustomView(const QString& name) = 0;
    virtual void SynchronizeLinkTable(const QString& name) = 0;
    virtual void SynchronizeReport(const QString& name) = 0;
    virtual void SynchronizeTable(const QString& name) = 0;
    // Carries the field's present name and the expression only; a new name cannot be passed here.
    virtual bool UpdateCustomField(const QString& tableName, const QString& oldFieldName, const QString& expression) = 0;
    // The identifier goes in front, which moves the connection values one place on from Connect:
    // dbPort is ninth there and tenth here.
    virtual bool UpdateLinkDatabase(const QString& databaseId, const QVariant& dbName, const QVariant& dbType, const QVariant& dbPath, const QVariant& dbPhyPath, const QVariant& dbUseServerMappath, const QVariant& dbConnStr, const QVariant& dbSchema, const QVariant& dbHost, const QVariant& dbPort, const QVariant& dbUID, const QVariant& dbPWD, const QVariant& dbSID, const QVariant& dbConnectMethod, const QVariant& URL, const QVariant& Encoding) = 0;
};

// Whoever holds the root walks the whole model: one include brings every interface.
#include "model/KWDCustomScript.h"
#include "model/KWDDatabase.h"
#include "model/KWDDatabases.h"
#include "model/KWDExtension.h"
#include "model/KWDExtensions.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDHistoryItem.h"
#include "model/KWDLanguage.h"
#include "model/KWDLinkDatabase.h"
#include "model/KWDMenuItem.h"
#include "model/KWDMenus.h"
#include "model/KWDOutputFile.h"
#include "model/KWDOutputFiles.h"
#include "model/KWDProject.h"
#include "model/KWDRelationship.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
