/*
 * Checks that the object tree and the table grid of the main form show the same project: one
 * database node with six groups, and the objects under them. A test opens a project built by
 * TreeTestProject, then compares the tree, the grid rows, the ObjectNames list and the model with
 * each other. Changes are made on the model, in its settings or in a form control, and show up
 * after BrowseData, UpdateTableNode or RefreshStateImages is called. The project, the names and
 * the database name are globals, so the fixture clears the form and the project after a test.
 */
#include "TreeTestProject.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "platform/DropDownComboBox.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/GridRow.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStatusBar>
#include <QTreeView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Cells are read by column id, and the name stands in the first column. An empty id list gives a
// default value instead of failing.
QString nameColumn(const Grid* grid)
{
    return grid->columnIds().value(0);
}

class ObjectTreeTest : public ::testing::Test
{
protected:
    // Only the form is made here. The tests open the project themselves, since they need different
    // databases and tables.
    void SetUp() override { form = project.makeForm(); }
    void TearDown() override
    {
        // The form goes first, so that it is destroyed while the global project still exists.
        form.reset();
        ModelProject.reset();
    }
    QTreeWidget* tree() const { return form->TreeView1; }
    QTreeWidgetItem* databaseNode() const { return tree()->topLevelItem(0); }
    // The last argument is the select switch; with false the look-up leaves the current item
    // alone, so these helpers can be used between selection checks.
    QTreeWidgetItem* group(const QString& caption) const
    {
        return FindTreeNode(tree(), databaseNode(), caption, false);
    }
    QTreeWidgetItem* objectNode(const QString& caption, const QString& name) const
    {
        return FindTreeNode(tree(), group(caption), name, false);
    }
    _KWDTablePtr object(const QString& name) const
    {
        return ModelRoot->Get_Project()->Get_Database()->Get_Table(QVariant(name));
    }
    // The inner call searches the top level for the group, the outer one searches that group's
    // members. A caption that is not found gives null, and null makes the outer call search the
    // top level instead.
    GridRow* row(const QString& caption, const QString& name) const
    {
        return FindGridNode(form->TableGrid, name, FindGridNode(form->TableGrid, caption, nullptr));
    }

    TreeTestProject project;
    std::unique_ptr<TMainForm> form;
};

TEST_F(ObjectTreeTest, EveryKindGetsItsGroupImageAndCheckMark)
{
    project.open(*form, ShopDatabase, TreeTestProject::everyKind());
    ASSERT_EQ(tree()->topLevelItemCount(), 1);
    EXPECT_EQ(databaseNode()->text(0), "shop");
    EXPECT_EQ(ObjectTree::NodeImage(databaseNode()), 4);
    EXPECT_EQ(tree()->currentItem(), databaseNode()) << "opening selects the first node";

    // The position in this list counts: entry i is compared with child i of the database node and
    // with top level row i.
    const struct
    {
        const char* caption;
        int image;
        QStringList members;
    } groups[] = {
        {"Tables", 34, {"orders", "customers"}}, {"Views", 35, {"open_orders"}},
        {"Custom Views", 70, {"cv_sales"}},      {"Reports", 68, {"sales_report"}},
        {"Custom Files", 119, {"readme"}},       {"Linked Tables", 121, {"remote_items"}},
    };
    // These two counts are asserted, because the loop below reads six children and six rows by
    // index.
    ASSERT_EQ(databaseNode()->childCount(), 6);
    ASSERT_EQ(form->TableGrid->topLevelRows().size(), 6);
    for (int i = 0; i < 6; ++i) {
        QTreeWidgetItem* node = databaseNode()->child(i);
        GridRow* groupRow = form->TableGrid->topLevelRows().at(i);
        EXPECT_EQ(node->text(0), groups[i].caption);
        EXPECT_EQ(ObjectTree::NodeImage(node), groups[i].image);
        EXPECT_TRUE(node->isExpanded()) << groups[i].caption;
        EXPECT_EQ(groupRow->cell(nameColumn(form->TableGrid)), groups[i].caption);
        EXPECT_TRUE(form->TableGrid->view()->isExpanded(form->TableGrid->model()->indexOf(groupRow)))
            << groups[i].caption;
        // Qt copies of an image share the cache key, so equal keys show that the row carries the
        // image from the list without comparing pixels.
        EXPECT_EQ(groupRow->image().cacheKey(), ImageLists::mainImage(groups[i].image).cacheKey());
        // Tree and grid are read separately and held against the same list, order included: orders
        // comes before customers, so sorting by name would fail.
        QStringList members, rows;
        for (int m = 0; m < node->childCount(); ++m)
            members << node->child(m)->text(0);
        for (GridRow* member : groupRow->childRows())
            rows << member->cell(nameColumn(form->TableGrid));
        EXPECT_EQ(members, groups[i].members) << groups[i].caption;
        EXPECT_EQ(rows, groups[i].members) << groups[i].caption;
    }

    // State 1 marks an object that is generated and 2 one that is not, as the tests with
    // Set_TableGen show. The kinds 1 to 6 follow the order of the groups.
    const struct
    {
        const char* caption;
        const char* name;
        int image;
        int state;
        int kind;
    } objects[] = {
        {"Tables", "orders", 20, 1, 1},         {"Tables", "customers", 20, 2, 1},
        {"Views", "open_orders", 27, 1, 2},     {"Custom Views", "cv_sales", 71, 1, 3},
        {"Reports", "sales_report", 69, 1, 4},  {"Custom Files", "readme", 120, 1, 5},
        {"Linked Tables", "remote_items", 122, 1, 6},
    };
    for (const auto& expected : objects) {
        QTreeWidgetItem* node = objectNode(expected.caption, expected.name);
        ASSERT_NE(node, nullptr) << expected.name;
        EXPECT_EQ(ObjectTree::NodeImage(node), expected.image) << expected.name;
        EXPECT_EQ(ObjectTree::NodeStateImage(node), expected.state) << expected.name;
        EXPECT_FALSE(node->isExpanded()) << expected.name;
        GridRow* member = row(expected.caption, expected.name);
        ASSERT_NE(member, nullptr) << expected.name;
        EXPECT_EQ(member->image().cacheKey(), ImageLists::mainImage(expected.image).cacheKey()) << expected.name;
        EXPECT_EQ(ObjectNames->kindOf(expected.name), expected.kind) << expected.name;
    }
    // Unknown types and report types: no node, no row, yet named with kind 0.
    for (const char* other : {"mystery", "chart"}) {
        EXPECT_EQ(ObjectNames->kindOf(other), 0) << other;
        EXPECT_EQ(form->TableGrid->findRow(nameColumn(form->TableGrid), other), nullptr) << other;
    }
    // Seven objects with a node plus mystery and chart make 9, so the names cover more than the
    // tree shows.
    EXPECT_EQ(ObjectNames->count(), 9);

    // Field nodes: supported fields only, the key with its own picture.
    QTreeWidgetItem* orders = objectNode("Tables", "orders");
    // Two children are expected: id with the key picture 38 and name with the plain picture 8.
    ASSERT_EQ(orders->childCount(), 2);
    EXPECT_EQ(orders->child(0)->text(0), "id");
    EXPECT_EQ(ObjectTree::NodeImage(orders->child(0)), 38);
    EXPECT_EQ(orders->child(1)->text(0), "name");
    EXPECT_EQ(ObjectTree::NodeImage(orders->child(1)), 8);
}

TEST_F(ObjectTreeTest, DatabaseWithoutObjectsShowsTheSixEmptyGroups)
{
    // The empty table text gives a project without objects; the groups must come from the fixed
    // captions, not from what the project holds.
    project.open(*form, "DbType=\"ODBC\" DbName=\"empty\"", QString());
    ASSERT_EQ(databaseNode()->childCount(), 6);
    EXPECT_TRUE(databaseNode()->isExpanded());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(databaseNode()->child(i)->text(0), ObjectTree::GroupCaptions().at(i));
        EXPECT_EQ(databaseNode()->child(i)->childCount(), 0);
        EXPECT_TRUE(databaseNode()->child(i)->isExpanded());
    }
    EXPECT_EQ(form->TableGrid->topLevelRows().size(), 6);
    EXPECT_EQ(ObjectNames->count(), 0);
}

TEST(DatabaseDisplayText, NamesTheDatabaseWithoutItsPassword)
{
    // expected: the whole text; else `part` must be in it.
    const struct
    {
        const char* type;
        const char* connStr;
        const char* expected;
        const char* part;
    } cases[] = {
        {"ACCESS", "", "shop.mdb", nullptr},
        {"CONNECTIONSTRING", "Driver={x};Database=sales;Uid=sa;Pwd=Secret1", "sales", nullptr},
        {"CONNECTIONSTRING", "Pwd=Secret1;Initial Catalog=hr", "hr", nullptr},
        {"CONNECTIONSTRING", "DSN=warehouse;UID=sa;PWD=Secret1", nullptr, "warehouse"},
        {"CONNECTIONSTRING", "DSN=depot;Password={Secret1;x=Secret1}", nullptr, "depot"},
        {"Oracle", "", "HR", nullptr},
        {"PostgreSQL", "", "stored", nullptr},
        {"Microsoft SQL Server 2012", "", "stored", nullptr},
    };
    // The arguments after the type are the stored name, the file path, the connection string and a
    // last text that only the Oracle case shows. ACCESS takes the file name from the path, a
    // connection string gives its Database or Initial Catalog, and the two other servers show the
    // stored name. The braced password holds a semicolon, so cutting the string at each semicolon
    // would leave a piece with Secret1 in it.
    for (const auto& c : cases) {
        const QString text = ObjectTree::DatabaseDisplayText(c.type, "stored", "C:\\data\\shop.mdb", c.connStr, "HR");
        EXPECT_FALSE(text.contains("Secret1")) << c.type << " " << c.connStr;
        if (c.expected)
            EXPECT_EQ(text, c.expected) << c.type;
        else
            EXPECT_TRUE(text.contains(c.part)) << text.toStdString();
    }
    // The same rule with forward slashes, and with no stored name to fall back on.
    EXPECT_EQ(ObjectTree::DatabaseDisplayText("ACCESS", "", "/home/u/db/shop.accdb", "", ""), "shop.accdb");
}

TEST_F(ObjectTreeTest, ConnectionStringPasswordNeverReachesTreeOrStatusBar)
{
    project.open(*form, "DbType=\"CONNECTIONSTRING\" DbConnStr=\"DSN=books;UID=reader;PWD=TopSecret\"",
                 TreeTestProject::table("books", "TABLE"));
    EXPECT_FALSE(databaseNode()->text(0).contains("TopSecret"));
    EXPECT_TRUE(databaseNode()->text(0).contains("books"));
    // The status bar is refreshed first, so that its labels are checked with the texts for this
    // project.
    form->UpdateStatusBar(false);
    for (QLabel* label : form->StatusBar->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains("TopSecret")) << label->objectName().toStdString();
}

TEST_F(ObjectTreeTest, ServerDatabasesAreNamedAsTheDatabasePageShowsThem)
{
    project.open(*form, "DbType=\"PostgreSQL\" DbConnStr=\"Server=localhost;Database=shop;Uid=web;Pwd=pw\"", QString());
    EXPECT_EQ(databaseNode()->text(0), "shop");
    // The name typed on the page is picked up by BrowseData, which carries it to the node and to
    // the global DatabaseName.
    form->cbDbName->setEditText("shop_copy");
    form->BrowseData();
    EXPECT_EQ(databaseNode()->text(0), "shop_copy");
    EXPECT_EQ(DatabaseName, "shop_copy");
}

TEST_F(ObjectTreeTest, LookupsIgnoreCaseAndCountRowsInDisplayOrder)
{
    project.open(*form, ShopDatabase, TreeTestProject::everyKind());
    QTreeWidgetItem* found = FindTreeNode(tree(), group("Tables"), "ORDERS", false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(0), "orders");
    EXPECT_EQ(tree()->currentItem(), databaseNode()) << "a look-up without Select leaves the selection";
    // Even with select on, a name that is not found must not move the selection.
    EXPECT_EQ(FindTreeNode(tree(), group("Tables"), "nothing", true), nullptr);
    EXPECT_EQ(tree()->currentItem(), databaseNode());
    EXPECT_EQ(FindTreeNode(tree(), group("Tables"), "Customers", true), objectNode("Tables", "customers"));
    EXPECT_EQ(tree()->currentItem(), objectNode("Tables", "customers"));

    EXPECT_EQ(FindGridNode(form->TableGrid, "views", nullptr), form->TableGrid->topLevelRows().at(1));
    EXPECT_EQ(FindGridNode(form->TableGrid, "orders", nullptr), nullptr);   // members are not top level
    // Tables has 2 members: first member 1, first member of Views 2 + 2.
    EXPECT_EQ(GetGridRowIndex(form->TableGrid, "ORDERS"), 1);
    // Counting from the top: Tables 0, orders 1, customers 2, Views 3, open_orders 4. Group rows
    // take up a position, but asking for a group by name gives -1, as an unknown name does.
    EXPECT_EQ(GetGridRowIndex(form->TableGrid, "open_orders"), 4);
    EXPECT_EQ(GetGridRowIndex(form->TableGrid, "Views"), -1);
    EXPECT_EQ(GetGridRowIndex(form->TableGrid, "mystery"), -1);
}

TEST_F(ObjectTreeTest, CustomViewErrorShowsOnNodeAndRowUntilTheRowIsRefreshed)
{
    project.open(*form, ShopDatabase, TreeTestProject::everyKind());
    // The project's database now answers with this error, so synchronising the custom view leaves
    // an error text on it.
    project.database->failWith = "Unknown column 'b'";
    ModelRoot->SynchronizeCustomView("cv_sales");
    ASSERT_FALSE(object("cv_sales")->Get_ErrorText().isEmpty());
    form->BrowseData();
    // Looked up after BrowseData, since a rebuild may replace the items; picture 79 stands in for
    // the usual 71.
    QTreeWidgetItem* node = objectNode("Custom Views", "cv_sales");
    EXPECT_EQ(ObjectTree::NodeImage(node), 79);
    EXPECT_EQ(row("Custom Views", "cv_sales")->image().cacheKey(), ImageLists::mainImage(79).cacheKey());

    project.database->failWith.clear();
    ModelRoot->SynchronizeCustomView("cv_sales");
    ASSERT_TRUE(object("cv_sales")->Get_ErrorText().isEmpty());
    form->UpdateTableNode(object("cv_sales"), node, row("Custom Views", "cv_sales"));
    EXPECT_EQ(row("Custom Views", "cv_sales")->image().cacheKey(), ImageLists::mainImage(71).cacheKey());
    EXPECT_EQ(ObjectTree::NodeImage(node), 79);   // a node keeps the picture it was added with
    EXPECT_EQ(form->GetReportImageIndex(object("cv_sales")), 69);
    EXPECT_EQ(form->GetReportImageIndex(object("sales_report")), 69);
}

TEST_F(ObjectTreeTest, UpdateTableNodeNeedsARowAndRefreshesTheNodeFromTheModel)
{
    project.open(*form, ShopDatabase, TreeTestProject::everyKind());
    QTreeWidgetItem* node = objectNode("Tables", "orders");
    const _KWDTablePtr orders = object("orders");
    // Changing the model alone does not touch the tree; the calls below show which arguments are
    // needed before the node follows.
    orders->Set_TableGen(false);
    form->UpdateTableNode(orders, node, nullptr);
    EXPECT_EQ(ObjectTree::NodeStateImage(node), 1);   // no row: nothing at all
    EXPECT_EQ(node->childCount(), 2);

    form->UpdateTableNode(orders, nullptr, row("Tables", "orders"));
    EXPECT_EQ(ObjectTree::NodeStateImage(node), 1);   // no node: only the row
    form->UpdateTableNode(orders, node, row("Tables", "orders"));
    EXPECT_EQ(ObjectTree::NodeStateImage(node), 2);
    // Still two field nodes: a refresh must not add the fields a second time.
    EXPECT_EQ(node->childCount(), 2);
}

TEST_F(ObjectTreeTest, LoadedTablesFilterLeavesUnloadedObjectsOut)
{
    const QString tables = TreeTestProject::table("loaded", "TABLE")
                           + "<Table TableName=\"later\" TableType=\"TABLE\"/>";
    project.open(*form, ShopDatabase, tables, "LoadTablesDynamically=\"True\"");
    EXPECT_NE(objectNode("Tables", "later"), nullptr);   // the filter is off
    // The setting works at the next BrowseData, so both switches of it are followed by a rebuild.
    ModelRoot->SetSetting("ShowLoadedTablesOnly", true);
    form->BrowseData();
    EXPECT_NE(objectNode("Tables", "loaded"), nullptr);
    EXPECT_EQ(objectNode("Tables", "later"), nullptr);
    EXPECT_EQ(row("Tables", "later"), nullptr);
    // A filtered object loses its name as well, unlike an object of unknown type, which stays
    // named with kind 0.
    EXPECT_FALSE(ObjectNames->contains("later"));

    ModelRoot->SetSetting("ShowLoadedTablesOnly", false);
    form->BrowseData();
    EXPECT_NE(objectNode("Tables", "later"), nullptr);
    EXPECT_TRUE(ObjectNames->contains("later"));
}

TEST_F(ObjectTreeTest, RebuildRunsNoQueuedWorkHalfWay)
{
    project.open(*form, ShopDatabase, TreeTestProject::everyKind());
    // Work queued before a rebuild (a click that closes the project, say)
    // must find the tree whole, never half built.
    int namesSeen = -1;
    // The queued call waits for the event loop. As -1 can't be a count, finding it after
    // BrowseData proves that no events ran during the rebuild; processEvents then delivers the
    // call, which sees all 9 names. It writes to a local by reference, so it must run before the
    // test ends.
    QMetaObject::invokeMethod(form.get(), [&] { namesSeen = ObjectNames->count(); }, Qt::QueuedConnection);
    form->BrowseData();
    EXPECT_EQ(namesSeen, -1);
    QCoreApplication::processEvents();
    EXPECT_EQ(namesSeen, 9);
}

// Records the enabled state of a widget at each change of it.
class EnabledChanges : public QObject
{
public:
    explicit EnabledChanges(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    QList<bool> states;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Qt sends this event after the state has changed, so isEnabled gives the new state.
        // Returning false lets the widget handle the event too.
        if (event->type() == QEvent::EnabledChange)
            states << m_widget->isEnabled();
        return false;
    }

private:
    QWidget* m_widget;
};

TEST_F(ObjectTreeTest, ConnectIsDisabledWhileObjectsAreAdded)
{
    project.open(*form, ShopDatabase, TreeTestProject::everyKind());
    ASSERT_TRUE(form->BtnConnect->isEnabled());
    EnabledChanges changes(form->BtnConnect);
    form->BrowseData();
    // The whole list is compared: exactly one switch off and one back on. A button left disabled
    // or toggled more than once fails.
    EXPECT_EQ(changes.states, (QList<bool>{false, true}));
}

TEST_F(ObjectTreeTest, GenerateMarksFollowTheModelOnRequest)
{
    project.open(*form, ShopDatabase, TreeTestProject::everyKind());
    object("orders")->Set_TableGen(false);
    object("customers")->Set_TableGen(true);
    // Only orders is refreshed, found in spite of the letter case. Customers keeps mark 2 although
    // the model already says generated, until the empty name refreshes it as well.
    form->RefreshStateImages("ORDERS");
    EXPECT_EQ(ObjectTree::NodeStateImage(objectNode("Tables", "orders")), 2);
    EXPECT_EQ(ObjectTree::NodeStateImage(objectNode("Tables", "customers")), 2);
    form->RefreshStateImages(QString());
    EXPECT_EQ(ObjectTree::NodeStateImage(objectNode("Tables", "customers")), 1);
}

} // namespace
