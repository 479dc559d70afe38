#include "kwd/ProjectFile.h"

#include "kwd/KwdCustomScript.h"
#include "kwd/KwdDatabase.h"
#include "kwd/KwdDatabases.h"
#include "kwd/KwdExtension.h"
#include "kwd/KwdExtensions.h"
#include "kwd/KwdField.h"
#include "kwd/KwdFields.h"
#include "kwd/KwdLanguage.h"
#include "kwd/KwdLinkDatabase.h"
#include "kwd/KwdMenuItem.h"
#include "kwd/KwdMenus.h"
#include "kwd/KwdOutputFile.h"
#include "kwd/KwdOutputFiles.h"
#include "kwd/KwdProject.h"
#include "kwd/KwdRelationship.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"

#include "kwd/XmlText.h"
#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString RootElement = QStringLiteral("VexlonProject");
const QString FormatVersion = QStringLiteral("1");
const QStringList ScriptKeyNames = {QStringLiteral("type"),     QStringLiteral("level"), QStringLiteral("name"),
                                    QStringLiteral("language"), QStringLiteral("group"), QStringLiteral("table"),
                                    QStringLiteral("field")};

// Writing ---------------------------------------------------------------------

void writeOutputFiles(QXmlStreamWriter& w, const TKwdOutputFiles& files)
{
    for (const auto& file : files.all()) {
        w.writeStartElement(QStringLiteral("OutputFile"));
        file->props().writeAttributes(w);
        w.writeEndElement();
    }
}

void writeTable(QXmlStreamWriter& w, TKwdTable& table)
{
    w.writeStartElement(QStringLiteral("Table"));
    table.props().writeAttributes(w);
    for (const auto& field : table.fields().all()) {
        w.writeStartElement(QStringLiteral("Field"));
        field->props().writeAttributes(w);
        w.writeEndElement();
    }
    writeOutputFiles(w, table.outputFiles());
    w.writeEndElement();
}

void writeDatabases(QXmlStreamWriter& w, TKwdProject& project)
{
    if (const auto database = project.database()) {
        w.writeStartElement(QStringLiteral("Database"));
        database->props().writeAttributes(w);
        for (const auto& table : database->tables().ordered())
            writeTable(w, *table);
        w.writeEndElement();
    }
    for (const auto& link : project.linkDatabases().all()) {
        w.writeStartElement(QStringLiteral("LinkDatabase"));
        link->props().writeAttributes(w);
        w.writeEndElement();
    }
}

void writeRelationships(QXmlStreamWriter& w, TKwdProject& project)
{
    for (const auto& relationship : project.relationships()) {
        w.writeStartElement(QStringLiteral("Relationship"));
        relationship->props().writeAttributes(w);
        for (const auto& pair : relationship->pairs()) {
            w.writeStartElement(QStringLiteral("Pair"));
            w.writeAttribute(QStringLiteral("master"), XmlSafeText(pair.first));
            w.writeAttribute(QStringLiteral("detail"), XmlSafeText(pair.second));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
}

void writeExtensionsAndScripts(QXmlStreamWriter& w, TKwdProject& project)
{
    for (const auto& extension : project.extensions().all()) {
        w.writeStartElement(QStringLiteral("Extension"));
        w.writeAttribute(QStringLiteral("name"), XmlSafeText(extension->name()));
        extension->props().writeAttributes(w);
        w.writeEndElement();
    }
    project.extensionSettings().write(w, QStringLiteral("ExtensionSetting"));
    for (const auto& script : project.customScripts()) {
        w.writeStartElement(QStringLiteral("CustomScript"));
        const QStringList keys = script->keys();
        for (int i = 0; i < ScriptKeyNames.size() && i < keys.size(); ++i)
            w.writeAttribute(ScriptKeyNames[i], XmlSafeText(keys[i]));
        w.writeCharacters(XmlSafeText(script->Get_Code()));
        w.writeEndElement();
    }
}

// Reading ---------------------------------------------------------------------

// Reads a project document in one pass. Elements a reader does not know are
// skipped, so files of newer versions still open; of elements the project has
// once (Project, Database, OtherFiles) the first counts, as always.
class ProjectReader
{
public:
    ProjectReader(const QByteArray& xml, TKwdProject& project) : m_reader(xml), m_project(project) {}

    // False with the problem in error; the project is then incomplete and must be dropped.
    bool read(QString& error)
    {
        if (!m_reader.readNextStartElement())
            return readWithoutError(error);
        if (m_reader.name() != RootElement) {
            error = QStringLiteral("the file is not a project file (its root element is <%1>).").arg(m_reader.name());
            return false;
        }
        readRoot();
        while (!m_reader.atEnd())
            m_reader.readNext(); // what follows the root must still be well-formed
        return readWithoutError(error);
    }

private:
    // True when the reader met no error; otherwise false with where and what it was.
    bool readWithoutError(QString& error) const
    {
        if (!m_reader.hasError())
            return true;
        error = QStringLiteral("the file is not valid XML or is incomplete (line %1, column %2: %3).")
                    .arg(m_reader.lineNumber())
                    .arg(m_reader.columnNumber())
                    .arg(m_reader.errorString());
        return false;
    }

    // Calls visit for each child element; visit reads it to its end or skips it.
    template <class Visit>
    void forEachChild(Visit visit)
    {
        while (m_reader.readNextStartElement())
            visit(m_reader.name());
    }

    QString attribute(QLatin1String name) const { return XmlRestoredText(m_reader.attributes().value(name).toString()); }

    void readRoot()
    {
        bool projectRead = false;
        bool databaseRead = false;
        bool otherFilesRead = false;
        forEachChild([&](QStringView name) {
            if (name == QLatin1String("Project") && !projectRead) {
                projectRead = true;
                readAttributesOnly(m_project.props());
            } else if (name == QLatin1String("Setting")) {
                m_project.settings().readItem(m_reader);
            } else if (name == QLatin1String("Database") && !databaseRead) {
                databaseRead = true;
                readDatabase();
            } else if (name == QLatin1String("LinkDatabase")) {
                readLinkDatabase();
            } else if (name == QLatin1String("Relationship")) {
                readRelationship();
            } else if (name == QLatin1String("MenuItem")) {
                readMenuItem();
            } else if (name == QLatin1String("Extension")) {
                readAttributesOnly(m_project.extensions().ensure(attribute(QLatin1String("name")))->props());
            } else if (name == QLatin1String("ExtensionSetting")) {
                m_project.extensionSettings().readItem(m_reader);
            } else if (name == QLatin1String("CustomScript")) {
                readCustomScript();
            } else if (name == QLatin1String("Phrase")) {
                m_project.language().readPhrase(m_reader);
            } else if (name == QLatin1String("OtherFiles") && !otherFilesRead) {
                otherFilesRead = true;
                readOutputFiles(m_project.otherFiles());
            } else {
                m_reader.skipCurrentElement();
            }
        });
    }

    void readAttributesOnly(TPropertyBag& props)
    {
        props.readAttributes(m_reader.attributes());
        m_reader.skipCurrentElement();
    }

    void readOutputFiles(TKwdOutputFiles& files)
    {
        forEachChild([&](QStringView name) {
            if (name == QLatin1String("OutputFile"))
                readAttributesOnly(files.add(attribute(QLatin1String("Id")), attribute(QLatin1String("FileName")))->props());
            else
                m_reader.skipCurrentElement();
        });
    }

    void readDatabase()
    {
        auto database = std::make_shared<TKwdDatabase>(m_project.tracker());
        database->props().readAttributes(m_reader.attributes());
        QSet<QString> tableNames; // folded: names match ignoring case
        forEachChild([&](QStringView name) {
            if (name == QLatin1String("Table"))
                readTable(*database, tableNames);
            else
                m_reader.skipCurrentElement();
        });
        m_project.setDatabase(database);
    }

    void readTable(TKwdDatabase& database, QSet<QString>& tableNames)
    {
        const QString name = attribute(QLatin1String("TableName"));
        if (name.isEmpty() || !insertFolded(tableNames, name)) {
            // An object without a name, or a second one of that name, cannot be addressed.
            m_reader.skipCurrentElement();
            return;
        }
        auto table = std::make_shared<TKwdTable>(name, attribute(QLatin1String("TableType")), m_project.tracker());
        table->props().readAttributes(m_reader.attributes());
        QSet<QString> fieldNames;
        forEachChild([&](QStringView element) {
            if (element == QLatin1String("Field"))
                readField(*table, fieldNames);
            else if (element == QLatin1String("OutputFile"))
                readAttributesOnly(table->outputFiles()
                                       .add(attribute(QLatin1String("Id")), attribute(QLatin1String("FileName")))
                                       ->props());
            else
                m_reader.skipCurrentElement();
        });
        table->refreshGenerateMessage();
        database.tables().append(table);
    }

    void readField(TKwdTable& table, QSet<QString>& fieldNames)
    {
        const QString name = attribute(QLatin1String("FieldName"));
        if (name.isEmpty() || !insertFolded(fieldNames, name)) {
            m_reader.skipCurrentElement();
            return;
        }
        auto field = std::make_shared<TKwdField>(m_project.tracker());
        readAttributesOnly(field->props());
        table.fields().append(field);
    }

    // False when the name (ignoring case) was there already.
    static bool insertFolded(QSet<QString>& names, const QString& name)
    {
        const qsizetype before = names.size();
        names.insert(name.toLower());
        return names.size() != before;
    }

    void readLinkDatabase()
    {
        const QString id = attribute(QLatin1String("DbId"));
        if (id.isEmpty() || m_project.linkDatabases().find(id)) {
            m_reader.skipCurrentElement();
            return;
        }
        auto link = std::make_shared<TKwdLinkDatabase>(id, m_project.tracker());
        readAttributesOnly(link->props());
        m_project.linkDatabases().append(link);
    }

    void readRelationship()
    {
        auto relationship = std::make_shared<TKwdRelationship>(m_project.tracker());
        relationship->props().readAttributes(m_reader.attributes());
        forEachChild([&](QStringView name) {
            if (name == QLatin1String("Pair"))
                relationship->AddFieldPair(attribute(QLatin1String("master")), attribute(QLatin1String("detail")));
            m_reader.skipCurrentElement();
        });
        m_project.relationships().push_back(relationship);
    }

    void readMenuItem()
    {
        const int id = m_reader.attributes().value(QLatin1String("Id")).toInt();
        if (m_project.menus()->findById(id)) {
            m_reader.skipCurrentElement();
            return;
        }
        readAttributesOnly(m_project.menus()->add(id)->props());
    }

    void readCustomScript()
    {
        QStringList keys;
        for (const QString& keyName : ScriptKeyNames)
            keys << XmlRestoredText(m_reader.attributes().value(keyName).toString());
        const QString code = XmlRestoredText(m_reader.readElementText(QXmlStreamReader::SkipChildElements));
        if (m_project.findScript(keys))
            return;
        auto script = std::make_shared<TKwdCustomScript>(m_project.tracker());
        script->setKeys(keys);
        script->Set_Code(code);
        m_project.customScripts().push_back(script);
    }

    QXmlStreamReader m_reader;
    TKwdProject& m_project;
};

} // namespace

QByteArray TProjectFile::toXml(TKwdProject& project)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(RootElement);
    w.writeAttribute(QStringLiteral("format"), FormatVersion);
    w.writeStartElement(QStringLiteral("Project"));
    project.props().writeAttributes(w);
    w.writeEndElement();
    project.settings().write(w, QStringLiteral("Setting"));
    writeDatabases(w, project);
    writeRelationships(w, project);
    for (const auto& item : project.menus()->all()) {
        w.writeStartElement(QStringLiteral("MenuItem"));
        item->props().writeAttributes(w);
        w.writeEndElement();
    }
    writeExtensionsAndScripts(w, project);
    project.language().write(w);
    w.writeStartElement(QStringLiteral("OtherFiles"));
    writeOutputFiles(w, project.otherFiles());
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    // A writer that met text it cannot encode stops there: no half document.
    return w.hasError() ? QByteArray() : xml;
}

bool TProjectFile::fromXml(const QByteArray& xml, TKwdProject& project, QString& error)
{
    if (xml.trimmed().isEmpty()) {
        error = QStringLiteral("the file is empty.");
        return false;
    }
    if (!ProjectReader(xml, project).read(error))
        return false;
    project.tracker()->markSaved();
    return true;
}

bool TProjectFile::writeAtomically(const QString& fileName, const QByteArray& data, QString& error,
                                   TFileAccess access)
{
    return AtomicFile::write(fileName, data, error,
                             access == TFileAccess::OwnerOnly ? AtomicFile::Access::OwnerOnly
                                                              : AtomicFile::Access::Default);
}

bool TProjectFile::write(TKwdProject& project, const QString& fileName, QString& error, QByteArray* written)
{
    const QByteArray xml = toXml(project);
    if (xml.isEmpty()) {
        error = QStringLiteral("Cannot write %1: the project holds text that cannot be saved.").arg(fileName);
        return false;
    }
    // The file keeps the databases' passwords.
    if (!writeAtomically(fileName, xml, error, TFileAccess::OwnerOnly))
        return false;
    project.tracker()->markSaved();
    if (written)
        *written = xml;
    return true;
}

bool TProjectFile::readFile(const QString& fileName, QByteArray& data, QString& error)
{
    return RegularFile::read(fileName, MaximumFileBytes, data, error);
}

bool TProjectFile::isForeignFormat(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.compare(QLatin1String("kwd"), Qt::CaseInsensitive) == 0
        || suffix.compare(QLatin1String("zlt"), Qt::CaseInsensitive) == 0;
}

bool TProjectFile::read(const QString& fileName, TKwdProject& project, QString& error)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    const auto failWith = [&](const QString& problem) {
        error = QStringLiteral("Cannot open project file %1: %2").arg(shownName, problem);
        return false;
    };
    if (isForeignFormat(fileName))
        return failWith(QStringLiteral("project files of type *.%1 are not supported.")
                            .arg(QFileInfo(fileName).suffix().toLower()));
    QByteArray xml;
    QString problem;
    if (!readFile(fileName, xml, problem) || !fromXml(xml, project, problem))
        return failWith(problem);
    return true;
}
