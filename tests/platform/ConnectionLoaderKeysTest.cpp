// Which connection strings would make the driver manager or a driver load
// code or settings from elsewhere, read with the installed drivers of the
// private ODBC setup.
#include "platform/ConnectionLoaderKeys.h"
#include "platform/OdbcInfo.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

TEST(ConnectionLoaderKeys, NamesTheFirstKeyThatLoadsCodeAndLetsInstalledDriversThrough)
{
    if (!OdbcInfo::installedDrivers().contains("SQLite3"))
        VEXLON_MISSING("the SQLite3 ODBC driver is not installed");
    const struct {
        const char* text;
        const char* key;   // empty: the text loads nothing
    } cases[] = {
        {"DRIVER=SQLite3;Database=/tmp/a.db", ""},
        {"Driver={SQLite3};Database=/tmp/a.db", ""},
        {"DSN=Shop;UID=web;PWD=x", ""},
        {"DRIVER=/tmp/evil.so;Database=a", "DRIVER=/tmp/evil.so"},
        {"DRIVER={/tmp/evil.so}", "DRIVER={/tmp/evil.so}"},
        {"DRIVER=libevil.so", "DRIVER=libevil.so"},   // found on the library path, not in odbcinst.ini
        {"DRIVER=SQLite3;Database=a.db; loadext = /tmp/ext.so", "loadext = /tmp/ext.so"},
        {"FILEDSN=/tmp/shop.dsn", "FILEDSN=/tmp/shop.dsn"},
        {"DSN=Shop;PLUGIN_DIR=/tmp/plugins", "PLUGIN_DIR=/tmp/plugins"},
        {"DSN=Shop;Setup=/tmp/setup.so", "Setup=/tmp/setup.so"},
        // Some drivers find their keys inside braces too.
        {"DRIVER=SQLite3;Database={a.db;LoadExt=/tmp/ext.so}", "LoadExt=/tmp/ext.so}"},
        {"DRIVER=SQLite3;LoadExt=", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConnectionLoaderKeys::loaderKeyOf(c.text), c.key) << c.text;
        const QString refusal = ConnectionLoaderKeys::refusal(c.text);
        EXPECT_EQ(refusal.isEmpty(), !*c.key) << c.text;
        if (*c.key)
            EXPECT_TRUE(refusal.contains(QStringLiteral("(%1)").arg(c.key))) << refusal.toStdString();
    }
}
