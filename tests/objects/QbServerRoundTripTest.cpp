// Every query the builder accepts, and the SQL it writes back, return the
// same rows on the real servers; and what it writes is read back to itself.
#include "objects/querybuilder/QbParser.h"
#include "objects/querybuilder/QbSqlWriter.h"
#include "support/TestDatabases.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using Rows = QVector<QStringList>;

// A private schema (PostgreSQL), database (MariaDB) or file (SQLite) with
// customers and their orders.
class ShopDatabase
{
public:
    enum Kind { PostgreSQL, MariaDB, SQLite };

    // The name is a fixed prefix and the first 12 hex digits of a random UUID, such as
    // vxqb_0a1b2c3d4e5f, so runs that share a server do not meet. It holds lower-case letters,
    // digits and an underscore, so it can stand unquoted in the statements below.
    explicit ShopDatabase(Kind kind) : m_kind(kind), m_name("vxqb_" + QUuid::createUuid().toString(QUuid::Id128).left(12))
    {
        m_connection = "qb-" + m_name;
        if (kind == PostgreSQL) {
            m_db = TestDatabases::openPostgres(m_connection);
            // The search path is a setting of the session: later statements on this connection
            // find customers and orders without a schema name, as USE arranges for MariaDB.
            run({"CREATE SCHEMA " + m_name, "SET search_path TO " + m_name});
        } else if (kind == MariaDB) {
            m_db = TestDatabases::openMariaDb(m_connection);
            run({"CREATE DATABASE " + m_name, "USE " + m_name});
        } else {
            // Members are built before this body runs, so the temporary folder already exists
            // here.
            m_db = TestDatabases::openOdbc(m_connection, "DRIVER=SQLite3;Database=" + m_folder.filePath("shop.db"));
        }
    }

    ~ShopDatabase()
    {
        // The drop has to run while the connection is still open. CASCADE takes the tables and the
        // view along, since PostgreSQL refuses to drop a schema that still holds objects; a SQLite
        // file goes with its temporary folder.
        if (m_kind == PostgreSQL)
            run({"DROP SCHEMA " + m_name + " CASCADE"});
        else if (m_kind == MariaDB)
            run({"DROP DATABASE " + m_name});
        m_db.close();
        // removeDatabase expects that no QSqlDatabase still refers to the connection, so the
        // member lets go of it first; otherwise Qt warns that it is in use.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }

    bool isOpen() const { return m_db.isOpen(); }
    QString error() const { return m_db.lastError().text(); }

    // Runs the statements in order and stops at the first that fails, returning it with the
    // server's message; those before it stay done. An empty string means that all succeeded, so
    // the tests compare the result with "".
    QString run(const QStringList& statements)
    {
        for (const QString& statement : statements) {
            QSqlQuery q(m_db);
            if (!q.exec(statement))
                return statement + ": " + q.lastError().text();
        }
        return QString();
    }

    // The rows of a query as text, or an error text in place of the rows.
    Rows rows(const QString& sql, QString& error)
    {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        Rows out;
        // The error is written only on failure and never cleared, so the caller has to pass in an
        // empty string to tell the two apart.
        if (!q.exec(sql)) {
            error = q.lastError().text();
            return out;
        }
        while (q.next()) {
            QStringList row;
            // NULL gets a text of its own because toString would turn it into an empty string, and
            // a rewrite that swapped the two would go unseen. The note of order 12 is such a
            // value.
            for (int i = 0; i < q.record().count(); ++i)
                row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << row;
        }
        return out;
    }

private:
    Kind m_kind;
    QString m_name;
    QString m_connection;
    QTemporaryDir m_folder;
    QSqlDatabase m_db;
};

// The literals hold what a careless reader of SQL would spoil: a doubled quote, double spaces, a
// semicolon, two dashes. Cy has no order and order 13 no customer, so left, right and inner joins
// give different rows. The INSERTs name no columns, so the tables must declare theirs in this
// order.
const QStringList ShopRows = {
    "INSERT INTO customers VALUES (1, 'Ann', 'Oslo')",
    "INSERT INTO customers VALUES (2, 'Bob  O''Neil', NULL)",
    "INSERT INTO customers VALUES (3, 'Cy', 'Rome')",
    "INSERT INTO orders VALUES (10, 1, 5.5, 'a;b')",
    "INSERT INTO orders VALUES (11, 1, 20, 'x  y')",
    "INSERT INTO orders VALUES (12, 2, 7, NULL)",
    "INSERT INTO orders VALUES (13, NULL, 1, '--')",
};

// Queries every dialect runs the same way.
const QStringList CommonQueries = {
    "select id, name from customers order by id",
    "SELECT DISTINCT c.city FROM customers c ORDER BY c.city DESC",
    "select c.name, o.total from customers c inner join orders o on c.id = o.customer_id order by o.id",
    "select c.name, o.id from customers c left outer join orders o on c.id = o.customer_id order by c.id, o.id",
    "select c.name, o.id from customers c right join orders o on (c.id = o.customer_id) order by o.id",
    "select c.name, o.id from customers c, orders o where c.id = o.customer_id and o.total > 6 order by 2",
    "select c.id, count(*) n, sum(o.total) as amount from customers c join orders o on o.customer_id = c.id\n"
    "group by c.id having count(*) >= 1 order by amount desc",
    "select name from customers -- the name\nwhere city = 'Oslo' or name = 'Bob  O''Neil' order by name",
    "select o.note, o.id from orders o where o.note = 'a;b' or o.note = '--' or o.note = 'x  y' order by o.id;",
    "select /* all */ * from orders where customer_id is null",
    "select max(total) - min(total) as spread from orders",
    "select c.name from customers c cross join orders o where o.id = 12 and c.id in (select customer_id from orders) order by c.name",
};

// Runs each query and its rewrite on the same server and compares the rows, then reads the rewrite
// once more. A failed ASSERT ends this function and skips the remaining queries, while a failed
// EXPECT lets the next one run.
void checkRoundTrips(ShopDatabase& db, TqbType type, const QStringList& queries)
{
    for (const QString& original : queries) {
        QbQuery query;
        TParserError error;
        ASSERT_TRUE(QbParser(type).parse(original, query, error)) << original.toStdString() << ": " << error.ErrMsg.toStdString();
        const QString written = QbSqlWriter(type).sql(query);
        QString originalError, writtenError;
        const Rows expected = db.rows(original, originalError);
        const Rows actual = db.rows(written, writtenError);
        ASSERT_TRUE(originalError.isEmpty()) << original.toStdString() << ": " << originalError.toStdString();
        EXPECT_TRUE(writtenError.isEmpty()) << written.toStdString() << ": " << writtenError.toStdString();
        EXPECT_FALSE(expected.isEmpty()) << "a query that returns nothing proves little: " << original.toStdString();
        // Rows are compared in the order they arrive, so a query needs an ORDER BY that settles it
        // or a result of one row, as the spread query gives with 20 - 1 = 19.
        EXPECT_EQ(actual, expected) << original.toStdString() << "\n -> " << written.toStdString();

        QbQuery again;
        ASSERT_TRUE(QbParser(type).parse(written, again, error)) << written.toStdString() << ": " << error.ErrMsg.toStdString();
        EXPECT_EQ(QbSqlWriter(type).sql(again).toStdString(), written.toStdString());
    }
}

TEST(QueryBuilderOnServers, PostgreSQLQueriesAndTheirRewritesReturnTheSameRows)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::postgres(), "PostgreSQL");
    ShopDatabase db(ShopDatabase::PostgreSQL);
    ASSERT_TRUE(db.isOpen()) << db.error().toStdString();
    // PostgreSQL folds the unquoted Name to name but keeps the quoted "City", so a plain city
    // finds no column in this table; the view offers it in lower case. ShopRows is copied because
    // replaceInStrings edits the list it is called on.
    ASSERT_EQ(db.run(QStringList{"CREATE TABLE customers (id int PRIMARY KEY, Name varchar(30), \"City\" varchar(30))",
                                 "CREATE VIEW customers_v AS SELECT id, name, \"City\" AS city FROM customers",
                                 "CREATE TABLE orders (id int PRIMARY KEY, customer_id int, total numeric(8,2), note text)"}
                     + QStringList(ShopRows).replaceInStrings("INTO customers", "INTO customers (id, name, \"City\")")),
              "");
    QStringList queries = CommonQueries;
    // The search is case-sensitive, hence one pass for each spelling. It runs before the test's
    // own queries are added, so those still read the table itself with its mixed-case column.
    queries.replaceInStrings("from customers", "from customers_v").replaceInStrings("FROM customers", "FROM customers_v");
    queries << "select ID, NAME, \"City\" from Customers where \"City\" is not null order by Id"
            << "select C.Name, o.Total as Sum from CUSTOMERS c join Orders O on c.ID = O.Customer_Id order by sum, c.name"
            << "select id from customers where name = E'Bob  O\\'Neil' or name = $$Cy$$ order by 1"
            << "select c.name is distinct from 'Ann' as other, c.id from customers c order by c.id"
            << "select o.id::text || '-' || o.note as label from orders o where o.note is not null order by label";
    checkRoundTrips(db, qbPostgreSQL, queries);
}

TEST(QueryBuilderOnServers, MariaDBQueriesAndTheirRewritesReturnTheSameRows)
{
    VEXLON_REQUIRE_SERVER(TestDatabases::mariadb(), "MariaDB");
    ShopDatabase db(ShopDatabase::MariaDB);
    ASSERT_TRUE(db.isOpen()) << db.error().toStdString();
    ASSERT_EQ(db.run(QStringList{"CREATE TABLE customers (id int PRIMARY KEY, name varchar(30), city varchar(30))",
                                 "CREATE TABLE orders (id int PRIMARY KEY, customer_id int, total decimal(8,2), note text)"}
                     + ShopRows),
              "");
    QStringList queries = CommonQueries;
    // Forms of this dialect: a doubled backtick inside a quoted name, a comment begun by #, a
    // backslash before a quote, and double quotes around what MariaDB by default takes as a
    // string, not a name.
    queries << "select `id`, `name` as `the ``name```, \"dq  text\" from customers # comment\nwhere name <> 'it\\'s' order by `id`"
            << "select c.name from customers c where c.name like 'Bob  O\\'Neil' order by c.name";
    checkRoundTrips(db, qbMySQL, queries);
}

TEST(QueryBuilderOnServers, SQLiteQueriesThroughOdbcAndTheirRewritesReturnTheSameRows)
{
    if (TestDatabases::odbcSqliteDsn().isEmpty())
        VEXLON_MISSING("The SQLite data source is unset");
    ShopDatabase db(ShopDatabase::SQLite);
    ASSERT_TRUE(db.isOpen()) << db.error().toStdString();
    ASSERT_EQ(db.run(QStringList{"CREATE TABLE customers (id int PRIMARY KEY, name varchar(30), city varchar(30))",
                                 "CREATE TABLE orders (id int PRIMARY KEY, customer_id int, total numeric(8,2), note text)"}
                     + ShopRows),
              "");
    QStringList queries = CommonQueries;
    // SQLite takes all three ways of quoting a name. Bob drops out for want of a city, which
    // leaves Ann and Cy.
    queries << "select [id], \"name\", `city` from [customers] where [city] is not null order by [id]";
    checkRoundTrips(db, qbSQL, queries);
}

}  // namespace
