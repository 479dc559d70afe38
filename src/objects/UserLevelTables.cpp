/*
 * Creates the user level tables in the project database and copies the project's static levels
 * into them. Bind makes a new UserLevelTables for each button click, so nothing is remembered
 * between commands except what the dialog's boxes hold. Creation gathers its statements, checks
 * the table names, runs the statements in a session, synchronizes the model and then fills the
 * boxes. Migration takes its table and field names from those boxes and writes row by row through
 * WriteRow and runBound. Database errors travel as exceptions up to the two click handlers, which
 * show them.
 */
#include "objects/UserLevelTables.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/ProjectDatabaseSession.h"
#include "objects/TableSecurity.h"
#include "objects/frmAdvSecu.h"
#include "platform/Dialogs.h"
#include "platform/DropDownComboBox.h"
#include "platform/HourglassCursor.h"
#include "workspace/EDatabaseError.h"
#include "workspace/frmCreateTable.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <exception>
#include <memory>

namespace {

const QString MigrateQuestion = QStringLiteral(
    "Vexlon will migrate the existing static User Levels to the database. Existing settings in the User Level Table "
    "and User Level Permission Table may be overwritten. Do you want to continue?");

// Read with the same index as BuiltInSteps, in a loop with a fixed bound of 3. A further level
// needs an entry in both arrays and a higher bound.
const char* const BuiltInLevels[] = {
    "INSERT INTO :UserLevels (:UserLevelID, :UserLevelName) VALUES (-2, 'Anonymous')",
    "INSERT INTO :UserLevels (:UserLevelID, :UserLevelName) VALUES (-1, 'Administrator')",
    "INSERT INTO :UserLevels (:UserLevelID, :UserLevelName) VALUES (0, 'Default')",
};
const char* const BuiltInSteps[] = {"Adding the level Anonymous", "Adding the level Administrator",
                                    "Adding the level Default"};

// Carries the chosen names out of the block that owns the create dialog, which is gone by the time
// the statements run. It is filled by position and its members are all strings, so a changed order
// here would compile and still mix up the names.
struct CreatedNames
{
    QString levelTable, levelId, levelName, permissionTable, tableName, permissionLevel, permission;
};

} // namespace

void UserLevelTables::Bind(TfrmAdvSecu& dialog, TMainForm& form)
{
    // The main form is captured by reference and must outlive the dialog's callbacks.
    dialog.OnCreateTables = [&form](TfrmAdvSecu& asking) { UserLevelTables(form).btnCreateTablesClick(asking); };
    dialog.OnMigrate = [&form](TfrmAdvSecu& asking) { UserLevelTables(form).btnMigrateClick(asking); };
}

QString UserLevelTables::AdjustStatement(const QString& Sql, TdbType Kind, const QString& QuotedSchema)
{
    // Blank text stays empty, which tells btnCreateTablesClick to leave the statement out.
    QString sql = Sql.trimmed();
    if (sql.isEmpty())
        return sql;
    if (Kind == dbAccess) {
        const int constraint = sql.indexOf(QLatin1String("CONSTRAINT"));
        // The search starts at CONSTRAINT, so an earlier PRIMARY KEY does not count. The lazy
        // match stops at the nearest PRIMARY KEY and may cross line breaks: "CONSTRAINT PK_a
        // PRIMARY KEY (id)" becomes "CONSTRAINT PrimaryKey PRIMARY KEY (id)". Both searches are
        // case-sensitive.
        if (constraint >= 0 && sql.indexOf(QLatin1String("PRIMARY KEY"), constraint) > constraint)
            sql.replace(QRegularExpression(QStringLiteral("CONSTRAINT.*?PRIMARY KEY"),
                                           QRegularExpression::DotMatchesEverythingOption),
                        QStringLiteral("CONSTRAINT PrimaryKey PRIMARY KEY"));
    } else if (Kind == dbOracle) {
        sql.replace(QRegularExpression(QStringLiteral(":SchemaName"), QRegularExpression::CaseInsensitiveOption),
                    QuotedSchema);
    }
    return sql;
}

// ---------------------------------------------------------------- create

void UserLevelTables::btnCreateTablesClick(TfrmAdvSecu& dialog)
{
    const TdbType kind = m_form.GetDbType();
    if (kind != dbAccess && kind != dbMSSQL && kind != dbMySQL && kind != dbOracle && kind != dbPostgreSQL) {
        Dialogs::ShowInformation(QStringLiteral("Database type not supported."));
        return;
    }
    QList<ProjectDatabaseSession::Statement> statements;
    CreatedNames names;
    {
        // The dialog lives only in this block; everything needed later is copied into names and
        // statements before it is destroyed. Cancelling it leaves the database untouched.
        auto create = std::make_unique<TfrmCreateTable>();
        const int a = create->AddStatement(QStringLiteral("UserLevels"));
        const int b = create->AddStatement(QStringLiteral("UserLevelPermissions"));
        if (!create->Execute())
            return;
        const QString schema = ModelRoot->Get_Project()->Get_Database()->Get_DbSchema();
        const QString quotedSchema = m_form.QuotedName(schema);
        // The last argument is the quoted name of the table a step creates, and is empty for the
        // steps that only add rows.
        auto add = [&](const QString& step, const QString& sql, const QString& created) {
            const QString adjusted = AdjustStatement(sql, kind, quotedSchema);
            if (!adjusted.isEmpty())
                statements.append({step, adjusted, created});
        };
        // The order must follow the members of CreatedNames. UserLevelID is asked for twice, once
        // per table, because the user level field can be named differently in each.
        names = {create->GetName(a), create->GetName(a, QStringLiteral("UserLevelID")),
                 create->GetName(a, QStringLiteral("UserLevelName")), create->GetName(b),
                 create->GetName(b, QStringLiteral("TableName")), create->GetName(b, QStringLiteral("UserLevelID")),
                 create->GetName(b, QStringLiteral("Permission"))};
        // The level table comes first, since the three rows that follow are inserted into it.
        add(QStringLiteral("Creating the table ") + names.levelTable, create->GetSQL(a),
            m_form.QuotedName(names.levelTable));
        for (int i = 0; i < 3; ++i)
            add(QString::fromLatin1(BuiltInSteps[i]), create->GetSQL(a, QString::fromLatin1(BuiltInLevels[i])), QString());
        add(QStringLiteral("Creating the table ") + names.permissionTable, create->GetSQL(b),
            m_form.QuotedName(names.permissionTable));
    }
    // Both names are checked before a session is opened, so a clash with a project object is
    // reported while no table has been made yet.
    for (const QString& table : {names.levelTable, names.permissionTable}) {
        const QString taken = NameTakenByProjectObject(table);
        if (!taken.isEmpty()) {
            Dialogs::ShowError(taken);
            return;
        }
    }
    // Declared outside the try block so that it lasts through SynchronizeDB too, while the session
    // inside ends before the synchronization starts.
    TablesLoadedAtOnce loadedAtOnce;
    try {
        ProjectDatabaseSession session(m_form);
        session.Run(statements);
    } catch (const std::exception& e) {
        Dialogs::ShowError(ErrorMessageOf(e));
        return;
    }
    if (!m_form.SynchronizeDB(false)) {
        Dialogs::ShowError(ModelRoot->Get_Project()->Get_ErrorText());
        return;
    }
    // Reached only when the statements and the synchronization have succeeded; an earlier failure
    // leaves the dialog's choices as they were.
    const std::pair<DropDownComboBox*, QString> boxes[] = {
        {dialog.cbUserLevelTable, names.levelTable},         {dialog.cbUserLevelIDFld, names.levelId},
        {dialog.cbUserLevelNameFld, names.levelName},        {dialog.cbUserLevelPrivTable, names.permissionTable},
        {dialog.cbTableNameFld, names.tableName},            {dialog.cbUserLevelFld, names.permissionLevel},
        {dialog.cbUserLevelPrivFld, names.permission},
    };
    for (const auto& [box, name] : boxes)
        box->setCurrentText(name);
    Dialogs::ShowInformation(QStringLiteral("Tables have been created successfully."));
}

// ---------------------------------------------------------------- migrate

// Linked tables live in another database and custom views are queries: the
// levels cannot be written into either.
bool UserLevelTables::refusedTable(const QString& name)
{
    // A name the project does not know gives an empty type and is not refused here. The method
    // shows the error itself, so its caller only has to return.
    const _KWDTablePtr table = ModelRoot->Get_Project()->Get_Database()->Get_Table(QVariant(name));
    const QString type = table ? table->Get_TableType() : QString();
    if (type == QLatin1String("LINKTABLE")) {
        Dialogs::ShowError(QStringLiteral("Migrating data to Linked Table is not supported."));
        return true;
    }
    if (type == QLatin1String("CUSTOMVIEW")) {
        Dialogs::ShowError(QStringLiteral("Migrating data to Custom View is not supported."));
        return true;
    }
    return false;
}

void UserLevelTables::btnMigrateClick(TfrmAdvSecu& dialog)
{
    if (!Dialogs::ConfirmYesNo(MigrateQuestion))
        return;
    {
        // The guard covers just the two lookups and ends before migration begins. When the level
        // table is refused the permission table is not looked at, so one message appears at most.
        BookmarkGuard bookmark(m_form);
        if (refusedTable(dialog.cbUserLevelTable->currentText())
            || refusedTable(dialog.cbUserLevelPrivTable->currentText()))
            return;
    }
    try {
        migrate(dialog);
    } catch (const std::exception& e) {
        Dialogs::ShowError(ErrorMessageOf(e));
        return;
    }
    Dialogs::ShowInformation(QStringLiteral("User Level permissions have been migrated successfully."));
}

// Writes the levels and then their permissions, and finally offers to delete leftovers. Rows are
// found by key and updated, so a second run goes over the same rows instead of adding duplicates.
void UserLevelTables::migrate(TfrmAdvSecu& dialog)
{
    HourglassCursor hourglass;
    const QList<TObjectSecurity> objects = dialog.UserLevels();
    if (objects.isEmpty())
        return;
    const _KWDDatabasePtr database = ModelRoot->Get_Project()->Get_Database();
    const QString qs = database->Get_QuoteStart();
    const QString qe = database->Get_QuoteEnd();
    const TdbType kind = m_form.GetDbType();
    const QString schema = database->Get_DbSchema();
    auto quoteTable = [&](const QString& name) { return QuoteTableName(name, kind, schema, qs, qe); };
    // The table names are quoted here because they go into the SQL text as they are. The field
    // names stay unquoted, since WriteRow quotes them itself and would otherwise do it twice.
    const QString levelTable = quoteTable(dialog.cbUserLevelTable->currentText());
    const QString levelId = dialog.cbUserLevelIDFld->currentText();
    const QString levelName = dialog.cbUserLevelNameFld->currentText();
    const QString permissionTable = quoteTable(dialog.cbUserLevelPrivTable->currentText());
    const QString tableName = dialog.cbTableNameFld->currentText();
    const QString permissionLevel = dialog.cbUserLevelFld->currentText();
    const QString permission = dialog.cbUserLevelPrivFld->currentText();
    // Put in front of each object name, so rows of this project can be told from those of another
    // project in the same permission table.
    const QString projectId = ModelRoot->Get_Project()->Get_ProjectId();

    ProjectDatabaseSession session(m_form);
    QSqlDatabase& db = session.Database();
    auto writeLevel = [&](int id, const QString& name) {
        WriteRow(db, levelTable, {{levelId, id}}, {{levelName, name}}, qs, qe);
    };
    // Level and object together are the key; only the mask is overwritten when the row exists.
    auto writePermission = [&](int level, const QString& object, int mask) {
        WriteRow(db, permissionTable, {{permissionLevel, level}, {tableName, projectId + object}},
                 {{permission, mask}}, qs, qe);
    };
    writeLevel(UserLevelId::Anonymous, QStringLiteral("Anonymous"));
    for (const TObjectPermission& anonymous : dialog.AnonymousUser())
        writePermission(UserLevelId::Anonymous, anonymous.Name, anonymous.Permit);
    // The administrator gets a row in the level table but no permission rows.
    writeLevel(UserLevelId::Administrator, QStringLiteral("Administrator"));
    // Rows of levels deleted since an earlier migration would keep their
    // rights in the site: they are counted per object, past its last level.
    QList<std::pair<QString, int>> lastLevels;
    // A level's id is its position in the list: Default, Sales gives 0 and 1. The names are
    // written from the first object alone, so the other objects' lists must hold the same levels
    // in the same order, or their masks land under the wrong level.
    for (int i = 0; i < objects.size(); ++i) {
        const TUserLevelList levels = objects.at(i).Security.SecurityAsStringList();
        for (int k = 0; k < levels.size(); ++k) {
            if (i == 0)
                writeLevel(k, levels.at(k).Name);
            writePermission(k, objects.at(i).Name, levels.at(k).Permit);
        }
        // With two levels the last id is 1, so rows with id 2 and up are stale. An object without
        // levels gives -1, which makes its rows from 0 on stale. The negative ids of the built-in
        // levels are not matched in either case.
        lastLevels.append({projectId + objects.at(i).Name, int(levels.size()) - 1});
    }
    const QString staleCondition = QStringLiteral(" WHERE ") + DatabaseKinds::QuoteName(tableName, qs, qe)
                                   + QStringLiteral(" = ? AND ") + DatabaseKinds::QuoteName(permissionLevel, qs, qe)
                                   + QStringLiteral(" > ?");
    int stale = 0;
    for (const auto& [name, last] : lastLevels)
        stale += runBound(db, QStringLiteral("SELECT COUNT(*) FROM ") + permissionTable + staleCondition, {name, last});
    // The question comes only when there is something to delete. Answering no keeps the stale rows
    // and everything written above.
    if (stale == 0
        || !Dialogs::ConfirmYesNo(QStringLiteral("The permission table holds %1 row(s) of this project's objects for "
                                                 "user levels that no longer exist. Do you want to delete them?")
                                      .arg(stale)))
        return;
    for (const auto& [name, last] : lastLevels)
        runBound(db, QStringLiteral("DELETE FROM ") + permissionTable + staleCondition, {name, last});
}

// Values are bound by position, so their order must be that of the question marks in Sql. A
// failure to prepare or to execute is thrown with the driver's text.
int UserLevelTables::runBound(QSqlDatabase& Db, const QString& Sql, const QVariantList& Values)
{
    QSqlQuery query(Db);
    if (!query.prepare(Sql))
        throw EDatabaseError(query.lastError().text());
    for (const QVariant& value : Values)
        query.addBindValue(value);
    if (!query.exec())
        throw EDatabaseError(query.lastError().text());
    // An UPDATE, INSERT or DELETE has no result row, so next() is false and 0 is returned.
    return query.next() ? query.value(0).toInt() : 0;
}

QString UserLevelTables::QuoteTableName(const QString& Name, TdbType Kind, const QString& Schema,
                                        const QString& QuoteStart, const QString& QuoteEnd)
{
    // With the schema dbo and square brackets as quotes, Users becomes [dbo].[Users]. A name that
    // already has a dot is not given the schema.
    if (Kind == dbMSSQL && !Schema.isEmpty() && !Name.contains(QLatin1Char('.')))
        return DatabaseKinds::QuoteName(Schema, QuoteStart, QuoteEnd) + QLatin1Char('.')
               + DatabaseKinds::QuoteName(Name, QuoteStart, QuoteEnd);
    return DatabaseKinds::QuoteName(Name, QuoteStart, QuoteEnd);
}

void UserLevelTables::WriteRow(QSqlDatabase& Db, const QString& QuotedTable, const FieldValues& Key,
                               const FieldValues& Values, const QString& QuoteStart, const QString& QuoteEnd)
{
    // Key must hold at least one field, or the WHERE clause would be empty.
    QStringList where;
    for (const auto& field : Key)
        where << DatabaseKinds::QuoteName(field.first, QuoteStart, QuoteEnd) + QStringLiteral(" = ?");
    const QString condition = where.join(QStringLiteral(" AND "));
    auto run = [&Db](const QString& sql, const FieldValues& first, const FieldValues& second) {
        QVariantList values;
        // The two lists are bound one after the other, so each caller passes them in the order its
        // question marks appear.
        for (const FieldValues* fields : {&first, &second})
            for (const auto& field : *fields)
                values << field.second;
        return runBound(Db, sql, values);
    };
    // Whether the row exists is asked, never read from an update's row count
    // (some servers count only rows whose values change).
    const int found = run(QStringLiteral("SELECT COUNT(*) FROM ") + QuotedTable + QStringLiteral(" WHERE ") + condition,
                          Key, {});
    // If several rows share the key, the update changes them all.
    if (found > 0) {
        QStringList sets;
        for (const auto& field : Values)
            sets << DatabaseKinds::QuoteName(field.first, QuoteStart, QuoteEnd) + QStringLiteral(" = ?");
        // For the key id 1 and the name Sales this runs SET name = ? WHERE id = ? with Sales, 1:
        // the new values are bound before the key, the reverse of the insert below.
        run(QStringLiteral("UPDATE ") + QuotedTable + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                + QStringLiteral(" WHERE ") + condition,
            Values, Key);
        return;
    }
    QStringList columns;
    QStringList marks;
    // Key fields come first in the column list, matching the order in which run binds Key and then
    // Values.
    for (const FieldValues* fields : {&Key, &Values})
        for (const auto& field : *fields) {
            columns << DatabaseKinds::QuoteName(field.first, QuoteStart, QuoteEnd);
            marks << QStringLiteral("?");
        }
    run(QStringLiteral("INSERT INTO ") + QuotedTable + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
        Key, Values);
}
