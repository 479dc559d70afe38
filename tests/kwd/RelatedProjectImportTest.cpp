// Importing the menu of a related reporting project (".fdq") into a project.

#include "kwd/CoKWD.h"
#include "model/KWD.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a new project with two menu items of its own and a temporary folder for the
// files it imports.
class RelatedProjectImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that was not created.
        ASSERT_TRUE(dir.isValid());
        root = CreateCoKWD();
        root->NewProject("menus");
        project = root->Get_Project();
        // An own item with a high id and a top-level order of 300.
        project->AddMenuItem(7, "Orders", -1, false, "", "", 8, "", "orders", false, 0, true, 300, "");
        // A child with a higher order than any top-level item. If the import looked at all orders,
        // its group would get 1000 instead of 400.
        project->AddMenuItem(9, "Detail", 7, false, "", "", 8, "", "lines", false, 1, true, 900, "");
    }
    QString write(const char* name, const QByteArray& contents)
    {
        // The file is closed when this function returns, so the contents are on disk before the
        // caller uses the path.
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    QStringList items() const
    {
        QStringList lines;
        // Menu items are numbered from 1 up to and including the count.
        for (int i = 1; i <= project->Get_MenuItemCount(); ++i) {
            const _KWDMenuItemPtr item = project->Get_MenuItem(i);
            lines << QStringLiteral("%1 %2 parent=%3 group=%4 source=%5 url=%6 custom=%7 level=%8 order=%9")
                         .arg(item->Get_Id())
                         .arg(item->Get_Text())
                         .arg(item->Get_ParentId())
                         .arg(item->Get_IsGroup())
                         .arg(item->Get_Source(), item->Get_Url())
                         .arg(item->Get_CustomUrl())
                         .arg(item->Get_Level())
                         .arg(item->Get_DisplayOrder());
        }
        return lines;
    }

    // Declared before the project pointers, so it is destroyed after them and the folder outlives
    // the project that refers to a file in it.
    QTemporaryDir dir;
    _KWDPtr root;
    _KWDProjectPtr project;
};

TEST_F(RelatedProjectImportTest, TablesBecomeItemsOfOneGroupMarkedWithTheProjectId)
{
    // The blanks around "regions" must be trimmed and the table without a name skipped. Two
    // Database elements show that their tables end up in one group.
    const QString path = write("Sales Reports.fdq", R"(<?xml version="1.0"?>
<Project Version="11.0.3" ProjID="{P-1}">
  <Database><Table TblName="orders"/><Table TblName=" regions "/><Table/></Database>
  <Database><Table TblName="stock"/></Database>
</Project>)");
    ASSERT_TRUE(root->ImportRelatedProject(path)) << root->Get_ErrorMessage().toStdString();
    EXPECT_EQ(root->Get_ErrorMessage(), "");
    // The first two lines are the items from SetUp. The new ids go on from the highest one, 9, so
    // the group gets 10. Its order is the top-level 300 plus 100, while its children start again
    // at 100 and count on across both databases.
    EXPECT_EQ(items().mid(2), QStringList({
        "10 Sales Reports parent=-1 group=1 source={P-1} url= custom=1 level=0 order=400",
        "11 orders parent=10 group=0 source={P-1} url=orders custom=1 level=1 order=100",
        "12 regions parent=10 group=0 source={P-1} url=regions custom=1 level=1 order=200",
        "13 stock parent=10 group=0 source={P-1} url=stock custom=1 level=1 order=300",
    }));
    EXPECT_EQ(project->Get_RelatedProjectFile(), path);
    EXPECT_TRUE(root->Get_Modified());

    // The import's items go again by their source.
    root->Get_Menus()->DeleteBySource("{P-1}");
    // The group carries the same source as its tables, so one call removes all four and leaves the
    // two own items.
    EXPECT_EQ(project->Get_MenuItemCount(), 2);
}

TEST_F(RelatedProjectImportTest, WithoutAProjectIdTheItemsCarryTheProgramName)
{
    const QString path = write("r.fdq", R"(<Project Version="12"><Database><Table TblName="t"/></Database></Project>)");
    ASSERT_TRUE(root->ImportRelatedProject(path));
    // Items 3 and 4 are the new group and its single table, after the two from SetUp.
    EXPECT_EQ(project->Get_MenuItem(3)->Get_Source(), "Plenwick");
    EXPECT_EQ(project->Get_MenuItem(4)->Get_Source(), "Plenwick");
}

TEST_F(RelatedProjectImportTest, FilesThatAreNoRelatedProjectChangeNothing)
{
    struct Case { const char* what; QString path; QString error; };
    const Case cases[] = {
        {"missing", dir.filePath("gone.fdq"), "File " + dir.filePath("gone.fdq") + " does not exist."},
        {"not XML", write("text.fdq", "this is not XML"), "Unknown file."},
        {"other root", write("other.fdq", "<Report Version=\"11\"/>"), "Unknown file."},
        {"a folder", dir.path(), "File " + dir.path() + " does not exist."},
        {"nested too deep",
         write("deep.fdq", "<Project>" + QByteArray("<a>").repeated(300000) + QByteArray("</a>").repeated(300000)
                               + "</Project>"),
         "Failed to load " + dir.filePath("deep.fdq")
             + ": its elements are nested more than 256 levels deep (line 1), deeper than any such file needs."},
    };
    const QStringList before = items();
    for (const Case& c : cases) {
        // The same root is used throughout, so each failed import has to replace the error text
        // left by the case before it.
        EXPECT_FALSE(root->ImportRelatedProject(c.path)) << c.what;
        EXPECT_EQ(root->Get_ErrorMessage(), c.error) << c.what;
        EXPECT_EQ(items(), before) << c.what;
        EXPECT_EQ(project->Get_RelatedProjectFile(), "") << c.what;
    }
}

}
