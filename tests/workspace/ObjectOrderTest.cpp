// The tree following the model's object and field order, the alphabetical
// sort, on-demand loading and the loaded-tables filter, on a project over a
// private SQLite database.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "support/ModalAnswerer.h"
#include "support/TestDatabases.h"
#include "workspace/ObjectTree.h"

#include <QAction>
#include <QLocale>
#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Direct children only, in the order shown. A null node gives an empty list, so a missing group
// fails the comparison instead of crashing.
QStringList childTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// Runs the main form on a private SQLite database with tables b, A and c and a view Vw. Tests call
// connect(), change orders or settings in the model, run a form command and compare the tree with
// the model. The order of the model's list comes from each object's display order, and the tree
// follows only when told to.
class ObjectOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scratch = ScratchDatabase::create(ScratchDatabase::SQLite);
        if (!scratch) {
            VEXLON_MISSING("the SQLite data source is not configured");
        }
        // Created out of alphabetical order and in mixed case, so neither the order of creation
        // nor a plain match of letters gives the expected lists by accident. Table b has three
        // columns for the field tests.
        ASSERT_EQ(scratch->exec({"CREATE TABLE b (id integer PRIMARY KEY, second varchar(10), third varchar(10))",
                                 "CREATE TABLE \"A\" (id integer PRIMARY KEY)", "CREATE TABLE c (id integer PRIMARY KEY)",
                                 "CREATE VIEW Vw AS SELECT id FROM c"}),
                  "");
        form = std::make_unique<TMainForm>();
        ModelRoot->NewProject("order");
        ProjectName = "order";
        ModelProject = ModelRoot->Get_Project();
    }

    void TearDown() override
    {
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
    }

    // The setting is made before the connect so that the read follows it: with true the tables are
    // known by name but not loaded, with false their fields are there at once.
    void connect(bool onDemand)
    {
        ModelProject->Set_LoadTablesDynamically(onDemand);
        scratch->connect(ModelRoot);
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        // The tree is filled only after the model has its objects.
        form->BrowseData();
    }

    static _KWDDatabasePtr database() { return ModelProject->Get_Database(); }
    // The names in the model's current order, tables and views together. Items are counted from 1.
    static QStringList objectNames()
    {
        QStringList names;
        const _KWDTablesPtr tables = database()->Get_Tables();
        for (int i = 1; i <= tables->Get_Count(); ++i)
            names << tables->Get_Item(i)->Get_TableName();
        return names;
    }

    // The tree node of a group, object or field; null when the tree has none.
    QTreeWidgetItem* shownNode(const QStringList& path) const
    {
        // The path starts below the database node, the first top-level item. Once a step is not
        // found, the remaining ones keep the null.
        QTreeWidgetItem* node = form->TreeView1->topLevelItem(0);
        for (const QString& text : path)
            node = node ? FindTreeNode(form->TreeView1, node, text, false) : nullptr;
        return node;
    }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST(ObjectOrderSort, AlphabeticalOrderIgnoresCaseAndKeepsNamesEqualButForCaseInPlace)
{
    // The same names sort the same under the user's locale, whatever it is:
    // the Turkish one must not take the capital I for a different letter.
    const QLocale saved;
    // A failed EXPECT does not leave the test, so the saved default locale is put back at the end
    // in either case.
    for (const char* locale : {"en_US", "de_DE", "tr_TR", "C"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        // "item", "Item" and "ITEM" are equal but for case and stand at positions 1, 3 and 5; they
        // must come out in that same order. "icons" goes before "Id" because c comes before d.
        const QStringList names = {"b", "item", "A", "Item", "c", "ITEM", "apple", "Id", "icons", "Index"};
        // The result holds positions in the given list and not the names, so the names are looked
        // up through it.
        const std::vector<int> order = TMainForm::AlphabeticalOrder(names);
        QStringList sorted;
        for (int i : order)
            sorted << names.at(i);
        EXPECT_EQ(sorted.join(' ').toStdString(), "A apple b c icons Id Index item Item ITEM") << locale;
    }
    QLocale::setDefault(saved);
}

TEST_F(ObjectOrderTest, SortGivesEveryKindItsAlphabeticalPlaceAndKeepsTheCurrentObject)
{
    connect(false);
    ModelRoot->AddCustomView("aa_custom", "SELECT id FROM b", false);
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");
    // Two of these are views and three are tables. The sort has to place them in one common order,
    // although the tree shows them in separate groups.
    const QStringList mixed = {"c", "Vw", "b", "aa_custom", "A"};
    for (int i = 0; i < mixed.size(); ++i)
        database()->Get_Table(QVariant(mixed[i]))->Set_DisplayOrder(i + 1);
    database()->Get_Tables()->SelectTable("c");
    {
        // The first answerer is confined to this block, so that it is gone before the one that
        // answers Yes is made.
        ModalAnswerer answerer;
        answerer.clickButton("No");
        form->dxBarBtnSortTables->trigger();
        EXPECT_EQ(objectNames(), mixed) << "No leaves the order alone";
    }
    ModalAnswerer answerer;
    answerer.clickButton("Yes");
    form->dxBarBtnSortTables->trigger();
    EXPECT_TRUE(answerer.lastText().startsWith("Are you sure you want to sort the tables alphabetically?"));
    // Case is ignored: "A" comes before "aa_custom" because it is its beginning, and "Vw" follows
    // "c".
    EXPECT_EQ(objectNames(), (QStringList{"A", "aa_custom", "b", "c", "Vw"}));
    // The sort also renumbers the objects, so the display orders run from 1 to 5 without gaps.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(database()->Get_Tables()->Get_Item(i)->Get_DisplayOrder(), i);
    // The sort must not lose the current object or leave a bookmark behind, even though the tree
    // is rebuilt around it.
    EXPECT_EQ(form->GetCurrentTable()->Get_TableName(), "c");
    EXPECT_EQ(form->BookmarkDepth(), 0);
    EXPECT_EQ(childTexts(shownNode({"Tables"})), (QStringList{"A", "b", "c"})) << "the tree is rebuilt";
    EXPECT_EQ(form->TreeView1->currentItem(), form->TreeView1->topLevelItem(0)) << "the database node";
}

TEST_F(ObjectOrderTest, GroupNodesFollowTheModelOrderQuietlyAndStayExpanded)
{
    connect(false);
    // The pointer is kept across the reordering and compared again below, so the group node itself
    // has to survive and only its children may move.
    QTreeWidgetItem* tables = shownNode({"Tables"});
    ASSERT_TRUE(tables);
    ASSERT_EQ(childTexts(tables), (QStringList{"A", "b", "c"}));
    QTreeWidget* tree = form->TreeView1;
    // One node open and one closed: moving a tree item means taking it out and putting it back,
    // which in Qt loses its expanded state unless it is restored.
    shownNode({"Tables", "b"})->setExpanded(true);
    shownNode({"Tables", "A"})->setExpanded(false);
    tree->setCurrentItem(shownNode({"Tables", "b"}));
    int changes = 0;
    // Connected after the selection above, so the counter sees only changes caused by the
    // reordering.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, [&] { ++changes; });
    // The exact reverse of the order shown, so a call that did nothing cannot pass.
    const QStringList modelOrder = {"c", "b", "A"};
    for (int i = 0; i < modelOrder.size(); ++i)
        database()->Get_Table(QVariant(modelOrder[i]))->Set_DisplayOrder(i + 1);

    // Checked before it is called, because calling an empty handler would end the whole run and
    // not just this test.
    ASSERT_TRUE(form->TableGridHandlers.UpdateTreeViewOrder) << "the Tables grid's drags reach the tree";
    form->TableGridHandlers.UpdateTreeViewOrder("Tables");
    // The project has no custom files and just one view, so these two calls must leave everything
    // as it is.
    form->UpdateTreeViewOrder("Custom Files");
    form->UpdateTreeViewOrder("Views");

    EXPECT_EQ(childTexts(tables), modelOrder);
    EXPECT_TRUE(shownNode({"Tables", "b"})->isExpanded()) << "an expanded node stays expanded";
    EXPECT_FALSE(shownNode({"Tables", "A"})->isExpanded());
    EXPECT_EQ(tree->currentItem(), shownNode({"Tables", "b"})) << "the selected node stays selected";
    // The selected node moved with the others, yet no change of the current item may be signalled,
    // since that would run the form's handling of a new selection.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(childTexts(shownNode({"Views"})), QStringList{"Vw"});
    EXPECT_EQ(form->BookmarkDepth(), 0);
}

// Custom files are reports too, but their nodes stand under "Custom Files".
TEST_F(ObjectOrderTest, ReportOrderMovesOnlyPlainReports)
{
    connect(false);
    for (const char* name : {"r1", "r2", "f1", "f2"}) {
        ModelRoot->AddReport(name, "b");
        ASSERT_EQ(ModelProject->Get_ErrorText(), "") << name;
    }
    // The objects are still reports in the model; the type alone decides under which group the
    // next BrowseData() puts them.
    for (const char* name : {"f1", "f2"})
        database()->Get_Table(QVariant(name))->Set_ReportType("custom");
    form->BrowseData();
    ASSERT_EQ(childTexts(shownNode({"Reports"})), (QStringList{"r1", "r2"}));
    ASSERT_EQ(childTexts(shownNode({"Custom Files"})), (QStringList{"f1", "f2"}));
    // Both groups are reversed in the model: f2 gets 1, f1 gets 2, r2 gets 3 and r1 gets 4. Only
    // the reports may follow, so an unchanged "Custom Files" is a real result here.
    const QStringList reversed = {"f2", "f1", "r2", "r1"};
    for (int i = 0; i < reversed.size(); ++i)
        database()->Get_Table(QVariant(reversed[i]))->Set_DisplayOrder(i + 1);

    form->UpdateTreeViewOrder("Reports");
    form->UpdateTreeViewOrder("Custom Files");

    EXPECT_EQ(childTexts(shownNode({"Reports"})), (QStringList{"r2", "r1"}));
    EXPECT_EQ(childTexts(shownNode({"Custom Files"})), (QStringList{"f1", "f2"})) << "custom files stay where they are";
}

TEST_F(ObjectOrderTest, FieldNodesFollowTheCurrentObjectAndItsCurrentFieldIsSelectedQuietly)
{
    connect(false);
    QTreeWidgetItem* b = shownNode({"Tables", "b"});
    ASSERT_TRUE(b);
    ASSERT_EQ(childTexts(b), (QStringList{"id", "second", "third"}));
    QTreeWidget* tree = form->TreeView1;
    // The tree stands on "id" while the model is about to make "second" current, so the update has
    // a selection to correct.
    tree->setCurrentItem(b->child(0));
    // The Fields grid made another field current and dragged the fields.
    database()->Get_Tables()->SelectTable("b");
    // The fields are fetched by name from here on, because their positions change with every new
    // field order.
    const _KWDFieldsPtr fields = database()->Get_Table(QVariant("b"))->Get_Fields();
    fields->Get_Item(QVariant("third"))->Set_FieldOrder(1);
    fields->Get_Item(QVariant("id"))->Set_FieldOrder(2);
    fields->Get_Item(QVariant("second"))->Set_FieldOrder(3);
    // Set after the new order is in place. The name identifies the field, wherever it has moved
    // to.
    fields->SetCurrentField("second");
    int changes = 0;
    // Connected after the selection of "id", so that step is not counted.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, [&] { ++changes; });

    form->UpdateTreeViewOrder("FIELD");

    EXPECT_EQ(childTexts(b), (QStringList{"third", "id", "second"}));
    // "second" has field order 3 and is therefore the last child, at index 2.
    EXPECT_EQ(tree->currentItem(), b->child(2)) << "the current field's node";
    EXPECT_EQ(changes, 0) << "no change handling";

    // Order 0 would bring "second" to the front if b were updated. With c made current the call
    // must pass b over, so its nodes keep the earlier order.
    fields->Get_Item(QVariant("second"))->Set_FieldOrder(0);
    database()->Get_Tables()->SelectTable("c");
    form->UpdateTreeViewOrder("FIELD");
    EXPECT_EQ(childTexts(b), (QStringList{"third", "id", "second"})) << "only the current object's fields move";
}

TEST_F(ObjectOrderTest, FilterCountsOnlyWhileTablesLoadOnDemand)
{
    // All tables are loaded by the connect, so the filter has nothing to hide and its setting is
    // ignored.
    connect(false);
    ModelRoot->SetSetting("ShowLoadedTablesOnly", true);
    EXPECT_FALSE(form->IsShowLoadedTablesOnly());
    // Without on-demand loading no lookup decides the answer: even an unknown name counts as
    // loaded.
    EXPECT_TRUE(form->IsLoaded("nothing-by-that-name"));
    // Tables A, b and c and the view Vw.
    ASSERT_EQ(objectNames().size(), 4);
    // The line break also follows the last name, so it is added after the join.
    EXPECT_EQ(form->LoadedTables(), objectNames().join("\r\n") + "\r\n");

    // Switched on after the connect: from here the stored setting counts, and the cases below test
    // how its value is read.
    ModelProject->Set_LoadTablesDynamically(true);
    // The word True counts in any mix of case, as do numbers other than zero. Zero in its various
    // spellings, other words and an empty text mean off, and a real boolean is taken as it is.
    const struct
    {
        QVariant value;
        bool on;
    } settings[] = {{"True", true}, {"tRUE", true}, {"1", true}, {"-1", true}, {"0", false},
                    {"00", false}, {" 0", false}, {"False", false}, {"yes", false}, {"", false},
                    {true, true},  {false, false}};
    QAction* menuSwitch = form->findChild<QAction*>("dxBarBtnShowLoadedTablesOnly");
    // ASSERT and not EXPECT, since the loop below uses the pointer.
    ASSERT_NE(menuSwitch, nullptr);
    for (const auto& s : settings) {
        ModelRoot->SetSetting("ShowLoadedTablesOnly", s.value);
        EXPECT_EQ(form->IsShowLoadedTablesOnly(), s.on) << s.value.toString().toStdString();
        // The View menu shows the switch pressed exactly when the filter works.
        emit form->ViewMenu->aboutToShow();
        // The menu is not opened here; sending its signal by hand is enough to have the switch
        // brought up to date.
        EXPECT_EQ(menuSwitch->isChecked(), s.on) << s.value.toString().toStdString();
    }
}

// The model knows the names of all objects after an on-demand connect, but counts a table as
// loaded only once it has been fetched on its own.
TEST_F(ObjectOrderTest, OnDemandLoadingAndTheFilterListOnlyLoadedTables)
{
    connect(true);
    ModelRoot->SetSetting("ShowLoadedTablesOnly", true);
    ASSERT_FALSE(database()->Get_Table(QVariant("b"))->Get_Loaded());
    // The names are known, but nothing has been loaded yet, so the list is empty and has no line
    // break either.
    EXPECT_EQ(form->LoadedTables(), "");

    form->LoadTableOnDemand("b");
    form->LoadTableOnDemand("c");
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");
    // Loading brings in the columns: id, second and third.
    EXPECT_EQ(database()->Get_Table(QVariant("b"))->Get_Fields()->Get_Count(), 3);
    // The table is called "b"; the lookup ignores case.
    EXPECT_TRUE(form->IsLoaded("B"));
    EXPECT_FALSE(form->IsLoaded("A"));
    EXPECT_EQ(form->LoadedTables(), "b\r\nc\r\n");

    // A name that does not exist shows no box from here; the failure is left in the project's
    // error text.
    form->LoadTableOnDemand("no_such_table");
    EXPECT_NE(ModelProject->Get_ErrorText(), "") << "the caller reports the failure";
}

TEST_F(ObjectOrderTest, SwitchingTheFilterStoresItAndMovesOffAHiddenCurrentTable)
{
    connect(true);
    // Only c is loaded. The current table b is not, so the filter is about to hide it.
    form->LoadTableOnDemand("c");
    database()->Get_Tables()->SelectTable("b");

    // The trigger both flips the switch and stores the setting, which IsShowLoadedTablesOnly()
    // then reads back.
    form->dxBarBtnShowLoadedTablesOnly->trigger();
    EXPECT_TRUE(form->dxBarBtnShowLoadedTablesOnly->isChecked());
    EXPECT_TRUE(form->IsShowLoadedTablesOnly());
    ASSERT_NE(form->TreeView1->currentItem(), nullptr);
    // b has no node any more, so the selection moves to the first table still shown, and c is the
    // only one.
    EXPECT_EQ(form->TreeView1->currentItem()->text(0), "c") << "the first table instead of the hidden one";

    // Now b is loaded and made current in the model while the tree still stands on c.
    form->LoadTableOnDemand("b");
    database()->Get_Tables()->SelectTable("b");
    form->dxBarBtnShowLoadedTablesOnly->trigger();
    EXPECT_FALSE(form->IsShowLoadedTablesOnly());
    ASSERT_NE(form->TreeView1->currentItem(), nullptr);
    // With the filter off again, the tree goes to the model's current table, and not to the first
    // one as it did above.
    EXPECT_EQ(form->TreeView1->currentItem()->text(0), "b") << "the previous current table's node";
}
