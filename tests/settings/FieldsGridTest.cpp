// The Fields grid over projects connected to the test servers: the cells of
// each column type, the type rules behind them, check clicks with their
// advice, set-all, typed text and list choices, the stored layout, sorting
// by page and the drag order.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "app/ShowAgainCatalogue.h"
#include "app/ShowAgainMessages.h"
#include "app/qvMessageLabel.h"
#include "kwd/KwdField.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/SettingsStore.h"
#include "settings/FieldGridColumns.h"
#include "settings/FieldTypes.h"
#include "support/BoxRecorder.h"
#include "support/GridClicks.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace FGridIdx;

namespace {

// The table every server gets: an auto-increment key and one column of each
// kind the grid treats apart.
QStringList peopleTable(ScratchDatabase::Kind kind)
{
    switch (kind) {
    case ScratchDatabase::PostgreSQL:
        return {"CREATE TABLE people (id serial PRIMARY KEY, name varchar(40), notes text, active boolean, "
                "photo bytea, born date, price numeric(10,2))"};
    case ScratchDatabase::MariaDB:
        return {"CREATE TABLE people (id int AUTO_INCREMENT PRIMARY KEY, name varchar(40), notes text, "
                "active boolean, photo blob, born date, price decimal(10,2), yr YEAR, size ENUM('S','M'), "
                "tags SET('a','b'))"};
    case ScratchDatabase::SQLite:
        break;
    }
    return {"CREATE TABLE people (id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(40), notes TEXT, "
            "active BOOLEAN, photo BLOB, born DATE, price NUMERIC(10,2))"};
}

class FieldsGridFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore().eraseSection("Fields");
        SettingsStore().deleteValue("Settings\\General", "AutoUpdateValues");
        ShowAgainMessages::ResetShowAgainFlags();
    }
    void TearDown() override { closeForm(); }

    // A main window over a fresh database of the kind holding `statements`;
    // false (the test skips or fails) when the server is not there.
    bool open(ScratchDatabase::Kind kind, const QStringList& statements)
    {
        scratch = ScratchDatabase::create(kind);
        if (!scratch)
            return false;
        const QString failed = scratch->exec(statements);
        EXPECT_EQ(failed, "");
        openForm();
        scratch->connect(ModelRoot);
        EXPECT_EQ(ModelProject->Get_ErrorText(), "");
        form->BrowseData();
        return failed.isEmpty();
    }
    void openForm()
    {
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject("fields");
        ProjectName = "fields";
        ModelProject = ModelRoot->Get_Project();
        grid = form->FieldGrid;
        form->resize(1600, 900);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void closeForm()
    {
        MainForm = nullptr;
        grid = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
    }

    // Selects the object's node in the tree, as the user does.
    void showObject(const QString& name)
    {
        QTreeWidgetItem* node = objectNode(name);
        ASSERT_NE(node, nullptr) << name.toStdString();
        form->TreeView1->setCurrentItem(node);
        ASSERT_EQ(form->PageControl1->currentWidget() == form->TabTables, false);
    }
    QTreeWidgetItem* objectNode(const QString& name) const
    {
        QTreeWidgetItem* database = form->TreeView1->topLevelItem(0);
        for (int g = 0; database && g < database->childCount(); ++g)
            if (QTreeWidgetItem* node = FindTreeNode(form->TreeView1, database->child(g), name, false))
                return node;
        return nullptr;
    }

    static _KWDTablePtr table(const QString& name)
    {
        return ModelProject->Get_Database()->Get_Table(QVariant(name));
    }
    static _KWDFieldPtr field(const QString& tableName, const QString& fieldName)
    {
        return table(tableName)->Get_Fields()->Get_Item(QVariant(fieldName));
    }
    // The server's own description of a field, changed behind the grid.
    static void patch(const _KWDFieldPtr& f, const char* property, const QVariant& value)
    {
        dynamic_cast<TKwdField&>(*f).props().set(QString::fromLatin1(property), value);
    }

    GridRow* row(const QString& fieldName) const { return form->FindFieldRow(fieldName); }
    QStringList names() const
    {
        QStringList shown;
        for (const GridRow* r : grid->topLevelRows())
            shown << r->cell(FieldNameColumn);
        return shown;
    }

    QModelIndex indexOf(GridRow* gridRow, const QString& columnId) const
    {
        return GridCellIndex(grid, gridRow, columnId);
    }
    void click(GridRow* gridRow, const QString& columnId, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_TRUE(ClickGridCell(grid, gridRow, columnId, button)) << columnId.toStdString();
    }
    void click(const QString& fieldName, const QString& columnId) { click(row(fieldName), columnId); }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
    Grid* grid = nullptr;
};

} // namespace

// ---------------------------------------------------------------- type codes

TEST(FieldTypeRules, EachCodeHasItsDescriptionNameAndSets)
{
    struct Case
    {
        int code;
        const char* description;
        const char* text;
        const char* sets;   // K key, S string, M memo, N numeric, B binary, D date, T date-time, O boolean, X non-scalar
        bool searchable;
        bool quickSearchable;
    };
    const Case cases[] = {
        {0, "(Unknown) (adEmpty)", "adEmpty", "X", false, false},
        {3, "4-Byte integer (adInteger)", "adInteger", "KN", true, true},
        {11, "Boolean (adBoolean)", "adBoolean", "O", true, false},
        {72, "Globally unique identifier (GUID) (adGUID)", "adGUID", "KS", true, true},
        {137, "(Unknown)", "adDBFileTime", "", false, false},
        {141, "XML (141)", "141", "", false, false},
        {145, "Time (145)", "145", "T", false, false},
        {146, "DateTimeOffset (146)", "146", "DT", false, false},
        {201, "Memo (adLongVarChar)", "adLongVarChar", "SM", true, true},
        {205, "Binary value (adLongVarBinary)", "adLongVarBinary", "B", false, false},
        {300, "(Unknown)", "300", "", false, false},
        {-1, "(Unknown)", "-1", "", false, false},
    };
    const std::pair<char, const FieldTypeSet*> sets[] = {
        {'K', &KeyTypes},  {'S', &StringTypes},   {'M', &MemoTypes},    {'N', &NumericTypes},  {'B', &BinaryTypes},
        {'D', &DateTypes}, {'T', &DateTimeTypes}, {'O', &BooleanTypes}, {'X', &NonScalarTypes},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataTypeDescription(c.code, true), c.description) << c.code;
        EXPECT_EQ(DataTypeToText(c.code), c.text) << c.code;
        for (const auto& [letter, set] : sets)
            EXPECT_EQ(set->contains(c.code), QString(c.sets).contains(letter)) << c.code << " set " << letter;
        EXPECT_EQ(IsSearchableType(c.code), c.searchable) << c.code;
        EXPECT_EQ(IsQuickSearchableType(c.code), c.quickSearchable) << c.code;
    }
    EXPECT_EQ(DataTypeDescription(3, false), "4-Byte integer");
    EXPECT_TRUE(IsUpdatableAttr(4));
    EXPECT_TRUE(IsUpdatableAttr(8));
    EXPECT_FALSE(IsUpdatableAttr(2 | 16));
}

// ---------------------------------------------------------------- rows on each server

namespace {

class FieldsGridOnServer : public FieldsGridFixture, public ::testing::WithParamInterface<ScratchDatabase::Kind>
{
};

std::string kindName(const ::testing::TestParamInfo<ScratchDatabase::Kind>& info)
{
    return ScratchDatabase::kindName(info.param);
}

} // namespace

TEST_P(FieldsGridOnServer, EachColumnTypeShowsItsCellsAndTheKeyIsNotUpdatable)
{
    if (!open(GetParam(), peopleTable(GetParam())))
        VEXLON_MISSING("the server is not configured");
    showObject("people");
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabFields);
    struct Case
    {
        const char* name;
        const char* dataType;
        const char* size;   // null: the server's own size of a long value
        const char* key;
        const char* quickSearch;
        const char* search;
        const char* addEdit;
        const char* multiUpdate;
    };
    QList<Case> cases = {
        {"id", "4-Byte integer (adInteger)", "4", "True", "False", "False", "", ""},
        {"name", "String (Unicode) (adVarWChar)", "40", "False", "False", "False", "True", "False"},
        {"notes", "Memo (Unicode) (adLongVarWChar)", nullptr, "", "False", "False", "True", "False"},
        {"active", "Boolean (adBoolean)", "2", "", "", "False", "True", "False"},
        {"photo", "Binary value (adLongVarBinary)", nullptr, "", "", "", "True", "False"},
        {"born", "Date (adDBDate)", "6", "", "False", "False", "True", "False"},
        {"price", "Numeric (adNumeric)", "10", "False", "False", "False", "True", "False"},
    };
    if (GetParam() == ScratchDatabase::MariaDB) {
        // YEAR, ENUM and SET are no key material, whatever their ADO type.
        cases << Case{"yr", "2-Byte integer (adSmallInt)", "2", "", "False", "False", "True", "False"}
              << Case{"size", "String (Unicode) (adVarWChar)", "1", "", "False", "False", "True", "False"}
              << Case{"tags", "String (Unicode) (adVarWChar)", "3", "", "False", "False", "True", "False"};
    }
    QStringList expectedNames;
    for (const Case& c : cases)
        expectedNames << c.name;
    EXPECT_EQ(names(), expectedNames);
    for (const Case& c : cases) {
        GridRow* r = row(c.name);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->cell(DataTypeColumn), c.dataType) << c.name;
        if (c.size)
            EXPECT_EQ(r->cell(ChrMaxLenColumn), c.size) << c.name;
        EXPECT_EQ(r->cell(PrimaryKeyColumn), c.key) << c.name;
        EXPECT_EQ(r->cell(BasicSearchColumn), c.quickSearch) << c.name;
        EXPECT_EQ(r->cell(SearchColumn), c.search) << c.name;
        EXPECT_EQ(r->cell(ExtSearchColumn), c.search) << c.name;
        EXPECT_EQ(r->cell(AddColumn), c.addEdit) << c.name;
        EXPECT_EQ(r->cell(EditColumn), c.addEdit) << c.name;
        EXPECT_EQ(r->cell(MultiUpdateColumn), c.multiUpdate) << c.name;
        EXPECT_EQ(r->cell(ListColumn), "True") << c.name;
        EXPECT_EQ(r->cell(ViewAsColumn), "FORMATTED TEXT") << c.name;
        EXPECT_EQ(r->cell(TagColumn), "TEXT") << c.name;
        EXPECT_EQ(r->cell(PageColumn), "0") << c.name;
        EXPECT_EQ(r->image().cacheKey(),
                  ImageLists::mainImage(c.key == QLatin1String("True") ? ImageLists::KeyFieldImage : ImageLists::FieldImage)
                      .cacheKey())
            << c.name;
    }
    EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabUnsupFields)));
}

INSTANTIATE_TEST_SUITE_P(Servers, FieldsGridOnServer,
                         ::testing::Values(ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB, ScratchDatabase::SQLite),
                         kindName);

// ---------------------------------------------------------------- one SQLite project

namespace {

class FieldsGridTest : public FieldsGridFixture
{
protected:
    void SetUp() override
    {
        FieldsGridFixture::SetUp();
        QStringList statements = peopleTable(ScratchDatabase::SQLite);
        statements << "CREATE VIEW v_people AS SELECT name, notes FROM people";
        if (!open(ScratchDatabase::SQLite, statements))
            VEXLON_MISSING("the SQLite data source is not configured");
        showObject("people");
    }
    QTreeWidgetItem* fieldNode(const QString& name) const
    {
        return FindTreeNode(form->TreeView1, objectNode("people"), name, false);
    }
    // The column menu as a right click on the header opens it.
    void openColumnMenu(const QString& columnId)
    {
        grid->setFocusedCell(grid->focusedRow() ? grid->focusedRow() : grid->topLevelRows().first(), columnId);
        form->FieldGridHeaderMenu(columnId, QPoint(0, 0));
        form->FieldGridPopupMenu->hide();
        form->FieldGridPopupMenuPopup();
    }
};

} // namespace

TEST_F(FieldsGridTest, FocusingARowMakesItsFieldCurrentAndTheTreeFollowsQuietly)
{
    GridRow* nameRow = row("name");
    click(nameRow, FieldNameColumn);
    EXPECT_EQ(form->GetCurrentField()->Get_FieldName(), "name");
    EXPECT_EQ(form->TreeView1->currentItem(), fieldNode("name"));
    EXPECT_EQ(form->statusPanel(2)->text(), "name");
    EXPECT_EQ(row("name"), nameRow) << "the tree's move did not refill the grid";
    click(row("price"), DataTypeColumn);
    EXPECT_EQ(form->GetCurrentField()->Get_FieldName(), "price");
    EXPECT_EQ(form->TreeView1->currentItem(), fieldNode("price"));
    EXPECT_FALSE(grid->isMultiSelect()) << "rows are multi-selected only from the Field Name column";
}

TEST_F(FieldsGridTest, SelectingAFieldNodeFocusesItsRow)
{
    form->TreeView1->setCurrentItem(fieldNode("born"));
    ASSERT_NE(grid->focusedRow(), nullptr);
    EXPECT_EQ(grid->focusedRow()->cell(FieldNameColumn), "born");
    EXPECT_EQ(form->GetCurrentField()->Get_FieldName(), "born");
}

TEST_F(FieldsGridTest, PrimaryKeyClicksKeepTheKeyListAndWarn)
{
    BoxRecorder boxes;
    const _KWDTablePtr people = table("people");
    ASSERT_EQ(people->Get_KeyFields(), "id");

    click("notes", PrimaryKeyColumn);
    EXPECT_EQ(boxes.take(), QStringList({"#3"})) << "a memo cannot be a key";
    EXPECT_EQ(row("notes")->cell(PrimaryKeyColumn), "");
    EXPECT_EQ(people->Get_KeyFields(), "id");

    click("name", PrimaryKeyColumn);
    EXPECT_EQ(boxes.take(), QStringList({"#2"}));
    EXPECT_EQ(row("name")->cell(PrimaryKeyColumn), "True");
    EXPECT_TRUE(field("people", "name")->Get_FieldPrimaryKey());
    EXPECT_EQ(people->Get_KeyFields(), "id,name");
    EXPECT_EQ(ObjectTree::NodeImage(fieldNode("name")), ImageLists::KeyFieldImage);

    click("id", PrimaryKeyColumn);
    EXPECT_EQ(boxes.take(), QStringList()) << "another field is still a key";
    EXPECT_EQ(people->Get_KeyFields(), "name");
    EXPECT_FALSE(field("people", "id")->Get_FieldPrimaryKey());
    EXPECT_EQ(ObjectTree::NodeImage(fieldNode("id")), ImageLists::FieldImage);
    EXPECT_EQ(row("id")->image().cacheKey(), ImageLists::mainImage(ImageLists::FieldImage).cacheKey());

    click("name", PrimaryKeyColumn);
    EXPECT_EQ(boxes.take(), QStringList({"#7"})) << "the last key field goes";
    EXPECT_EQ(people->Get_KeyFields(), "");
    EXPECT_FALSE(form->HasKeyFields(people));
}

TEST_F(FieldsGridTest, TheKeyListIsACommaTextMatchedIgnoringCaseAndWrittenOnlyWhenItChanges)
{
    const _KWDTablePtr people = table("people");
    people->Set_KeyFields("id,\"two words\"");
    FieldsGrid::AddKeyField(people, "ID");
    FieldsGrid::AddKeyField(people, "Two Words");
    EXPECT_EQ(people->Get_KeyFields(), "id,\"two words\"") << "names already there are not added again";
    FieldsGrid::AddKeyField(people, "name");
    EXPECT_EQ(people->Get_KeyFields(), "id,\"two words\",name");
    FieldsGrid::RemoveKeyField(people, "TWO WORDS");
    EXPECT_EQ(people->Get_KeyFields(), "id,name");
    FieldsGrid::RemoveKeyField(people, "absent");
    EXPECT_EQ(people->Get_KeyFields(), "id,name");
    FieldsGrid::AddKeyField(nullptr, "x");
    EXPECT_TRUE(FieldsGrid::HasKeyFields(people));
    EXPECT_FALSE(FieldsGrid::HasKeyFields(nullptr));
}

TEST_F(FieldsGridTest, UpdatableOptionsRefuseFieldsTheDatabaseFills)
{
    BoxRecorder boxes;
    for (const QString& columnId : {EditColumn, AddColumn, MultiUpdateColumn}) {
        click("id", columnId);
        EXPECT_EQ(boxes.take(), QStringList({"#4"})) << columnId.toStdString();
        EXPECT_EQ(row("id")->cell(columnId), "");
    }
    EXPECT_FALSE(field("people", "id")->Get_FieldEdit());

    // An edit-only field keeps its Edit option even though it is not updatable.
    patch(field("people", "id"), "FieldEditOnly", true);
    form->ShowFieldGrid("people", false);
    EXPECT_EQ(row("id")->cell(EditColumn), "False");
    EXPECT_EQ(row("id")->cell(AddColumn), "");
    click("id", EditColumn);
    EXPECT_EQ(boxes.take(), QStringList());
    EXPECT_TRUE(field("people", "id")->Get_FieldEdit());
    EXPECT_EQ(row("id")->cell(EditColumn), "True");
    click("id", AddColumn);
    EXPECT_EQ(boxes.take(), QStringList({"#4"}));
}

TEST_F(FieldsGridTest, SwitchingOptionsWritesTheModelAndOnlyTypesThatFitSwitchSearch)
{
    NoDialogExpected quiet;
    struct Case
    {
        const char* field;
        QString columnId;
        bool (_KWDField::*get)() const;
        const char* after;   // the cell after one click; "" refused
    };
    const Case cases[] = {
        {"name", ListColumn, &_KWDField::Get_FieldList, "False"},
        {"name", ExportColumn, &_KWDField::Get_FieldExport, "False"},
        {"name", SortColumn, &_KWDField::Get_FieldSort, "True"},
        {"name", ReadOnlyColumn, &_KWDField::Get_FieldReadOnly, "True"},
        {"name", WrapColumn, &_KWDField::Get_FieldWrap, "True"},
        {"name", MultiUpdateColumn, &_KWDField::Get_FieldMultiUpdate, "True"},
        {"name", BasicSearchColumn, &_KWDField::Get_FieldQuickSearch, "True"},
        {"born", ExtSearchColumn, &_KWDField::Get_FieldExtSearch, "True"},
        {"photo", SearchColumn, &_KWDField::Get_FieldSearch, ""},
        {"active", BasicSearchColumn, &_KWDField::Get_FieldQuickSearch, ""},
    };
    for (const Case& c : cases) {
        click(c.field, c.columnId);
        EXPECT_EQ(row(c.field)->cell(c.columnId), c.after) << c.field << " " << c.columnId.toStdString();
        EXPECT_EQ((field("people", c.field).get()->*c.get)(), QString(c.after) == "True")
            << c.field << " " << c.columnId.toStdString();
    }
}

TEST_F(FieldsGridTest, TickingAPageOptionOfAViewWarnsThatViewsRarelyUpdate)
{
    showObject("v_people");
    BoxRecorder boxes;
    for (const QString& columnId : {AddColumn, EditColumn, MultiUpdateColumn}) {
        const bool was = row("name")->cell(columnId) == "True";
        click("name", columnId);
        EXPECT_EQ(boxes.take(), was ? QStringList() : QStringList({"#6"})) << columnId.toStdString();
        if (was) {
            click("name", columnId);
            EXPECT_EQ(boxes.take(), QStringList({"#6"})) << columnId.toStdString();
        }
    }
}

TEST_F(FieldsGridTest, SetAllLeavesFieldsTheColumnDoesNotSuitAsTheyAre)
{
    // price is edit-only: its Edit value shows, but set-all does not touch it.
    const _KWDFieldPtr price = field("people", "price");
    patch(price, "FieldEditOnly", true);
    form->ShowFieldGrid("people", false);
    ASSERT_EQ(row("price")->cell(EditColumn), "True");

    openColumnMenu(EditColumn);
    ASSERT_TRUE(form->FieldGridUnselectall->isEnabled());
    form->FieldGridUnselectall->trigger();
    EXPECT_EQ(row("price")->cell(EditColumn), "True");
    EXPECT_TRUE(price->Get_FieldEdit());
    EXPECT_EQ(row("id")->cell(EditColumn), "");
    for (const char* name : {"name", "notes", "active", "photo", "born"}) {
        EXPECT_EQ(row(name)->cell(EditColumn), "False") << name;
        EXPECT_FALSE(field("people", name)->Get_FieldEdit()) << name;
    }

    openColumnMenu(BasicSearchColumn);
    form->FieldGridSelectall->trigger();
    for (const char* name : {"id", "name", "notes", "born", "price"})
        EXPECT_TRUE(field("people", name)->Get_FieldQuickSearch()) << name;
    EXPECT_EQ(row("active")->cell(BasicSearchColumn), "");
    EXPECT_FALSE(field("people", "active")->Get_FieldQuickSearch());
}

TEST_F(FieldsGridTest, SetAllIsOfferedOnlyOnColumnsItSuits)
{
    struct Case
    {
        QString columnId;
        bool offered;
    };
    const Case cases[] = {{ListColumn, true},        {MultiUpdateColumn, true}, {PrimaryKeyColumn, false},
                          {DisplayAsColumn, false},  {PageColumn, false},       {FieldNameColumn, false}};
    for (const Case& c : cases) {
        openColumnMenu(c.columnId);
        EXPECT_EQ(form->FieldGridSelectall->isEnabled(), c.offered) << c.columnId.toStdString();
        EXPECT_EQ(form->FieldGridUnselectall->isEnabled(), c.offered) << c.columnId.toStdString();
    }
    // The same menu opened on the Tables grid never sets field columns.
    form->FieldGridPopupMenu->setProperty("Tag", 2);
    form->FieldGridPopupMenuPopup();
    EXPECT_FALSE(form->FieldGridSelectall->isEnabled());
}
