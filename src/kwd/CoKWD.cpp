/*
 * Carries out the commands on the one open project: creating, opening, saving and reverting it,
 * changing its settings, matching it with its databases and writing its generation script. A
 * command that can fail starts with beginCommand, which clears the messages of the one before, and
 * leaves its result in the project's error and warning texts or in m_errorMessage. Database access
 * runs through withSchemaSource, and the read comes before the changes that depend on it. With no
 * project open, m_project still points to an empty one and m_hasProject is false. Project versions
 * are written by m_historyWriter in the background, so commands that depend on them wait for it
 * first.
 */
#include "kwd/CoKWD.h"

#include "xmlbinding/XMLNesting.h"

#include "kwd/KwdCustomScript.h"
#include "kwd/KwdDatabase.h"
#include "kwd/KwdDatabases.h"
#include "kwd/KwdExtension.h"
#include "kwd/KwdExtensions.h"
#include "kwd/KwdField.h"
#include "kwd/KwdFields.h"
#include "kwd/KwdLanguage.h"
#include "kwd/KwdLinkDatabase.h"
#include "kwd/KwdMenus.h"
#include "kwd/KwdProject.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"
#include "kwd/LookupReferences.h"
#include "kwd/ObjectCommands.h"
#include "kwd/OutputFileCatalog.h"
#include "kwd/ProjectFile.h"
#include "kwd/ProjectHistory.h"
#include "kwd/ProjectHistoryWriter.h"
#include "kwd/XmlWriter.h"
#include "kwd/RelatedProjectMenu.h"
#include "kwd/ScriptWriter.h"
#include "kwd/SchemaSync.h"
#include "kwd/SqlSchemaSource.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUuid>

namespace {

// ExportCaptions writes this root element and ImportCaptions insists on it, so a changed name
// would shut out captions files exported earlier.
const QLatin1String CaptionsRoot("VexlonCaptions");
// A captions file of a very large project stays far below this.
const qint64 MaxCaptionsFileSize = 64 * 1024 * 1024;

// True when the text declares a document type before its first element (its
// entities could blow up or reach outside the file).
bool HasDocumentType(const QByteArray& Content)
{
    // The stream reader goes token by token and the loop ends at the first element, so even a
    // large file is examined just as far as its opening part.
    QXmlStreamReader reader(Content);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            return true;
        // A document type can stand only before the first element, so that element settles the
        // question. Malformed text also gives false here; the full parse in ImportCaptions then
        // reports it with line and column.
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid)
            return false;
    }
    return false;
}
// Stands in for the main database's variable name in m_errorDbVar when the database has none set.
const QString MainDbVar = QStringLiteral("conn");

// The parameters share one type, so two arguments in the wrong order still compile; callers must
// keep exactly this sequence. A null or Empty value turns into an empty string, or into false for
// dbUseServerMappath.
TSchemaConnection makeConnection(const QVariant& dbName, const QVariant& dbType, const QVariant& dbPath,
                                 const QVariant& dbPhyPath, const QVariant& dbUseServerMappath,
                                 const QVariant& dbConnStr, const QVariant& dbSchema, const QVariant& dbHost,
                                 const QVariant& dbPort, const QVariant& dbUID, const QVariant& dbPWD,
                                 const QVariant& dbSID, const QVariant& dbConnectMethod, const QVariant& URL,
                                 const QVariant& Encoding)
{
    TSchemaConnection c;
    c.dbName = dbName.toString();
    c.dbType = dbType.toString();
    c.dbPath = dbPath.toString();
    c.dbPhyPath = dbPhyPath.toString();
    c.dbUseServerMappath = dbUseServerMappath.toBool();
    c.dbConnStr = dbConnStr.toString();
    c.dbSchema = dbSchema.toString();
    c.dbHost = dbHost.toString();
    c.dbPort = dbPort.toString();
    c.dbUid = dbUID.toString();
    c.dbPwd = dbPWD.toString();
    c.dbSid = dbSID.toString();
    c.dbConnectMethod = dbConnectMethod.toString();
    c.url = URL.toString();
    c.encoding = Encoding.toString();
    return c;
}

} // namespace

_KWDPtr CreateCoKWD()
{
    // The factory makes a new source per call, so two reads do not share one.
    return CreateCoKWD([] { return std::make_unique<TSqlSchemaSource>(); });
}

_KWDPtr CreateCoKWD(TSchemaSourceFactory schemaSources)
{
    return std::make_shared<TCoKWD>(std::move(schemaSources));
}

// Starting with an empty project lets the other methods use m_project without testing it for null.
TCoKWD::TCoKWD(TSchemaSourceFactory schemaSources)
    : m_schemaSources(std::move(schemaSources)), m_project(std::make_shared<TKwdProject>()),
      m_historyWriter(std::make_unique<TProjectHistoryWriter>())
{
}

// The report file belongs to this object and goes with it; whoever needs it longer has to copy it
// before.
TCoKWD::~TCoKWD()
{
    if (!m_lastSyncReport.isEmpty())
        QFile::remove(m_lastSyncReport);
}

// Plumbing ---------------------------------------------------------------------

namespace {

// Whether a project is freed on a thread of its own: a small one is freed
// sooner than a thread starts.
bool isFreedApart(const TKwdProject& project)
{
    // A database of 49 objects is freed in place and one of 50 on the other thread. A project
    // without a database counts as small.
    constexpr int LargeProjectObjects = 50;
    const auto database = project.database();
    return database && database->tables().Get_Count() >= LargeProjectObjects;
}

} // namespace

// Clears both message channels, the project's texts and the root's own message, along with the
// flags of the last read. It has to run before the first step that can fail. A command that calls
// another command loses its texts here, which is why OpenProject copies the file's warnings before
// it synchronizes.
void TCoKWD::beginCommand()
{
    m_project->clearErrors();
    m_errorMessage.clear();
    m_errorDbVar.clear();
    m_readCancelled = false;
    m_syncIncomplete = false;
}

// The text goes to the project that is current now. After replaceProject it is no longer reachable
// through m_project, so set it after the replacement, as OpenProject does.
void TCoKWD::fail(const QString& text)
{
    m_project->setErrorText(text);
}

// An empty factory is allowed and gives no source; withSchemaSource turns that into an error text.
std::unique_ptr<TSchemaSource> TCoKWD::schemaSource()
{
    return m_schemaSources ? m_schemaSources() : nullptr;
}

// Runs one read on a source of its own and turns a failure into the project's error text, so
// callers need only return on false. A read the user stopped fails as well, but sets
// m_readCancelled too, by which Synchronize tells the two apart.
bool TCoKWD::withSchemaSource(const TSchemaRead& read)
{
    const auto source = schemaSource();
    QString error;
    if (source && read(*source, error))
        return true;
    if (source && source->cancelled())
        m_readCancelled = true;
    fail(source ? error : QStringLiteral("No database access is available."));
    return false;
}

bool TCoKWD::readSchema(const TSchemaConnection& connection, TSchemaInfo& schema)
{
    return withSchemaSource(
        [&](TSchemaSource& source, QString& error) { return source.readSchema(connection, schema, error); });
}

bool TCoKWD::readObjectNames(const TSchemaConnection& connection, TSchemaInfo& schema)
{
    return withSchemaSource(
        [&](TSchemaSource& source, QString& error) { return source.readObjectNames(connection, schema, error); });
}

// Without loading on demand one read brings everything. With it, the names come first and then the
// fields of the loaded tables one by one. A single failure fails the whole read, so callers do not
// compare or apply a half-filled schema.
bool TCoKWD::readDatabaseSchema(const TKwdDatabase& database, TSchemaInfo& schema)
{
    if (!m_project->Get_LoadTablesDynamically())
        return readSchema(database.connection(), schema);
    // On demand: the object list, and the fields of the objects already loaded.
    if (!readObjectNames(database.connection(), schema))
        return false;
    // Taken by reference, because the detailed read writes its fields back into the schema. Tables
    // not loaded yet keep their entry from the name list.
    for (TSchemaObject& object : schema.objects) {
        const QString name = object.name; // a copy: the read replaces the object
        const auto table = database.findTable(name);
        if (table && table->Get_Loaded() && TSchemaSync::comesFromDatabase(table->type())
            && !readObject(database.connection(), name, object))
            return false;
    }
    return true;
}

bool TCoKWD::readObject(const TSchemaConnection& connection, const QString& name, TSchemaObject& object)
{
    return withSchemaSource(
        [&](TSchemaSource& source, QString& error) { return source.readObject(connection, name, object, error); });
}

// The last line uses the main database without testing it, so call this for a table that belongs
// to the open project's database.
TSchemaConnection TCoKWD::connectionOfObject(const TKwdTable& table)
{
    if (table.type() == QLatin1String("LINKTABLE")) {
        if (const auto link = m_project->linkDatabases().find(table.Get_LinkDatabaseId()))
            return link->connection();
    }
    return m_project->database()->connection();
}

QString TCoKWD::sourceNameOf(const TKwdTable& table)
{
    // A linked table keeps the name it has in the other database as its schema name.
    const bool linked = table.type() == QLatin1String("LINKTABLE");
    // For example, a linked table "Customers_2" with the schema name "customers" is read as
    // "customers". With an empty schema name its project name is used.
    return linked && !table.Get_SchemaName().isEmpty() ? table.Get_SchemaName() : table.name();
}

void TCoKWD::ApplicationActivated()
{
    // Nothing to refresh: the model keeps no outside file open between commands.
}

// Project commands ---------------------------------------------------------------

void TCoKWD::replaceProject(std::shared_ptr<TKwdProject> project, bool hasProject)
{
    // The new project is in place before the old one is let go, so m_project does not point to a
    // project being freed. A small old project goes when this method returns, unless someone else
    // still holds it.
    std::shared_ptr<TKwdProject> replaced = std::exchange(m_project, std::move(project));
    m_hasProject = hasProject;
    if (replaced && isFreedApart(*replaced))
        m_replacedProjects.release(std::move(replaced));
}

QString TCoKWD::defaultsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/ProjectDefaults.xml");
}

void TCoKWD::applyDefaults(TKwdProject& project)
{
    // A missing or unreadable defaults file is no error: the project keeps its built-in values.
    // The file is parsed into an object of its own, so a failure halfway leaves nothing behind in
    // the new project.
    QFile file(defaultsFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    TKwdProject defaults;
    QString error;
    if (!TProjectFile::fromXml(file.readAll(), defaults, error))
        return;
    // What makes a project itself stays its own: a new project taking the
    // folder of the one the defaults came from would generate over its files.
    project.props().copySettingsFrom(defaults.props(),
                                     {QStringLiteral("ProjectName"), QStringLiteral("ProjectId"),
                                      QStringLiteral("ProjectFolder"), QStringLiteral("ApplicationRoot"),
                                      QStringLiteral("RelatedProjectFile")});
    project.settings().copyFrom(defaults.settings());
}

void TCoKWD::NewProject(const QString& projectName)
{
    beginCommand();
    auto project = std::make_shared<TKwdProject>();
    // Order matters here: the defaults go in first, then the name and the new id, and the tracker
    // is reset last so that this setup does not count as a change by the user.
    applyDefaults(*project);
    project->Set_ProjectName(projectName);
    project->Set_ProjectId(QUuid::createUuid().toString(QUuid::WithBraces));
    project->tracker()->markSaved();
    replaceProject(project, true);
}

void TCoKWD::OpenProject(const QString& fileName, bool synchronize)
{
    beginCommand();
    auto project = std::make_shared<TKwdProject>();
    QString error;
    if (!TProjectFile::read(fileName, *project, error)) {
        // Nothing of a file that cannot be read stays open; callers read either text.
        replaceProject(std::make_shared<TKwdProject>(), false);
        m_project->setErrorText(error);
        m_project->setOpenErrorText(error);
        return;
    }
    // A nameless project is called after its file, without the last suffix: "shop.v2.xml" gives
    // "shop.v2". This happens before markSaved, so the name alone does not make the project
    // modified.
    if (project->Get_ProjectName().isEmpty())
        project->Set_ProjectName(QFileInfo(fileName).completeBaseName());
    project->tracker()->markSaved();
    // What the file held that the project could not take; a synchronisation
    // below starts its own texts.
    const QString fileLeftOut = project->Get_WarningText();
    replaceProject(project, true);
    // Opening synchronises only a project whose own switch asks for it.
    if (synchronize && m_project->Get_AutoSynchronize() && m_project->database()) {
        // A failed synchronisation leaves the project open as it was saved.
        Synchronize(false);
        // The text about the unreadable objects moves from the error to the warning, followed by a
        // blank line and the list of what was left out, if there is one. Callers that test the
        // error text then see a project that opened.
        if (m_syncIncomplete) {
            // Objects it could not read keep what they had: the project opens.
            const QString leftOut = m_project->Get_WarningText();
            m_project->setWarningText(m_project->Get_ErrorText()
                                      + (leftOut.isEmpty() ? QString() : QStringLiteral("\n\n") + leftOut));
            m_project->setErrorText(QString());
        } else if (!m_project->Get_ErrorText().isEmpty()) {
            // The reason stays available as the open error, while the plain error text is emptied
            // because the project itself did open.
            m_project->setOpenErrorText(m_project->Get_ErrorText());
            m_project->setErrorText(QString());
        }
    }
    if (!fileLeftOut.isEmpty()) {
        const QString synchronizing = m_project->Get_WarningText();
        m_project->setWarningText(fileLeftOut
                                  + (synchronizing.isEmpty() ? QString() : QStringLiteral("\n\n") + synchronizing));
    }
}

void TCoKWD::SaveProject(const QString& fileName)
{
    beginCommand();
    // The versions of earlier saves come first: the history keeps their order.
    m_historyWriter->wait();
    QString error;
    QByteArray saved;
    // The write hands back the bytes it put into the file, and the version below is made from
    // them. A failed save returns before that and adds no version.
    if (!TProjectFile::write(*m_project, fileName, error, &saved)) {
        fail(error);
        return;
    }
    // The version is what this save wrote, not what the file holds by the
    // time it is kept: another running copy may have saved over it since.
    const bool keeps = !m_keptVersionId.isEmpty()
                       && QFileInfo(fileName).absoluteFilePath() == m_keptVersionFile;
    takeHistoryFailures(); // of earlier saves
    // The version chosen with KeepProjectVersion is passed along when this save goes to the same
    // file. Both paths are compared in absolute form, so a relative spelling of the same file
    // matches too.
    m_historyWriter->add(fileName, saved, keeps ? m_keptVersionId : QString());
    // A small version costs the save little: it is in the folder when the
    // save returns. A large one is finished while the user goes on.
    if (saved.size() < TProjectHistory::BackgroundVersionBytes) {
        // The failures are collected a second time, after the wait, so that a small save reports
        // its own. Those of a large save surface with a later command that collects them.
        m_historyWriter->wait();
        takeHistoryFailures();
    }
}

// A version that could not be kept does not undo its save: the caller tells
// the user from the root's message, on this command or the next that can.
void TCoKWD::takeHistoryFailures()
{
    const QString failures = m_historyWriter->takeFailures();
    // Appends on a new line rather than replacing, since SaveProject may collect twice within one
    // command.
    if (!failures.isEmpty())
        m_errorMessage += (m_errorMessage.isEmpty() ? QString() : QStringLiteral("\n")) + failures;
}

void TCoKWD::CloseProject()
{
    beginCommand();
    // Waiting first lets the last version finish and its failure be reported. That message is kept
    // in the root, not in the project, so it outlives the replacement below.
    m_historyWriter->wait();
    takeHistoryFailures();
    replaceProject(std::make_shared<TKwdProject>(), false);
}

void TCoKWD::SaveDefault()
{
    beginCommand();
    // Qt returns the path of the data folder without creating it, so on a first save the folder
    // may be missing.
    QDir().mkpath(QFileInfo(defaultsFile()).absolutePath());
    TKwdProject defaults;
    // Name, id and folders are copied along with the rest; applyDefaults leaves them out when it
    // reads the file.
    defaults.props().copySettingsFrom(m_project->props());
    defaults.settings().copyFrom(m_project->settings());
    QString error;
    if (!TProjectFile::writeAtomically(defaultsFile(), TProjectFile::toXml(defaults), error, TFileAccess::OwnerOnly))
        fail(error);
}

int TCoKWD::GetProjectHistory(const QString& fileName, int maximum)
{
    beginCommand();
    // A version still being written would be missing from the list, hence the wait.
    m_historyWriter->wait();
    takeHistoryFailures();
    // A negative maximum is treated as 0.
    auto items = TProjectHistory(fileName).versions(std::max(0, maximum));
    // Counted before the list is moved into the project, after which its size can no longer be
    // relied on.
    const int count = int(items.size());
    m_project->setHistory(std::move(items));
    return count;
}

void TCoKWD::KeepProjectVersion(const QString& fileName, const QVariant& versionId)
{
    // Id and file are set as a pair, and an empty id clears both. The choice holds for later saves
    // to that file until it is replaced or cleared. Messages of the last command are left
    // standing, as beginCommand is not called.
    m_keptVersionId = versionId.toString();
    m_keptVersionFile = m_keptVersionId.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
}

bool TCoKWD::RevertProject(const QString& fileName, const QVariant& versionId)
{
    beginCommand();
    // The revert's own version of the current file prunes as every save does.
    KeepProjectVersion(QString(), QVariant());
    m_historyWriter->wait();
    QString error;
    // This works on the file, not on the open project: m_project keeps its content, and a caller
    // who wants the earlier state has to open the file again.
    if (!TProjectHistory(fileName).revert(versionId.toString(), error)) {
        m_errorMessage = error;
        return false;
    }
    return true;
}

bool TCoKWD::Get_Modified() const
{
    // The placeholder used while no project is open does not count as modified, whatever its
    // tracker says.
    return m_hasProject && m_project->tracker()->modified();
}

_KWDProjectPtr TCoKWD::Get_Project() const
{
    return m_project;
}

_KWDMenusPtr TCoKWD::Get_Menus() const
{
    return m_project->menus();
}

// Settings by name -----------------------------------------------------------------

QVariant TCoKWD::GetSetting(const QString& name)
{
    // The site title and footer are the project's own texts (their untranslated phrases).
    if (name.compare(QLatin1String("BodyTitle"), Qt::CaseInsensitive) == 0)
        return m_project->Get_HtmlTitle();
    if (name.compare(QLatin1String("FooterText"), Qt::CaseInsensitive) == 0)
        return m_project->Get_FooterText();
    return m_project->settings().value(name);
}

void TCoKWD::SetSetting(const QString& name, const QVariant& value)
{
    // Both texts are caught before the general store, just as GetSetting does; handling a name in
    // one of the two alone would make a written value unreadable.
    if (name.compare(QLatin1String("BodyTitle"), Qt::CaseInsensitive) == 0)
        return m_project->Set_HtmlTitle(value.toString());
    if (name.compare(QLatin1String("FooterText"), Qt::CaseInsensitive) == 0)
        return m_project->Set_FooterText(value.toString());
    // The setting keeps the value as given, while the project takes it trimmed: "  Shop " names
    // the project "Shop". A blank value is stored too but leaves the project's name as it was.
    m_project->settings().setValue(name, value);
    if (name.compare(QLatin1String("ProjName"), Qt::CaseInsensitive) == 0 && !value.toString().trimmed().isEmpty())
        m_project->Set_ProjectName(value.toString().trimmed());
}

// A key looks like ["ext","orders","","width"]. An empty field means a setting of the table, and
// an empty table and field one of the project. Values already stored are found by this exact text,
// so a change to its form would lose them.
QString TCoKWD::extensionKey(const QString& extension, const QString& table, const QString& field,
                             const QString& setting) const
{
    // A JSON array keeps the four parts apart whatever characters the names hold.
    return QString::fromUtf8(QJsonDocument(QJsonArray{extension, table, field, setting}).toJson(QJsonDocument::Compact));
}

QVariant TCoKWD::GetProjectExtensionSetting(const QString& extensionName, const QString& settingName)
{
    return m_project->extensionSettings().value(extensionKey(extensionName, QString(), QString(), settingName));
}

QVariant TCoKWD::GetTableExtensionSetting(const QString& extensionName, const QString& tableName,
                                          const QString& settingName)
{
    return m_project->extensionSettings().value(extensionKey(extensionName, tableName, QString(), settingName));
}

QVariant TCoKWD::GetFieldExtensionSetting(const QString& extensionName, const QString& tableName,
                                          const QString& fieldName, const QString& settingName)
{
    return m_project->extensionSettings().value(extensionKey(extensionName, tableName, fieldName, settingName));
}

void TCoKWD::SetProjectExtensionSetting(const QString& extensionName, const QString& settingName,
                                        const QVariant& value)
{
    // Project and table settings use the field version with empty names, so the rule for removing
    // values exists in one place.
    SetFieldExtensionSetting(extensionName, QString(), QString(), settingName, value);
}

void TCoKWD::SetTableExtensionSetting(const QString& extensionName, const QString& tableName,
                                      const QString& settingName, const QVariant& value)
{
    SetFieldExtensionSetting(extensionName, tableName, QString(), settingName, value);
}

void TCoKWD::SetFieldExtensionSetting(const QString& extensionName, const QString& tableName,
                                      const QString& fieldName, const QString& settingName, const QVariant& value)
{
    const QString key = extensionKey(extensionName, tableName, fieldName, settingName);
    // Null or Empty means "nothing stored".
    if (!value.isValid() || value.isNull())
        m_project->extensionSettings().remove(key);
    else
        m_project->extensionSettings().setValue(key, value);
}

void TCoKWD::AddExtension(const QString& name, const QString& file, const QString& xmlFileName)
{
    beginCommand();
    // A blank name is ignored without an error text.
    if (name.trimmed().isEmpty())
        return;
    const auto extension = m_project->extensions().ensure(name);
    extension->props().set(QStringLiteral("File"), file);
    extension->props().set(QStringLiteral("XmlFile"), xmlFileName);
}

QString TCoKWD::GetCustomTemplateCode(const QString& scriptType, const QString& scriptLevel,
                                      const QString& scriptName, const QString& language, int,
                                      const QString& tableName, const QString& fieldName)
{
    // The unnamed number is ignored, and the fifth part of the key stays empty.
    // SetCustomTemplateCode builds the same key; the two must agree or saved code would not be
    // found again.
    const auto script =
        m_project->findScript({scriptType, scriptLevel, scriptName, language, QString(), tableName, fieldName});
    return script ? script->Get_Code() : QString();
}

void TCoKWD::SetCustomTemplateCode(const QString& scriptType, const QString& scriptLevel, const QString& scriptName,
                                   const QString& language, int, const QString& tableName, const QString& fieldName,
                                   const QString& code)
{
    beginCommand();
    // Empty code deletes the script instead of storing it. GetCustomTemplateCode returns an empty
    // string in either case, so readers see no difference.
    if (code.isEmpty()) {
        m_project->DeleteCustomScript(scriptType, scriptLevel, scriptName, language, QString(), tableName, fieldName);
        return;
    }
    // The script is added first because the lookup below uses its result without a null test. Both
    // calls must therefore receive the same key parts.
    m_project->AddCustomScript(scriptType, scriptLevel, scriptName, language, QString(), tableName, fieldName);
    m_project->findScript({scriptType, scriptLevel, scriptName, language, QString(), tableName, fieldName})
        ->Set_Code(code);
}

bool TCoKWD::ExportCaptions(const QString& fileName)
{
    beginCommand();
    TXmlWriter w;
    w.writeStartElement(CaptionsRoot);
    m_project->language().write(w);
    const QByteArray xml = w.finish();
    QString error;
    // When the writer returns nothing, the file is not touched and the export fails.
    return !xml.isEmpty() && TProjectFile::writeAtomically(fileName, xml, error);
}

bool TCoKWD::ImportCaptions(const QString& fileName)
{
    beginCommand();
    QFile file(fileName);
    // The checks go from cheap to costly, and the project is changed after the last of them. The
    // size is tested before the content is loaded, and the document type before the content
    // reaches the DOM parser.
    if (!file.open(QIODevice::ReadOnly)) {
        m_errorMessage = file.errorString();
        return false;
    }
    if (file.size() > MaxCaptionsFileSize) {
        m_errorMessage = QStringLiteral("The file is larger than %1 MB.").arg(MaxCaptionsFileSize / (1024 * 1024));
        return false;
    }
    const QByteArray content = file.readAll();
    if (HasDocumentType(content)) {
        m_errorMessage = QStringLiteral("The file has a document type declaration, which captions files never have.");
        return false;
    }
    // Works on the raw bytes before a DOM tree is built from them. An empty text means the nesting
    // is accepted.
    m_errorMessage = XMLNestingError(content, fileName);
    if (!m_errorMessage.isEmpty())
        return false;
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(content, false, &error, &line, &column)) {
        m_errorMessage = QStringLiteral("%1 (line %2, column %3).").arg(error).arg(line).arg(column);
        return false;
    }
    if (document.documentElement().tagName() != CaptionsRoot) {
        m_errorMessage = QStringLiteral("The file is not a captions file: its root element is \"%1\", not \"%2\".")
                             .arg(document.documentElement().tagName(), CaptionsRoot);
        return false;
    }
    // The first line that changes the project; a file turned away above leaves its captions as
    // they were.
    m_project->language().read(document.documentElement());
    return true;
}

bool TCoKWD::ImportRelatedProject(const QString& fileName)
{
    beginCommand();
    TRelatedProjectMenu menu;
    if (!menu.Read(fileName, m_errorMessage))
        return false;
    // New ids above every existing one; the group goes after the top-level items.
    int nextId = 1;
    int lastOrder = 0;
    // Menu items are counted from 1. If the highest id is 12 and the last top-level item has order
    // 300, the group gets id 13 and order 400, and its tables get ids 14, 15 and so on with orders
    // 100, 200. Items below a parent count for the id but not for the order.
    for (int i = 1; i <= m_project->Get_MenuItemCount(); ++i) {
        const _KWDMenuItemPtr item = m_project->Get_MenuItem(i);
        nextId = std::max(nextId, item->Get_Id() + 1);
        if (item->Get_ParentId() == -1)
            lastOrder = std::max(lastOrder, item->Get_DisplayOrder());
    }
    const int groupId = nextId++;
    m_project->AddMenuItem(groupId, menu.Title, -1, true, menu.Source, QString(), 0, QString(), QString(), true, 0,
                           true, lastOrder + 100, QString());
    int order = 0;
    for (const QString& table : std::as_const(menu.Tables))
        m_project->AddMenuItem(nextId++, table, groupId, false, menu.Source, QString(), 0, QString(), table, true, 1,
                               true, order += 100, QString());
    m_project->Set_RelatedProjectFile(fileName);
    return true;
}

// Database connection and synchronisation -------------------------------------------

void TCoKWD::Connect(const QVariant& dbName, const QVariant& dbType, const QVariant& dbPath,
                     const QVariant& dbPhyPath, const QVariant& dbUseServerMappath, const QVariant& dbConnStr,
                     const QVariant& dbSchema, const QVariant& dbHost, const QVariant& dbPort, const QVariant& dbUID,
                     const QVariant& dbPWD, const QVariant& dbSID, const QVariant& dbConnectMethod,
                     const QVariant& URL, const QVariant& Encoding)
{
    beginCommand();
    const TSchemaConnection connection = makeConnection(dbName, dbType, dbPath, dbPhyPath, dbUseServerMappath,
                                                        dbConnStr, dbSchema, dbHost, dbPort, dbUID, dbPWD, dbSID,
                                                        dbConnectMethod, URL, Encoding);
    TSchemaInfo schema;
    // When tables load on demand, the names are enough here; the fields follow table by table
    // through LoadTable.
    const bool onDemand = m_project->Get_LoadTablesDynamically();
    if (!(onDemand ? readObjectNames(connection, schema) : readSchema(connection, schema)))
        return;
    // The new database object is filled completely before the project gets it. A failed read has
    // already returned, so the previous database stays in use.
    auto database = std::make_shared<TKwdDatabase>(m_project->tracker());
    database->setConnection(connection);
    TSchemaSync::applyServerInfo(*database, *m_project, schema);
    QStringList leftOut;
    TSchemaSync::apply(*database, schema, onDemand, &leftOut);
    m_project->setDatabase(database);
    m_project->tracker()->markModified();
    if (!leftOut.isEmpty())
        m_project->setWarningText(TSchemaSync::leftOutMessage(leftOut));
}

void TCoKWD::CloseDatabase()
{
    beginCommand();
    // Without a database there is nothing to close, and the project is not marked as changed.
    if (m_project->database()) {
        m_project->setDatabase(nullptr);
        m_project->tracker()->markModified();
    }
}

int TCoKWD::Get_DatabaseCount() const
{
    return m_project->database() ? 1 : 0;
}

QString TCoKWD::GetDatabaseList(const QString& dbKind, const QString& server, const QString& port,
                                const QString& user, const QString& password, const QString&, const QString&,
                                const QString&, const QString&)
{
    beginCommand();
    TSchemaConnection connection;
    connection.dbType = dbKind;
    connection.dbHost = server;
    connection.dbPort = port;
    connection.dbUid = user;
    connection.dbPwd = password;
    QStringList names;
    // Names are separated by line breaks. An empty result can mean that the server lists none or
    // that the read failed; in the second case the project's error text is set. The unnamed
    // parameters are ignored.
    const bool listed = withSchemaSource(
        [&](TSchemaSource& source, QString& error) { return source.listDatabases(connection, names, error); });
    return listed ? names.join(QLatin1Char('\n')) : QString();
}

int TCoKWD::CompareDatabase()
{
    beginCommand();
    const auto database = m_project->requireDatabase();
    TSchemaInfo schema;
    if (!database || !readDatabaseSchema(*database, schema)) {
        // The program offers the report with the failure: an earlier
        // synchronisation's would be taken for this one's.
        discardSyncReport();
        // -1 stands for a comparison that could not be made, as opposed to 0 for no differences.
        return -1;
    }
    return TSchemaSync::countDifferences(*database, schema);
}

int TCoKWD::CompareTable(const QString& name)
{
    beginCommand();
    const auto table = m_project->requireTable(name);
    TSchemaObject object;
    if (table && TObjectCommands::IsCustomFile(*table))
        return 0;
    // An own object is compared with the schema that ReadOwnSchema supplies, not with a table of
    // that name in the database.
    if (table && TObjectCommands::IsOwnObject(*table))
        return objectCommands().ReadOwnSchema(*table, object) ? table->countDifferences(object) : 0;
    // A failed read gives 0 as well, so a caller has to look at the error text before it takes 0
    // for equal.
    if (!table || !readObject(connectionOfObject(*table), sourceNameOf(*table), object))
        return 0;
    // The read can succeed without finding the table, and the name is then empty. This counts as
    // one difference.
    if (object.name.isEmpty())
        return 1; // gone from the database
    return table->countDifferences(object);
}

void TCoKWD::Synchronize(bool includeLinkDatabases)
{
    beginCommand();
    // Comes before the first read, so a run that fails early does not leave an older report on
    // offer.
    discardSyncReport();
    const auto database = m_project->requireDatabase();
    TSchemaInfo schema;
    if (!database)
        return;
    if (!readDatabaseSchema(*database, schema)) {
        // Tells the caller which connection failed, by its variable name; readLinkTables does the
        // same for a linked database.
        m_errorDbVar = database->Get_DbVar().isEmpty() ? MainDbVar : database->Get_DbVar();
        return;
    }
    // Every read comes before any change: a read the user cancels leaves the
    // project as it was. A linked database that fails leaves the main
    // database's changes made: they and the failure go into the report.
    std::vector<std::pair<std::shared_ptr<TKwdTable>, TSchemaObject>> linkObjects;
    const bool linksRead = !includeLinkDatabases || readLinkTables(*database, linkObjects);
    // A cancelled read also makes linksRead false, but unlike an ordinary failure it has to end
    // the command here, before the first change.
    if (m_readCancelled)
        return;
    // Taken before the changes, so that the report can list the lookups this run broke without
    // those that were broken already.
    const QStringList brokenBefore = TLookupReferences::brokenLookups(*database, false);
    TSchemaSync::applyServerInfo(*database, *m_project, schema);
    QStringList leftOut;
    QStringList report = TSchemaSync::apply(*database, schema, m_project->Get_LoadTablesDynamically(), &leftOut);
    // Holds the linked tables read before a failure, if there was one; these are still updated.
    for (const auto& [table, object] : linkObjects)
        report << TSchemaSync::applyObject(*database, *table, object, &leftOut);
    report << TSchemaSync::newlyBrokenLookups(*database, brokenBefore);
    // Uses the error text that readLinkTables left behind, so the steps in between must not set a
    // new one.
    if (!linksRead)
        report << QStringLiteral("Linked database %1 not synchronized: %2")
                      .arg(m_errorDbVar, m_project->Get_ErrorText());
    if (!leftOut.isEmpty())
        m_project->setWarningText(TSchemaSync::leftOutMessage(leftOut));
    const QStringList unread = TSchemaSync::unreadableObjects(*database);
    // A failed linked database takes precedence: its error text stays, and the message about
    // unreadable objects is not put over it.
    m_syncIncomplete = linksRead && !unread.isEmpty();
    if (m_syncIncomplete)
        fail(QStringLiteral("The synchronization did not complete for %1: the database cannot read its columns now. "
                            "Its fields and settings are kept; the report tells why.")
                 .arg(unread.join(QStringLiteral(", "))));
    m_project->RefreshRelationships();
    // Written last, when the lines for the main database, the linked tables and the broken lookups
    // have been gathered.
    m_lastSyncReport = TSchemaSync::writeReport(m_project->Get_ProjectName(), report);
    m_project->setSyncReportFile(m_lastSyncReport);
}

// Only the latest report is kept, and it is never offered with the failure
// of a later comparison or synchronisation.
void TCoKWD::discardSyncReport()
{
    if (!m_lastSyncReport.isEmpty())
        QFile::remove(m_lastSyncReport);
    m_lastSyncReport.clear();
    m_project->setSyncReportFile(QString());
}

bool TCoKWD::readLinkTables(const TKwdDatabase& database,
                            std::vector<std::pair<std::shared_ptr<TKwdTable>, TSchemaObject>>& objects)
{
    for (const auto& table : database.tables().ordered()) {
        if (table->type() != QLatin1String("LINKTABLE"))
            continue;
        // A table whose linked database is no longer in the project is passed over, and so is one
        // that the other database does not have; neither counts as a failure.
        const auto link = m_project->linkDatabases().find(table->Get_LinkDatabaseId());
        TSchemaObject object;
        if (!link)
            continue;
        // The first failing read ends the loop, but tables collected so far stay in the list for
        // the caller to apply.
        if (!readObject(link->connection(), sourceNameOf(*table), object)) {
            m_errorDbVar = link->Get_DbVar();
            return false;
        }
        if (!object.name.isEmpty())
            objects.emplace_back(table, std::move(object));
    }
    return true;
}

// Brings one object up to date, whatever its kind, and tells whether that succeeded. Callers run
// beginCommand first: for own objects success is judged by an empty error text, and one left from
// an earlier command would pass for a failure.
bool TCoKWD::synchronizeObject(const QString& name)
{
    const auto table = m_project->requireTable(name);
    if (!table)
        return false;
    if (TObjectCommands::IsOwnObject(*table)) {
        objectCommands().SynchronizeOwnObject(name);
        return m_project->Get_ErrorText().isEmpty();
    }
    const bool linked = table->type() == QLatin1String("LINKTABLE");
    const QString sourceName = sourceNameOf(*table);
    TSchemaObject object;
    if (!readObject(connectionOfObject(*table), sourceName, object))
        return false;
    // The read itself worked but found no such table. The object stays in the project with its
    // settings, and the user gets an error instead.
    if (object.name.isEmpty()) {
        fail(QStringLiteral("Table '%1' not found in the database.").arg(sourceName));
        return false;
    }
    // Remembered before the steps below can overwrite it, since a linked table needs this name to
    // find its source at the next read.
    const QString schemaName = table->Get_SchemaName();
    // Name and kind are brought in line with the database before the fields are applied.
    TSchemaSync::followRename(*m_project->database(), *table, object);
    TSchemaSync::followKind(*table, object);
    QStringList leftOut;
    TSchemaSync::applyObject(*m_project->database(), *table, object, &leftOut);
    if (!object.readError.isEmpty()) {
        fail(QStringLiteral("The synchronization of '%1' did not complete: the database cannot read its columns "
                            "now (%2). Its fields and settings are kept.")
                 .arg(table->name(), object.readError));
        return false;
    }
    if (!leftOut.isEmpty())
        m_project->setWarningText(TSchemaSync::leftOutMessage(leftOut));
    if (linked) // a linked table keeps the name of its source in the other database
        table->setReadOnly(QStringLiteral("SchemaName"), schemaName);
    return true;
}

// This command, SynchronizeLinkTable and LoadTable do the same work. What happens depends on the
// type of the object found under the name, not on the command chosen.
void TCoKWD::SynchronizeTable(const QString& name)
{
    beginCommand();
    synchronizeObject(name);
}

void TCoKWD::SynchronizeLinkTable(const QString& name)
{
    beginCommand();
    synchronizeObject(name);
}

void TCoKWD::LoadTable(const QString& tableName)
{
    beginCommand();
    synchronizeObject(tableName);
}

// Linked databases and tables ------------------------------------------------------

QString TCoKWD::AddLinkDatabase(const QVariant& dbName, const QVariant& dbType, const QVariant& dbPath,
                                const QVariant& dbPhyPath, const QVariant& dbUseServerMappath,
                                const QVariant& dbConnStr, const QVariant& dbSchema, const QVariant& dbHost,
                                const QVariant& dbPort, const QVariant& dbUID, const QVariant& dbPWD,
                                const QVariant& dbSID, const QVariant& dbConnectMethod, const QVariant& URL,
                                const QVariant& Encoding)
{
    beginCommand();
    if (dbName.toString().trimmed().isEmpty()) {
        fail(QStringLiteral("A linked database needs a name."));
        return QString();
    }
    const TSchemaConnection connection = makeConnection(dbName, dbType, dbPath, dbPhyPath, dbUseServerMappath,
                                                        dbConnStr, dbSchema, dbHost, dbPort, dbUID, dbPWD, dbSID,
                                                        dbConnectMethod, URL, Encoding);
    TSchemaInfo schema;
    // Reading the schema proves that the connection works before the link is stored. Of what was
    // read, the link keeps just the DBMS name; its tables join one at a time through AddLinkTable.
    if (!readSchema(connection, schema))
        return QString();
    auto link = std::make_shared<TKwdLinkDatabase>(m_project->linkDatabases().newId(), m_project->tracker());
    link->setConnection(connection);
    link->props().set(QStringLiteral("DbmsName"), schema.dbmsName);
    m_project->linkDatabases().append(link);
    m_project->tracker()->markModified();
    // The id is what the other link commands expect; an empty string means that nothing was added.
    return link->id();
}

bool TCoKWD::UpdateLinkDatabase(const QString& databaseId, const QVariant& dbName, const QVariant& dbType,
                                const QVariant& dbPath, const QVariant& dbPhyPath, const QVariant& dbUseServerMappath,
                                const QVariant& dbConnStr, const QVariant& dbSchema, const QVariant& dbHost,
                                const QVariant& dbPort, const QVariant& dbUID, const QVariant& dbPWD,
                                const QVariant& dbSID, const QVariant& dbConnectMethod, const QVariant& URL,
                                const QVariant& Encoding)
{
    beginCommand();
    const auto link = m_project->linkDatabases().find(databaseId);
    if (!link) {
        fail(QStringLiteral("Linked database '%1' not found.").arg(databaseId));
        return false;
    }
    if (dbName.toString().trimmed().isEmpty()) {
        fail(QStringLiteral("A linked database needs a name."));
        return false;
    }
    const TSchemaConnection connection = makeConnection(dbName, dbType, dbPath, dbPhyPath, dbUseServerMappath,
                                                        dbConnStr, dbSchema, dbHost, dbPort, dbUID, dbPWD, dbSID,
                                                        dbConnectMethod, URL, Encoding);
    TSchemaInfo schema;
    // A new connection that cannot be read is refused, and the link goes on with its old one.
    if (!readSchema(connection, schema))
        return false;
    link->setConnection(connection);
    link->props().set(QStringLiteral("DbmsName"), schema.dbmsName);
    return true;
}

void TCoKWD::RemoveLinkDatabase(const QString& databaseId)
{
    beginCommand();
    // An unknown id ends the command quietly, without an error text or a change.
    if (!m_project->linkDatabases().remove(databaseId))
        return;
    if (const auto database = m_project->database()) {
        // The tables are gathered into a list of their own before the loop, because RemoveTable
        // changes the collection. Tables of the removed link go with it, as their connection no
        // longer exists.
        const auto tables = database->tables().ordered();
        for (const auto& table : tables) {
            if (table->type() == QLatin1String("LINKTABLE")
                && table->Get_LinkDatabaseId().compare(databaseId, Qt::CaseInsensitive) == 0) {
                database->tables().RemoveTable(table->name());
            }
        }
    }
    m_project->tracker()->markModified();
}

void TCoKWD::AddLinkTable(const QString& databaseId, const QString& tableName, const QString& linkedTableName)
{
    // tableName is the table as the linked database lists it; linkedTableName
    // the name under which it joins the project.
    beginCommand();
    const auto database = m_project->requireDatabase();
    const auto link = m_project->linkDatabases().find(databaseId);
    if (!database)
        return;
    if (!link)
        return fail(QStringLiteral("Linked database '%1' not found.").arg(databaseId));
    if (tableName.trimmed().isEmpty() || linkedTableName.trimmed().isEmpty())
        return fail(QStringLiteral("A linked table needs a table name and a linked table name."));
    // Tested before the other database is asked, so a name already taken costs no read.
    if (database->findTable(linkedTableName))
        return fail(QStringLiteral("Table '%1' already exists.").arg(linkedTableName));
    TSchemaObject object;
    // The source is read before the table is added, so a failure leaves no empty table in the
    // project.
    if (!readObject(link->connection(), tableName, object))
        return;
    if (object.name.isEmpty())
        return fail(QStringLiteral("Table '%1' not found in the linked database.").arg(tableName));
    const auto table = database->tables().add(linkedTableName, QStringLiteral("LINKTABLE"));
    table->setReadOnly(QStringLiteral("LinkDatabaseId"), link->id());
    table->applySchema(object);
    // Set after applySchema so that the name used in the other database is the one that stays;
    // sourceNameOf relies on it for later reads.
    table->setReadOnly(QStringLiteral("SchemaName"), tableName);
}


void TCoKWD::DeleteRelationship(const QString& masterTable, const QString& detailTable)
{
    beginCommand();
    m_project->DeleteRelationship(masterTable, detailTable);
}

// Project objects -------------------------------------------------------------------

TObjectCommands TCoKWD::objectCommands()
{
    // Bound to the current project by reference, so it is made anew for each command and must not
    // be kept past a replaceProject. The function passed in lets it read through withSchemaSource,
    // so its failures end up in the same error text.
    return TObjectCommands(*m_project, [this](const TSchemaRead& read) { return withSchemaSource(read); });
}

void TCoKWD::SynchronizeCustomView(const QString& name)
{
    beginCommand();
    // As in the object commands that follow, the old messages are cleared here and the work is
    // left to TObjectCommands.
    objectCommands().SynchronizeCustomView(name);
}

void TCoKWD::SynchronizeReport(const QString& name)
{
    beginCommand();
    objectCommands().SynchronizeReport(name);
}

void TCoKWD::AddCustomView(const QString& name, const QString& sql, bool copySettings)
{
    beginCommand();
    objectCommands().AddCustomView(name, sql, copySettings);
}

void TCoKWD::AddDatabaseView(const QString& name, const QString& sql, bool copySettings)
{
    beginCommand();
    objectCommands().AddDatabaseView(name, sql, copySettings);
}

void TCoKWD::ConvertCustomViewToView(const QString& customViewName, const QString& viewName)
{
    beginCommand();
    objectCommands().ConvertCustomViewToView(customViewName, viewName);
}

void TCoKWD::AddReport(const QString& name, const QString& sourceTable)
{
    beginCommand();
    objectCommands().AddReport(name, sourceTable);
}

bool TCoKWD::AddCustomField(const QString& tableName, const QString& fieldName, const QString& expression)
{
    beginCommand();
    // The result is passed on as it is; the project's texts hold what the command had to say.
    return objectCommands().AddCustomField(tableName, fieldName, expression);
}

bool TCoKWD::UpdateCustomField(const QString& tableName, const QString& oldFieldName, const QString& expression)
{
    beginCommand();
    return objectCommands().UpdateCustomField(tableName, oldFieldName, expression);
}

void TCoKWD::DeleteCustomField(const QString& tableName, const QString& fieldName)
{
    beginCommand();
    objectCommands().DeleteCustomField(tableName, fieldName);
}

int TCoKWD::CopyTableSettings(const QString& sourceName, const QString& targetName)
{
    beginCommand();
    return objectCommands().CopyTableSettings(sourceName, targetName);
}

void TCoKWD::CopyFieldSettings(const QString& sourceTable, const QString& sourceField, const QString& targetTable,
                               const QString& targetField)
{
    beginCommand();
    objectCommands().CopyFieldSettings(sourceTable, sourceField, targetTable, targetField);
}

// Generation --------------------------------------------------------------------------

QString TCoKWD::CreateGenerationScript()
{
    beginCommand();
    // Reset here so that an abort of an earlier run does not stop this one. The function passed to
    // the writer looks at the flag again while the script is being written.
    m_aborted = false;
    if (!m_hasProject) {
        fail(QStringLiteral("No project is open."));
        return QString();
    }
    QString error;
    // The window's events go on while the template unpacks: the project is
    // kept alive, and one closed meanwhile gets no script.
    const std::shared_ptr<TKwdProject> project = m_project;
    const QString script = m_scriptWriter.write(*project, m_logSink, error, [this] { return m_aborted; });
    // Compares pointers: if another project has become current meanwhile, the script is dropped,
    // and no error is set because it would land in the wrong project.
    if (project != m_project)
        return QString();
    // An empty script stands for failure, and the writer's text explains it.
    if (script.isEmpty())
        fail(error);
    return script;
}

void TCoKWD::RefreshOutputFiles()
{
    beginCommand();
    // Works on the current project even when none is open; that is then the empty placeholder.
    TOutputFileCatalog::refresh(*m_project);
}
