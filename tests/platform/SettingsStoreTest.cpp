/*
 * Exercises the settings file and the recently-used lists kept in it. Values are written through
 * one store and read back through another, and lists are saved by one object and loaded by a
 * second, so the checks cover what is shared and not just what one object remembers. The tests use
 * the same settings file and partly the same names, so each clears its section or list before it
 * counts on the content. The last test runs two threads against one list.
 */
#include "platform/MruList.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(SettingsStore, LivesInTheTestFolderNeverTheUsers)
{
    const QString file = SettingsStore::fileName();
    EXPECT_TRUE(file.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME"))) << file.toStdString();
    SettingsStore store;
    store.writeString("Settings\\General", "GitPath", "/opt/vexlon");
    // Brings the written value to disk, so that the file is there for the next check.
    store.sync();
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST(SettingsStore, SectionsAreGroupsBelowTheRoot)
{
    // Backslashes become the slashes of nested groups, and a path that starts with the program's
    // root loses that part: "\Software\Vexlon\15.1\Menu" gives "Menu". The root itself gives the
    // empty group.
    EXPECT_EQ(SettingsStore::groupOf("Settings\\General"), "Settings/General");
    EXPECT_EQ(SettingsStore::groupOf("\\Software\\Vexlon\\15.1\\Menu"), "Menu");
    EXPECT_EQ(SettingsStore::groupOf(SettingsStore::Root), "");

    SettingsStore store;
    // Erasing a section takes its subsections along, which is why the reads from Settings\General
    // below get their defaults.
    store.eraseSection("Settings");
    EXPECT_EQ(store.readString("Settings\\General", "NodePath", "none"), "none");
    EXPECT_FALSE(store.readBool("Settings\\General", "WordWrap"));
    store.writeBool("Settings\\General", "WordWrap", true);
    store.writeInteger("Settings\\General", "Count", 42);
    store.writeString("Settings\\Project", "Name", "x");
    // A second store must see the value at once, without a sync on the first.
    EXPECT_TRUE(SettingsStore().readBool("Settings\\General", "WordWrap"));
    EXPECT_EQ(SettingsStore().readInteger("Settings\\General", "Count"), 42);
    EXPECT_TRUE(store.sectionExists("Settings"));
    EXPECT_EQ(store.valueNames("Settings\\General").size(), 2);
    store.deleteValue("Settings\\General", "Count");
    EXPECT_FALSE(store.valueExists("Settings\\General", "Count"));
    // Only this subsection goes; its sibling Settings\Project has to survive.
    store.eraseSection("Settings\\General");
    EXPECT_FALSE(store.sectionExists("Settings\\General"));
    EXPECT_TRUE(store.sectionExists("Settings\\Project"));
}

TEST(MruList, NewestFirstUniqueAndBounded)
{
    MruList list("ServerMRUList", 3);
    list.clear();
    // After db3 the list is db3, db2, db1. "DB1" equals db1 in any case, so it replaces it at the
    // front: DB1, db3, db2. db4 then pushes db2 out beyond the capacity of 3, and the empty text
    // is ignored.
    for (const char* item : {"db1", "db2", "db3", "DB1", "db4", ""})
        list.add(item);
    EXPECT_EQ(list.items(), QStringList({"db4", "DB1", "db3"}));
    list.save();

    MruList reloaded("ServerMRUList", 3);
    reloaded.load();
    EXPECT_EQ(reloaded.items(), list.items());
    EXPECT_TRUE(reloaded.remove("DB3"));
    // Lowering the capacity trims at once from the old end: of db4 and DB1 only db4 is left.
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

// Two running copies of the program add to the same list at the same moments;
// each has its own list over the one settings file. Neither loses the other's entries.
TEST(MruList, EntriesAddedByTwoCopiesAtOnceAreAllKept)
{
    constexpr int AddsPerCopy = 25;
    // Entries left under this name by another test could fill the places of lost ones and hide the
    // loss from the count.
    MruList("ServerMRUList").save();   // empty
    std::atomic<int> ready{0};
    const auto copy = [&ready](const QString& name) {
        // There is room for all 50 entries, so a missing one was lost and not trimmed.
        MruList list("ServerMRUList", 2 * AddsPerCopy);
        ready++;
        // Each thread spins until the other has its list too, so that their updates really
        // overlap.
        while (ready < 2) {
        }
        for (int n = 0; n < AddsPerCopy; ++n)
            list.update([&](MruList& stored) {
                // Adds to the list handed in by update, not to the thread's own copy, which may
                // lack what the other thread has stored meanwhile.
                stored.add(QStringLiteral("%1-%2").arg(name).arg(n));
                return true;
            });
    };
    std::thread first(copy, QStringLiteral("first"));
    std::thread second(copy, QStringLiteral("second"));
    first.join();
    second.join();

    MruList stored("ServerMRUList", 2 * AddsPerCopy);
    stored.load();
    EXPECT_EQ(stored.count(), 2 * AddsPerCopy) << stored.items().join(' ').toStdString();
    // The entries of both threads may interleave in any way, so only the order within one is
    // checked: the first match for "first-\d+" must be first-24.
    for (const QString name : {"first", "second"})
        EXPECT_EQ(stored.items().indexOf(name + "-" + QString::number(AddsPerCopy - 1)),
                  stored.items().indexOf(QRegularExpression(name + "-\\d+")))
            << "a copy's newest entry comes before its older ones";
}
