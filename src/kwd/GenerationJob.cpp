#include "kwd/GenerationJob.h"

#include "kwd/ConnectionValues.h"
#include "kwd/JsonStream.h"
#include "kwd/KwdCustomScript.h"
#include "kwd/KwdDatabase.h"
#include "kwd/KwdField.h"
#include "kwd/KwdFields.h"
#include "kwd/KwdMenuItem.h"
#include "kwd/KwdMenus.h"
#include "kwd/KwdOutputFile.h"
#include "kwd/KwdOutputFiles.h"
#include "kwd/KwdProject.h"
#include "kwd/KwdRelationship.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"
#include "kwd/OutputFileCatalog.h"
#include "kwd/SiteNames.h"
#include "kwd/SiteConnection.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// Objects, fields and the project list only the values that differ from
// their defaults (writeJsonMembers): a large project keeps most rows at their
// defaults, which the job lists once per kind ("defaults").
QJsonObject allValuesOf(const TPropertyBag& bag)
{
    QJsonObject values;
    for (int i = 0; i < bag.table().size(); ++i)
        values.insert(bag.table().at(i).name, QJsonValue::fromVariant(bag.at(i)));
    return values;
}

QJsonObject defaultsOf(const TPropertyTable& table)
{
    QJsonObject values;
    for (int i = 0; i < table.size(); ++i)
        values.insert(table.at(i).name, QJsonValue::fromVariant(table.at(i).defaultValue));
    return values;
}

// `fileBase`: the object's name in its file and folder names, from which the
// engine derives its class name, so files and classes go by one name.
void writeObject(TJsonStream& json, const TKwdTable& table, const QString& fileBase)
{
    json.beginObject();
    table.props().writeJsonMembers(json);
    json.key(QLatin1String("fields"));
    json.beginArray();
    for (const auto& field : table.fields().all()) {
        json.beginObject();
        field->props().writeJsonMembers(json);
        json.endObject();
    }
    json.endArray();
    json.member(QLatin1String("FileBase"), fileBase);
    // Where each page is written, so that pages and menus can link to it.
    json.key(QLatin1String("PagePaths"));
    json.beginObject();
    QString listPath;
    for (const auto& file : table.outputFiles().all()) {
        const QString path = file->Get_OutputPath();
        if (path.isEmpty())
            continue;
        const QString id = file->Get_Id();
        json.member(id, path);
        if (id == QLatin1String("list"))
            listPath = path;
    }
    json.endObject();
    if (!listPath.isEmpty())
        json.member(QLatin1String("ListPath"), listPath);
    json.endObject();
}

// The files to write; how many there are.
int writeFiles(TJsonStream& json, const TKwdOutputFiles& list, const QString& objectName, const QString& objectType,
               bool allFiles)
{
    int count = 0;
    for (const auto& file : list.all()) {
        const QString id = file->Get_Id();
        const QString outputPath = file->Get_OutputPath();
        if (id.startsWith(QLatin1Char('@')) || outputPath.isEmpty() || (!allFiles && !file->Get_Output()))
            continue;
        json.beginObject();
        json.member(QLatin1String("id"), id);
        json.member(QLatin1String("fileName"), file->Get_FileName());
        json.member(QLatin1String("outputPath"), outputPath);
        json.member(QLatin1String("template"), TGenerationJob::templateOf(objectType, id));
        json.member(QLatin1String("object"), objectName);
        json.member(QLatin1String("noHeaderFooter"), file->Get_HasHeaderFooter() && file->Get_NoHeaderFooter());
        json.endObject();
        ++count;
    }
    return count;
}

// The files the program itself writes after the templates ("@css", the
// theme's stylesheets, the bundles): where each goes and whether this run
// writes it (they follow the file selection even when every template file is
// written), so that the pages link only what the site holds.
QJsonArray assetFilesOf(const TKwdOutputFiles& list)
{
    QJsonArray files;
    for (const auto& file : list.all()) {
        if (!file->Get_Id().startsWith(QLatin1Char('@')) || file->Get_OutputPath().isEmpty())
            continue;
        files.append(QJsonObject{{QStringLiteral("id"), file->Get_Id()},
                                 {QStringLiteral("outputPath"), file->Get_OutputPath()},
                                 {QStringLiteral("selected"), file->Get_Output()}});
    }
    return files;
}

// Every master/detail relationship with its field pairs, in project order.
QJsonArray relationshipsOf(TKwdProject& project)
{
    QJsonArray relationships;
    for (const auto& relationship : project.relationships()) {
        QJsonObject entry = allValuesOf(relationship->props());
        QJsonArray pairs;
        for (const auto& [master, detail] : relationship->pairs())
            pairs.append(QJsonObject{{QStringLiteral("MasterField"), master}, {QStringLiteral("DetailField"), detail}});
        entry.insert(QStringLiteral("Fields"), pairs);
        relationships.append(entry);
    }
    return relationships;
}

// The menu items as the menu editor shows its tree: siblings by display order
// (ties keep their order), each followed by its children; an item whose parent
// is gone stands at the top, items caught in a parent cycle are not shown.
QJsonArray menuItemsOf(const TKwdMenus& menus)
{
    std::vector<std::shared_ptr<TKwdMenuItem>> items = menus.all();
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a->Get_DisplayOrder() < b->Get_DisplayOrder(); });
    QSet<int> ids;
    for (const auto& item : items)
        ids.insert(item->Get_Id());
    std::vector<std::shared_ptr<TKwdMenuItem>> roots;
    for (const auto& item : items) {
        const int parent = item->Get_ParentId();
        if (!ids.contains(parent) || parent == item->Get_Id())
            roots.push_back(item);
    }
    QJsonArray ordered;
    QSet<int> placed;
    std::function<void(const std::shared_ptr<TKwdMenuItem>&)> place = [&](const std::shared_ptr<TKwdMenuItem>& item) {
        if (placed.contains(item->Get_Id()))
            return;
        placed.insert(item->Get_Id());
        ordered.append(allValuesOf(item->props()));
        for (const auto& child : items)
            if (child->Get_ParentId() == item->Get_Id() && child != item)
                place(child);
    };
    for (const auto& root : roots)
        place(root);
    return ordered;
}

// What a client script is for, by its name on the Code page.
QString scriptKind(const QString& name)
{
    if (name == QLatin1String("Startup Script"))
        return QStringLiteral("Startup");
    if (name == QLatin1String("Form_CustomValidate"))
        return QStringLiteral("Validate");
    return QStringLiteral("Code");
}

QJsonObject scriptEntry(const QString& level, const QString& tableName, const QString& page, const QString& name,
                        const QString& kind, const QString& path, const QString& code)
{
    return {{QStringLiteral("Level"), level}, {QStringLiteral("TableName"), tableName}, {QStringLiteral("Page"), page},
            {QStringLiteral("Name"), name},   {QStringLiteral("Kind"), kind},           {QStringLiteral("Path"), path},
            {QStringLiteral("Code"), code}};
}

// The global script or stylesheet files ("a.js|b.js"), which the program
// bundles into the site.
void addFileEntries(QJsonArray& entries, const QString& list)
{
    for (const QString& path : list.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        if (!path.trimmed().isEmpty())
            entries.append(scriptEntry(QStringLiteral("Global"), QString(), QString(), QString(), QStringLiteral("File"),
                                       path.trimmed(), QString()));
}

// The Code page's client scripts that hold code and the global script files:
// global code, then the files, then the code of each table.
QJsonArray clientScriptsOf(TKwdProject& project)
{
    QJsonArray global;
    QJsonArray perTable;
    for (const auto& script : project.customScripts()) {
        const QStringList keys = script->keys();
        if (keys.size() < 6 || keys.at(0).compare(QLatin1String("Client"), Qt::CaseInsensitive) != 0
            || script->Get_Code().trimmed().isEmpty())
            continue;
        const bool isTable = keys.at(1).compare(QLatin1String("Table"), Qt::CaseInsensitive) == 0;
        (isTable ? perTable : global)
            .append(scriptEntry(isTable ? QStringLiteral("Table") : QStringLiteral("Global"),
                                isTable ? keys.at(5) : QString(), keys.at(4), keys.at(2), scriptKind(keys.at(2)),
                                QString(), script->Get_Code()));
    }
    addFileEntries(global, project.Get_GlobalScripts());
    for (const auto& entry : perTable)
        global.append(entry);
    return global;
}

// The user's own styles ("Css") and the global stylesheet files.
QJsonArray stylesheetsOf(TKwdProject& project)
{
    QJsonArray stylesheets;
    if (!project.Get_UserStyles().trimmed().isEmpty())
        stylesheets.append(scriptEntry(QStringLiteral("Global"), QString(), QString(), QString(), QStringLiteral("Css"),
                                       QString(), project.Get_UserStyles()));
    addFileEntries(stylesheets, project.Get_GlobalStylesheets());
    return stylesheets;
}

} // namespace

QString TGenerationJob::templateOf(const QString& objectType, const QString& fileId)
{
    if (objectType.isEmpty())
        return QStringLiteral("project/") + fileId + QStringLiteral(".tmpl");
    if (objectType == QLatin1String("REPORT"))
        return QStringLiteral("report/") + fileId + QStringLiteral(".tmpl");
    return QStringLiteral("table/") + fileId + QStringLiteral(".tmpl");
}

TGenerationJob::TWritten TGenerationJob::write(TKwdProject& project, const QString& templateFolder, bool allFiles)
{
    const QHash<QString, QString> bases = TOutputFileCatalog::refresh(project);
    const auto database = project.database();
    // About what a 1,000-table job takes per object, so the bytes grow seldom.
    TJsonStream json(int(qMin<qsizetype>(64 << 20, 4096 + (database ? database->tables().ordered().size() : 0) * 3500)));
    json.beginObject();
    json.member(QLatin1String("templateFolder"), templateFolder);
    json.member(QLatin1String("projectFolder"), project.Get_ProjectFolder().trimmed());
    QJsonObject defaults;
    defaults.insert(QStringLiteral("project"), defaultsOf(project.props().table()));
    json.key(QLatin1String("project"));
    json.beginObject();
    project.props().writeJsonMembers(json);
    json.endObject();
    json.member(QLatin1String("siteNamespace"), TSiteNames::siteNamespace(project.Get_ProjectName()));
    json.member(QLatin1String("settings"), QJsonValue(QJsonObject::fromVariantMap(project.settings().toMap())));
    std::vector<std::shared_ptr<TKwdTable>> generated;
    if (database) {
        defaults.insert(QStringLiteral("database"), defaultsOf(database->props().table()));
        json.key(QLatin1String("database"));
        json.beginObject();
        database->props().writeJsonMembers(json);
        json.endObject();
        json.member(QLatin1String("site"),
                    QJsonValue(TSiteConnection::from(ConnectionFromBag(database->props())).toJson()));
        json.key(QLatin1String("objects"));
        json.beginArray();
        for (const auto& table : database->tables().ordered()) {
            if (!defaults.contains(QStringLiteral("table")))
                defaults.insert(QStringLiteral("table"), defaultsOf(table->props().table()));
            if (!defaults.contains(QStringLiteral("field")) && !table->fields().all().empty())
                defaults.insert(QStringLiteral("field"), defaultsOf(table->fields().all().front()->props().table()));
            writeObject(json, *table, bases.value(table->name()));
            if (table->Get_TableGen())
                generated.push_back(table);
        }
        json.endArray();
    }
    TWritten written;
    json.key(QLatin1String("files"));
    json.beginArray();
    for (const auto& table : generated)
        written.files += writeFiles(json, table->outputFiles(), table->name(), table->type(), allFiles);
    written.files += writeFiles(json, project.otherFiles(), QString(), QString(), allFiles);
    json.endArray();
    json.member(QLatin1String("assetFiles"), QJsonValue(assetFilesOf(project.otherFiles())));
    json.member(QLatin1String("relationships"), QJsonValue(relationshipsOf(project)));
    json.member(QLatin1String("menuItems"), QJsonValue(menuItemsOf(*project.menus())));
    json.member(QLatin1String("clientScripts"), QJsonValue(clientScriptsOf(project)));
    json.member(QLatin1String("stylesheets"), QJsonValue(stylesheetsOf(project)));
    json.member(QLatin1String("defaults"), QJsonValue(defaults));
    json.endObject();
    written.json = json.takeBytes();
    return written;
}

QJsonObject TGenerationJob::build(TKwdProject& project, const QString& templateFolder, bool allFiles)
{
    return QJsonDocument::fromJson(write(project, templateFolder, allFiles).json).object();
}
