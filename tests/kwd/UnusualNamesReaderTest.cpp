// Reading objects whose names hold the wildcards of catalogue patterns
// ("_" and "%") through Qt's own metadata, the way sources without catalogue
// queries of their own are read: an object gets its own columns, never those
// of an object whose name the pattern also matches, and names with
// non-ASCII letters arrive whole.

#include "kwd/SchemaReader.h"
#include "support/TestDatabases.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        if (TestDatabases::required())
            FAIL() << "SQLite data source unset but VEXLON_TEST_REQUIRE_DB=1";
        GTEST_SKIP() << "SQLite data source not configured";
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
