/*
 * Checks which folder DataFolders hands out for a data folder's name: the one in the install
 * folder while the user may write there, otherwise a copy in the user's own folder. SetUp points
 * the global AppFolder at a temporary install holding one known file, locales/en.json. To play a
 * read-only install, a test takes write permission away with chmod, then compares what readable,
 * writable and searchPath return before and after the first call of writable, which is what
 * creates the copy.
 */
#include "app/DataFolders.h"
#include "app/Globals.h"
#include "support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <stdexcept>
#include <sys/stat.h>

namespace {

class DataFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedAppFolder = AppFolder;
        AppFolder = install.path();
        install.writeFile("locales/en.json", "{\"decimal_point\":\".\"}");
        // A copy left by an earlier run would break the "no copy yet" checks, so it is removed
        // before the test starts.
        QDir(DataFolders::userFolder("locales")).removeRecursively();
    }
    void TearDown() override
    {
        // Write permission comes back first, because entries of a folder without it cannot be
        // deleted.
        chmod(QFile::encodeName(install.path() + "locales").constData(), 0755);
        chmod(QFile::encodeName(install.path()).constData(), 0755);
        QDir(DataFolders::userFolder("locales")).removeRecursively();
        QDir(DataFolders::userFolder("languages")).removeRecursively();
        AppFolder = savedAppFolder;
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a missing file shows up as a failed
        // comparison in the test.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool write(const QString& path, const QByteArray& contents)
    {
        QFile file(path);
        // The count is compared as well, so a short write is a failure too.
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }

    TempInstallFolder install;
    QString savedAppFolder;
};

TEST_F(DataFoldersTest, AnInstallFolderTheUserMayWriteIsUsedAsItIs)
{
    EXPECT_EQ(DataFolders::writable("locales"), install.path() + "locales/");
    EXPECT_EQ(DataFolders::readable("locales"), install.path() + "locales/");
    EXPECT_FALSE(QFileInfo::exists(DataFolders::userFolder("locales")));
    // A folder the install lacks is made there.
    EXPECT_EQ(DataFolders::writable("languages"), install.path() + "languages/");
    EXPECT_TRUE(QFileInfo(install.path() + "languages").isDir());
}

TEST_F(DataFoldersTest, AReadOnlyInstallFolderIsCopiedForTheUserAndLeftUntouched)
{
    const QString installed = install.path() + "locales/";
    // The installed file is read-only itself: a copy that kept this mode could not be opened for
    // writing further down.
    ASSERT_EQ(chmod(QFile::encodeName(installed + "en.json").constData(), 0444), 0);
    ASSERT_EQ(chmod(QFile::encodeName(installed).constData(), 0555), 0);
    EXPECT_EQ(DataFolders::readable("locales"), installed) << "no copy yet";

    const QString copy = DataFolders::writable("locales");
    EXPECT_EQ(copy, DataFolders::userFolder("locales"));
    EXPECT_TRUE(copy.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    EXPECT_EQ(read(copy + "en.json"), "{\"decimal_point\":\".\"}") << "seeded from the install folder";
    ASSERT_TRUE(write(copy + "en.json", "{\"decimal_point\":\",\"}")) << "the copy is the user's to change";
    EXPECT_EQ(read(installed + "en.json"), "{\"decimal_point\":\".\"}");
    EXPECT_EQ(DataFolders::readable("locales"), copy);
    // Later calls keep the user's changes.
    EXPECT_EQ(DataFolders::writable("locales"), copy);
    EXPECT_EQ(read(copy + "en.json"), "{\"decimal_point\":\",\"}");
    // chopped(1) drops the trailing slash, so that path() names the parent folder; with the slash
    // it would name the copy itself. A leftover seed would lie beside the copy, not in it.
    EXPECT_EQ(QDir(QFileInfo(copy.chopped(1)).path()).entryList({"*.seed-*"}, QDir::AllEntries | QDir::Hidden),
              QStringList()) << "no seed is left behind";
}

TEST_F(DataFoldersTest, AFolderMissingFromAReadOnlyInstallStartsEmptyForTheUser)
{
    // Here the install root loses write permission, so no new folder can be made in it.
    ASSERT_EQ(chmod(QFile::encodeName(install.path()).constData(), 0555), 0);
    // A folder the install does not ship.
    const QString copy = DataFolders::writable("snippets");
    EXPECT_EQ(copy, DataFolders::userFolder("snippets"));
    EXPECT_TRUE(QFileInfo(copy).isDir());
    EXPECT_FALSE(QFileInfo::exists(install.path() + "snippets"));
}

// Searches (the node modules generation finds its engine in) go through the
// user's copy first once there is one, then the install folder, whose other
// files the copy lacks.
TEST_F(DataFoldersTest, TheSearchPathPutsTheUsersCopyBeforeAReadOnlyInstallFolder)
{
    const QString installed = install.path() + "locales/";
    EXPECT_EQ(DataFolders::searchPath("locales"), QStringList{installed});
    ASSERT_EQ(chmod(QFile::encodeName(installed).constData(), 0555), 0);
    EXPECT_EQ(DataFolders::searchPath("locales"), QStringList{installed}) << "no copy yet";
    // This call creates the copy. The search path gains an entry only now, although the install
    // folder was read-only before.
    const QString copy = DataFolders::writable("locales");
    EXPECT_EQ(DataFolders::searchPath("locales"), QStringList({copy, installed}));
}

} // namespace
