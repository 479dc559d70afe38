// Converting a custom view to a database view, and the references that
// follow a view whose name the database spells in another case.
#include "ConnectedProject.h"
#include "QStringPrint.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDRelationship.h"
#include "model/KWDTable.h"
#include "objects/ViewCommands.h"
#include "objects/frmQueryBuilder.h"
#include "support/ModalAnswerer.h"
#include "support/TestDatabases.h"
#include "workspace/ObjectTree.h"
#include "workspace/dmUniDac.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Turns a project's custom view into a view in the database and checks the three places that must
// then agree: the server, the model and the object tree. The fixture adds a custom view to a
// connected project, and each conversion selects its tree node, queues the answer to the one box
// and runs the form's command. A refused or cancelled conversion must leave all as it was. Two
// further tests call the helpers directly: one moves references to a respelt name, the other
// checks new names and connection texts.
class ConvertCustomView : public ConnectedProject
{
protected:
    void SetUp() override
    {
        ConnectedProject::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the project is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // This registers the view in the project only; the database has no such view until a
        // conversion succeeds.
        ModelRoot->AddCustomView("Recent", "SELECT id, note FROM orders WHERE id > 0", false);
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        form->BrowseData();
    }

    // Runs the command on the selected custom view, answering its one box.
    QStringList convertAnswering(const QString& button)
    {
        selectNode("Custom Views", "Recent");
        QStringList texts;
        ModalAnswerer answerer;
        answerer.answerBox(button, texts);
        form->dxBarBtnConvertCustomViewClick();
        return texts;
    }

    // Returns void because the fatal assertions need it. A failed one leaves only this function,
    // so the caller still goes on to run its command.
    void selectNode(const QString& group, const QString& name)
    {
        QTreeWidgetItem* node = FindTreeNode(form->TreeView1, form->TreeView1->topLevelItem(0), group, false);
        ASSERT_NE(node, nullptr) << group.toStdString();
        // The name is searched below its group node, so an object of the same name in another
        // group is not taken by mistake.
        ASSERT_NE(FindTreeNode(form->TreeView1, node, name, true), nullptr) << name.toStdString();
    }

};

TEST_P(ConvertCustomView, TheCustomViewBecomesADatabaseViewOnConfirmation)
{
    const QStringList texts = convertAnswering("OK");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first(), "Are you sure you want to convert Custom View 'Recent' to database view? This action cannot be undone.");
    // exec gives back the error text; an empty one proves that the server itself now knows the
    // view.
    EXPECT_EQ(scratch->exec({"SELECT note FROM " + form->QuotedName("Recent")}), "");
    ASSERT_NE(object("Recent"), nullptr);
    EXPECT_EQ(object("Recent")->Get_TableType(), "VIEW");
    ASSERT_NE(form->TreeView1->currentItem(), nullptr);
    // The node must have moved from the custom views to the database views and be the current one.
    EXPECT_EQ(form->TreeView1->currentItem()->parent()->text(0), "Views");
}

TEST_P(ConvertCustomView, ACustomViewWithoutSqlOrACancelledQuestionIsNotConverted)
{
    // Blanks alone count as no SQL, and the command then reports that instead of asking its
    // question, so there is still just one box.
    object("Recent")->Set_CustomViewSQL("  ");
    const QStringList texts = convertAnswering("OK");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first(), "Missing SQL.");
    EXPECT_NE(scratch->exec({"SELECT * FROM " + form->QuotedName("Recent")}), "");  // nothing was made
    EXPECT_EQ(object("Recent")->Get_TableType(), "CUSTOMVIEW");

    // Cancel at the question changes nothing either.
    object("Recent")->Set_CustomViewSQL("SELECT id FROM orders");
    EXPECT_EQ(convertAnswering("Cancel").size(), 1);
    EXPECT_EQ(object("Recent")->Get_TableType(), "CUSTOMVIEW");
    EXPECT_NE(scratch->exec({"SELECT * FROM " + form->QuotedName("Recent")}), "");
}

VEXLON_ON_EACH_SERVER(ConvertCustomView);

TEST_P(ConvertCustomView, ReferencesFollowTheNameAsTheDatabaseSpellsIt)
{
    if (GetParam() != ScratchDatabase::PostgreSQL)
        GTEST_SKIP() << "one server is enough for the model's references";
    ModelProject->Set_SecurityTable("Recent");
    // Differs from the others only in case and so must still read "recent" after the change.
    ModelProject->Set_AuditTrailTable("recent");  // comparisons are exact
    ModelProject->Get_Database()->Set_UserLevelTable("Recent");
    ModelRoot->AddReport("Sales", "Recent");
    object("orders")->Get_Fields()->Get_ItemByIndex(2)->Set_LookupTable("Recent");
    ASSERT_TRUE(ModelProject->AddRelationship("Recent", "orders"));

    // Called directly with a spelling in capitals, so no conversion is needed; it must reach
    // project settings, report source, field lookup and relationship alike.
    form->RepointReferences("Recent", "RECENT");
    EXPECT_EQ(ModelProject->Get_SecurityTable(), "RECENT");
    EXPECT_EQ(ModelProject->Get_AuditTrailTable(), "recent");
    EXPECT_EQ(ModelProject->Get_Database()->Get_UserLevelTable(), "RECENT");
    EXPECT_EQ(object("Sales")->Get_ReportSourceTable(), "RECENT");
    EXPECT_EQ(object("orders")->Get_Fields()->Get_ItemByIndex(2)->Get_LookupTable(), "RECENT");
    EXPECT_EQ(ModelProject->Get_Relationship(1)->Get_MasterTable(), "RECENT");
}

TEST(ViewCommands, NewNamesAndTheOdbcConnectionStringOfTheDialog)
{
    ObjectNameList names;
    ObjectNameList* previous = ObjectNames;
    // The global points to a local list for the length of the test and must be put back before
    // that list goes out of scope.
    ObjectNames = &names;
    names.add("View1", 2);
    names.add("view2", 2);
    // View1 and view2 are both taken, the second despite its small letter, so the first free
    // number is 3. CustomView has no entries and starts at 1.
    EXPECT_EQ(ViewCommands::GetNewName("View"), "View3");  // names compare without regard to case
    EXPECT_EQ(ViewCommands::GetNewName("CustomView"), "CustomView1");
    ObjectNames = previous;
    // A semicolon would end the password early, so the value is put in braces, and a closing brace
    // within it is doubled: p;w}d becomes {p;w}}d}.
    EXPECT_EQ(ViewCommands::OdbcDataSourceString("Shop", "ann", "p;w}d"), "DSN=Shop;UID=ann;PWD={p;w}}d}");
    EXPECT_EQ(ViewCommands::QbTypeOf(dbODBC), qbSQL);
    EXPECT_EQ(ViewCommands::QbTypeOf(dbPostgreSQL), qbPostgreSQL);
}

}  // namespace
