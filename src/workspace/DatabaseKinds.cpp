/*
 * Turns what is known about a database, either the fields typed on the Database page or the
 * database stored in the model, into a kind, identifier quotes, an ODBC connection string and the
 * Oracle session schema statement. The static functions hold the rules, and the member functions
 * fetch values from the page or the model and pass them in. A connection string runs from
 * GetConnStr through PageFields to ConnStrOf, which picks a builder by kind; each builder puts its
 * values through pair and so through OdbcValue. The constructor fills the global driver names
 * first, because the builders read them. ProjectDatabase is the one way to the stored database
 * here, and it may return null.
 */
#include "workspace/DatabaseKinds.h"

#include "app/Globals.h"
#include "app/MainHelpers.h"
#include "kwd/SchemaReader.h"
#include "model/EModelError.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "platform/OdbcInfo.h"
#include "platform/SqlErrorText.h"
#include "workspace/EDatabaseError.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// These are shared beyond this class: the Database page matches a free connection string against
// MySQLOdbcDriver and writes SqlServerProvider after "Provider=", so a change of value shows there
// too.
QString SqlServerProvider;
QString MySQLOdbcDriver;
QString PostgreSQLOdbcDriver;
QString AccessOdbcDriver;
QString OracleOdbcDriver;

namespace {

// These texts must equal those in DatabaseKindName letter for letter. Apart from SQL Server,
// ConnStrOf compares the page's kind with ==, so another spelling would fall through to the page's
// own connection string.
const QString KindAccess = QStringLiteral("Microsoft Access");
const QString KindMSSQL = QStringLiteral("Microsoft SQL Server");
const QString KindMySQL = QStringLiteral("MySQL");
const QString KindPostgreSQL = QStringLiteral("PostgreSQL");
const QString KindOracle = QStringLiteral("Oracle");

bool has(const QString& text, const char* word)
{
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

bool same(const QString& text, const char* word)
{
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Comes first in each string built here, so it writes no leading semicolon; pair puts one in front
// of each key that follows.
QString driverPart(const QString& driver)
{
    // The driver name always goes in braces, as the driver manager expects.
    return QStringLiteral("Driver={") + QString(driver).replace(QLatin1Char('}'), QStringLiteral("}}"))
           + QLatin1Char('}');
}

QString pair(const char* key, const QString& value)
{
    // Enclosing happens here for each value, so builders pass plain text. A password a;b becomes
    // ;Pwd={a;b} and cannot start a new pair.
    return QLatin1Char(';') + QLatin1String(key) + QLatin1Char('=') + DatabaseKinds::OdbcValue(value);
}

// MySQL and PostgreSQL share one layout; only the driver differs.
QString serverConnStr(const QString& driver, const TDatabasePageFields& page, bool DbName)
{
    QString s = driverPart(driver) + pair("Server", page.Server);
    const QString port = page.Port.trimmed();
    // A port that IsInteger rejects is left out of the string, and the driver then uses its own
    // default.
    if (IsInteger(port))
        s += pair("Port", port);
    // With DbName false the string names no database, so it can log on to a server before a
    // database has been picked.
    if (DbName)
        s += pair("Database", page.DbName);
    return s + pair("Uid", page.UID) + pair("Pwd", page.PWD);
}

QString accessConnStr(const TDatabasePageFields& page)
{
    QString s = driverPart(AccessOdbcDriver) + pair("DBQ", page.FileName);
    if (!page.PWD.trimmed().isEmpty())
        s += pair("PWD", page.PWD);
    return s;
}

QString sqlServerConnStr(const TDatabasePageFields& page, bool DbName)
{
    QString server = page.Server.trimmed();
    const QString port = page.Port.trimmed();
    // SQL Server takes the port inside the server value, after a comma: db1 with port 1433 gives
    // Server=db1,1433. The comma is not among the characters OdbcValue encloses.
    if (IsInteger(port))
        server += QLatin1Char(',') + port;
    QString s = driverPart(DatabaseKinds::SqlServerDriverName()) + pair("Server", server);
    if (DbName)
        s += pair("Database", page.DbName.trimmed());
    // A blank username selects the integrated login, and a password that was typed anyway is
    // ignored.
    const QString user = page.UID.trimmed();
    if (!user.isEmpty())
        return s + pair("Uid", user) + pair("Pwd", page.PWD.trimmed());
    return s + QStringLiteral(";Trusted_Connection=Yes");
}

QString oracleConnStr(const TDatabasePageFields& page)
{
    // Server and port play no part here: the service name alone tells the driver where to connect.
    return driverPart(OracleOdbcDriver) + pair("DBQ", page.OracleServiceName) + pair("Uid", page.UID)
           + pair("Pwd", page.PWD);
}

}

DatabaseKinds::DatabaseKinds()
{
    DetectOdbcDriverNames();
}

// ---- rules -------------------------------------------------------------

TdbType DatabaseKinds::DbTypeOf(const QString& P, const QString& T)
{
    // The order decides when several tests could match. Product name "MySQL" stored with type key
    // "ODBC" gives dbMySQL, because ODBC is tested last. SQL Server is the one kind recognised
    // from the product name alone; it needs both words, so "MySQL" could not pass for it.
    if (has(P, "MySQL") || same(T, "MySQL"))
        return dbMySQL;
    if (has(P, "PostgreSQL") || same(T, "PostgreSQL"))
        return dbPostgreSQL;
    if (has(P, "JET") || has(P, "ACCESS") || same(T, "ACCESS"))
        return dbAccess;
    if (has(P, "SQL") && has(P, "MICROSOFT"))
        return dbMSSQL;
    if (has(P, "Oracle") || same(T, "Oracle"))
        return dbOracle;
    if (has(P, "ODBC") || same(T, "ODBC"))
        return dbODBC;
    return dbOther;
}

bool DatabaseKinds::KindIs(const QString& Kind, const QString& PageKind, bool HasDatabase, const QString& TypeKey)
{
    if (PageKind == Kind)
        return true;
    return HasDatabase && TypeKey.compare(Kind, Qt::CaseInsensitive) == 0;
}

bool DatabaseKinds::MSSQLKind(const QString& PageKind, bool HasDatabase, const QString& TypeKey)
{
    if (PageKind == KindMSSQL)
        return true;
    // Contains rather than equals, so that a type key such as "Microsoft SQL Server 2019" counts.
    return HasDatabase && TypeKey.contains(KindMSSQL, Qt::CaseInsensitive);
}

void DatabaseKinds::SQLQuoteOf(const QString& QuoteStyle, TdbType Kind, QString& sDlmtS, QString& sDlmtE)
{
    struct Style { const char* word; const char* start; const char* end; };
    static const Style styles[] = {
        {"Bracket", "[", "]"}, {"Double", "\"", "\""}, {"Single", "'", "'"}, {"Back", "`", "`"}, {"None", "", ""},
    };
    // A style word found in the project setting beats the kind, and the first match in table order
    // wins. A style containing "Double" gives double quotes even for MySQL, and "None" returns
    // empty quotes without looking at the kind.
    for (const Style& style : styles) {
        if (has(QuoteStyle, style.word)) {
            sDlmtS = QLatin1String(style.start);
            sDlmtE = QLatin1String(style.end);
            return;
        }
    }
    switch (Kind) {
    case dbAccess:
    case dbMSSQL: sDlmtS = QStringLiteral("["), sDlmtE = QStringLiteral("]"); break;
    case dbMySQL: sDlmtS = sDlmtE = QStringLiteral("`"); break;
    case dbOracle:
    case dbPostgreSQL: sDlmtS = sDlmtE = QStringLiteral("\""); break;
    // ODBC and unknown kinds have no known quote character, so names stay unquoted; both outputs
    // are cleared because the caller's strings may hold old text.
    default: sDlmtS.clear(), sDlmtE.clear(); break;
    }
}

QString DatabaseKinds::QuoteName(const QString& AName, const QString& QuoteStart, const QString& QuoteEnd)
{
    return SchemaReader::quoteIdentifier(AName, QuoteStart, QuoteEnd);
}

QString DatabaseKinds::OdbcValue(const QString& Value)
{
    static const QRegularExpression special(QStringLiteral("[;={}\"']"));
    if (!Value.contains(special))
        return Value;
    // Doubling the closing brace keeps it from ending the enclosure early: p;w}d becomes {p;w}}d}.
    return QLatin1Char('{') + QString(Value).replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

QString DatabaseKinds::DequotedString(const QString& Text)
{
    const QChar quote = QLatin1Char('"');
    if (!Text.startsWith(quote))
        return Text;
    // Collects the text after the opening quote up to the first quote that is not doubled. For
    // "a""b" the loop takes a, turns the pair into one quote, takes b and stops at the last quote,
    // giving a"b.
    QString result;
    int i = 1;
    while (i < Text.size()) {
        if (Text.at(i) == quote) {
            if (i + 1 < Text.size() && Text.at(i + 1) == quote) {
                result += quote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        result += Text.at(i++);
    }
    // An unfinished quoted section, or an empty one, leaves a text that does
    // not also end with a quote as it was.
    const bool nothingAfter = i >= Text.size();
    if ((result.isEmpty() || nothingAfter) && !Text.endsWith(quote))
        return Text;
    return result;
}

QString DatabaseKinds::ConnStrOf(const TDatabasePageFields& Page, bool DbName)
{
    if (Page.DbType == KindAccess)
        return accessConnStr(Page);
    if (Page.DbType.contains(KindMSSQL, Qt::CaseInsensitive))
        return sqlServerConnStr(Page, DbName);
    if (Page.DbType == KindOracle)
        return oracleConnStr(Page);
    if (Page.DbType == KindMySQL)
        return serverConnStr(MySQLOdbcDriver, Page, DbName);
    if (Page.DbType == KindPostgreSQL)
        return serverConnStr(PostgreSQLOdbcDriver, Page, DbName);
    // Kinds without a builder, ODBC among them, use the page's whole connection string; for an
    // ODBC source that is where the DSN travels.
    return DequotedString(Page.ConnStr);
}

QString DatabaseKinds::SessionSchemaStatement(const QString& Schema, const QString& QuoteStart, const QString& QuoteEnd)
{
    // Without quote characters only a plain name may stand unquoted; anything
    // else is quoted, so the stored schema can never add to the statement.
    static const QRegularExpression plainName(QStringLiteral("\\A[A-Za-z][A-Za-z0-9_$#]*\\z"));
    // The call repeats itself once at most, because the second call has quote characters and fails
    // this test. HR stays bare, while my schema becomes "my schema". Oracle folds a bare name to
    // upper case but takes a quoted one exactly as written.
    if (QuoteStart.isEmpty() && QuoteEnd.isEmpty() && !plainName.match(Schema).hasMatch())
        return SessionSchemaStatement(Schema, QStringLiteral("\""), QStringLiteral("\""));
    QString schema = Schema;
    if (!QuoteEnd.isEmpty())
        schema.replace(QuoteEnd, QuoteEnd + QuoteEnd);
    return QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + QuoteStart + schema + QuoteEnd;
}

void DatabaseKinds::DetectOdbcDriverNames()
{
    struct Driver { QString* name; QStringList words; };
    const Driver drivers[] = {
        {&MySQLOdbcDriver, {QStringLiteral("MariaDB"), QStringLiteral("MySQL")}},
        {&PostgreSQLOdbcDriver, {QStringLiteral("PostgreSQL")}},
        {&AccessOdbcDriver, {QStringLiteral("MDBTools"), QStringLiteral("Access")}},
        {&OracleOdbcDriver, {QStringLiteral("Oracle")}},
    };
    // The table holds pointers to the globals, so the loop writes straight into them. A name that
    // is already set is kept, which makes repeated calls harmless to a chosen driver.
    for (const Driver& driver : drivers)
        if (driver.name->isEmpty())
            *driver.name = OdbcInfo::findDriver(driver.words);
}

QStringList DatabaseKinds::SqlServerDriverWords()
{
    return {QStringLiteral("SQL Server"), QStringLiteral("FreeTDS")};
}

QString DatabaseKinds::SqlServerOdbcDriver()
{
    return OdbcInfo::findDriver(SqlServerDriverWords());
}

QString DatabaseKinds::SqlServerDriverName()
{
    // The two codes are provider names, which the ODBC driver manager does not know, so they are
    // turned into the registered driver names. Another non-empty value is taken as a driver name
    // already.
    if (SqlServerProvider == QLatin1String("SQLNCLI11"))
        return QStringLiteral("SQL Server Native Client 11.0");
    if (SqlServerProvider == QLatin1String("SQLNCLI10"))
        return QStringLiteral("SQL Server Native Client 10.0");
    return SqlServerProvider.isEmpty() ? SqlServerOdbcDriver() : SqlServerProvider;
}

// ---- services of the main window ----------------------------------------

_KWDDatabasePtr DatabaseKinds::ProjectDatabase() const
{
    if (!ModelRoot)
        return nullptr;
    const _KWDProjectPtr project = ModelProject ? ModelProject : ModelRoot->Get_Project();
    return project ? project->Get_Database() : nullptr;
}

bool DatabaseKinds::HasDatabase() const
{
    // Once this returns true, the kind tests below call through ProjectDatabase() without a null
    // check of their own, so the last condition must stay.
    return ModelRoot && ModelRoot->Get_DatabaseCount() >= 1 && ProjectDatabase();
}

TDatabasePageFields DatabaseKinds::PageFields() const
{
    // The reader that DatabasePage installs answers with the stored database's values while one is
    // connected, so the kind tests then do not see an unsaved choice in the type list.
    return m_pageReader ? m_pageReader() : TDatabasePageFields();
}

TdbType DatabaseKinds::GetDbType() const
{
    if (!ModelRoot || ModelRoot->Get_DatabaseCount() < 1)
        return dbOther;
    const _KWDDatabasePtr db = ProjectDatabase();
    if (!db)
        return dbOther;
    return DbTypeOf(db->Get_DbmsName(), db->Get_DbType());
}

bool DatabaseKinds::IsMySQL() const
{
    const bool connected = HasDatabase();
    return KindIs(KindMySQL, PageFields().DbType, connected, connected ? ProjectDatabase()->Get_DbType() : QString());
}

bool DatabaseKinds::IsPostgreSQL() const
{
    const bool connected = HasDatabase();
    return KindIs(KindPostgreSQL, PageFields().DbType, connected,
                  connected ? ProjectDatabase()->Get_DbType() : QString());
}

bool DatabaseKinds::IsOracle() const
{
    const bool connected = HasDatabase();
    return KindIs(KindOracle, PageFields().DbType, connected, connected ? ProjectDatabase()->Get_DbType() : QString());
}

bool DatabaseKinds::IsMSSQL() const
{
    const bool connected = HasDatabase();
    return MSSQLKind(PageFields().DbType, connected, connected ? ProjectDatabase()->Get_DbType() : QString());
}

void DatabaseKinds::GetSQLQuote(QString& sDlmtS, QString& sDlmtE) const
{
    // Without a project the style is empty and GetDbType gives dbOther, so both quotes come back
    // empty.
    const _KWDProjectPtr project = ModelProject ? ModelProject : (ModelRoot ? ModelRoot->Get_Project() : nullptr);
    const QString style = project ? project->Get_SqlQuoteStyle() : QString();
    SQLQuoteOf(style, GetDbType(), sDlmtS, sDlmtE);
}

QString DatabaseKinds::QuotedName(const QString& AName) const
{
    const _KWDDatabasePtr db = ProjectDatabase();
    if (!db)
        throw EModelError(QStringLiteral("QuotedName needs a connected database."));
    return QuoteName(AName, db->Get_QuoteStart(), db->Get_QuoteEnd());
}

QString DatabaseKinds::GetConnStr(bool DbName) const
{
    return ConnStrOf(PageFields(), DbName);
}

void DatabaseKinds::ADOConnectionAfterConnect(QSqlDatabase& Sender) const
{
    const _KWDDatabasePtr db = ProjectDatabase();
    if (!db)
        throw EModelError(QStringLiteral("The session schema needs a connected database."));
    // Only Oracle with a stored schema needs the statement; for the rest the connection is left as
    // it was opened.
    if (db->Get_DbSchema().trimmed().isEmpty() || GetDbType() != dbOracle)
        return;
    QString start, end;
    GetSQLQuote(start, end);
    QSqlQuery query(Sender);
    if (!query.exec(SessionSchemaStatement(db->Get_DbSchema(), start, end))) {
        throw EDatabaseError(SqlErrorText(query.lastError(), QStringLiteral("Setting the session schema failed.")));
    }
}
