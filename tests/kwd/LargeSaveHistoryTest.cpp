// A large save returns once the project file is on the disk; its History
// version is finished afterwards. Whatever comes next finds that version
// whole and in its place, and a version that could not be kept is still told.

#include "FakeSchemaSource.h"
#include "SmallFileSystem.h"
#include "kwd/CoKWD.h"
#include "kwd/ProjectHistory.h"
#include "model/KWD.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

class LargeSaveHistoryTest : public ::testing::Test
{
public: // the cases of a table reach them
    void SetUp() override
    {
        db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202", "Notes:203"})});
        root = CreateCoKWD(db.factory());
        root->NewProject("shop");
        root->Connect("shopdb", "PostgreSQL", "", "", false, "", "public", "127.0.0.1", "5432", "web", "s3cret", "",
                      "DIRECT", "", "");
        ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    }

    // Captions that make the project file about 1.2 MB, past the size whose
    // version is kept after the save returns.
    void captionEveryField(char c)
    {
        _KWDFieldsPtr fields = root->Get_Project()->Get_Database()->Get_Table("Orders")->Get_Fields();
        for (int i = 1; i <= fields->Get_Count(); ++i)
            fields->Get_ItemByIndex(i)->Set_FieldCaption(QString(400 * 1000, QChar(c)));
    }

    // Saves with every caption made of c; the bytes saved.
    QByteArray saveLarge(const QString& file, char c)
    {
        captionEveryField(c);
        root->SaveProject(file);
        EXPECT_EQ(root->Get_Project()->Get_ErrorText(), "");
        const QByteArray saved = contents(file);
        EXPECT_GE(saved.size(), TProjectHistory::BackgroundVersionBytes);
        return saved;
    }

    QString path(const QString& name) const { return dir.path() + "/" + name; }

    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What the history folder holds as it stands, oldest first, read
    // straight from the disk: temporaries included.
    static std::vector<QByteArray> versionsOnDisk(const QString& projectFile)
    {
        const QDir history(projectFile + ".history");
        std::vector<QByteArray> versions;
        for (const QString& name : history.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
            EXPECT_TRUE(name.endsWith(".version")) << "left on the way: " << qPrintable(name);
            versions.push_back(contents(history.filePath(name)));
        }
        return versions;
    }

    FakeDatabase db;
    _KWDPtr root;
    QTemporaryDir dir;
};

TEST_F(LargeSaveHistoryTest, WhatComesAfterALargeSaveFindsItsVersionWholeInTheHistoryFolder)
{
    struct Case
    {
        const char* next;
        std::function<void(LargeSaveHistoryTest&, const QVariant& firstVersion)> run;
        bool revertKeepsTheReplacedFile;
    };
    const std::vector<Case> cases = {
        {"listing the history", [](LargeSaveHistoryTest& t, const QVariant&) {
             t.root->GetProjectHistory(t.path("shop.vxp"), 50);
         }, false},
        {"saving to another file", [](LargeSaveHistoryTest& t, const QVariant&) {
             t.root->SaveProject(t.path("copy.vxp"));
         }, false},
        {"closing the project", [](LargeSaveHistoryTest& t, const QVariant&) { t.root->CloseProject(); }, false},
        {"reverting to the first save", [](LargeSaveHistoryTest& t, const QVariant& first) {
             EXPECT_TRUE(t.root->RevertProject(t.path("shop.vxp"), first));
         }, true},
        {"the program ending", [](LargeSaveHistoryTest& t, const QVariant&) { t.root.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        SetUp();
        const QString file = path("shop.vxp");
        QDir(file + ".history").removeRecursively();
        const QByteArray first = saveLarge(file, 'a');
        ASSERT_EQ(root->GetProjectHistory(file, 50), 1);
        const QVariant firstVersion = root->Get_Project()->Get_HistoryItem(1)->Get_VersionId();
        const QByteArray second = saveLarge(file, 'b');

        c.run(*this, firstVersion);

        std::vector<QByteArray> expected = {first, second};
        if (c.revertKeepsTheReplacedFile)
            expected.push_back(second);
        const std::vector<QByteArray> versions = versionsOnDisk(file);
        ASSERT_EQ(versions.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(versions[i] == expected[i]) << "version " << i + 1 << " differs";
        EXPECT_EQ(contents(file), c.revertKeepsTheReplacedFile ? first : second);
    }
}

// The file system has room for the project file but not for its version as
// well: the save succeeds, and the next command that can tell the user does,
// once, with the reason; nothing of the version is left behind.
TEST_F(LargeSaveHistoryTest, AVersionThatCouldNotBeKeptAfterALargeSaveIsToldByTheNextCommandOnce)
{
    struct Case
    {
        const char* next;
        std::function<void(LargeSaveHistoryTest&)> run;
    };
    const std::vector<Case> cases = {
        {"saving to another folder", [](LargeSaveHistoryTest& t) { t.root->SaveProject(t.path("elsewhere.vxp")); }},
        {"listing the history", [](LargeSaveHistoryTest& t) {
             t.root->GetProjectHistory(t.path("elsewhere.vxp"), 50);
         }},
        {"closing the project", [](LargeSaveHistoryTest& t) { t.root->CloseProject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        const SmallFileSystem disk(1800);
        if (!disk.mounted())
            GTEST_SKIP() << disk.skipReason();
        SetUp();
        const QString file = disk.path("big.vxp");
        const QByteArray saved = saveLarge(file, 'x');
        ASSERT_GT(2 * saved.size(), 1800 * 1024) << "no room for the version as well";
        EXPECT_EQ(root->Get_ErrorMessage().toStdString(), "") << "the version is kept after the save returns";

        c.run(*this);

        const QString told = root->Get_ErrorMessage();
        EXPECT_TRUE(told.contains("No space left on device")) << qPrintable(told);
        EXPECT_TRUE(told.contains(disk.path("big.vxp.history/"))) << qPrintable(told);
        root->GetProjectHistory(file, 50);
        EXPECT_EQ(root->Get_ErrorMessage().toStdString(), "") << "told once";
        EXPECT_EQ(root->GetProjectHistory(file, 50), 0);
        EXPECT_EQ(QDir(file + ".history").entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(contents(file) == saved) << "the save itself stands";
    }
}

} // namespace
