#include "platform/MruList.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

TEST(SettingsStore, LivesInTheTestFolderNeverTheUsers)
{
    const QString file = SettingsStore::fileName();
    EXPECT_TRUE(file.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME"))) << file.toStdString();
    SettingsStore store;
    store.writeString("Settings\\General", "GitPath", "/opt/vexlon");
    store.sync();
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST(SettingsStore, SectionsAreGroupsBelowTheRoot)
{
    EXPECT_EQ(SettingsStore::groupOf("Settings\\General"), "Settings/General");
    EXPECT_EQ(SettingsStore::groupOf("\\Software\\Vexlon\\15.1\\Menu"), "Menu");
    EXPECT_EQ(SettingsStore::groupOf(SettingsStore::Root), "");

    SettingsStore store;
    store.eraseSection("Settings");
    EXPECT_EQ(store.readString("Settings\\General", "NodePath", "none"), "none");
    EXPECT_FALSE(store.readBool("Settings\\General", "WordWrap"));
    store.writeBool("Settings\\General", "WordWrap", true);
    store.writeInteger("Settings\\General", "Count", 42);
    store.writeString("Settings\\Project", "Name", "x");
    EXPECT_TRUE(SettingsStore().readBool("Settings\\General", "WordWrap"));
    EXPECT_EQ(SettingsStore().readInteger("Settings\\General", "Count"), 42);
    EXPECT_TRUE(store.sectionExists("Settings"));
    EXPECT_EQ(store.valueNames("Settings\\General").size(), 2);
    store.deleteValue("Settings\\General", "Count");
    EXPECT_FALSE(store.valueExists("Settings\\General", "Count"));
    store.eraseSection("Settings\\General");
    EXPECT_FALSE(store.sectionExists("Settings\\General"));
    EXPECT_TRUE(store.sectionExists("Settings\\Project"));
}

TEST(MruList, NewestFirstUniqueAndBounded)
{
    MruList list("ServerMRUList", 3);
    list.clear();
    for (const char* item : {"db1", "db2", "db3", "DB1", "db4", ""})
        list.add(item);
    EXPECT_EQ(list.items(), QStringList({"db4", "DB1", "db3"}));
    list.save();

    MruList reloaded("ServerMRUList", 3);
    reloaded.load();
    EXPECT_EQ(reloaded.items(), list.items());
    EXPECT_TRUE(reloaded.remove("DB3"));
    reloaded.setCapacity(1);
    EXPECT_EQ(reloaded.items(), QStringList({"db4"}));
}

// File paths that differ only in case are different files here.
TEST(MruList, FilePathsKeepTheirCase)
{
    MruList list("ProjectMRUList", 3, Qt::CaseSensitive);
    list.clear();
    for (const char* item : {"/p/a.vxp", "/p/A.vxp", "/p/a.vxp"})
        list.add(item);
    EXPECT_EQ(list.items(), QStringList({"/p/a.vxp", "/p/A.vxp"}));
    list.save();

    MruList reloaded("ProjectMRUList", 3, Qt::CaseSensitive);
    reloaded.load();
    EXPECT_EQ(reloaded.items(), list.items());
    EXPECT_FALSE(reloaded.remove("/P/A.VXP"));
    EXPECT_TRUE(reloaded.remove("/p/A.vxp"));
    EXPECT_EQ(reloaded.items(), QStringList({"/p/a.vxp"}));
}
