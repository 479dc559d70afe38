// The project counts as modified after every kind of change the program can
// make through the model, and not after reading or selecting.

#include "FakeSchemaSource.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace {

// SetUp runs once through the framework and again for each row of the tables below, so a row never
// sees the changes of the one before. The members are public because the rows' lambdas reach them
// through a reference to the fixture.
class ModifiedFlagTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // A row may end with the source still set to fail; without this reset the Connect below
        // would fail for the next row.
        db.failWith.clear();
        db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202", "Notes:203"}),
                       FakeDatabase::object("Customers", {"CustomerID:202", "City:202"})});
        root = CreateCoKWD(db.factory());
        root->NewProject("shop");
        root->Connect("shopdb", "PostgreSQL", "", "", false, "", "public", "127.0.0.1", "5432", "web", "pw", "",
                      "DIRECT", "", "");
        ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
        project = root->Get_Project();
        // The menu item, relationship, script and extension made here are what later rows update,
        // switch or remove, so their ids and names must match those rows.
        project->AddMenuItem(1, "Orders", -1, false, "", "", 8, "", "Orders", false, 0, true, 100, "");
        project->AddRelationship("Customers", "Orders");
        project->AddCustomScript("Server", "Table", "Row_Inserting", "C#", "", "Orders", "");
        root->AddExtension("Captcha", "captcha.zip", "captcha.xml");
        // Saving clears the modified flag, which the last assertion checks; a flag found set later
        // can then come only from the change under test. The save also puts a version into the
        // history that later tests list and revert to. The folder outlives a repeated SetUp, so
        // the same file is saved over again.
        root->SaveProject(dir.path() + "/shop.vxp");
        ASSERT_EQ(project->Get_ErrorText(), "");
        ASSERT_FALSE(root->Get_Modified());
    }

    // Looked up afresh on each call, so it follows the project of the latest SetUp instead of
    // holding on to a table of an earlier one.
    _KWDTablePtr orders() const { return project->Get_Database()->Get_Table("Orders"); }
    _KWDFieldPtr notes() const { return orders()->Get_Fields()->Get_Item("Notes"); }

    FakeDatabase db;
    _KWDPtr root;
    _KWDProjectPtr project;
    QTemporaryDir dir;
};

// One row of a test table: the label shown when an expectation fails, and the action, which gets
// the fixture as an argument because the project it works on is rebuilt before each row.
struct Change
{
    const char* what;
    std::function<void(ModifiedFlagTest&)> make;
};

} // namespace

TEST_F(ModifiedFlagTest, EveryKindOfChangeMarksTheProject)
{
    using T = ModifiedFlagTest;
    // Each row makes its change through a different entry of the model, because a setter, a call
    // by property name and a command on the root could each miss the flag on its own.
    const Change changes[] = {
        {"project property", [](T& t) { t.project->Set_HtmlTitle("Shop"); }},
        {"database property", [](T& t) { t.project->Get_Database()->Set_DbPwd("other"); }},
        {"table property", [](T& t) { t.orders()->Set_TableCaption("Bills"); }},
        {"table by name", [](T& t) { t.orders()->SetPropertyValue("TblGen", false); }},
        {"field property", [](T& t) { t.notes()->Set_FieldCaption("Remarks"); }},
        {"field by name", [](T& t) { t.notes()->SetPropertyValue("FldErrMsg", "wrong"); }},
        {"project setting", [](T& t) { t.root->SetSetting("KestrelPort", "5001"); }},
        {"extension setting", [](T& t) { t.root->SetProjectExtensionSetting("Captcha", "Width", 120); }},
        {"extension switched", [](T& t) { t.project->Get_Extensions()->Get_Item("Captcha")->Set_Enabled(true); }},
        {"extension added", [](T& t) { t.root->AddExtension("Charts", "charts.zip", "charts.xml"); }},
        {"template code", [](T& t) {
             t.root->SetCustomTemplateCode("Template", "Field", "EditTemplate", "C#", 0, "Orders", "Notes", "x");
         }},
        {"custom script code", [](T& t) {
             t.project->GetCustomScript("Server", "Table", "Row_Inserting", "C#", "", "Orders", "")->Set_Code("x");
         }},
        {"custom script removed", [](T& t) {
             t.project->DeleteCustomScript("Server", "Table", "Row_Inserting", "C#", "", "Orders", "");
         }},
        {"table phrase", [](T& t) { t.project->Get_Language()->SetTablePhrase("fr", "Orders", "TblCaption", "C"); }},
        {"field phrase", [](T& t) {
             t.project->Get_Language()->SetFieldPhrase("fr", "Orders", "Notes", "FldCaption", "Remarques");
         }},
        {"menu item added", [](T& t) {
             t.project->AddMenuItem(2, "Sales", -1, false, "", "", 8, "", "Sales", false, 0, true, 200, "");
         }},
        {"menu item updated", [](T& t) {
             t.project->UpdateMenuItem(1, "All orders", -1, false, "", "", 8, "", "Orders", false, 0, true, 100, "");
         }},
        {"menu item removed", [](T& t) { t.project->DeleteMenuItem(1); }},
        {"relationship added", [](T& t) { t.project->AddRelationship("Orders", "Customers"); }},
        {"relationship field pair", [](T& t) {
             // The relationship exists since SetUp, so it is the added field pair alone that must
             // set the flag.
             t.project->FindRelationship("Customers", "Orders")->AddFieldPair("CustomerID", "Customer");
         }},
        {"relationship removed", [](T& t) { t.project->DeleteRelationship("Customers", "Orders"); }},
        {"relationship removed from the root", [](T& t) { t.root->DeleteRelationship("Customers", "Orders"); }},
        {"table renamed", [](T& t) { t.project->Get_Database()->Get_Tables()->RenameTable("Orders", "Bills"); }},
        {"table removed", [](T& t) { t.project->Get_Database()->Get_Tables()->RemoveTable("Orders"); }},
        {"table settings copied", [](T& t) {
             // Copying needs a setting that differs between the two tables, and changing the
             // caption sets the flag by itself. Saving in between clears it again, so only the
             // copy can account for the flag checked afterwards.
             t.orders()->Set_TableCaption("Bills");
             t.root->SaveProject(t.dir.path() + "/shop.vxp");
             t.root->CopyTableSettings("Orders", "Customers");
         }},
        {"database closed", [](T& t) { t.root->CloseDatabase(); }},
    };
    for (const Change& change : changes) {
        SetUp();
        change.make(*this);
        // A change that was refused with an error would prove nothing about the flag, so the error
        // text is checked first.
        EXPECT_EQ(project->Get_ErrorText(), "") << change.what;
        EXPECT_TRUE(root->Get_Modified()) << change.what;
    }
}

// The calls share one project and the flag is read once at the end, so a failure says that one of
// them set it but not which.
TEST_F(ModifiedFlagTest, ReadingSelectingAndRunningStateChangeNothing)
{
    orders()->Get_TableCaption();
    orders()->GetPropertyValue("TblGen");
    notes()->GetPropertyValue("FldCaption");
    root->GetSetting("KestrelPort");
    // Nothing in the fixture stores this setting, so the read covers a missing value: it must not
    // count as a change either.
    root->GetSetting("NeverWritten");
    project->Get_Language()->GetTablePhrase("fr", "Orders", "TblCaption");
    project->Get_Database()->Get_Tables()->SelectTable("Orders");
    orders()->Get_Fields()->SetCurrentField("Notes");
    project->FindRelationship("Customers", "Orders");
    root->GetProjectHistory(dir.path() + "/shop.vxp", 50);
    // The log window a generation reports to is the running program's, not the project's.
    project->Set_ProgressWindowHandle(1234);
    root->Set_Aborted(true);
    EXPECT_FALSE(root->Get_Modified());
}

// Each command is run on a project that still carries the errors of a failed synchronisation, and
// must succeed and leave all three error texts empty.
TEST_F(ModifiedFlagTest, EveryCommandStartsWithoutTheLastCommandsError)
{
    using T = ModifiedFlagTest;
    const Change commands[] = {
        {"CloseDatabase", [](T& t) { t.root->CloseDatabase(); }},
        {"DeleteRelationship", [](T& t) { t.root->DeleteRelationship("Customers", "Orders"); }},
        {"AddExtension", [](T& t) { t.root->AddExtension("Charts", "charts.zip", "charts.xml"); }},
        {"SetCustomTemplateCode", [](T& t) {
             t.root->SetCustomTemplateCode("Template", "Field", "EditTemplate", "C#", 0, "Orders", "Notes", "x");
         }},
        {"ExportCaptions", [](T& t) { EXPECT_TRUE(t.root->ExportCaptions(t.dir.path() + "/captions.xml")); }},
        {"GetProjectHistory", [](T& t) { EXPECT_GT(t.root->GetProjectHistory(t.dir.path() + "/shop.vxp", 50), 0); }},
        {"RevertProject", [](T& t) {
             // The history has to be listed first, because Get_HistoryItem reads from that
             // listing; item 1 then supplies the version id to revert to.
             t.root->GetProjectHistory(t.dir.path() + "/shop.vxp", 50);
             EXPECT_TRUE(t.root->RevertProject(t.dir.path() + "/shop.vxp",
                                               t.project->Get_HistoryItem(1)->Get_VersionId()));
         }},
        {"SaveProject", [](T& t) { t.root->SaveProject(t.dir.path() + "/shop.vxp"); }},
        {"SynchronizeTable", [](T& t) { t.root->SynchronizeTable("Orders"); }},
    };
    for (const Change& command : commands) {
        SetUp();
        // A failed synchronisation leaves every error text the model has.
        db.failWith = "server gone";
        root->Synchronize(false);
        // Both texts must really be set beforehand, or finding them empty after the command would
        // show nothing.
        ASSERT_NE(project->Get_ErrorText(), "");
        ASSERT_NE(root->Get_ErrorDbVar(), "");
        // The source works again before the command runs, so an error found afterwards is a
        // left-over and not a new failure of the command itself.
        db.failWith.clear();

        command.make(*this);
        EXPECT_EQ(project->Get_ErrorText(), "") << command.what;
        EXPECT_EQ(root->Get_ErrorDbVar(), "") << command.what;
        EXPECT_EQ(root->Get_ErrorMessage(), "") << command.what;
    }
}

TEST_F(ModifiedFlagTest, ANewOrOpenedProjectKeepsNoErrorOfTheOneBefore)
{
    const Change commands[] = {
        {"NewProject", [](ModifiedFlagTest& t) { t.root->NewProject("other"); }},
        {"OpenProject", [](ModifiedFlagTest& t) { t.root->OpenProject(t.dir.path() + "/shop.vxp", false); }},
        {"CloseProject", [](ModifiedFlagTest& t) { t.root->CloseProject(); }},
    };
    for (const Change& command : commands) {
        SetUp();
        // Unlike in the test above, the source keeps failing while the command runs; the next
        // SetUp resets it.
        db.failWith = "server gone";
        root->Synchronize(false);
        ASSERT_NE(root->Get_ErrorDbVar(), "");
        // The failed synchronisation fills the database error and this refused revert fills the
        // error message, so both kinds are present when the project is replaced or closed.
        EXPECT_FALSE(root->RevertProject(dir.path() + "/shop.vxp", "no such version"));
        ASSERT_NE(root->Get_ErrorMessage(), "");

        command.make(*this);
        // The project is asked of root again, because the fixture's pointer was taken before the
        // command and may still refer to the project that was replaced. After CloseProject, too,
        // root must return a project that can be read.
        EXPECT_EQ(root->Get_Project()->Get_ErrorText(), "") << command.what;
        EXPECT_EQ(root->Get_Project()->Get_OpenErrorText(), "") << command.what;
        EXPECT_EQ(root->Get_ErrorDbVar(), "") << command.what;
        EXPECT_EQ(root->Get_ErrorMessage(), "") << command.what;
    }
}
