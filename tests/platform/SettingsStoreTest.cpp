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
    MruList list("ProjectMRUList", 3);
    list.clear();
    for (const char* item : {"/p/a.vxp", "/p/b.vxp", "/p/c.vxp", "/p/A.vxp", "/p/d.vxp", ""})
        list.add(item);
    EXPECT_EQ(list.items(), QStringList({"/p/d.vxp", "/p/A.vxp", "/p/c.vxp"}));
    list.save();

    MruList reloaded("ProjectMRUList", 3);
    reloaded.load();
    EXPECT_EQ(reloaded.items(), list.items());
    EXPECT_TRUE(reloaded.remove("/P/C.VXP"));
    reloaded.setCapacity(1);
    EXPECT_EQ(reloaded.items(), QStringList({"/p/d.vxp"}));
}
