/*
 * Drives the main form's object tree and checks that the selected node, the model's current object
 * and field, the pages, the status bar and the menus stay in step. The fixture opens a small
 * project in a visible form, and its helpers find nodes by group and name and read the current
 * object back. Tests work either through the tree widget, whose change of current item sets the
 * form going, or by calling the form's handlers directly. The form restores the open page through
 * the event queue, so events are processed before that page is checked.
 */
#include "TreeTestProject.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "platform/GridRow.h"
#include "settings/TableGridColumns.h"
#include "kwd/KwdTable.h"
#include "model/KWD.h"
#include "support/ModalAnswerer.h"
#include "workspace/ObjectTreeDelegate.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The form and the project are new for each test, while the model is reached through the globals
// ModelRoot and ModelProject.
class CurrentObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = project.makeForm();
        form->resize(900, 700);
        // Shown at a real size because the mouse tests take their click points from the laid-out
        // tree.
        form->show();
        // The lines table adds a field with an SQL expression to the standard set; the context
        // menu test needs it as its custom field.
        const QString customField = TreeTestProject::field("total", "FieldSQL=\"price * qty\"");
        project.open(*form, ShopDatabase,
                     TreeTestProject::everyKind()
                         + TreeTestProject::table("lines", "TABLE", QString(),
                                                  TreeTestProject::field("id", "FieldPrimaryKey=\"True\"")
                                                      + customField));
    }
    void TearDown() override
    {
        if (QMenu* menu = form->TreeViewPopupMenu)
            menu->close();
        // The form goes first, while the project it shows is still there.
        form.reset();
        ModelProject.reset();
    }

    QTreeWidget* tree() const { return form->TreeView1; }
    QTreeWidgetItem* group(const QString& caption) const
    {
        return FindTreeNode(tree(), tree()->topLevelItem(0), caption, false);
    }
    QTreeWidgetItem* objectNode(const QString& caption, const QString& name) const
    {
        return FindTreeNode(tree(), group(caption), name, false);
    }
    // The look-ups build on each other: "Tables", "orders", "id" goes from the root to the group,
    // then to the object and then to its field.
    QTreeWidgetItem* fieldNode(const QString& caption, const QString& name, const QString& field) const
    {
        return FindTreeNode(tree(), objectNode(caption, name), field, false);
    }
    _KWDTablePtr object(const QString& name) const
    {
        return ModelRoot->Get_Project()->Get_Database()->Get_Table(QVariant(name));
    }
    // No current object reads as an empty name, so tests can compare without a null check.
    QString currentTableName() const
    {
        const _KWDTablePtr table = form->GetCurrentTable();
        return table ? table->Get_TableName() : QString();
    }
    QString currentFieldName() const
    {
        const _KWDFieldPtr field = form->GetCurrentField();
        return field ? field->Get_FieldName() : QString();
    }
    void select(QTreeWidgetItem* node)
    {
        // The assertion leaves this helper and not the test, so after a missing node the test runs
        // on with the old selection.
        ASSERT_NE(node, nullptr);
        tree()->setCurrentItem(node);
    }
    // Moves the model's current object and leaves the tree's selection alone, so a test can make
    // the two differ. An empty table name leaves no current object, and without a field the
    // object's current field is not set.
    void makeCurrent(const QString& table, const QString& field = QString())
    {
        ModelRoot->Get_Project()->Get_Database()->Get_Tables()->SelectTable(table);
        if (!field.isEmpty())
            object(table)->Get_Fields()->SetCurrentField(field);
    }
    // A hidden tab keeps its index, so indexOf() finds it too.
    bool tabVisible(QWidget* page) const { return form->PageControl1->isTabVisible(form->PageControl1->indexOf(page)); }
    QPoint stateImageCentre(QTreeWidgetItem* node) const
    {
        // The rectangle is in viewport coordinates and moves with scrolling, so the node is
        // brought into view before it is taken.
        tree()->scrollToItem(node);
        auto* delegate = qobject_cast<ObjectTreeDelegate*>(tree()->itemDelegate());
        return delegate->stateImageRect(node).center();
    }
    bool enabled(const char* name) const
    {
        QAction* action = form->findChild<QAction*>(name);
        // An action the form does not have reads as disabled too.
        return action && action->isEnabled();
    }

    TreeTestProject project;
    std::unique_ptr<TMainForm> form;
};

TEST_F(CurrentObjectTest, PagesFollowTheSelectedNode)
{
    select(tree()->topLevelItem(0));
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsSettings);

    select(group("Views"));
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsGrids);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabTables);

    // An object swaps the tabs: the Tables page is hidden and the object's own pages appear.
    select(objectNode("Tables", "orders"));
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsGrids);
    EXPECT_EQ(currentTableName(), "orders");
    EXPECT_FALSE(tabVisible(form->TabTables));
    for (QWidget* page : {form->TabFields, form->TabTable, form->TabEvents})
        EXPECT_TRUE(tabVisible(page)) << page->objectName().toStdString();
    QCoreApplication::processEvents();   // the queued page restore
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabFields);

    // A custom file has no Fields page.
    select(objectNode("Custom Files", "readme"));
    EXPECT_EQ(currentTableName(), "readme");
    EXPECT_FALSE(tabVisible(form->TabFields));
    QCoreApplication::processEvents();
    EXPECT_NE(form->PageControl1->currentWidget(), form->TabFields);
}

TEST_F(CurrentObjectTest, ThePageThatWasOpenStaysOpenAcrossObjects)
{
    select(objectNode("Tables", "orders"));
    // The page restore queued by the selection has to run now; left pending, it would come after
    // the page change below and could undo it.
    QCoreApplication::processEvents();
    form->PageControl1->setCurrentWidget(form->TabTable);
    select(objectNode("Views", "open_orders"));
    QCoreApplication::processEvents();
    EXPECT_EQ(currentTableName(), "open_orders");
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabTable);
}

// The field's picture varies by row, 38 for id against 8 for name and total, while the object's
// picture stays 20 because all three rows are under Tables. The custom view at the end brings a
// different object picture, 71.
TEST_F(CurrentObjectTest, FieldNodeMakesObjectAndFieldCurrentAndFillsTheStatusBar)
{
    const struct
    {
        const char* table;
        const char* field;
        int fieldImage;
        int objectImage;
    } cases[] = {
        {"orders", "id", 38, 20},
        {"orders", "name", 8, 20},
        {"lines", "total", 8, 20},
    };
    for (const auto& c : cases) {
        select(fieldNode("Tables", c.table, c.field));
        EXPECT_EQ(currentTableName(), c.table);
        EXPECT_EQ(currentFieldName(), c.field);
        EXPECT_EQ(form->statusPanel(0)->text(), "shop");
        EXPECT_EQ(form->StatusImage(0), 4);
        EXPECT_EQ(form->statusPanel(1)->text(), c.table);
        EXPECT_EQ(form->StatusImage(1), c.objectImage);
        EXPECT_EQ(form->statusPanel(2)->text(), c.field);
        EXPECT_EQ(form->StatusImage(2), c.fieldImage) << c.field;
    }
    select(objectNode("Custom Views", "cv_sales"));
    EXPECT_EQ(form->statusPanel(1)->text(), "cv_sales");
    EXPECT_EQ(form->StatusImage(1), 71);

    // With true the texts of all four panels are emptied and the pictures are left as they were.
    form->UpdateStatusBar(true);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(form->statusPanel(i)->text().isEmpty()) << i;
    EXPECT_EQ(form->StatusImage(1), 71);   // pictures stay
}

TEST_F(CurrentObjectTest, StatusBarWithoutCurrentObjectShowsTheTablePictureOnly)
{
    // With no current object the second panel falls back to 20, the picture the tables have, and
    // the third has none, which reads as -1.
    makeCurrent(QString());
    form->UpdateStatusBar(false);
    EXPECT_EQ(form->statusPanel(1)->text(), "");
    EXPECT_EQ(form->StatusImage(1), 20);
    EXPECT_EQ(form->statusPanel(2)->text(), "");
    EXPECT_EQ(form->StatusImage(2), -1);
}

TEST_F(CurrentObjectTest, BusyFieldsGridKeepsTheSelection)
{
    select(objectNode("Tables", "orders"));
    // While the flag is set, moving to another object is taken back: the tree returns to orders
    // and the model stays there too. A group carries no object to change to and is still allowed.
    form->GridBusy = true;
    tree()->setCurrentItem(objectNode("Views", "open_orders"));
    EXPECT_EQ(tree()->currentItem(), objectNode("Tables", "orders"));
    EXPECT_EQ(currentTableName(), "orders");
    tree()->setCurrentItem(group("Views"));   // groups stay reachable
    EXPECT_EQ(tree()->currentItem(), group("Views"));
    form->GridBusy = false;
}

TEST_F(CurrentObjectTest, CodePageWritingBackKeepsTheSelection)
{
    select(objectNode("Tables", "orders"));
    form->PageControl1->setCurrentWidget(form->TabEvents);
    // Tag 1 on the editor stands for a write-back in progress, during which the move to another
    // object is refused. TreeView1Tag must be 0 after the refusal, and the same move works once
    // the editor's Tag is 0 again.
    form->smEvent->setProperty("Tag", 1);
    tree()->setCurrentItem(objectNode("Views", "open_orders"));
    EXPECT_EQ(tree()->currentItem(), objectNode("Tables", "orders"));
    EXPECT_EQ(form->TreeView1Tag(), 0);
    form->smEvent->setProperty("Tag", 0);
    tree()->setCurrentItem(objectNode("Views", "open_orders"));
    EXPECT_EQ(currentTableName(), "open_orders");
}

TEST_F(CurrentObjectTest, UnloadedTableIsLoadedFirstAndAFailedLoadChangesNothing)
{
    // Written without fields, so with dynamic loading the object has to be loaded when it is
    // selected.
    const QString later = "<Table TableName=\"later\" TableType=\"TABLE\"/>";
    project.open(*form, ShopDatabase, TreeTestProject::table("first", "TABLE") + later,
                 "LoadTablesDynamically=\"True\"");
    select(objectNode("Tables", "first"));
    project.database->failWith = "Table 'later' is gone";
    // Must exist before the selection, as the load's error shows in a message box that waits for
    // an answer within that call.
    ModalAnswerer answerer;
    answerer.clickButton("OK");
    select(objectNode("Tables", "later"));
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_TRUE(answerer.lastText().contains("Table 'later' is gone")) << answerer.lastText().toStdString();
    EXPECT_EQ(currentTableName(), "first");
    // A failed load must not leave the flag set, since a busy grid refuses the move to another
    // object.
    EXPECT_FALSE(form->GridBusy);

    project.database->failWith.clear();
    // setCurrentItem() on the node that is already current emits no signal, so the selection goes
    // elsewhere first to make the second try a real change.
    select(objectNode("Tables", "first"));
    select(objectNode("Tables", "later"));
    EXPECT_EQ(currentTableName(), "later");
    EXPECT_TRUE(object("later")->Get_Loaded());
    QTreeWidgetItem* node = objectNode("Tables", "later");
    // The project text gives this table no fields, so both child nodes come from the load.
    ASSERT_EQ(node->childCount(), 2);
    EXPECT_EQ(node->child(0)->text(0), "id");
}

TEST_F(CurrentObjectTest, ClickingTheSelectedNodeBringsItsPagesBack)
{
    QTreeWidgetItem* orders = objectNode("Tables", "orders");
    select(orders);
    QCoreApplication::processEvents();
    // Changes the page behind the tree's back. The node stays current, so no change signal can
    // bring the page back and the click itself has to do it.
    form->pcMain->setCurrentWidget(form->tsSettings);
    const QRect text = tree()->visualItemRect(orders);
    // Two pixels inside the right end keeps the click off the check box image, which would switch
    // Generate.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, QPoint(text.right() - 2, text.center().y()));
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsGrids);
    EXPECT_EQ(currentTableName(), "orders");
}

TEST_F(CurrentObjectTest, SynchronisedObjectIsRefreshedWithoutLoading)
{
    const QString later = "<Table TableName=\"later\" TableType=\"TABLE\"/>";
    project.open(*form, ShopDatabase, TreeTestProject::table("first", "TABLE") + later,
                 "LoadTablesDynamically=\"True\"");
    QTreeWidgetItem* node = objectNode("Tables", "later");
    {
        // Blocks the tree's signals so that setting the node does not already run the change
        // handler, which would load the table. The handler is then called by hand with the tag in
        // place.
        const QSignalBlocker quiet(tree());
        tree()->setCurrentItem(node);
    }
    // Tag 2 makes the handler refresh the object without loading it, even though this project
    // loads on selection. The handler sets the tag back to 0, so it holds for one change.
    form->SetTreeView1Tag(2);
    form->TreeView1Change(node);
    EXPECT_FALSE(object("later")->Get_Loaded());
    EXPECT_EQ(form->TreeView1Tag(), 0);
    EXPECT_EQ(currentTableName(), "later");
}

TEST_F(CurrentObjectTest, CheckBoxImageSwitchesGenerateAndKeepsTheCurrentObject)
{
    // The current object is a different table from the one clicked, which shows that switching
    // Generate does not move the model's selection.
    makeCurrent("customers", "id");
    QTreeWidgetItem* orders = objectNode("Tables", "orders");
    ASSERT_TRUE(object("orders")->Get_TableGen());
    // Recorded and not assumed, because the group's value depends on its other tables as well.
    // Switching orders off and on again must lead back to it.
    const QString groupBefore = form->FindTableGroupRow("Tables")->cell(TblGridIdx::TableGenerateColumn);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, stateImageCentre(orders));
    EXPECT_FALSE(object("orders")->Get_TableGen());
    EXPECT_EQ(ObjectTree::NodeStateImage(orders), 2);
    EXPECT_EQ(currentTableName(), "customers");
    EXPECT_EQ(currentFieldName(), "id");
    // The click may bookmark the current object while it works on the other, and depth 0 shows
    // that nothing was left on the stack.
    EXPECT_EQ(form->BookmarkDepth(), 0);
    // The Tables grid shows the same switch, and its group's state follows.
    EXPECT_EQ(form->FindTableRow("orders")->cell(TblGridIdx::TableGenerateColumn), "False");
    EXPECT_NE(form->FindTableGroupRow("Tables")->cell(TblGridIdx::TableGenerateColumn), "True");

    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, stateImageCentre(orders));
    EXPECT_TRUE(object("orders")->Get_TableGen());
    EXPECT_EQ(ObjectTree::NodeStateImage(orders), 1);
    EXPECT_EQ(form->FindTableRow("orders")->cell(TblGridIdx::TableGenerateColumn), "True");
    EXPECT_EQ(form->FindTableGroupRow("Tables")->cell(TblGridIdx::TableGenerateColumn), groupBefore);

    // A click on the name is no switch.
    const QRect text = tree()->visualItemRect(orders);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, QPoint(text.right() - 2, text.center().y()));
    EXPECT_TRUE(object("orders")->Get_TableGen());
}

TEST_F(CurrentObjectTest, CheckBoxImageLightsUpUnderTheMouseOnlyWithThemes)
{
    QTreeWidgetItem* customers = objectNode("Tables", "customers");   // Generate off: image 2
    QTreeWidgetItem* orders = objectNode("Tables", "orders");
    form->TreeView1MouseMove(stateImageCentre(customers));
    // The lit picture is the plain one plus 3: customers goes from 2 to 5 and orders from 1 to 4.
    // Moving on to another node puts the first one back to its plain picture.
    EXPECT_EQ(ObjectTree::NodeStateImage(customers), 5);
    form->TreeView1MouseMove(stateImageCentre(orders));
    EXPECT_EQ(ObjectTree::NodeStateImage(customers), 2);
    EXPECT_EQ(ObjectTree::NodeStateImage(orders), 4);
    form->ClearTree();
    // The items are deleted with the tree's contents, so a hot node that was kept would point to
    // freed memory.
    EXPECT_EQ(form->HotNode(), nullptr);
    // Nodes removed by other features do not stay hot either.
    form->BrowseData();
    form->TreeView1MouseMove(stateImageCentre(objectNode("Tables", "orders")));
    ASSERT_NE(form->HotNode(), nullptr);
    // Clears the widget directly, past the form's own ClearTree(), and the form has to notice this
    // too.
    tree()->clear();
    EXPECT_EQ(form->HotNode(), nullptr);

    form->BrowseData();
    form->TreeHotTracking = false;
    // Looked up again because clear() deleted the earlier items; the customers and orders pointers
    // from above must not be used any more.
    QTreeWidgetItem* again = objectNode("Tables", "customers");
    form->TreeView1MouseMove(stateImageCentre(again));
    EXPECT_EQ(ObjectTree::NodeStateImage(again), 2);
}

TEST_F(CurrentObjectTest, BookmarksNestAndRestoreTheModelsSelection)
{
    // Pushes orders with its field name, then customers, and moves on to open_orders. The pops
    // come back in reverse: customers first, then orders with its field.
    makeCurrent("orders", "name");
    form->SetBookmark();
    makeCurrent("customers");
    form->SetBookmark();
    makeCurrent("open_orders", "id");
    form->GotoBookmark();
    EXPECT_EQ(currentTableName(), "customers");
    form->GotoBookmark();
    EXPECT_EQ(currentTableName(), "orders");
    EXPECT_EQ(currentFieldName(), "name");
    EXPECT_EQ(form->BookmarkDepth(), 0);
    form->GotoBookmark();   // an empty stack: nothing
    EXPECT_EQ(currentTableName(), "orders");

    // A push without a current object is popped by its own pop, leaving the
    // outer bracket intact.
    form->SetBookmark();
    makeCurrent(QString());
    form->SetBookmark();
    makeCurrent("customers", "id");
    // Takes off the entry pushed without an object, so customers stays current. The next pop
    // reaches the outer entry with orders and its field.
    form->GotoBookmark();
    EXPECT_EQ(currentTableName(), "customers");
    form->GotoBookmark();
    EXPECT_EQ(currentTableName(), "orders");
    EXPECT_EQ(currentFieldName(), "name");
}

TEST_F(CurrentObjectTest, BookmarkGuardPopsWhenTheWorkFails)
{
    makeCurrent("orders", "id");
    try {
        // The guards push when they are built and pop when they are destroyed. The exception
        // destroys inner first, which goes back to customers, and then outer, which goes back to
        // orders and id, all before the handler is entered.
        BookmarkGuard outer(*form);
        makeCurrent("customers");
        BookmarkGuard inner(*form);
        makeCurrent("open_orders");
        throw std::runtime_error("model failure");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(form->BookmarkDepth(), 0);
    EXPECT_EQ(currentTableName(), "orders");
    EXPECT_EQ(currentFieldName(), "id");
}

TEST_F(CurrentObjectTest, ClosingTheProjectForgetsTheBookmarks)
{
    makeCurrent("orders");
    // Left without its pop on purpose: the entry belongs to the project being closed and must not
    // survive it.
    form->SetBookmark();
    form->ClearProj(false);
    EXPECT_EQ(form->BookmarkDepth(), 0);
}

TEST_F(CurrentObjectTest, FindTableNodeLooksUnderTheObjectsOwnGroup)
{
    const struct
    {
        const char* name;
        const char* caption;
    } cases[] = {{"orders", "Tables"},          {"open_orders", "Views"},  {"cv_sales", "Custom Views"},
                 {"sales_report", "Reports"},   {"readme", "Custom Files"}, {"remote_items", "Linked Tables"},
                 {"mystery", nullptr},          {"chart", nullptr}};
    for (const auto& c : cases) {
        // With false the node is only looked up. That the tree still stands on its root after the
        // loop shows that none of these calls moved the selection, while the call with true below
        // selects the node and makes its object current.
        QTreeWidgetItem* node = form->FindTableNode(object(c.name), false);
        if (c.caption)
            EXPECT_EQ(node, objectNode(c.caption, c.name)) << c.name;
        else
            EXPECT_EQ(node, nullptr) << c.name;
    }
    EXPECT_EQ(form->FindTableNode(nullptr, true), nullptr);
    EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(0)) << "only the open selected a node";
    QTreeWidgetItem* readme = form->FindTableNode(object("readme"), true);
    EXPECT_EQ(readme, objectNode("Custom Files", "readme"));
    EXPECT_EQ(tree()->currentItem(), readme);
    EXPECT_EQ(currentTableName(), "readme");
}

TEST_F(CurrentObjectTest, ErrorsShowInHintsAndMarkInvalidObjects)
{
    EXPECT_EQ(form->TreeView1Hint(objectNode("Custom Views", "cv_sales")), "");
    select(objectNode("Tables", "orders"));
    // The enabling is worked out when this handler runs, so it is called before each look at an
    // action and again after the model has changed.
    form->TreeViewPopupMenuPopup();
    EXPECT_FALSE(enabled("dxBarBtnDeleteInvalidObjects"));

    project.database->failWith = "no such column: b";
    // The database is set to fail, so the synchronizing leaves its error text on the custom view,
    // where the hint and the menu find it.
    ModelRoot->SynchronizeCustomView("cv_sales");
    // Fills the tree anew from the model, which is why the nodes are looked up again in the checks
    // below.
    form->BrowseData();
    EXPECT_EQ(form->TreeView1Hint(objectNode("Custom Views", "cv_sales")).left(7), "Error: ");
    EXPECT_TRUE(form->TreeView1Hint(objectNode("Custom Views", "cv_sales")).contains("no such column: b"));
    EXPECT_EQ(form->TreeView1Hint(objectNode("Tables", "orders")), "");
    EXPECT_EQ(form->BookmarkDepth(), 0);
    form->TreeViewPopupMenuPopup();
    EXPECT_TRUE(enabled("dxBarBtnDeleteInvalidObjects"));
}

TEST_F(CurrentObjectTest, ALinkedTableWithAnErrorIsDrawnGreyedAndCountsAsInvalid)
{
    // The model gives an object an error text when a check of it fails.
    const auto failed = [this](const QString& name, const QString& error) {
        // Writes the error text straight into the model object, so no failing check has to be
        // staged for it.
        std::dynamic_pointer_cast<TKwdTable>(object(name))->setReadOnly(QStringLiteral("ErrorText"), error);
    };
    project.open(*form, ShopDatabase,
                 TreeTestProject::table("orders", "TABLE", QString(), TreeTestProject::field("id"))
                     + TreeTestProject::table("remote_items", "LINKTABLE", QString(), TreeTestProject::field("code"))
                     + TreeTestProject::table("lost_items", "LINKTABLE", QString(), TreeTestProject::field("code")));
    // An ordinary table gets an error as well, to show that the error alone neither greys a node
    // nor gives it a hint; it must be a linked table.
    failed("orders", "stale");
    failed("lost_items", "no such table");
    makeCurrent("orders", "id");
    // False comes back for the node drawn greyed and true for the nodes drawn as usual.
    EXPECT_FALSE(form->TreeView1CustomDrawItem(objectNode("Linked Tables", "lost_items")));
    EXPECT_TRUE(form->TreeView1CustomDrawItem(objectNode("Linked Tables", "remote_items")));
    EXPECT_TRUE(form->TreeView1CustomDrawItem(objectNode("Tables", "orders"))) << "only linked tables grey out";
    EXPECT_EQ(form->TreeView1Hint(objectNode("Linked Tables", "lost_items")), "Error: no such table");
    EXPECT_EQ(form->TreeView1Hint(objectNode("Tables", "orders")), "") << "tables show no hint";
    select(objectNode("Linked Tables", "remote_items"));
    // The tree stays on remote_items while the model goes back to orders and id. Looking for
    // invalid objects visits other tables, and the checks below show that the model's selection is
    // put back afterwards.
    makeCurrent("orders", "id");
    form->TreeViewPopupMenuPopup();
    EXPECT_TRUE(enabled("dxBarBtnDeleteInvalidObjects"));
    EXPECT_EQ(currentTableName(), "orders") << "the look-ups keep the current object";
    EXPECT_EQ(currentFieldName(), "id");
    EXPECT_EQ(form->BookmarkDepth(), 0);
}

TEST_F(CurrentObjectTest, ContextMenuItemsFollowTheSelectedNode)
{
    // Items enabled beyond the ones every open database enables.
    const QStringList always = {"dxBarBtnAddView", "dxBarBtnAddCustomView", "dxBarBtnAddReport", "dxBarBtnAddFile",
                                "dxBarBtnAddLinkTable"};
    const QStringList optional = {"dxBarBtnSyncTable",         "dxBarBtnAddCustomField",   "dxBarBtnDeleteCustomField",
                                  "dxBarBtnEditCustomField",   "dxBarBtnDeleteLinkTable",  "dxBarBtnAlterView",
                                  "dxBarBtnDeleteView",        "dxBarBtnDeleteCustomView", "dxBarBtnEditCustomView",
                                  "dxBarBtnConvertCustomView", "dxBarBtnDeleteReport",     "dxBarBtnEditReport",
                                  "dxBarBtnDeleteFile",        "dxBarBtnEditFile",         "dxBarBtnProperties"};
    // The two items that all object nodes share; a row lists just what its kind adds to them.
    const auto objectItems = [](const QStringList& own) {
        return QStringList{"dxBarBtnSyncTable", "dxBarBtnAddCustomField"} + own;
    };
    // The node pointers are taken once for the whole loop, which works as long as selecting a node
    // does not rebuild the tree.
    const struct
    {
        QTreeWidgetItem* node;
        QStringList expected;
    } cases[] = {
        {tree()->topLevelItem(0), {}},
        {group("Tables"), {}},
        {objectNode("Tables", "orders"), objectItems({})},
        {objectNode("Views", "open_orders"),
         objectItems({"dxBarBtnAlterView", "dxBarBtnDeleteView", "dxBarBtnProperties"})},
        {objectNode("Custom Views", "cv_sales"),
         objectItems({"dxBarBtnDeleteCustomView", "dxBarBtnEditCustomView", "dxBarBtnConvertCustomView",
                      "dxBarBtnProperties"})},
        {objectNode("Reports", "sales_report"), objectItems({"dxBarBtnDeleteReport", "dxBarBtnEditReport"})},
        {objectNode("Custom Files", "readme"), objectItems({"dxBarBtnDeleteFile", "dxBarBtnEditFile"})},
        {objectNode("Linked Tables", "remote_items"), objectItems({"dxBarBtnDeleteLinkTable"})},
        {fieldNode("Tables", "orders", "name"), {}},
        {fieldNode("Tables", "lines", "total"), {"dxBarBtnDeleteCustomField", "dxBarBtnEditCustomField"}},
    };
    for (const auto& c : cases) {
        select(c.node);
        form->TreeViewPopupMenuPopup();
        for (const QString& name : always)
            EXPECT_TRUE(enabled(name.toLatin1().constData())) << name.toStdString();
        // Checked in both directions, so an item that is enabled without being expected fails just
        // like one that is missing.
        for (const QString& name : optional)
            EXPECT_EQ(enabled(name.toLatin1().constData()), c.expected.contains(name))
                << c.node->text(0).toStdString() << " " << name.toStdString();
    }
}

TEST_F(CurrentObjectTest, TheEditMenuOffersTheContextMenusCommandsWithTheSameEnablingAndRunsThem)
{
    // Writes a menu as text, with "-" for a separator and a "+" after the name of an enabled
    // action. Comparing two such lists checks the order, the separators and the enabling at once.
    const auto itemsOf = [](QMenu* menu) {
        QStringList items;
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-")
                                            : action->objectName() + (action->isEnabled() ? "+" : ""));
        return items;
    };
    select(objectNode("Custom Views", "cv_sales"));
    // Sent by hand, as the form prepares the menu on this signal; the menu itself need not open.
    emit form->EditMenu->aboutToShow();
    const QStringList onCustomView = itemsOf(form->EditMenu);
    EXPECT_EQ(onCustomView.size(), 21 + 7);
    EXPECT_EQ(onCustomView, itemsOf(form->TreeViewPopupMenu));
    EXPECT_TRUE(onCustomView.contains("dxBarBtnEditCustomView+"));
    EXPECT_TRUE(onCustomView.contains("dxBarBtnDeleteCustomView+"));

    select(objectNode("Tables", "orders"));
    emit form->EditMenu->aboutToShow();
    const QStringList onTable = itemsOf(form->EditMenu);
    EXPECT_EQ(onTable, itemsOf(form->TreeViewPopupMenu));
    EXPECT_TRUE(onTable.contains("dxBarBtnSyncTable+"));
    // contains() compares whole entries, so the name without "+" means that the command is in the
    // menu but disabled.
    EXPECT_TRUE(onTable.contains("dxBarBtnDeleteCustomView"));
    EXPECT_TRUE(onTable.contains("dxBarBtnEditReport"));

    // A command chosen from the Edit menu runs like the context menu's.
    select(objectNode("Custom Views", "cv_sales"));
    emit form->EditMenu->aboutToShow();
    QAction* remove = nullptr;
    for (QAction* action : form->EditMenu->actions())
        remove = action->objectName() == "dxBarBtnDeleteCustomView" ? action : remove;
    ASSERT_NE(remove, nullptr);
    QStringList texts;
    {
        // In place before trigger(), because the command asks for confirmation and waits for the
        // answer inside that call. Its text is kept to check that the question names the object.
        ModalAnswerer answerer;
        answerer.answerBox("Yes", texts);
        remove->trigger();
    }
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains("cv_sales")) << texts.first().toStdString();
    EXPECT_EQ(object("cv_sales"), nullptr);
    EXPECT_EQ(objectNode("Custom Views", "cv_sales"), nullptr);
}

TEST_F(CurrentObjectTest, RightClickSelectsTheNodeAndShowsTheMenuAfterwards)
{
    QTreeWidgetItem* orders = objectNode("Tables", "orders");
    // The node is selected at once, but the menu waits for Timer2, so the object is already
    // current when the menu's items are enabled.
    form->TreeView1NodeContextMenu(orders, QPoint(10, 10));
    EXPECT_EQ(tree()->currentItem(), orders);
    EXPECT_EQ(currentTableName(), "orders");
    ASSERT_TRUE(form->Timer2->isActive());
    EXPECT_EQ(form->Timer2->interval(), 50);
    // Called directly in place of waiting the 50 ms. It must also stop the timer, or the menu
    // would be opened again at the next interval.
    form->Timer2Timer();
    EXPECT_FALSE(form->Timer2->isActive());
    ASSERT_NE(form->TreeViewPopupMenu, nullptr);
    EXPECT_TRUE(form->TreeViewPopupMenu->isVisible());
    QStringList items;
    for (QAction* action : form->TreeViewPopupMenu->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(items.size(), 21 + 7);
    EXPECT_EQ(items.first(), "dxBarBtnSyncTable");
    EXPECT_EQ(items.last(), "dxBarBtnDeleteInvalidObjects");
    form->TreeViewPopupMenu->close();

    // A node whose object the model does not know shows no menu.
    auto* stranger = new QTreeWidgetItem(group("Tables"), {"stranger"});
    form->TreeView1NodeContextMenu(stranger, QPoint(10, 10));
    EXPECT_FALSE(form->Timer2->isActive());
}

} // namespace
