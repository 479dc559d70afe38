// Adding, editing, renaming and deleting custom views and views, and the
// removal of invalid objects, over each server.
#include "ConnectedProject.h"
#include "QStringPrint.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "app/ObjectNameList.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDMenuItem.h"
#include "model/KWDProject.h"
#include "model/KWDRelationship.h"
#include "model/KWDTable.h"
#include "objects/CustomViewCommands.h"
#include "objects/ObjectRemoval.h"
#include "objects/frmQueryBuilder.h"
#include "settings/frmProperties.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "workspace/ObjectTree.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

namespace {

// Drives the custom view and view commands through the main window, the query builder and the
// message boxes, and checks the model, the tree, the object list and the name list afterwards. A
// test builds its objects in the model or on the server, calls BrowseData or SynchronizeDB so that
// the tree knows them, selects a node, queues the answers and runs the command. The selection
// comes before an edit or a delete because those commands work on the current node.
class ObjectCommandsOnServer : public ConnectedProject
{
protected:
    void TearDown() override
    {
        // The flags are global and tests switch some of them off. Setting them again keeps one
        // test from silencing a question that another one expects.
        ShowAgainFlags.fill(true);
        ConnectedProject::TearDown();
    }

    // A missing node ends this helper but not the calling test, which would then go on with the
    // selection it had before.
    void select(const QString& group, const QString& name)
    {
        QTreeWidgetItem* node = form->ObjectNode(group, name);
        ASSERT_NE(node, nullptr) << name.toStdString();
        form->TreeView1->setCurrentItem(node);
    }

    // Answers the query builder: a new name (when given) and SQL typed on the SQL page, then OK.
    static ModalAnswerer::Answer builder(const QString& name, const QString& sql)
    {
        // Captures by value, since the returned function runs when the dialog opens, long after
        // the arguments of this call are gone.
        return [=](QWidget* w) {
            auto* d = qobject_cast<TfrmQueryBuilder*>(w);
            ASSERT_NE(d, nullptr);
            // An empty name or empty SQL leaves that part of the dialog as it opened, so a test
            // can change one of them alone, or just click OK.
            if (!name.isEmpty())
                d->edName->setText(name);
            if (!sql.isEmpty()) {
                d->Pages->setCurrentWidget(d->tsSQL);
                d->mmSQL->setText(sql);
                d->mmSQL->setModified(true);
            }
            d->DialogButtons->button(QDialogButtonBox::Ok)->click();
        };
    }

    // Queues one answer, runs the delete command on the current node and returns the questions
    // asked, so the caller can check both their number and their wording.
    QStringList deleteAnswering(const QString& button)
    {
        QStringList texts;
        ModalAnswerer answerer;
        answerer.answerBox(button, texts);
        form->dxBarBtnDeleteCustomViewClick();
        return texts;
    }
};

// Follows custom views from good SQL to broken SQL. Once their table is dropped they show the
// error image, and the clean-up command asks about them one by one. Removing a view then makes the
// report built on it invalid in its turn.
TEST_P(ObjectCommandsOnServer, CustomViewsWithGoodSqlGetFieldsAndBrokenOnesAreRemovedAsInvalid)
{
    // Silences the suggestion to create a database view. Its box would come before the query
    // builder and take the answer meant for that dialog.
    ShowAgainFlags[42] = false;
    scratch->exec({"CREATE TABLE extra (id integer PRIMARY KEY, label varchar(20))"});
    ModalAnswerer answerer;
    answerer.answer(builder("Labels", "SELECT id, label FROM extra"));
    form->dxBarBtnAddCustomViewClick();
    ASSERT_NE(object("Labels"), nullptr);
    // The two fields, id and label, come from running the SQL on the server; the table itself was
    // never read into the model.
    EXPECT_EQ(object("Labels")->Get_Fields()->Get_Count(), 2);
    ASSERT_NE(form->ObjectNode("Custom Views", "Labels"), nullptr);
    EXPECT_EQ(ObjectTree::NodeImage(form->ObjectNode("Custom Views", "Labels")), ImageLists::CustomViewImage);

    // The second view and the report are added while the table still exists, so that they start
    // out valid.
    ModelRoot->AddCustomView("Labels2", "SELECT label FROM extra", false);
    ModelRoot->AddReport("LabelReport", "Labels");
    form->BrowseData();
    scratch->exec({"DROP TABLE extra"});
    // Dropping the table alone does not change the model. Synchronising finds that the SQL no
    // longer works, and BrowseData then brings the error image into the tree.
    ModelRoot->SynchronizeCustomView("Labels");
    ModelRoot->SynchronizeCustomView("Labels2");
    form->BrowseData();
    EXPECT_EQ(ObjectTree::NodeImage(form->ObjectNode("Custom Views", "Labels")), ImageLists::CustomViewErrorImage);

    // Asked once per invalid object; No keeps it.
    QStringList texts;
    // Answers are used in the order queued: Yes goes to Labels and No to Labels2. LabelReport is
    // not asked about in this round because it was still valid when the command began.
    answerer.answerBox("Yes", texts);
    answerer.answerBox("No", texts);
    form->dxBarBtnDeleteInvalidObjectsClick();
    EXPECT_EQ(texts, QStringList({"Are you sure you want to delete 'Labels'?",
                                  "Are you sure you want to delete 'Labels2'?"}));
    EXPECT_EQ(object("Labels"), nullptr);
    EXPECT_EQ(form->ObjectNode("Custom Views", "Labels"), nullptr);
    EXPECT_EQ(form->ObjectRow("Custom Views", "Labels"), nullptr);
    EXPECT_FALSE(ObjectNames->contains("Labels"));
    EXPECT_NE(form->ObjectNode("Custom Views", "Labels2"), nullptr);
    // The report lost its source: it shows so, and is invalid now too.
    ASSERT_NE(object("LabelReport"), nullptr);
    EXPECT_EQ(ObjectTree::NodeImage(form->ObjectNode("Reports", "LabelReport")), ImageLists::ReportErrorImage);

    texts.clear();
    // Now Labels2 is asked about first and kept again, and the report, which lost its source in
    // the first round, comes second and is deleted.
    answerer.answerBox("No", texts);
    answerer.answerBox("Yes", texts);
    form->dxBarBtnDeleteInvalidObjectsClick();
    EXPECT_EQ(texts.size(), 2);
    EXPECT_EQ(object("LabelReport"), nullptr);
    EXPECT_EQ(form->ObjectNode("Reports", "LabelReport"), nullptr);
    EXPECT_EQ(form->ObjectRow("Reports", "LabelReport"), nullptr);
    EXPECT_NE(object("Labels2"), nullptr);
}

VEXLON_ON_EACH_SERVER(ObjectCommandsOnServer);

// Adds nothing but a suite name of its own, so that the tests below can run on one server while
// sharing the helpers above.
class ObjectCommandsOnPostgreSQL : public ObjectCommandsOnServer
{
};

// The name "Recent" is used by two reports, a lookup, a menu item, the security table and the user
// level table. All of them have to follow the rename; a later change of the SQL must reach the
// reports without touching any name.
TEST_P(ObjectCommandsOnPostgreSQL, RenamingACustomViewRepointsReportsLookupsAndMenusAndAnSqlChangeRefreshesReports)
{
    ModelRoot->AddCustomView("Recent", "SELECT id, note FROM orders", false);
    ModelRoot->AddReport("ByNote", "Recent");
    ModelRoot->AddReport("ById", "Recent");
    object("orders")->Get_Fields()->Get_Item("note")->Set_LookupTable("Recent");
    ModelProject->AddMenuItem(5, "Recent", 0, false, "", "", 8, "", "Recent", false, 0, true, 1, "");
    ModelProject->Set_SecurityTable("Recent");
    ModelProject->Get_Database()->Set_UserLevelTable("recent");   // names compare without regard to case
    form->BrowseData();
    select("Custom Views", "Recent");

    ModalAnswerer answerer;
    // Only the name is typed; the empty SQL leaves the query as it is.
    answerer.answer(builder("Latest", QString()));
    form->dxBarBtnEditCustomViewClick();
    EXPECT_EQ(object("Recent"), nullptr);
    ASSERT_NE(object("Latest"), nullptr);
    EXPECT_EQ(object("ByNote")->Get_ReportSourceTable(), "Latest");
    EXPECT_EQ(object("ById")->Get_ReportSourceTable(), "Latest");
    EXPECT_EQ(object("orders")->Get_Fields()->Get_Item("note")->Get_LookupTable(), "Latest");
    EXPECT_EQ(ModelProject->Get_MenuItem(1)->Get_Url(), "Latest");
    EXPECT_EQ(ModelProject->Get_SecurityTable(), "Latest");
    EXPECT_EQ(ModelProject->Get_Database()->Get_UserLevelTable(), "Latest");
    EXPECT_NE(form->ObjectNode("Custom Views", "Latest"), nullptr);
    // A depth of 0 means that no bookmark is left behind by the command.
    EXPECT_EQ(form->BookmarkDepth(), 0);

    // Only the SQL: the reports take the new fields, nothing is renamed.
    select("Custom Views", "Latest");
    answerer.answer(builder(QString(), "SELECT id FROM orders"));
    form->dxBarBtnEditCustomViewClick();
    // The view had two fields, id and note. With note gone from the SQL, the view and both reports
    // come down to one.
    EXPECT_EQ(object("Latest")->Get_Fields()->Get_Count(), 1);
    EXPECT_EQ(object("ByNote")->Get_Fields()->Get_Count(), 1);
    EXPECT_EQ(object("ById")->Get_Fields()->Get_Count(), 1);
    EXPECT_EQ(object("ByNote")->Get_ReportSourceTable(), "Latest");
}

// Blanks around a custom view's name are no part of it: the model, the
// tree and the name list all know the trimmed name, adding it again is
// refused as a name taken, and a rename to the name with a blank renames
// to the trimmed name.
TEST_P(ObjectCommandsOnPostgreSQL, BlanksAroundACustomViewsNameAreTrimmedOnceForEveryList)
{
    // With the suggestion off, the query builder is the first window to come.
    ShowAgainFlags[42] = false;
    ModalAnswerer answerer;
    answerer.answer(builder("Blanky ", "SELECT id FROM orders"));
    form->dxBarBtnAddCustomViewClick();
    ASSERT_NE(object("Blanky"), nullptr);
    EXPECT_EQ(object("Blanky")->Get_TableName(), "Blanky");
    EXPECT_NE(form->ObjectNode("Custom Views", "Blanky"), nullptr);
    EXPECT_TRUE(ObjectNames->contains("Blanky"));

    QStringList texts;
    // Written out instead of using builder(), because the refusal comes while the query builder is
    // still open and the dialog has to be closed by hand afterwards.
    answerer.answer([&](QWidget* w) {
        auto* d = qobject_cast<TfrmQueryBuilder*>(w);
        ASSERT_NE(d, nullptr);
        d->edName->setText("Blanky");
        d->Pages->setCurrentWidget(d->tsSQL);
        d->mmSQL->setText("SELECT note FROM orders");
        d->mmSQL->setModified(true);
        // Queued just before the click: the message box opens inside click(), so its answer must
        // be ready by then.
        answerer.answerBox("OK", texts);
        d->DialogButtons->button(QDialogButtonBox::Ok)->click();
        // OK is refused and the dialog stays open. Without this call the command would never
        // return.
        d->reject();
    });
    form->dxBarBtnAddCustomViewClick();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first(), "The name \"Blanky\" already exists.");
    EXPECT_EQ(object("Blanky")->Get_CustomViewSQL(), "SELECT id FROM orders") << "not overwritten";

    select("Custom Views", "Blanky");
    answerer.answer(builder("CV1 ", QString()));
    form->dxBarBtnEditCustomViewClick();
    ASSERT_NE(object("CV1"), nullptr);
    EXPECT_EQ(object("CV1")->Get_TableName(), "CV1");
    EXPECT_NE(form->ObjectNode("Custom Views", "CV1"), nullptr);
}

// OK without any edit is still a change here, since the stored query has line breaks that the
// dialog's version does not.
TEST_P(ObjectCommandsOnPostgreSQL, StoredSqlOnSeveralLinesIsStoredNormalisedOnOk)
{
    ModelRoot->AddCustomView("Recent", "SELECT id,\n  note\nFROM orders", false);
    form->BrowseData();
    select("Custom Views", "Recent");
    ModalAnswerer answerer;
    answerer.answer(builder(QString(), QString()));
    form->dxBarBtnEditCustomViewClick();
    EXPECT_FALSE(object("Recent")->Get_CustomViewSQL().contains('\n'));
}

// What belongs to the view goes with it, and what belongs to another view stays. The question is
// first answered with No, which must leave everything in place.
TEST_P(ObjectCommandsOnPostgreSQL, DeletingACustomViewTakesItsRelationshipsMenusAndSettingsOnly)
{
    ModelRoot->AddCustomView("Recent", "SELECT id, note FROM orders", false);
    // The view takes part once on either side of a relationship, so both directions have to be
    // found. That makes the count of 2 in the question below; the relationship of "Other" is not
    // part of it.
    ASSERT_TRUE(ModelProject->AddRelationship("Recent", "orders"));
    ASSERT_TRUE(ModelProject->AddRelationship("orders", "Recent"));
    ModelRoot->AddCustomView("Other", "SELECT id FROM orders", false);
    ASSERT_TRUE(ModelProject->AddRelationship("Other", "orders"));
    ModelProject->AddMenuItem(5, "Recent", 0, false, "", "", 8, "", "Recent", false, 0, true, 1, "");
    ModelProject->Set_AuditTrailTable("Recent");
    form->BrowseData();
    select("Custom Views", "Recent");

    EXPECT_EQ(deleteAnswering("No").size(), 1);
    ASSERT_NE(object("Recent"), nullptr);

    const QStringList texts = deleteAnswering("Yes");
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first(), ObjectRemoval::DeleteQuestion("Recent", 2));
    EXPECT_EQ(object("Recent"), nullptr);
    EXPECT_EQ(form->ObjectNode("Custom Views", "Recent"), nullptr);
    EXPECT_EQ(form->ObjectRow("Custom Views", "Recent"), nullptr);
    ASSERT_EQ(ModelProject->Get_RelationshipCount(), 1);
    // Relationships are counted from 1. The one that remains must be the one of the other view.
    EXPECT_EQ(ModelProject->Get_Relationship(1)->Get_MasterTable(), "Other");
    EXPECT_EQ(ModelProject->Get_MenuItemCount(), 0);
    EXPECT_EQ(ModelProject->Get_AuditTrailTable(), "");
}

// Two refusals by the database, one of a delete and one of an alter. In both cases the model and
// the tree must keep showing what is still on the server.
TEST_P(ObjectCommandsOnPostgreSQL, AViewTheDatabaseWillNotDropKeepsItsNodeAndAFailedAlterKeepsTheSelection)
{
    // top_notes is built on base_notes, and PostgreSQL will not drop a view that another one
    // depends on. This is what makes the delete fail.
    scratch->exec({"CREATE VIEW base_notes AS SELECT id, note FROM orders",
                   "CREATE VIEW top_notes AS SELECT id FROM base_notes"});
    // The views were created behind the model's back, so they must be read in before select can
    // find their nodes.
    ASSERT_TRUE(form->SynchronizeDB(false));
    select("Views", "base_notes");
    QStringList texts;
    {
        ModalAnswerer answerer;
        answerer.answerBox("Yes", texts);
        answerer.answerBox("OK", texts);   // the database's refusal
        form->dxBarBtnDeleteCustomViewClick();
    }
    ASSERT_EQ(texts.size(), 2);
    EXPECT_NE(object("base_notes"), nullptr);
    EXPECT_NE(form->ObjectNode("Views", "base_notes"), nullptr);
    EXPECT_TRUE(ObjectNames->contains("base_notes"));

    // A failed ALTER (a column the view does not have) leaves the selection as it was.
    select("Views", "top_notes");
    // Keeps the name and not the table object, so the comparison holds even if the object is
    // replaced in between.
    const QString current = form->GetCurrentTable()->Get_TableName();
    {
        ModalAnswerer answerer;
        // base_notes has id and note but no column "missing", so the server rejects the new
        // definition.
        answerer.answer(builder(QString(), "SELECT id, missing FROM base_notes"));
        answerer.answerBox("OK", texts);
        form->dxBarBtnEditCustomViewClick();
    }
    EXPECT_EQ(form->BookmarkDepth(), 0);
    EXPECT_EQ(form->GetCurrentTable()->Get_TableName(), current);
}

// Cancel comes first and must leave one field and the same selection. The second edit adds a
// column, and the model must then show two fields with the view still selected.
TEST_P(ObjectCommandsOnPostgreSQL, AnAlteredViewIsReadAgainAndACancelledEditChangesNothing)
{
    scratch->exec({"CREATE VIEW top_notes AS SELECT id FROM orders"});
    ASSERT_TRUE(form->SynchronizeDB(false));
    select("Views", "top_notes");
    ASSERT_EQ(object("top_notes")->Get_Fields()->Get_Count(), 1);
    {
        ModalAnswerer answerer;
        answerer.answer([](QWidget* w) {
            auto* d = qobject_cast<TfrmQueryBuilder*>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_FALSE(d->edName->isEnabled()) << "a view keeps its name";
            d->DialogButtons->button(QDialogButtonBox::Cancel)->click();
        });
        form->dxBarBtnEditCustomViewClick();
        // Makes sure the dialog did open; otherwise a command that did nothing would pass as a
        // cancelled edit.
        EXPECT_EQ(answerer.answered(), 1);
    }
    EXPECT_EQ(form->BookmarkDepth(), 0);
    EXPECT_EQ(form->GetCurrentTable()->Get_TableName(), "top_notes");
    EXPECT_EQ(object("top_notes")->Get_Fields()->Get_Count(), 1);

    {
        ModalAnswerer answerer;
        answerer.answer(builder(QString(), "SELECT id, note FROM orders"));
        form->dxBarBtnEditCustomViewClick();
    }
    EXPECT_EQ(form->BookmarkDepth(), 0);
    EXPECT_EQ(form->GetCurrentTable()->Get_TableName(), "top_notes");
    EXPECT_EQ(object("top_notes")->Get_Fields()->Get_Count(), 2) << "the altered view is read again";
    EXPECT_NE(form->ObjectNode("Views", "top_notes"), nullptr);
}

// A table has no SQL to show, so the command is off for it; for a custom view the dialog shows the
// stored query and no error.
TEST_P(ObjectCommandsOnPostgreSQL, ObjectPropertiesShowTheSqlOfTheSelectedCustomViewOnly)
{
    ModelRoot->AddCustomView("Recent", "SELECT id, note FROM orders", false);
    form->BrowseData();
    select("Tables", "orders");
    EXPECT_FALSE(form->CanShowProperties());
    select("Custom Views", "Recent");
    ASSERT_TRUE(form->CanShowProperties());
    ModalAnswerer answerer;
    answerer.answer([](QWidget* w) {
        auto* d = qobject_cast<TfrmProperties*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->SQL, "SELECT id, note FROM orders");
        EXPECT_EQ(d->Error, "");
        d->reject();
    });
    form->ShowObjectProperties();
    EXPECT_EQ(answerer.answered(), 1);
}

// Ticks the box and then answers No. The flag has to be stored all the same, and the command goes
// on to the query builder.
TEST_P(ObjectCommandsOnPostgreSQL, TheViewSuggestionsDontShowAgainIsKeptWhateverTheAnswer)
{
    ModalAnswerer answerer;
    answerer.answer([](QWidget* box) {
        // The message box is reached as a plain widget, so its check box is found by type.
        auto* check = box->findChild<QCheckBox*>();
        ASSERT_NE(check, nullptr);
        check->setChecked(true);
        ModalAnswerer::findButton(box, "No")->click();
    });
    answerer.answer([](QWidget* w) {
        auto* d = qobject_cast<TfrmQueryBuilder*>(w);
        ASSERT_NE(d, nullptr);   // No goes on to the custom view
        // The name offered for a first custom view. It is checked again after the cancel, to show
        // that nothing was created under it.
        EXPECT_EQ(d->Name(), "CustomView1");
        d->reject();
    });
    form->dxBarBtnAddCustomViewClick();
    EXPECT_EQ(answerer.answered(), 2);
    EXPECT_FALSE(ShowAgainFlags[42]);
    EXPECT_EQ(object("CustomView1"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Servers, ObjectCommandsOnPostgreSQL, ::testing::Values(ScratchDatabase::PostgreSQL),
                         ConnectedProject::kindName);

// Checks the decision alone, without a window or a server. On MySQL the version counts as a number
// and must be above 50000, so "50001" asks while "50000", "5.7" and an empty text do not. Other
// servers are asked whatever the version. A flag that is off wins over everything, as with "80000"
// in the last case.
TEST(ViewSuggestion, MySqlIsAskedOnlyAboveVersion50000AndSilencedNeverAsks)
{
    const struct
    {
        bool mySql;
        const char* version;
        bool flag;
        bool asks;
    } cases[] = {{true, "50000", true, false}, {true, "50001", true, true}, {true, "5.7", true, false},
                 {true, "", true, false},      {false, "", true, true},     {false, "90000", false, false},
                 {true, "80000", false, false}};
    for (const auto& c : cases) {
        // The function reads the global flag, so it has to be set before the call.
        ShowAgainFlags[42] = c.flag;
        EXPECT_EQ(CustomViewCommands::SuggestsDatabaseView(c.mySql, c.version), c.asks) << c.version;
    }
    // This test has no fixture that resets the flags, so it puts the one it used back itself.
    ShowAgainFlags[42] = true;
}

} // namespace
