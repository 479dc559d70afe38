#include "kwd/SchemaSync.h"

#include "kwd/CaseTwins.h"
#include "kwd/KwdDatabase.h"
#include "kwd/KwdField.h"
#include "kwd/KwdFields.h"
#include "kwd/KwdProject.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"
#include "kwd/LookupReferences.h"
#include "kwd/SchemaSource.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryFile>

#include <memory>
#include <utility>
#include <vector>

namespace {

// The quoting style word the program reads ("Bracket", "Double", ...); empty
// when the database named no quote, so the program goes by the database kind.
QString quoteStyleOf(const QString& quoteStart)
{
    if (quoteStart == QLatin1String("["))
        return QStringLiteral("Bracket");
    if (quoteStart == QLatin1String("\""))
        return QStringLiteral("Double");
    if (quoteStart == QLatin1String("'"))
        return QStringLiteral("Single");
    if (quoteStart == QLatin1String("`"))
        return QStringLiteral("Back");
    return QString();
}

const TSchemaObject* findObject(const TSchemaInfo& schema, const QString& name)
{
    for (const TSchemaObject& object : schema.objects) {
        if (object.name.compare(name, Qt::CaseInsensitive) == 0)
            return &object;
    }
    return nullptr;
}

// True when the model's object found for a database object ignoring case is
// another database object, known to the model by its own exact name.
bool isTwinOf(const std::shared_ptr<TKwdTable>& table, const TSchemaObject& object, const TSchemaInfo& schema)
{
    return table && IsCaseTwin(table->name(), object.name, schema.objects,
                               [](const TSchemaObject& o) { return o.name; });
}

// A table or view the database brings in starts with its pages on, so that
// a first site can change data: list and view always; add, edit and delete
// where the database lets its columns be written (any table whose columns
// are not read yet, a view only when one of its columns is updatable). The
// stored defaults stay off, so objects a project file holds keep its word.
void startWithPages(TKwdTable& table, const TSchemaObject& object)
{
    bool writable = object.type == QLatin1String("TABLE") && object.fields.isEmpty();
    for (const TSchemaField& field : object.fields)
        writable = writable || (field.supported && TKwdField::isUpdatable(field.attributes));
    table.Set_TableView(true);
    table.Set_TableAdd(writable);
    table.Set_TableEdit(writable);
    table.Set_TableDelete(writable);
}

} // namespace

bool TSchemaSync::comesFromDatabase(const QString& objectType)
{
    return objectType == QLatin1String("TABLE") || objectType == QLatin1String("VIEW");
}

void TSchemaSync::applyServerInfo(TKwdDatabase& database, TKwdProject& project, const TSchemaInfo& schema)
{
    TPropertyBag& p = database.props();
    p.set(QStringLiteral("DbmsName"), schema.dbmsName);
    p.set(QStringLiteral("DbServerVersion"), schema.serverVersion);
    p.set(QStringLiteral("QuoteStart"), schema.quoteStart);
    p.set(QStringLiteral("QuoteEnd"), schema.quoteEnd);
    p.set(QStringLiteral("DbVar"), QStringLiteral("conn"));
    project.props().set(QStringLiteral("SqlQuoteStyle"), quoteStyleOf(schema.quoteStart));
}

QStringList TSchemaSync::apply(TKwdDatabase& database, const TSchemaInfo& schema, bool onDemand,
                               QStringList* leftOut)
{
    QStringList lines;
    const auto kept = database.tables().ordered();
    for (const auto& table : kept) {
        if (comesFromDatabase(table->type()) && !findObject(schema, table->name())) {
            lines << QStringLiteral("Object removed: %1").arg(table->name());
            lines << TLookupReferences::removeLookupsOn(database, table->name());
            database.tables().RemoveTable(table->name()); // its relationships go with it
        }
    }
    for (const TSchemaObject& object : schema.objects) {
        if (object.name.isEmpty())
            continue; // gone while it was being read
        auto table = database.findTable(object.name);
        if (isTwinOf(table, object, schema)) {
            lines << QStringLiteral("Object skipped: %1 (its name differs from %2 only in case)")
                         .arg(object.name, table->name());
            if (leftOut)
                *leftOut << lines.last();
            database.leftOutObjects().insert(object.name);
            continue;
        }
        if (!table) {
            table = database.tables().add(object.name, object.type);
            startWithPages(*table, object);
            lines << QStringLiteral("Object added: %1").arg(object.name);
        } else if (!comesFromDatabase(table->type())) {
            continue; // a developer's object of the same name stays as it is
        }
        lines << followRename(database, *table, object);
        lines << followKind(*table, object);
        if (!onDemand || table->Get_Loaded() || !object.readError.isEmpty())
            lines << applyObject(database, *table, object, leftOut);
    }
    return lines;
}

QStringList TSchemaSync::applyObject(TKwdDatabase& database, TKwdTable& table, const TSchemaObject& object,
                                     QStringList* leftOut)
{
    std::vector<std::pair<std::shared_ptr<TKwdField>, QString>> before;
    for (const auto& field : table.fields().all())
        before.emplace_back(field, field->name());
    QStringList lines = table.applySchema(object, leftOut);
    // A field the database now spells otherwise kept its settings; the
    // lookups that name it by its old spelling must name it as the site will.
    for (const auto& [field, previous] : before) {
        if (field->name() != previous && table.fields().find(field->name()) == field)
            lines << TLookupReferences::followFieldRename(database, table.name(), previous, field->name());
    }
    return lines;
}

QStringList TSchemaSync::followKind(TKwdTable& table, const TSchemaObject& object)
{
    if (!table.kindDiffers(object))
        return {};
    const QString previous = table.type();
    table.setReadOnly(QStringLiteral("TableType"), object.type);
    if (object.type == QLatin1String("TABLE"))
        table.Set_ViewSQL(QString()); // a table has no SELECT behind it
    table.refreshGenerateMessage();
    return {QStringLiteral("Object changed: %1 (%2 to %3)").arg(table.name(), previous.toLower(), object.type.toLower())};
}

QStringList TSchemaSync::newlyBrokenLookups(const TKwdDatabase& database, const QStringList& brokenBefore)
{
    QStringList lines;
    for (const QString& broken : TLookupReferences::brokenLookups(database, false)) {
        if (!brokenBefore.contains(broken))
            lines << QStringLiteral("Lookup broken: ") + broken;
    }
    return lines;
}

QStringList TSchemaSync::followRename(TKwdDatabase& database, TKwdTable& table, const TSchemaObject& object)
{
    // The program finds objects ignoring case, the database may not: the
    // site must name the object as the database spells it now.
    const QString previous = table.name();
    if (!comesFromDatabase(table.type()) || object.name.isEmpty() || previous == object.name)
        return {};
    database.tables().RenameTable(previous, object.name);
    if (table.name() != object.name)
        return {};
    return {QStringLiteral("Object renamed: %1 to %2").arg(previous, object.name)};
}

int TSchemaSync::countDifferences(const TKwdDatabase& database, const TSchemaInfo& schema)
{
    int differences = 0;
    for (const auto& table : database.tables().ordered()) {
        if (comesFromDatabase(table->type()) && !findObject(schema, table->name()))
            ++differences;
    }
    for (const TSchemaObject& object : schema.objects) {
        const auto table = database.findTable(object.name);
        if (isTwinOf(table, object, schema)) {
            differences += database.leftOutObjects().contains(object.name) ? 0 : 1; // new, not yet told
            continue;
        }
        if (!table)
            ++differences;
        else if (comesFromDatabase(table->type()) && table->Get_Loaded())
            differences += table->countDifferences(object);
        else if (comesFromDatabase(table->type()))
            differences += (table->name() != object.name ? 1 : 0) // renamed in letter case only, not loaded yet
                           + (table->kindDiffers(object) ? 1 : 0);
    }
    return differences;
}

QString TSchemaSync::leftOutMessage(const QStringList& leftOut)
{
    return QStringLiteral("The project could not take in everything the database holds:\n\n%1")
        .arg(leftOut.join(QLatin1Char('\n')));
}

QStringList TSchemaSync::unreadableObjects(const TKwdDatabase& database)
{
    QStringList names;
    for (const auto& table : database.tables().ordered()) {
        if (comesFromDatabase(table->type()) && !table->Get_ErrorText().isEmpty())
            names << table->name();
    }
    return names;
}

QString TSchemaSync::writeReport(const QString& projectName, const QStringList& lines)
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/vexlon-sync-XXXXXX.txt"));
    file.setAutoRemove(false);
    if (!file.open())
        return QString();
    QString text = QStringLiteral("Synchronization of project %1, %2\n\n")
                       .arg(projectName, QDateTime::currentDateTime().toString(Qt::ISODate));
    text += lines.isEmpty() ? QStringLiteral("No changes.\n") : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    const QByteArray bytes = text.toUtf8();
    // A report cut short is no report: nothing is offered rather than part of one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return QString();
    }
    return file.fileName();
}
