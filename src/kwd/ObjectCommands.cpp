/*
 * Carries out the commands that add, convert and synchronise custom views, database views and
 * reports, edit custom fields and copy settings between objects. A command first resolves its
 * names through the project, then reads columns into a TSchemaObject, from the database through
 * m_withSource or from a report's source table, and hands them to TKwdTable::applySchema. Adding
 * or converting a view reads the schema before the project is touched, so a failed read changes
 * nothing. The synchronising methods instead record a failure in the object's ErrorText and leave
 * its fields alone.
 */
#include "kwd/ObjectCommands.h"

#include "kwd/KwdDatabase.h"
#include "kwd/KwdField.h"
#include "kwd/KwdFields.h"
#include "kwd/KwdProject.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"
#include "kwd/SchemaSync.h"
#include "platform/SqlText.h"

namespace {

// A field of a custom view, report or custom field that the database does not describe.
TSchemaField expressionField(const QString& name)
{
    // The varchar type is a stand-by: AddCustomField keeps it, while ReadOwnSchema overwrites
    // type, size and type name with those of the source field.
    TSchemaField field;
    field.name = name;
    field.dataType = 202; // adVarWChar
    field.typeName = QStringLiteral("varchar");
    field.supported = true;
    return field;
}

// The dialects a connection of this kind may speak; all of them where the
// kind does not tell (a data source or connection string reaches any server).
QVector<SqlSyntax> syntaxesOf(const QString& dbType)
{
    // A kind can have several modes, and the connection type alone does not tell which one the
    // server runs in, so the whole list is returned.
    if (dbType.compare(QLatin1String("MySQL"), Qt::CaseInsensitive) == 0)
        return SqlSyntax::mySQLModes();
    if (dbType.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0)
        return SqlSyntax::postgreSQLModes();
    return SqlSyntax::everyDialect();
}

} // namespace

bool TObjectCommands::readQuery(const QString& sql, TSchemaObject& object)
{
    // Some drivers run every statement of a text: a custom view's SQL, which
    // may come from a project file, is read only when the server that runs it
    // sees one, however that server is set.
    const auto database = m_project.requireDatabase();
    if (!database)
        return false;
    // The text must count as one statement in every listed syntax. If a quote or comment ends
    // differently in two modes, so that one of them sees two statements, the SQL is refused before
    // it reaches the source.
    if (!SqlText::isSingleStatementInEach(sql, syntaxesOf(database->connection().dbType))) {
        m_project.setErrorText(QStringLiteral("The SQL must hold exactly one statement."));
        return false;
    }
    return m_withSource([&](TSchemaSource& source, QString& error) {
        return source.readQuery(database->connection(), sql, object, error);
    });
}

bool TObjectCommands::IsOwnObject(const TKwdTable& table)
{
    return table.type() == QLatin1String("CUSTOMVIEW") || table.type() == QLatin1String("REPORT");
}

// A custom file has no type of its own: it is a REPORT without a source table, as AddReport
// creates it when sourceTable is empty.
bool TObjectCommands::IsCustomFile(const TKwdTable& table)
{
    return table.type() == QLatin1String("REPORT") && table.Get_ReportSourceTable().isEmpty();
}

// Anything that is not a custom view is treated as a report, so callers pass only objects for
// which IsOwnObject holds. A custom file has no source to find, which is why SynchronizeReport
// turns it away beforehand.
bool TObjectCommands::ReadOwnSchema(const TKwdTable& table, TSchemaObject& object)
{
    if (table.type() == QLatin1String("CUSTOMVIEW"))
        return readQuery(table.Get_CustomViewSQL(), object);
    object = TSchemaObject();
    object.name = table.name();
    const auto source = m_project.database()->findTable(table.Get_ReportSourceTable());
    if (!source) {
        m_project.setErrorText(QStringLiteral("Table '%1' not found.").arg(table.Get_ReportSourceTable()));
        return false;
    }
    // A report has the fields of its source table.
    for (const auto& field : source->fields().all()) {
        // The fields come from what the project holds for the source, not from the database. A
        // source synchronised after its report therefore shows up in the report only at the
        // report's next synchronisation.
        TSchemaField schemaField = expressionField(field->name());
        schemaField.dataType = field->Get_FieldDataType();
        schemaField.size = field->Get_FieldSize();
        schemaField.typeName = field->Get_FieldTypeName();
        object.fields << schemaField;
    }
    return true;
}

// Objects of other types are left untouched, without an error.
void TObjectCommands::SynchronizeOwnObject(const QString& name)
{
    const auto table = m_project.requireTable(name);
    if (!table)
        return;
    if (table->type() == QLatin1String("CUSTOMVIEW"))
        return SynchronizeCustomView(name);
    if (table->type() == QLatin1String("REPORT"))
        return SynchronizeReport(name);
}

void TObjectCommands::SynchronizeCustomView(const QString& name)
{
    const auto table = m_project.requireTable(name);
    if (!table)
        return;
    TSchemaObject object;
    if (!readQuery(table->Get_CustomViewSQL(), object)) {
        // The project's error text is copied to the object, so the failure stays with this view
        // when a later command sets another text. Returning here keeps the fields as they were.
        table->setReadOnly(QStringLiteral("ErrorText"), m_project.Get_ErrorText());
        return;
    }
    table->setReadOnly(QStringLiteral("ErrorText"), QString());
    table->applySchema(object);
}

void TObjectCommands::SynchronizeReport(const QString& name)
{
    const auto report = m_project.requireTable(name);
    // A custom file keeps the fields the developer gave it.
    if (!report || IsCustomFile(*report))
        return;
    // The error text is what the report's picture and Delete Invalid Objects go by.
    TSchemaObject object;
    if (!ReadOwnSchema(*report, object)) {
        report->setReadOnly(QStringLiteral("ErrorText"), m_project.Get_ErrorText());
        return;
    }
    report->setReadOnly(QStringLiteral("ErrorText"), QString());
    report->applySchema(object);
}

// Needs the target's fields to exist already, so callers run applySchema first.
void TObjectCommands::copyMatchingFieldSettings(TKwdTable& target)
{
    // The settings of a field of the same name in the database's tables and views.
    for (const auto& field : target.fields().all()) {
        // The walk goes in display order and stops at the first match: if objects with order 1 and
        // 3 both have a field ID, the one with order 1 supplies the settings. FieldOrder is left
        // out so that the target's fields keep their own sequence.
        for (const auto& source : m_project.database()->tables().ordered()) {
            const auto match = TSchemaSync::comesFromDatabase(source->type()) ? source->fields().find(field->name())
                                                                             : nullptr;
            if (match) {
                field->props().copySettingsFrom(match->props(), {QStringLiteral("FieldOrder")});
                break;
            }
        }
    }
}

void TObjectCommands::AddCustomView(const QString& name, const QString& sql, bool copySettings)
{
    const auto database = m_project.requireDatabase();
    if (!database)
        return;
    if (name.trimmed().isEmpty())
        return m_project.setErrorText(QStringLiteral("A custom view needs a name."));
    auto existing = database->findTable(name);
    // An existing custom view of that name is not a clash: it is updated in place below with the
    // new SQL and keeps its settings.
    if (existing && existing->type() != QLatin1String("CUSTOMVIEW"))
        return m_project.setErrorText(QStringLiteral("Table '%1' already exists.").arg(name));
    TSchemaObject object;
    // Read before the view is added, so SQL that cannot be read leaves no empty view behind and an
    // existing view keeps its old SQL.
    if (!readQuery(sql, object))
        return;
    auto view = existing ? existing : database->tables().add(name, QStringLiteral("CUSTOMVIEW"));
    view->Set_CustomViewSQL(sql);
    view->setReadOnly(QStringLiteral("ErrorText"), QString());
    view->applySchema(object);
    if (copySettings)
        copyMatchingFieldSettings(*view);
}

void TObjectCommands::AddDatabaseView(const QString& name, const QString& sql, bool copySettings)
{
    const auto database = m_project.requireDatabase();
    if (!database)
        return;
    TSchemaObject object;
    if (!readObject(database->connection(), name, object))
        return;
    // A read can succeed and still find nothing; the empty name tells. From here on object.name is
    // used instead of name, so the view is stored under the database's spelling.
    if (object.name.isEmpty())
        return m_project.setErrorText(QStringLiteral("View '%1' not found in the database.").arg(name));
    auto view = database->findTable(object.name);
    if (view && view->type() != QLatin1String("VIEW"))
        return m_project.setErrorText(QStringLiteral("Table '%1' already exists.").arg(object.name));
    if (!view)
        view = database->tables().add(object.name, QStringLiteral("VIEW"));
    view->applySchema(object);
    view->Set_ViewSQL(sql);
    if (copySettings)
        copyMatchingFieldSettings(*view);
}

// Builds a new object from the custom view's settings and fields, then swaps it in at the same
// place in the object order. The schema is read first, so a view missing from the database leaves
// the custom view as it was.
void TObjectCommands::ConvertCustomViewToView(const QString& customViewName, const QString& viewName)
{
    const auto customView = m_project.requireTable(customViewName);
    if (!customView)
        return;
    const auto database = m_project.database();
    TSchemaObject object;
    if (!readObject(database->connection(), viewName, object))
        return;
    if (object.name.isEmpty())
        return m_project.setErrorText(QStringLiteral("View '%1' not found in the database.").arg(viewName));
    // Taken out without notice: the relationships and phrases move to the view.
    const auto clash = database->findTable(object.name);
    // The new view may carry the custom view's own name. In that case nothing is detached here,
    // because the custom view is still the source of the settings and is taken out further down.
    if (clash && clash != customView)
        database->tables().detach(clash->name());
    // The object keeps the developer's settings and becomes the database's view.
    auto view = std::make_shared<TKwdTable>(object.name, QStringLiteral("VIEW"), m_project.tracker());
    // The SQL is left out because it moves to ViewSQL on the next line.
    view->props().copySettingsFrom(customView->props(), {QStringLiteral("CustomViewSQL")});
    view->Set_ViewSQL(customView->Get_CustomViewSQL());
    // The fields must be in place before applySchema: it then treats them as known and keeps their
    // settings, where an empty view would get every field anew with initial settings.
    for (const auto& field : customView->fields().all())
        view->fields().append(field);
    view->applySchema(object);
    view->Set_DisplayOrder(customView->Get_DisplayOrder());
    // Taken out before the view goes in, so two objects of the same name never stand in the list
    // together. The local customView pointer keeps the old object alive for the name read below.
    database->tables().detach(customView->name());
    database->tables().append(view);
    // Neither detach nor append calls the rename handler, so references by name have to be moved
    // explicitly.
    m_project.renameObjectReferences(customView->name(), view->name());
    m_project.tracker()->markModified();
}

void TObjectCommands::AddReport(const QString& name, const QString& sourceTable)
{
    const auto database = m_project.requireDatabase();
    if (!database)
        return;
    if (name.trimmed().isEmpty() || database->findTable(name))
        return m_project.setErrorText(QStringLiteral("Table '%1' already exists.").arg(name));
    if (!sourceTable.isEmpty() && !database->findTable(sourceTable))
        return m_project.setErrorText(QStringLiteral("Table '%1' not found.").arg(sourceTable));
    // The report has to be in the list before SynchronizeReport, which finds it by name. If that
    // read fails, the report stays, with the reason in its ErrorText.
    const auto report = database->tables().add(name, QStringLiteral("REPORT"));
    report->Set_ReportSourceTable(sourceTable);
    report->Set_ReportType(sourceTable.isEmpty() ? QStringLiteral("custom") : QString());
    // There is no schema to read for a custom file, and SynchronizeReport would return at once, so
    // Loaded is set directly.
    if (sourceTable.isEmpty())
        report->setReadOnly(QStringLiteral("Loaded"), true);
    else
        SynchronizeReport(name);
}

bool TObjectCommands::AddCustomField(const QString& tableName, const QString& fieldName, const QString& expression)
{
    const auto table = m_project.requireTable(tableName);
    if (!table)
        return false;
    if (fieldName.trimmed().isEmpty() || table->fields().find(fieldName)) {
        m_project.setErrorText(QStringLiteral("Field '%1' already exists in table '%2'.").arg(fieldName, tableName));
        return false;
    }
    const auto field = table->addField(fieldName);
    field->applySchema(expressionField(fieldName));
    // FieldSQL must not stay empty, since a non-empty value is what marks a field as custom for
    // UpdateCustomField and DeleteCustomField. An empty expression is therefore stored as '', the
    // SQL literal for an empty string.
    field->props().set(QStringLiteral("FieldSQL"), expression.isEmpty() ? QStringLiteral("''") : expression);
    field->Set_FieldList(true);
    field->Set_FieldView(true);
    return true;
}

bool TObjectCommands::UpdateCustomField(const QString& tableName, const QString& oldFieldName, const QString& expression)
{
    const auto table = m_project.requireTable(tableName);
    const auto field = table ? table->fields().find(oldFieldName) : nullptr;
    if (!field || field->Get_FieldSQL().isEmpty()) {
        // With no table, the error text stays as requireTable left it; this message is for a table
        // that was found but has no such custom field.
        if (table)
            m_project.setErrorText(QStringLiteral("Custom field '%1' not found in table '%2'.").arg(oldFieldName, tableName));
        return false;
    }
    field->props().set(QStringLiteral("FieldSQL"), expression.isEmpty() ? QStringLiteral("''") : expression);
    return true;
}

void TObjectCommands::DeleteCustomField(const QString& tableName, const QString& fieldName)
{
    const auto table = m_project.requireTable(tableName);
    const auto field = table ? table->fields().find(fieldName) : nullptr;
    // A field without FieldSQL belongs to the database and is not removed here; the call then ends
    // without an error.
    if (!field || field->Get_FieldSQL().isEmpty())
        return;
    table->fields().remove(fieldName);
    table->fields().renumber();
    m_project.tracker()->markModified();
}

int TObjectCommands::CopyTableSettings(const QString& sourceName, const QString& targetName)
{
    // Table-level settings only; what the object is and holds stays the target's.
    const auto source = m_project.requireTable(sourceName);
    // The target is looked up only once the source is found, so a failure on the source is not
    // followed by a second lookup that could replace its error.
    const auto target = source ? m_project.requireTable(targetName) : nullptr;
    if (!target)
        return 0;
    // Copying DisplayOrder would put both objects at the same position, and KeyFields names
    // columns that the target may not have.
    target->props().copySettingsFrom(source->props(),
                                     {QStringLiteral("DisplayOrder"), QStringLiteral("CustomViewSQL"),
                                      QStringLiteral("ViewSQL"), QStringLiteral("ReportSourceTable"),
                                      QStringLiteral("ReportType"), QStringLiteral("KeyFields")});
    // The result is the number of objects copied to, 1 or 0, so a caller can add it up over
    // several targets.
    return 1;
}

void TObjectCommands::CopyFieldSettings(const QString& sourceTable, const QString& sourceField,
                                        const QString& targetTable, const QString& targetField)
{
    // An empty source field is a target the developer chose not to copy to.
    if (sourceField.isEmpty())
        return;
    const auto source = m_project.requireTable(sourceTable);
    const auto target = source ? m_project.requireTable(targetTable) : nullptr;
    if (!target)
        return;
    const auto from = source->fields().find(sourceField);
    const auto to = target->fields().find(targetField);
    if (!from || !to)
        return m_project.setErrorText(QStringLiteral("Field '%1' not found.").arg(!from ? sourceField : targetField));
    // The target field keeps its own place among its table's fields.
    to->props().copySettingsFrom(from->props(), {QStringLiteral("FieldOrder")});
}

// True means the read went through, not that the object exists: callers also have to check
// object.name for empty.
bool TObjectCommands::readObject(const TSchemaConnection& connection, const QString& name, TSchemaObject& object)
{
    return m_withSource(
        [&](TSchemaSource& source, QString& error) { return source.readObject(connection, name, object, error); });
}
