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

#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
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

template <class Visit>
void forEachChild(const QDomElement& parent, const QString& name, Visit visit)
{
    for (QDomElement e = parent.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        visit(e);
}

void readOutputFiles(const QDomElement& parent, TKwdOutputFiles& files)
{
    forEachChild(parent, QStringLiteral("OutputFile"), [&](const QDomElement& e) {
        files.add(XmlRestoredText(e.attribute(QStringLiteral("Id"))), XmlRestoredText(e.attribute(QStringLiteral("FileName"))))
            ->props()
            .readAttributes(e);
    });
}

void readTable(const QDomElement& e, TKwdDatabase& database, const std::shared_ptr<TChangeTracker>& tracker)
{
    const QString name = XmlRestoredText(e.attribute(QStringLiteral("TableName")));
    if (name.isEmpty() || database.findTable(name))
        return; // an object without a name, or a second one of that name, cannot be addressed
    auto table = std::make_shared<TKwdTable>(name, XmlRestoredText(e.attribute(QStringLiteral("TableType"))), tracker);
    table->props().readAttributes(e);
    forEachChild(e, QStringLiteral("Field"), [&](const QDomElement& f) {
        const QString fieldName = XmlRestoredText(f.attribute(QStringLiteral("FieldName")));
        if (fieldName.isEmpty() || table->fields().find(fieldName))
            return;
        auto field = std::make_shared<TKwdField>(tracker);
        field->props().readAttributes(f);
        table->fields().append(field);
    });
    readOutputFiles(e, table->outputFiles());
    table->refreshGenerateMessage();
    database.tables().append(table);
}

void readDatabases(const QDomElement& root, TKwdProject& project)
{
    const QDomElement databaseElement = root.firstChildElement(QStringLiteral("Database"));
    if (!databaseElement.isNull()) {
        auto database = std::make_shared<TKwdDatabase>(project.tracker());
        database->props().readAttributes(databaseElement);
        forEachChild(databaseElement, QStringLiteral("Table"),
                     [&](const QDomElement& e) { readTable(e, *database, project.tracker()); });
        project.setDatabase(database);
    }
    forEachChild(root, QStringLiteral("LinkDatabase"), [&](const QDomElement& e) {
        const QString id = XmlRestoredText(e.attribute(QStringLiteral("DbId")));
        if (id.isEmpty() || project.linkDatabases().find(id))
            return;
        auto link = std::make_shared<TKwdLinkDatabase>(id, project.tracker());
        link->props().readAttributes(e);
        project.linkDatabases().append(link);
    });
}

void readRelationships(const QDomElement& root, TKwdProject& project)
{
    forEachChild(root, QStringLiteral("Relationship"), [&](const QDomElement& e) {
        auto relationship = std::make_shared<TKwdRelationship>(project.tracker());
        relationship->props().readAttributes(e);
        forEachChild(e, QStringLiteral("Pair"), [&](const QDomElement& p) {
            relationship->AddFieldPair(XmlRestoredText(p.attribute(QStringLiteral("master"))),
                                       XmlRestoredText(p.attribute(QStringLiteral("detail"))));
        });
        project.relationships().push_back(relationship);
    });
}

void readExtensionsAndScripts(const QDomElement& root, TKwdProject& project)
{
    forEachChild(root, QStringLiteral("Extension"), [&](const QDomElement& e) {
        project.extensions().ensure(XmlRestoredText(e.attribute(QStringLiteral("name"))))->props().readAttributes(e);
    });
    project.extensionSettings().read(root, QStringLiteral("ExtensionSetting"));
    forEachChild(root, QStringLiteral("CustomScript"), [&](const QDomElement& e) {
        QStringList keys;
        for (const QString& keyName : ScriptKeyNames)
            keys << XmlRestoredText(e.attribute(keyName));
        if (project.findScript(keys))
            return;
        auto script = std::make_shared<TKwdCustomScript>(project.tracker());
        script->setKeys(keys);
        script->Set_Code(XmlRestoredText(e.text()));
        project.customScripts().push_back(script);
    });
}

void readMenus(const QDomElement& root, TKwdProject& project)
{
    forEachChild(root, QStringLiteral("MenuItem"), [&](const QDomElement& e) {
        const int id = e.attribute(QStringLiteral("Id")).toInt();
        if (project.menus()->findById(id))
            return;
        project.menus()->add(id)->props().readAttributes(e);
    });
}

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
    return xml;
}

bool TProjectFile::fromXml(const QByteArray& xml, TKwdProject& project, QString& error)
{
    QDomDocument document;
    QString parseError;
    int line = 0;
    if (!document.setContent(xml, &parseError, &line)) {
        error = QStringLiteral("The project file is not valid XML (line %1: %2).").arg(line).arg(parseError);
        return false;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != RootElement) {
        error = QStringLiteral("The file is not a project file.");
        return false;
    }
    project.props().readAttributes(root.firstChildElement(QStringLiteral("Project")));
    project.settings().read(root, QStringLiteral("Setting"));
    readDatabases(root, project);
    readRelationships(root, project);
    readMenus(root, project);
    readExtensionsAndScripts(root, project);
    project.language().read(root);
    readOutputFiles(root.firstChildElement(QStringLiteral("OtherFiles")), project.otherFiles());
    project.tracker()->markSaved();
    return true;
}

bool TProjectFile::writeAtomically(const QString& fileName, const QByteArray& data, QString& error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    if (file.write(data) != data.size() || !file.commit()) {
        error = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

bool TProjectFile::write(TKwdProject& project, const QString& fileName, QString& error)
{
    if (!writeAtomically(fileName, toXml(project), error))
        return false;
    project.tracker()->markSaved();
    return true;
}

bool TProjectFile::read(const QString& fileName, TKwdProject& project, QString& error)
{
    QFile file(fileName);
    if (!file.exists()) {
        error = QStringLiteral("Project file %1 does not exist.").arg(fileName);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open project file %1: %2").arg(fileName, file.errorString());
        return false;
    }
    return fromXml(file.readAll(), project, error);
}
