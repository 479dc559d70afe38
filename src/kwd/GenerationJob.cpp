#include "kwd/GenerationJob.h"

#include "kwd/ConnectionValues.h"
#include "kwd/KwdDatabase.h"
#include "kwd/KwdField.h"
#include "kwd/KwdFields.h"
#include "kwd/KwdOutputFile.h"
#include "kwd/KwdOutputFiles.h"
#include "kwd/KwdProject.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"
#include "kwd/SiteConnection.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

// The values that differ from their defaults: a large project keeps most
// rows at their defaults, which the job lists once per kind ("defaults").
QJsonObject valuesOf(const TPropertyBag& bag)
{
    QJsonObject values;
    for (int i = 0; i < bag.table().size(); ++i) {
        if (!bag.isDefault(i))
            values.insert(bag.table().at(i).name, QJsonValue::fromVariant(bag.at(i)));
    }
    return values;
}

QJsonObject defaultsOf(const TPropertyTable& table)
{
    QJsonObject values;
    for (int i = 0; i < table.size(); ++i)
        values.insert(table.at(i).name, QJsonValue::fromVariant(table.at(i).defaultValue));
    return values;
}

QJsonObject objectOf(const TKwdTable& table)
{
    QJsonObject object = valuesOf(table.props());
    QJsonArray fields;
    for (const auto& field : table.fields().all())
        fields.append(valuesOf(field->props()));
    object.insert(QStringLiteral("fields"), fields);
    // Where the list page is written, so that menus can link to it.
    if (const auto list = table.outputFiles().findById(QStringLiteral("list")))
        object.insert(QStringLiteral("ListPath"), list->Get_OutputPath());
    return object;
}

void addFiles(QJsonArray& files, const TKwdOutputFiles& list, const QString& objectName, const QString& objectType,
              bool allFiles)
{
    for (const auto& file : list.all()) {
        const QString id = file->Get_Id();
        if (id.startsWith(QLatin1Char('@')) || file->Get_OutputPath().isEmpty() || (!allFiles && !file->Get_Output()))
            continue;
        QJsonObject entry;
        entry.insert(QStringLiteral("id"), id);
        entry.insert(QStringLiteral("fileName"), file->Get_FileName());
        entry.insert(QStringLiteral("outputPath"), file->Get_OutputPath());
        entry.insert(QStringLiteral("template"), TGenerationJob::templateOf(objectType, id));
        entry.insert(QStringLiteral("object"), objectName);
        entry.insert(QStringLiteral("noHeaderFooter"), file->Get_HasHeaderFooter() && file->Get_NoHeaderFooter());
        files.append(entry);
    }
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

QJsonObject TGenerationJob::build(TKwdProject& project, const QString& templateFolder, bool allFiles)
{
    QJsonObject job;
    job.insert(QStringLiteral("templateFolder"), templateFolder);
    job.insert(QStringLiteral("projectFolder"), project.Get_ProjectFolder().trimmed());
    QJsonObject defaults;
    defaults.insert(QStringLiteral("project"), defaultsOf(project.props().table()));
    job.insert(QStringLiteral("project"), valuesOf(project.props()));
    job.insert(QStringLiteral("settings"), QJsonObject::fromVariantMap(project.settings().toMap()));
    QJsonArray objects;
    QJsonArray files;
    if (const auto database = project.database()) {
        defaults.insert(QStringLiteral("database"), defaultsOf(database->props().table()));
        job.insert(QStringLiteral("database"), valuesOf(database->props()));
        job.insert(QStringLiteral("site"), TSiteConnection::from(ConnectionFromBag(database->props())).toJson());
        for (const auto& table : database->tables().ordered()) {
            if (!defaults.contains(QStringLiteral("table")))
                defaults.insert(QStringLiteral("table"), defaultsOf(table->props().table()));
            if (!defaults.contains(QStringLiteral("field")) && !table->fields().all().empty())
                defaults.insert(QStringLiteral("field"), defaultsOf(table->fields().all().front()->props().table()));
            objects.append(objectOf(*table));
            if (table->Get_TableGen())
                addFiles(files, table->outputFiles(), table->name(), table->type(), allFiles);
        }
    }
    addFiles(files, project.otherFiles(), QString(), QString(), allFiles);
    job.insert(QStringLiteral("defaults"), defaults);
    job.insert(QStringLiteral("objects"), objects);
    job.insert(QStringLiteral("files"), files);
    return job;
}
