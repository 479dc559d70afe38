#pragma once

#include "kwd/ObjectCommands.h"
#include "kwd/SchemaSource.h"
#include "kwd/ScriptWriter.h"
#include "model/KWD.h"
#include "platform/BackgroundRelease.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TKwdDatabase;
class TProjectHistoryWriter;
class TKwdProject;
class TKwdTable;

// Creates the project object model (one per program run). The schema source
// factory opens database connections for Connect, Synchronize and the object
// commands; the default reads databases through Qt SQL.
_KWDPtr CreateCoKWD();
_KWDPtr CreateCoKWD(TSchemaSourceFactory schemaSources);

// The project object model server: the project commands, connection and
// synchronisation, object commands, settings by name and the abort flag.
class TCoKWD : public _KWD
{
public:
    explicit TCoKWD(TSchemaSourceFactory schemaSources);
    ~TCoKWD() override;

    void SetLogSink(TKwdLogSink sink) override { m_logSink = std::move(sink); }
    bool Get_Aborted() const override { return m_aborted; }
    void Set_Aborted(bool value) override { m_aborted = value; }
    void Set_ApplicationHandle(int value) override { m_applicationHandle = value; }
    void ApplicationActivated() override;

    // Project commands
    void NewProject(const QString& projectName) override;
    void OpenProject(const QString& fileName, bool synchronize) override;
    void SaveProject(const QString& fileName) override;
    void CloseProject() override;
    // Returns once the projects replaced are freed (they go on a thread of their own).
    void waitForReplacedProjects() { m_replacedProjects.wait(); }
    void SaveDefault() override;
    int GetProjectHistory(const QString& fileName, int maximum) override;
    void KeepProjectVersion(const QString& fileName, const QVariant& versionId) override;
    bool RevertProject(const QString& fileName, const QVariant& versionId) override;
    bool Get_HasProject() const override { return m_hasProject; }
    bool Get_Modified() const override;
    _KWDProjectPtr Get_Project() const override;
    _KWDMenusPtr Get_Menus() const override;
    QString Get_ErrorMessage() const override { return m_errorMessage; }

    // Settings by name
    QVariant GetSetting(const QString& name) override;
    void SetSetting(const QString& name, const QVariant& value) override;
    QVariant GetProjectExtensionSetting(const QString& extensionName, const QString& settingName) override;
    QVariant GetTableExtensionSetting(const QString& extensionName, const QString& tableName,
                                      const QString& settingName) override;
    QVariant GetFieldExtensionSetting(const QString& extensionName, const QString& tableName,
                                      const QString& fieldName, const QString& settingName) override;
    void SetProjectExtensionSetting(const QString& extensionName, const QString& settingName,
                                    const QVariant& value) override;
    void SetTableExtensionSetting(const QString& extensionName, const QString& tableName, const QString& settingName,
                                  const QVariant& value) override;
    void SetFieldExtensionSetting(const QString& extensionName, const QString& tableName, const QString& fieldName,
                                  const QString& settingName, const QVariant& value) override;
    void AddExtension(const QString& name, const QString& file, const QString& xmlFileName) override;
    QString GetCustomTemplateCode(const QString& scriptType, const QString& scriptLevel, const QString& scriptName,
                                  const QString& language, int reserved, const QString& tableName,
                                  const QString& fieldName) override;
    void SetCustomTemplateCode(const QString& scriptType, const QString& scriptLevel, const QString& scriptName,
                               const QString& language, int reserved, const QString& tableName,
                               const QString& fieldName, const QString& code) override;
    bool ExportCaptions(const QString& fileName) override;
    bool ImportCaptions(const QString& fileName) override;
    bool ImportRelatedProject(const QString& fileName) override;

    // Database connection and synchronisation
    void Connect(const QVariant& dbName, const QVariant& dbType, const QVariant& dbPath, const QVariant& dbPhyPath,
                 const QVariant& dbUseServerMappath, const QVariant& dbConnStr, const QVariant& dbSchema,
                 const QVariant& dbHost, const QVariant& dbPort, const QVariant& dbUID, const QVariant& dbPWD,
                 const QVariant& dbSID, const QVariant& dbConnectMethod, const QVariant& URL,
                 const QVariant& Encoding) override;
    void CloseDatabase() override;
    int Get_DatabaseCount() const override;
    QString GetDatabaseList(const QString& dbKind, const QString& server, const QString& port, const QString& user,
                            const QString& password, const QString& reserved1, const QString& reserved2,
                            const QString& reserved3, const QString& reserved4) override;
    int CompareDatabase() override;
    int CompareTable(const QString& name) override;
    void Synchronize(bool includeLinkDatabases) override;
    void SynchronizeTable(const QString& name) override;
    void SynchronizeLinkTable(const QString& name) override;
    void SynchronizeCustomView(const QString& name) override;
    void SynchronizeReport(const QString& name) override;
    void LoadTable(const QString& tableName) override;
    QString Get_ErrorDbVar() const override { return m_errorDbVar; }

    // Linked databases and tables
    QString AddLinkDatabase(const QVariant& dbName, const QVariant& dbType, const QVariant& dbPath,
                            const QVariant& dbPhyPath, const QVariant& dbUseServerMappath, const QVariant& dbConnStr,
                            const QVariant& dbSchema, const QVariant& dbHost, const QVariant& dbPort,
                            const QVariant& dbUID, const QVariant& dbPWD, const QVariant& dbSID,
                            const QVariant& dbConnectMethod, const QVariant& URL, const QVariant& Encoding) override;
    bool UpdateLinkDatabase(const QString& databaseId, const QVariant& dbName, const QVariant& dbType,
                            const QVariant& dbPath, const QVariant& dbPhyPath, const QVariant& dbUseServerMappath,
                            const QVariant& dbConnStr, const QVariant& dbSchema, const QVariant& dbHost,
                            const QVariant& dbPort, const QVariant& dbUID, const QVariant& dbPWD,
                            const QVariant& dbSID, const QVariant& dbConnectMethod, const QVariant& URL,
                            const QVariant& Encoding) override;
    void RemoveLinkDatabase(const QString& databaseId) override;
    void AddLinkTable(const QString& databaseId, const QString& tableName, const QString& linkedTableName) override;

    // Project objects
    void AddCustomView(const QString& name, const QString& sql, bool copySettings) override;
    void AddDatabaseView(const QString& name, const QString& sql, bool copySettings) override;
    void ConvertCustomViewToView(const QString& customViewName, const QString& viewName) override;
    void AddReport(const QString& name, const QString& sourceTable) override;
    bool AddCustomField(const QString& tableName, const QString& fieldName, const QString& expression) override;
    bool UpdateCustomField(const QString& tableName, const QString& oldFieldName, const QString& expression) override;
    void DeleteCustomField(const QString& tableName, const QString& fieldName) override;
    void DeleteRelationship(const QString& masterTable, const QString& detailTable) override;
    int CopyTableSettings(const QString& sourceName, const QString& targetName) override;
    void CopyFieldSettings(const QString& sourceTable, const QString& sourceField, const QString& targetTable,
                           const QString& targetField) override;

    // Generation
    QString CreateGenerationScript() override;
    void RefreshOutputFiles() override;

    // Where SaveDefault keeps the defaults of new projects.
    static QString defaultsFile();

private:
    // Starts a command: clears the error texts of the last one.
    void beginCommand();
    void fail(const QString& text);
    std::unique_ptr<TSchemaSource> schemaSource();
    // Runs one read on a fresh schema source; a failure becomes the error text.
    bool withSchemaSource(const TSchemaRead& read);
    TObjectCommands objectCommands();
    bool readSchema(const TSchemaConnection& connection, TSchemaInfo& schema);
    bool readObjectNames(const TSchemaConnection& connection, TSchemaInfo& schema);
    // The database's schema as far as the project keeps it (see LoadTablesDynamically).
    bool readDatabaseSchema(const TKwdDatabase& database, TSchemaInfo& schema);
    bool readObject(const TSchemaConnection& connection, const QString& name, TSchemaObject& object);
    TSchemaConnection connectionOfObject(const TKwdTable& table);
    static QString sourceNameOf(const TKwdTable& table);
    bool synchronizeObject(const QString& name);
    // Reads the linked tables of the database from their databases; false at
    // the first that cannot be read (m_errorDbVar names its database).
    bool readLinkTables(const TKwdDatabase& database,
                        std::vector<std::pair<std::shared_ptr<TKwdTable>, TSchemaObject>>& objects);
    void discardSyncReport();
    void replaceProject(std::shared_ptr<TKwdProject> project, bool hasProject);
    void takeHistoryFailures();
    void applyDefaults(TKwdProject& project);
    QString extensionKey(const QString& extension, const QString& table, const QString& field,
                         const QString& setting) const;

    TSchemaSourceFactory m_schemaSources;
    std::shared_ptr<TKwdProject> m_project;
    bool m_hasProject = false;
    bool m_aborted = false;
    int m_applicationHandle = 0;
    QString m_errorMessage;
    QString m_errorDbVar;
    bool m_readCancelled = false; // a read of the running command was cancelled by the user
    bool m_syncIncomplete = false; // the last synchronisation could not read some objects
    TKwdLogSink m_logSink;
    TScriptWriter m_scriptWriter;
    QString m_lastSyncReport; // removed by the next synchronisation or failed comparison, and at the end
    // The history version a coming revert uses (see KeepProjectVersion): the
    // project file's absolute path and the version's id.
    QString m_keptVersionFile;
    QString m_keptVersionId;
    // A large project takes a while to free: the one replaced goes meanwhile.
    BackgroundRelease m_replacedProjects;
    std::unique_ptr<TProjectHistoryWriter> m_historyWriter; // last: finishes its versions first
};
