// Which parts of a connection string from a project file the user is asked
// about: everything the Database page would not write for the database the
// string reaches, read as the driver manager reads it (blanks kept, braces)
// and as a driver that ignores braces reads it. Judged against the drivers
// and data sources of the private ODBC setup.
#include "platform/OdbcConnectionText.h"
#include "platform/OdbcDataSources.h"
#include "platform/OdbcInfo.h"
#include "support/TestDatabases.h"
#include "workspace/StoredConnectionRule.h"

#include <gtest/gtest.h>

void PrintTo(const QStringList& parts, std::ostream* out)
{
    *out << '[' << parts.join(" | ").toStdString() << ']';
}

namespace {

QStringList toldParts(const QString& text)
{
    QStringList parts;
    for (const StoredConnectionRule::Finding& finding : StoredConnectionRule::findings(text))
        parts << finding.written;
    return parts;
}

} // namespace

TEST(StoredConnectionRule, AsksAboutEveryPartThePageWouldNotWriteAndNothingElse)
{
    const QString dsn = TestDatabases::odbcSqliteDsn();
    const QStringList drivers = OdbcInfo::installedDrivers();
    for (const char* driver : {"SQLite3", "PostgreSQL Unicode", "MariaDB Unicode"})
        if (!drivers.contains(driver))
            VEXLON_MISSING("the " << driver << " ODBC driver is not installed");
    if (dsn.isEmpty())
        VEXLON_MISSING("SQLite data source unset");
    const QString library = OdbcDataSources::iniValue(OdbcDataSources::driversIniFile(), "SQLite3", "Driver");
    const QString pg = "DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=shop;Uid=web;Pwd=pw";
    const struct {
        QString text;
        QStringList told;   // the parts named to the user; empty: used without a question
    } cases[] = {
        // What the page and the connection dialog write.
        {pg + ";SSLMode=require", {}},
        {"DSN=" + dsn + ";UID=web;PWD={p;w}", {}},
        {"dsn=" + dsn, {}},   // keys and names in any case
        {"driver={sqlite3};database=/tmp/a.db", {}},
        {"Driver={SQLite3};Database=/tmp/a.db", {}},
        {"DRIVER={MariaDB Unicode};Server=h;Port=3306;Option=16419;Stmt=;Database=d;Uid=u;Pwd=p", {}},
        // Code loaded into the program, SQL run on connecting, a time limit of its own.
        {pg + ";SSLMode=require;pqopt={sslcert=/tmp/c.crt sslkey=/tmp/x.so:k}",
         {"pqopt={sslcert=/tmp/c.crt sslkey=/tmp/x.so:k}"}},
        {pg + ";PQOPT={sslkey=/tmp/x.so:k}", {"PQOPT={sslkey=/tmp/x.so:k}"}},
        {"DSN=" + dsn + ";INITSTMT=CREATE TABLE t (id int)", {"INITSTMT=CREATE TABLE t (id int)"}},
        {pg + ";ConnSettings=CREATE TABLE t (id int)", {"ConnSettings=CREATE TABLE t (id int)"}},
        {"DRIVER={MariaDB Unicode};Server=h;Stmt=DROP TABLE t", {"Stmt=DROP TABLE t"}},
        {"DRIVER=SQLite3;Database=/tmp/a.db;Timeout=47000", {"Timeout=47000"}},
        // A driver as the driver manager reads it: blanks kept, a path loaded as a library.
        {"DRIVER= SQLite3 ;Database=/tmp/a.db", {"DRIVER= SQLite3"}},
        {"DRIVER={ SQLite3};Database=/tmp/a.db", {"DRIVER={ SQLite3}"}},
        {"DRIVER=" + library + ";Database=/tmp/a.db", {"DRIVER=" + library}},
        {"DSN=NoSuchSource", {}},   // reaches no driver: the driver manager refuses it
        {"DSN= " + dsn, {"DSN= " + dsn}},
        {"DSN={" + dsn + "}", {"DSN={" + dsn + "}"}},
        // Braces the page would not write, and keys some drivers find inside them.
        {"DRIVER=SQLite3;Database={/tmp/a.db}", {"Database={/tmp/a.db}"}},
        {"DRIVER=SQLite3;Database={a.db;LoadExt=/tmp/ext.so}",
         {"Database={a.db;LoadExt=/tmp/ext.so}", "LoadExt=/tmp/ext.so}"}},
        {"DSN=" + dsn + ";PWD={a;Secret=1}", {"Secret=***"}},
        // Values the page would not write, and a password never shown.
        {pg + ";SSLMode=allow-everything", {"SSLMode=allow-everything"}},
        {"DRIVER={PostgreSQL Unicode};Server=h;Port=54a;Password=hidden", {"Port=54a", "Password=***"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toldParts(c.text), c.told) << c.text.toStdString();
        for (const StoredConnectionRule::Finding& finding : StoredConnectionRule::findings(c.text))
            EXPECT_FALSE(finding.reason.isEmpty()) << c.text.toStdString();
    }
}

TEST(StoredConnectionRule, TellsWhatAPartCanDo)
{
    const auto reason = [](const QString& text) {
        const auto found = StoredConnectionRule::findings(text);
        return found.isEmpty() ? QString() : found.first().reason;
    };
    EXPECT_TRUE(reason("DRIVER=/tmp/x.so").contains("load it as a library"));
    EXPECT_TRUE(reason("DRIVER={PostgreSQL Unicode};pqopt={sslkey=/tmp/x.so:k}").contains("load a library"));
    EXPECT_TRUE(reason("DRIVER={MariaDB Unicode};INITSTMT=DELETE FROM t").contains("runs SQL"));
    EXPECT_TRUE(reason("DRIVER=SQLite3;Timeout=47000").contains("ReadTimeout"));
    EXPECT_TRUE(reason("DRIVER=SQLite3;Frobnicate=1").contains("depends on the driver"));
}

TEST(OdbcConnectionText, ReadsKeysAndValuesAsTheDriverManagerDoes)
{
    const OdbcConnectionText text(" DRIVER= x ;;PWD={a;b}}c} ;Server=h; DSN");
    ASSERT_EQ(text.attributes().size(), 3);
    EXPECT_EQ(text.attributes()[0].key, "DRIVER");
    EXPECT_EQ(text.attributes()[0].value, " x ");
    EXPECT_EQ(text.attributes()[1].value, "a;b}c");
    EXPECT_TRUE(text.attributes()[1].braced);
    EXPECT_EQ(text.attributes()[1].written, "PWD={a;b}}c}");
    EXPECT_EQ(text.attributes()[2].value, "h");
    EXPECT_EQ(text.piecesIgnoringBraces(), QStringList({"DRIVER= x", "PWD={a", "Server=h"}));
}
