// The files a generation writes: listed by the objects' options, kept inside
// the project folder whatever the object is called, choices kept on refresh.

#include "support/EveryPageOn.h"
#include "FakeSchemaSource.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Builds a project over a fake schema holding one ordinary object and one whose name is a relative
// path, then checks the file lists the model makes from it. The fixture creates a new model for
// each test and sets the project folder; a test then changes options, calls RefreshOutputFiles and
// reads the lists back. Options take effect in the lists at that refresh, so the naming test
// refreshes once per case. This helper turns a list into its ids in list order, so that one
// comparison covers content and order, and an empty list gives an empty result.
QStringList ids(const _KWDOutputFilesPtr& files)
{
    QStringList result;
    for (int i = 1; i <= files->Get_Count(); ++i)
        result << files->Get_Item(i)->Get_Id();
    return result;
}

class OutputFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The second name climbs two folders; the last test uses it to try to leave the project
        // folder.
        db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202"}),
                       FakeDatabase::object("../../etc/evil", {"id:3"})});
        root = CreateCoKWD(db.factory());
        root->NewProject("shop");
        root->Connect("shopdb", "PostgreSQL", "", "", false, "", "", "", "", "", "", "", "", "", "");
        project = root->Get_Project();
        listPagesOnly(project->Get_Database());
        // The folder ends in a slash, and the expected paths have a single slash there, so joining
        // must not double it.
        project->Set_ProjectFolder("/srv/sites/shop/");
    }

    FakeDatabase db;
    _KWDPtr root;
    _KWDProjectPtr project;
};

} // namespace

// View and edit are switched on and add is switched off, so a list that ignored the options would
// differ from the expected ids.
TEST_F(OutputFilesTest, PagesFollowTheObjectsOptions)
{
    _KWDTablePtr orders = project->Get_Database()->Get_Table("Orders");
    orders->Set_TableView(true);
    orders->Set_TableAdd(false);
    orders->Set_TableEdit(true);
    root->RefreshOutputFiles();
    EXPECT_EQ(ids(orders->Get_OutputFiles()), (QStringList{"list", "view", "edit", "model"}));
    _KWDOutputFilePtr list = orders->Get_OutputFiles()->Get_Item(QString("list"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Get_FileName(), "OrdersList.cshtml");
    EXPECT_EQ(list->Get_OutputPath(), "/srv/sites/shop/Views/Orders/OrdersList.cshtml");
    EXPECT_TRUE(list->Get_HasHeaderFooter());
    EXPECT_TRUE(list->Get_Output()) << "a new file is selected";
    // Looking up an id that is not listed gives a null pointer.
    EXPECT_FALSE(orders->Get_OutputFiles()->Get_Item(QString("add")));
}

TEST_F(OutputFilesTest, OtherFilesNameTheStylesheetsAndBundles)
{
    root->RefreshOutputFiles();
    _KWDOutputFilesPtr other = project->Get_OtherFiles();
    for (const char* id : {"@css", "@bootstrapcss", "@bootstrapthemecss", "@adminltecss", "@bundlejs", "@bundlecss"}) {
        _KWDOutputFilePtr file = other->Get_Item(QString(id));
        ASSERT_TRUE(file) << id;
        EXPECT_TRUE(file->Get_OutputPath().startsWith("/srv/sites/shop/wwwroot/")) << id;
        // Path and name come from two getters, which must agree on the file.
        EXPECT_TRUE(file->Get_OutputPath().endsWith(file->Get_FileName())) << id;
    }
    EXPECT_FALSE(other->Get_Item(QString("@CSS"))) << "special ids are exact";
}

TEST_F(OutputFilesTest, ChoicesSurviveARefreshAndTheProjectFile)
{
    root->RefreshOutputFiles();
    _KWDTablePtr orders = project->Get_Database()->Get_Table("Orders");
    // Each pair is an id and a number: 3 keeps the list page selected but without header and
    // footer, 0 deselects the model file. That leaves "list" as the whole selection.
    orders->Set_OutputSettings("list=3,model=0");
    EXPECT_TRUE(orders->Get_OutputFiles()->Get_Item(QString("list"))->Get_NoHeaderFooter());
    EXPECT_FALSE(orders->Get_OutputFiles()->Get_Item(QString("model"))->Get_Output());
    EXPECT_EQ(orders->Get_SelectedOutput(), "list");
    project->Set_OtherFilesSelection("@css=0");
    EXPECT_FALSE(project->Get_OtherFiles()->Get_Item(QString("@css"))->Get_Output());

    // New files start out selected, so a refresh that built the list afresh would select the model
    // file again.
    root->RefreshOutputFiles();
    EXPECT_FALSE(orders->Get_OutputFiles()->Get_Item(QString("model"))->Get_Output());
    EXPECT_TRUE(orders->Get_OutputFiles()->Get_Item(QString("list"))->Get_NoHeaderFooter());

    QTemporaryDir folder;
    const QString file = folder.filePath("output-files.vxp");
    root->SaveProject(file);
    root->OpenProject(file, false);
    // The table is fetched again through root, because the pointers held so far were taken before
    // the file was opened. No refresh follows, so the choices checked here come from the opened
    // file.
    orders = root->Get_Project()->Get_Database()->Get_Table("Orders");
    EXPECT_FALSE(orders->Get_OutputFiles()->Get_Item(QString("model"))->Get_Output());
    EXPECT_FALSE(root->Get_Project()->Get_OtherFiles()->Get_Item(QString("@css"))->Get_Output());
    QFile::remove(file);
    QDir(file + ".history").removeRecursively();
}

TEST_F(OutputFilesTest, PageNamesFollowTheNamingChoices)
{
    struct Case
    {
        const char* style;
        const char* text;
        bool lowercase;
        const char* listFile;
    };
    // The style says where the text goes: "my_" before the name, "-" between Orders and List,
    // "_page" after it. Lowercasing covers the whole name, giving orderslist_page. Unfit
    // characters do not reach the name as they are: "-" becomes "_", "{x}" comes out as "x_", and
    // nothing is left of "../".
    const Case cases[] = {
        {"Original", "x", false, "OrdersList.cshtml"},
        {"Prefix", "my_", false, "my_OrdersList.cshtml"},
        {"Infix", "-", false, "Orders_List.cshtml"},
        {"Suffix", "_page", true, "orderslist_page.cshtml"},
        // A page name starting with "_" would be no page to the site.
        {"Prefix", "../", false, "OrdersList.cshtml"},
        {"Prefix", "{x}", false, "x_OrdersList.cshtml"},
    };
    _KWDTablePtr orders = project->Get_Database()->Get_Table("Orders");
    for (const Case& c : cases) {
        // Each case sets all three choices, so none carries over from the case before.
        project->Set_OutputFileNameStyle(c.style);
        project->Set_OutputFileExtension(c.text);
        project->Set_LowercaseFileNames(c.lowercase);
        root->RefreshOutputFiles();
        _KWDOutputFilePtr list = orders->Get_OutputFiles()->Get_Item(QString("list"));
        EXPECT_EQ(list->Get_FileName(), c.listFile) << c.style << " " << c.text;
        EXPECT_TRUE(list->Get_OutputPath().startsWith("/srv/sites/shop/Views/")) << qPrintable(list->Get_OutputPath());
        EXPECT_TRUE(list->Get_OutputPath().endsWith("/" + list->Get_FileName()));
    }
}

TEST_F(OutputFilesTest, AnObjectNameCannotLeadOutOfTheProjectFolder)
{
    root->RefreshOutputFiles();
    _KWDTablePtr evil = project->Get_Database()->Get_Table("../../etc/evil");
    ASSERT_TRUE(evil);
    for (int i = 1; i <= evil->Get_OutputFiles()->Get_Count(); ++i) {
        const QString path = evil->Get_OutputFiles()->Get_Item(i)->Get_OutputPath();
        // cleanPath resolves the ".." parts before the comparison. Put in raw, the name would give
        // /srv/sites/shop/Views/../../etc/evil, which starts with the project folder as text but
        // resolves to /srv/sites/etc/evil.
        EXPECT_TRUE(QDir::cleanPath(path).startsWith("/srv/sites/shop/")) << qPrintable(path);
        EXPECT_FALSE(evil->Get_OutputFiles()->Get_Item(i)->Get_FileName().contains('/'));
    }
}
