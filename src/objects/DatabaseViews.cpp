/*
 * Reads, creates, alters and drops views in the project's database. DoView checks the request and
 * picks the connection: the shared data module or one opened for this call. Both paths hand over
 * to runAction, which builds and runs the statements and reports database errors by throwing; the
 * path around it turns them into a message and false. Name and text are passed by reference: SHOW
 * returns the view's query in SQL, and CREATE on the data module may adjust the name.
 */
#include "objects/DatabaseViews.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "kwd/SchemaReader.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "objects/ViewCommands.h"
#include "objects/ViewStatements.h"
#include "objects/querybuilder/QueryText.h"
#include "platform/Dialogs.h"
#include "platform/SqlText.h"
#include "workspace/AdoConnection.h"
#include "workspace/EDatabaseError.h"
#include "workspace/dmUniDac.h"

#include <QSqlError>
#include <QSqlQuery>

const QString DatabaseViews::SingleStatementMessage = QStringLiteral("The SQL must hold exactly one statement.");
const QString DatabaseViews::NameCharactersMessage = QStringLiteral("Custom View name must not contain non-alphanumeric characters.");

namespace {

// Without values the statement runs directly, otherwise it is prepared and the values are bound by
// position. Either failure throws, with a general text when the driver gives none.
void execOrFail(QSqlQuery& query, const QString& statement, const QVariantList& values = {})
{
    bool ok;
    if (values.isEmpty()) {
        ok = query.exec(statement);
    } else {
        ok = query.prepare(statement);
        for (const QVariant& value : values)
            query.addBindValue(value);
        // After a failed prepare the exec is skipped, so lastError still tells why preparing
        // failed.
        ok = ok && query.exec();
    }
    if (!ok) {
        const QString text = query.lastError().text().trimmed();
        throw EDatabaseError(text.isEmpty() ? QStringLiteral("The statement failed.") : text);
    }
}

}  // namespace

// Removes the surrounding quotes and turns doubled end quotes into single ones: with [ and ],
// "[a]]b]" becomes "a]b". A name that is not fully quoted comes back unchanged. The length test
// keeps a lone quote character from counting as both start and end.
QString DatabaseViews::UnquotedNameOf(const QString& AName, const QString& QS, const QString& QE)
{
    if (QS.isEmpty() || QE.isEmpty() || AName.size() < QS.size() + QE.size() || !AName.startsWith(QS) || !AName.endsWith(QE))
        return AName;
    const QString inner = AName.mid(QS.size(), AName.size() - QS.size() - QE.size());
    return QString(inner).replace(QE + QE, QE);
}

QString DatabaseViews::UnquotedName(const QString& AName) const
{
    const _KWDDatabasePtr db = ModelProject->Get_Database();
    return UnquotedNameOf(AName, db->Get_QuoteStart(), db->Get_QuoteEnd());
}

void DatabaseViews::showError(const QString& AName, const QString& Message) const
{
    Dialogs::ShowError(AName + QStringLiteral(": ") + Message);
}

QString DatabaseViews::viewDefinition(const QString& Text, TdbType Kind) const
{
    const TqbType dialect = ViewCommands::QbTypeOf(Kind);
    // The database may return a whole CREATE statement, so the SELECT is taken out first and then
    // normalized for the same dialect.
    return NormalizeQuerySQL(ExtractViewSelect(Text.trimmed(), dialect), dialect);
}

// Returns true only when the action was carried out. A missing database gives false without a
// message, a failed check gives false with one.
bool DatabaseViews::DoView(const QString& Action, QString& AName, QString& SQL)
{
    if (!ModelProject || !ModelProject->Get_Database())
        return false;  // no database to hold views
    TMainForm* f = form();
    const TdbType kind = f->GetDbType();
    const SqlSyntax syntax = QbSyntax(ViewCommands::QbTypeOf(kind));
    // Only CREATE and ALTER take the text from the caller, so only they are checked; for SHOW the
    // parameter is an output.
    if ((Action == QLatin1String("CREATE") || Action == QLatin1String("ALTER")) && !SqlText::isSingleStatement(SQL, syntax)) {
        showError(AName, SingleStatementMessage);
        return false;
    }
    // Without identifier quotes the name goes into the statement as it is.
    if (ModelProject->Get_Database()->Get_QuoteStart().isEmpty() && Action != QLatin1String("SHOW")
        && !SchemaReader::isPlainIdentifier(AName)) {
        showError(AName, NameCharactersMessage);
        return false;
    }
    const _KWDDatabasePtr db = ModelProject->Get_Database();
    // The data module serves MySQL, PostgreSQL and Oracle unless the project connects by URL.
    // Everything else goes through a connection string on a connection of its own.
    const bool dataModule = (f->IsMySQL() || f->IsPostgreSQL() || f->IsOracle())
                            && db->Get_DbConnectMethod().compare(QLatin1String("URL"), Qt::CaseInsensitive) != 0;
    return dataModule ? doViewOnDataModule(Action, AName, SQL, kind) : doViewOnOwnConnection(Action, AName, SQL, kind);
}

// Expects an open connection. False means that SHOW found no view; other failures throw, so the
// callers must catch.
bool DatabaseViews::runAction(QSqlDatabase& Db, const QString& Action, const QString& AName, QString& SQL, TdbType Kind)
{
    TMainForm* f = form();
    const _KWDDatabasePtr db = ModelProject->Get_Database();
    const QString quoted = f->QuotedName(AName);
    QSqlQuery query(Db);
    if (Action == QLatin1String("SHOW")) {
        ViewStatements::ShowContext context{db->Get_DbName(), db->Get_DbSchema(), db->Get_DbmsName(),
                                            db->Get_DbServerVersion().trimmed().toInt()};
        const TBoundStatement show = ViewStatements::Show(Kind, AName, quoted, context);
        // MySQL runs outside execOrFail because the native error code is needed, and an exception
        // would carry only the text.
        if (Kind == dbMySQL && !query.exec(show.sql)) {
            // MySQL answers a missing view (or a table of that name) with an error.
            const QString code = query.lastError().nativeErrorCode();
            if (code == QLatin1String("1146") || code == QLatin1String("1347"))
                return false;
            throw EDatabaseError(query.lastError().text());
        }
        // For MySQL the query has already run in the condition above.
        if (Kind != dbMySQL)
            execOrFail(query, show.sql, show.values);
        if (!query.next())
            return false;  // no such view: SQL stays as it was
        // Columns count from 0, so the text comes from the second one; the SHOW statement of each
        // kind has to deliver it there.
        SQL = viewDefinition(query.value(1).toString(), Kind);
        return true;
    }
    if (Action == QLatin1String("ALTER")) {
        const QStringList statements = ViewStatements::Alter(Kind, quoted, SQL);
        if (!ViewStatements::AlterNeedsTransaction(Kind)) {
            // Without a transaction only the first statement is run, so a kind that needs several
            // must ask for one through AlterNeedsTransaction.
            execOrFail(query, statements.first());
            return true;
        }
        // The old view stays when the new one cannot be made.
        if (!Db.transaction())
            throw EDatabaseError(Db.lastError().text());
        try {
            for (const QString& statement : statements)
                execOrFail(query, statement);
        } catch (...) {
            // The query is finished first because some drivers refuse a rollback while a statement
            // is still active. The rethrow lets the caller show the original error.
            query.finish();
            Db.rollback();
            throw;
        }
        if (!Db.commit())
            throw EDatabaseError(Db.lastError().text());
        return true;
    }
    // SHOW and ALTER have returned above, and whatever is not CREATE is run as DROP. A new action
    // therefore needs its own branch before this line.
    execOrFail(query, Action == QLatin1String("CREATE") ? ViewStatements::Create(quoted, SQL) : ViewStatements::Drop(quoted));
    return true;
}

bool DatabaseViews::doViewOnDataModule(const QString& Action, QString& AName, QString& SQL, TdbType Kind)
{
    if (!dmUniDac)
        return false;  // no data module (it lives from start-up to exit)
    TMainForm* f = form();
    const _KWDDatabasePtr db = ModelProject->Get_Database();
    const QString provider = f->IsMySQL() ? QStringLiteral("MySQL") : f->IsPostgreSQL() ? QStringLiteral("PostgreSQL") : QStringLiteral("Oracle");
    bool result = false;
    try {
        dmUniDac->Open(provider, db->Get_DbHost(), db->Get_DbPort(), db->Get_DbUid(), db->Get_DbPwd(), db->Get_DbName(),
                       db->Get_DbSchema());
        // A failed statement throws past the name lookup, so that runs only after a successful
        // CREATE.
        result = runAction(dmUniDac->UniConnection1(), Action, AName, SQL, Kind);
        if (Action == QLatin1String("CREATE")) {
            // The database may list the new view under another letter case.
            SchemaReader reader = dmUniDac->MetaData(db->Get_DbSchema());
            const QStringList names = reader.tableNames() + reader.viewNames();
            // The first table or view that matches without regard to case gives the name: a view
            // created as MyView but listed as myview leaves myview in AName. Without a match AName
            // stays as it was.
            for (const QString& name : names)
                if (UnquotedName(name).compare(AName, Qt::CaseInsensitive) == 0) {
                    AName = UnquotedName(name);
                    break;
                }
        }
    } catch (const std::exception& e) {
        // The shared connection is closed before the message appears, so it is not left open while
        // the user reads it.
        dmUniDac->Close();
        showError(AName, ErrorMessageOf(e));
        return false;
    }
    dmUniDac->Close();
    return result;
}

bool DatabaseViews::doViewOnOwnConnection(const QString& Action, QString& AName, QString& SQL, TdbType Kind)
{
    TMainForm* f = form();
    // A trial call with an empty context, only to learn whether this kind has a SHOW statement at
    // all. It saves connecting for nothing, and the name need not be quoted for it.
    if (Action == QLatin1String("SHOW")
        && ViewStatements::Show(Kind, AName, AName, ViewStatements::ShowContext()).isEmpty()) {
        SQL.clear();  // no way to read a view's text on this kind
        return false;
    }
    TAdoConnection connection;
    // The hook has to be set before Open, or it would miss the connect it is meant for.
    connection.setAfterConnect([f](QSqlDatabase& db) { f->ADOConnectionAfterConnect(db); });
    connection.Open(f->GetConnStr(true));  // a connection that fails reaches the caller
    try {
        return runAction(connection.Database(), Action, AName, SQL, Kind);
    } catch (const std::exception& e) {
        showError(AName, ErrorMessageOf(e));
        return false;
    }
}
