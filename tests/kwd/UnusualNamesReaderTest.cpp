// Reading objects whose names hold the wildcards of catalogue patterns
// ("_" and "%") through Qt's own metadata, the way sources without catalogue
// queries of their own are read: an object gets its own columns, never those
// of an object whose name the pattern also matches, and names with
// non-ASCII letters arrive whole.

#include "kwd/SchemaReader.h"
#include "platform/SystemInfo.h"
#include "support/TestDatabases.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

QStringList fieldNames(const SchemaObject& object)
{
    QStringList names;
    for (const SchemaField& field : object.Fields)
        names << field.Name;
    return names;
}

} // namespace

TEST(UnusualNamesReader, WildcardsInNamesReadOnlyTheirOwnObject)
{
    if (TestDatabases::odbcSqliteDsn().isEmpty()) {
        VEXLON_MISSING("SQLite data source unset");
    }
    QTemporaryDir folder;
    {
        QSqlDatabase db = TestDatabases::openOdbc("wildcards", "DRIVER=SQLite3;Database=" + folder.filePath("w.db"));
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        for (const char* statement : {"CREATE TABLE \"a_b\" (own integer PRIMARY KEY)",
                                      "CREATE TABLE \"axb\" (other integer, more integer)",
                                      "CREATE TABLE \"50%\" (percent integer)",
                                      "CREATE TABLE \"501\" (number integer)",
                                      "CREATE TABLE \"Ünï_x\" (\"Größe\" text, \"日本\" text, PRIMARY KEY (\"日本\", \"Größe\"))",
                                      "CREATE TABLE \"Ünï.x\" (\"a\"\"b\" text)"}) {
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        }
        struct Case { const char* name; QStringList fields; QStringList keys; };
        const Case cases[] = {{"a_b", {"own"}, {"own"}},
                              {"axb", {"other", "more"}, {}},
                              {"50%", {"percent"}, {}},
                              {"501", {"number"}, {}},
                              {"Ünï_x", {"Größe", "日本"}, {"日本", "Größe"}},
                              {"Ünï.x", {"a\"b"}, {}}};
        SchemaReader reader(db, QString(), SchemaReader::Generic);
        for (const Case& c : cases) {
            const SchemaObject object = reader.readObject(c.name);
            EXPECT_EQ(object.Name.toStdString(), c.name);
            EXPECT_EQ(fieldNames(object).join('|').toStdString(), c.fields.join('|').toStdString()) << c.name;
            // The key's order is the driver's (SQLite's lists columns in table order).
            QStringList keys = object.PrimaryKeys;
            QStringList expectedKeys = c.keys;
            keys.sort();
            expectedKeys.sort();
            EXPECT_EQ(keys.join('|').toStdString(), expectedKeys.join('|').toStdString()) << c.name;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("wildcards");
}

namespace {

QString odbcString(const char* driver, const ServerAddress& a)
{
    return QStringLiteral("DRIVER={%1};Server=%2;Port=%3;Database=%4;Uid=%5;Pwd=%6")
        .arg(QLatin1String(driver), a.host)
        .arg(a.port)
        .arg(a.database, a.user, a.password);
}

} // namespace

// PostgreSQL and MariaDB through their ODBC drivers, read by their own
// catalogue queries: names with quotes, non-ASCII letters and wildcards come
// back whole with their keys.
TEST(UnusualNamesReader, OdbcSourcesReadUnusualNamesWhole)
{
    const struct { const char* label; ServerAddress address; const char* driver; QChar quote; } sources[] = {
        {"PostgreSQL", TestDatabases::postgres(), "PostgreSQL Unicode", '"'},
        {"MariaDB", TestDatabases::mariadb(), "MariaDB Unicode", '`'},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.label);
        VEXLON_REQUIRE_SERVER(source.address, "database");
        const QString table = QString::fromUtf8("Ünï \"q'`_%;") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        const auto quote = [&](const QString& name) {
            return source.quote + QString(name).replace(source.quote, QString(2, source.quote)) + source.quote;
        };
        const QString connection = QStringLiteral("odbc-names-") + source.label;
        {
            QSqlDatabase db = TestDatabases::openOdbc(connection, odbcString(source.driver, source.address));
            ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec("CREATE TABLE " + quote(table) + " (" + quote("日本 \"k\"") + " integer, "
                                   + quote("Größe`'") + " varchar(10), PRIMARY KEY (" + quote("日本 \"k\"") + "))"))
                << query.lastError().text().toStdString();
            SchemaReader reader(db, QString());
            const SchemaObject object = reader.readObject(table);
            QSqlQuery(db).exec("DROP TABLE " + quote(table));
            EXPECT_EQ(object.Name.toStdString(), table.toStdString());
            EXPECT_EQ(fieldNames(object).join('|').toStdString(), QString::fromUtf8("日本 \"k\"|Größe`'").toStdString());
            EXPECT_EQ(object.PrimaryKeys.join('|').toStdString(), QString::fromUtf8("日本 \"k\"").toStdString());
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
}

// Started with LANG=C (or a language not installed), the C library's character
// set is ASCII, and the SQLite driver then hands back every letter beyond
// Latin-1 cut to its low byte. The program switches the character set to
// UTF-8 at start; the names then arrive whole, and the rest of the locale stays.
TEST(UnusualNamesReader, NamesArriveWholeWhenStartedWithoutAUtf8Locale)
{
    if (TestDatabases::odbcSqliteDsn().isEmpty()) {
        VEXLON_MISSING("SQLite data source unset");
    }
    struct CharacterSetGuard {
        const std::string saved = std::setlocale(LC_CTYPE, nullptr);
        ~CharacterSetGuard() { std::setlocale(LC_CTYPE, saved.c_str()); }
    } guard;
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr); // what LANG=C leaves
    EXPECT_EQ(SystemInfo::UseUtf8CharacterSet().toUpper().remove('-'), "UTF8");
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numeric);

    QTemporaryDir folder;
    {
        QSqlDatabase db = TestDatabases::openOdbc("charset", "DRIVER=SQLite3;Database=" + folder.filePath("c.db"));
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE \"注文\" (\"日本\" text, \"Größe\" text, PRIMARY KEY (\"日本\"))"))
            << query.lastError().text().toStdString();
        SchemaReader reader(db, QString(), SchemaReader::Generic);
        const SchemaObject object = reader.readObject("注文");
        EXPECT_EQ(object.Name.toStdString(), "注文");
        EXPECT_EQ(fieldNames(object).join('|').toStdString(), "日本|Größe");
        EXPECT_EQ(object.PrimaryKeys.join('|').toStdString(), "日本");
        db.close();
    }
    QSqlDatabase::removeDatabase("charset");
}
