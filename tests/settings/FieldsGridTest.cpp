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
#include "settings/FieldLists.h"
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
#include <QFontMetrics>
#include <QHeaderView>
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

#include <algorithm>
#include <memory>

using namespace FGridIdx;

namespace {

// The table every server gets: an auto-increment key and one column of each
// kind the grid treats apart.
QStringList peopleTable(ScratchDatabase::Kind kind)
{
    // There is no default branch. SQLite breaks out to the return after the switch, so the
    // function also returns a value for that kind. The three MariaDB extras, yr, size and tags,
    // exist only on that server and need their own expected rows.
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

// Holds the database and the window separately, so a test can close the window and open a new one
// over the same database. Derived fixtures choose the server and the tables through open().
class FieldsGridFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Layouts, the automatic update values and the hints' flags live in stored settings and
        // outlast a window. Without this reset one test's column order or silenced hint would
        // change the next test.
        SettingsStore().eraseSection("Fields");
        SettingsStore().deleteValue("Settings\\General", "AutoUpdateValues");
        ShowAgainMessages::ResetShowAgainFlags();
    }
    // Also right for a test that never opened a window: resetting empty pointers does nothing.
    void TearDown() override { closeForm(); }

    // A main window over a fresh database of the kind holding `statements`;
    // false (the test skips or fails) when the server is not there.
    bool open(ScratchDatabase::Kind kind, const QStringList& statements)
    {
        scratch = ScratchDatabase::create(kind);
        if (!scratch)
            return false;
        // The statements run before the project connects, so the tables are there when the model
        // reads the database. A failed statement is recorded as a test failure and makes the
        // result false.
        const QString failed = scratch->exec(statements);
        EXPECT_EQ(failed, "");
        // Has to come before connect(), because it creates the project that the connection and the
        // error check below work on.
        openForm();
        scratch->connect(ModelRoot);
        EXPECT_EQ(ModelProject->Get_ErrorText(), "");
        form->BrowseData();
        return failed.isEmpty();
    }
    // Returns void because ASSERT_TRUE needs that; open() returns bool and is therefore limited to
    // EXPECT checks.
    void openForm()
    {
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject("fields");
        ProjectName = "fields";
        ModelProject = ModelRoot->Get_Project();
        // A borrowed pointer into the window, valid until closeForm() sets it back to null.
        grid = form->FieldGrid;
        form->resize(1600, 900);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void closeForm()
    {
        // Both borrowed pointers are cleared before the window is destroyed, so code that runs
        // during the destruction finds null and no dangling address.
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
        // Any page other than Tables will do here; a test that needs the Fields page checks that
        // itself.
        ASSERT_EQ(form->PageControl1->currentWidget() == form->TabTables, false);
    }
    QTreeWidgetItem* objectNode(const QString& name) const
    {
        // Looks through the groups under the database node and gives the first match. An empty
        // tree or an unknown name gives null, which showObject() reports with the name.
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
        // Writes the stored property directly and not through a setter, so the grid hears nothing
        // of it: tests that look at cells show the object again afterwards. The cast to a
        // reference throws std::bad_cast if the field is of another class.
        dynamic_cast<TKwdField&>(*f).props().set(QString::fromLatin1(property), value);
    }

    // Null when the grid has no row for the field. The row is looked up afresh on each call, so
    // the result stays right after the grid was refilled.
    GridRow* row(const QString& fieldName) const { return form->FindFieldRow(fieldName); }
    QStringList names() const
    {
        // The names come in the order the rows stand on screen, which is what the drag and sort
        // tests compare.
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
    // The cases cover ordinary codes, codes with a name but no description (137), codes shown as
    // their own number (141, 145, 146), and codes that are not known at all (300 and -1).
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
    // Pairs each letter of the sets string with the set it stands for, so that one loop can
    // compare them all.
    const std::pair<char, const FieldTypeSet*> sets[] = {
        {'K', &KeyTypes},  {'S', &StringTypes},   {'M', &MemoTypes},    {'N', &NumericTypes},  {'B', &BinaryTypes},
        {'D', &DateTypes}, {'T', &DateTimeTypes}, {'O', &BooleanTypes}, {'X', &NonScalarTypes},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DataTypeDescription(c.code, true), c.description) << c.code;
        EXPECT_EQ(DataTypeToText(c.code), c.text) << c.code;
        // Checks absence as well as membership. Code 3 with "KN" must be in the key and numeric
        // sets and in none of the other seven.
        for (const auto& [letter, set] : sets)
            EXPECT_EQ(set->contains(c.code), QString(c.sets).contains(letter)) << c.code << " set " << letter;
        EXPECT_EQ(IsSearchableType(c.code), c.searchable) << c.code;
        EXPECT_EQ(IsQuickSearchableType(c.code), c.quickSearchable) << c.code;
    }
    // With false the ADO name in brackets is left off; the cases above ask for the long form.
    EXPECT_EQ(DataTypeDescription(3, false), "4-Byte integer");
    // Either bit is enough: 4 alone and 8 alone both count as updatable. 2 | 16 is 18, which
    // contains neither of them.
    EXPECT_TRUE(IsUpdatableAttr(4));
    EXPECT_TRUE(IsUpdatableAttr(8));
    EXPECT_FALSE(IsUpdatableAttr(2 | 16));
}

// ---------------------------------------------------------------- rows on each server

namespace {

// Adds the server kind as a parameter to the shared fixture, so the test below runs once for each
// kind.
class FieldsGridOnServer : public FieldsGridFixture, public ::testing::WithParamInterface<ScratchDatabase::Kind>
{
};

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
    // An empty string and "False" mean different things: empty is an option the field cannot have,
    // "False" one that is merely off. The auto-increment id therefore has empty Add and Edit
    // cells, and the binary photo has empty key and search cells.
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
    // Compares the order too: the rows must stand as the columns were declared.
    EXPECT_EQ(names(), expectedNames);
    for (const Case& c : cases) {
        GridRow* r = row(c.name);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(r->cell(DataTypeColumn), c.dataType) << c.name;
        if (c.size)
            EXPECT_EQ(r->cell(ChrMaxLenColumn), c.size) << c.name;
        EXPECT_EQ(r->cell(PrimaryKeyColumn), c.key) << c.name;
        EXPECT_EQ(r->cell(BasicSearchColumn), c.quickSearch) << c.name;
        // Search and extended search share one expected value, as do Add and Edit below, because
        // the same type rule decides both of each pair.
        EXPECT_EQ(r->cell(SearchColumn), c.search) << c.name;
        EXPECT_EQ(r->cell(ExtSearchColumn), c.search) << c.name;
        EXPECT_EQ(r->cell(AddColumn), c.addEdit) << c.name;
        EXPECT_EQ(r->cell(EditColumn), c.addEdit) << c.name;
        EXPECT_EQ(r->cell(MultiUpdateColumn), c.multiUpdate) << c.name;
        EXPECT_EQ(r->cell(ListColumn), "True") << c.name;
        EXPECT_EQ(r->cell(ViewAsColumn), "FORMATTED TEXT") << c.name;
        EXPECT_EQ(r->cell(TagColumn), "TEXT") << c.name;
        EXPECT_EQ(r->cell(PageColumn), "0") << c.name;
        // cacheKey() tells whether two images are the same shared one without comparing pixels.
        // The key picture is expected exactly where the key cell says "True"; an empty cell counts
        // as no key.
        EXPECT_EQ(r->image().cacheKey(),
                  ImageLists::mainImage(c.key == QLatin1String("True") ? ImageLists::KeyFieldImage : ImageLists::FieldImage)
                      .cacheKey())
            << c.name;
    }
    // The people table has no unsupported field on any server, so the page for them stays hidden.
    EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabUnsupFields)));
}

// Takes the kinds from ScratchDatabase::allKinds(), so a server added there also needs its own
// table in peopleTable().
INSTANTIATE_TEST_SUITE_P(Servers, FieldsGridOnServer,
                         ::testing::ValuesIn(ScratchDatabase::allKinds()), ScratchDatabase::paramName);

// ---------------------------------------------------------------- one SQLite project

namespace {

// Most of the behaviour does not depend on the server, so these tests use one SQLite project. It
// holds the people table, which is shown at the start, and a view over two of its columns.
class FieldsGridTest : public FieldsGridFixture
{
protected:
    void SetUp() override
    {
        FieldsGridFixture::SetUp();
        QStringList statements = peopleTable(ScratchDatabase::SQLite);
        // SQLite writes a view through its triggers only.
        statements << "CREATE VIEW v_people AS SELECT name, notes FROM people"
                   << "CREATE TRIGGER v_people_add INSTEAD OF INSERT ON v_people"
                      " BEGIN INSERT INTO people (name, notes) VALUES (NEW.name, NEW.notes); END"
                   << "CREATE TRIGGER v_people_edit INSTEAD OF UPDATE ON v_people"
                      " BEGIN UPDATE people SET name = NEW.name, notes = NEW.notes WHERE name = OLD.name; END";
        if (!open(ScratchDatabase::SQLite, statements))
            VEXLON_MISSING("the SQLite data source is not configured");
        showObject("people");
    }
    QTreeWidgetItem* fieldNode(const QString& name) const
    {
        // The search starts at the people node because v_people has fields called name and notes
        // too, and a search of the whole tree could stop at those.
        return FindTreeNode(form->TreeView1, objectNode("people"), name, false);
    }
    // The column menu as a right click on the header opens it.
    void openColumnMenu(const QString& columnId)
    {
        // The menu acts on a column, so a cell of that column gets the focus first; the first row
        // stands in when no row has it.
        grid->setFocusedCell(grid->focusedRow() ? grid->focusedRow() : grid->topLevelRows().first(), columnId);
        form->FieldGridHeaderMenu(columnId, QPoint(0, 0));
        // The menu is closed at once so that it does not stay open over the test. Its popup
        // handler is then run directly, so that the actions have their enabled state for this
        // column.
        form->FieldGridPopupMenu->hide();
        form->FieldGridPopupMenuPopup();
    }
};

} // namespace

TEST_F(FieldsGridTest, FocusingARowMakesItsFieldCurrentAndTheTreeFollowsQuietly)
{
    QStringList tagsShownFor;
    // Records the current field and the tree's node at the moment of the call. "name/name"
    // therefore proves that both had already moved, and the single entry that one click makes one
    // call.
    form->FieldGridHandlers.ShowFieldTags = [&] {
        tagsShownFor << form->GetCurrentField()->Get_FieldName() + "/" + form->TreeView1->currentItem()->text(0);
    };
    GridRow* nameRow = row("name");
    click(nameRow, FieldNameColumn);
    EXPECT_EQ(tagsShownFor, QStringList({"name/name"})) << "the tag panels follow the field the tree shows";
    EXPECT_EQ(form->GetCurrentField()->Get_FieldName(), "name");
    EXPECT_EQ(form->TreeView1->currentItem(), fieldNode("name"));
    EXPECT_EQ(form->statusPanel(2)->text(), "name");
    // Compares the pointers: a refill would have made new row objects, and the row found now would
    // be a different one.
    EXPECT_EQ(row("name"), nameRow) << "the tree's move did not refill the grid";
    click(row("price"), DataTypeColumn);
    EXPECT_EQ(form->GetCurrentField()->Get_FieldName(), "price");
    EXPECT_EQ(form->TreeView1->currentItem(), fieldNode("price"));
    EXPECT_FALSE(grid->isMultiSelect()) << "rows are multi-selected only from the Field Name column";
}

TEST_F(FieldsGridTest, SelectingAFieldNodeFocusesItsRow)
{
    // The opposite direction of the test above: the tree moves first and the grid and the current
    // field must follow.
    form->TreeView1->setCurrentItem(fieldNode("born"));
    ASSERT_NE(grid->focusedRow(), nullptr);
    EXPECT_EQ(grid->focusedRow()->cell(FieldNameColumn), "born");
    EXPECT_EQ(form->GetCurrentField()->Get_FieldName(), "born");
}

TEST_F(FieldsGridTest, PrimaryKeyClicksKeepTheKeyListAndWarn)
{
    // Collects the message boxes that come up, here as "#" and the hint's number. take() hands
    // over what has come since the last call and empties the list, so each check sees only its own
    // click.
    BoxRecorder boxes;
    const _KWDTablePtr people = table("people");
    ASSERT_EQ(people->Get_KeyFields(), "id");

    // A refused click leaves three things as they were: the cell stays empty, the key list keeps
    // id, and only the hint is seen.
    click("notes", PrimaryKeyColumn);
    EXPECT_EQ(boxes.take(), QStringList({"#3"})) << "a memo cannot be a key";
    EXPECT_EQ(row("notes")->cell(PrimaryKeyColumn), "");
    EXPECT_EQ(people->Get_KeyFields(), "id");

    // The key list grows from "id" to "id,name", and the tree's picture changes along with the
    // cell.
    click("name", PrimaryKeyColumn);
    EXPECT_EQ(boxes.take(), QStringList({"#2"}));
    EXPECT_EQ(row("name")->cell(PrimaryKeyColumn), "True");
    EXPECT_TRUE(field("people", "name")->Get_FieldPrimaryKey());
    EXPECT_EQ(people->Get_KeyFields(), "id,name");
    EXPECT_EQ(ObjectTree::NodeImage(fieldNode("name")), ImageLists::KeyFieldImage);

    // Removing id is quiet because name is still in the list. The row's picture and the tree's
    // picture must both fall back to the plain field.
    click("id", PrimaryKeyColumn);
    EXPECT_EQ(boxes.take(), QStringList()) << "another field is still a key";
    EXPECT_EQ(people->Get_KeyFields(), "name");
    EXPECT_FALSE(field("people", "id")->Get_FieldPrimaryKey());
    EXPECT_EQ(ObjectTree::NodeImage(fieldNode("id")), ImageLists::FieldImage);
    EXPECT_EQ(row("id")->image().cacheKey(), ImageLists::mainImage(ImageLists::FieldImage).cacheKey());

    // This empties the list, which is the one removal that brings a hint.
    click("name", PrimaryKeyColumn);
    EXPECT_EQ(boxes.take(), QStringList({"#7"})) << "the last key field goes";
    EXPECT_EQ(people->Get_KeyFields(), "");
    EXPECT_FALSE(form->HasKeyFields(people));
}

TEST_F(FieldsGridTest, TheKeyListIsACommaTextMatchedIgnoringCaseAndWrittenOnlyWhenItChanges)
{
    const _KWDTablePtr people = table("people");
    // A name with a space is stored in quotes, or it would read as two entries. The quotes belong
    // to the stored text and not to the name that is compared.
    people->Set_KeyFields("id,\"two words\"");
    FieldsGrid::AddKeyField(people, "ID");
    FieldsGrid::AddKeyField(people, "Two Words");
    EXPECT_EQ(people->Get_KeyFields(), "id,\"two words\"") << "names already there are not added again";
    FieldsGrid::AddKeyField(people, "name");
    EXPECT_EQ(people->Get_KeyFields(), "id,\"two words\",name");
    FieldsGrid::RemoveKeyField(people, "TWO WORDS");
    EXPECT_EQ(people->Get_KeyFields(), "id,name");
    // Removing a name that is not in the list leaves the text as it was.
    FieldsGrid::RemoveKeyField(people, "absent");
    EXPECT_EQ(people->Get_KeyFields(), "id,name");
    // A null table is accepted: adding does nothing, and the question further down is answered
    // with false.
    FieldsGrid::AddKeyField(nullptr, "x");
    EXPECT_TRUE(FieldsGrid::HasKeyFields(people));
    EXPECT_FALSE(FieldsGrid::HasKeyFields(nullptr));
}

TEST_F(FieldsGridTest, UpdatableOptionsRefuseFieldsTheDatabaseFills)
{
    BoxRecorder boxes;
    // id is filled by the database, so each of the three clicks is refused with hint 4 and the
    // cell stays empty instead of turning to "False".
    for (const QString& columnId : {EditColumn, AddColumn, MultiUpdateColumn}) {
        click("id", columnId);
        EXPECT_EQ(boxes.take(), QStringList({"#4"})) << columnId.toStdString();
        EXPECT_EQ(row("id")->cell(columnId), "");
    }
    EXPECT_FALSE(field("people", "id")->Get_FieldEdit());

    // An edit-only field keeps its Edit option even though it is not updatable.
    patch(field("people", "id"), "FieldEditOnly", true);
    // The property was changed behind the grid, so the row has to be refreshed. Edit then goes
    // from empty to "False", which means it can now be switched, while Add stays empty.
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
    // Fails the test if a window comes up, so the allowed switches and the refused ones both have
    // to be silent.
    NoDialogExpected quiet;
    struct Case
    {
        const char* field;
        QString columnId;
        // A pointer to the getter lets one loop check the model for a different property in each
        // case.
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
        // A refused click leaves "" in the cell, and "" is not "True", so the getter must answer
        // false there. The brackets around ->* are needed because a call binds more tightly than
        // that operator.
        EXPECT_EQ((field("people", c.field).get()->*c.get)(), QString(c.after) == "True")
            << c.field << " " << c.columnId.toStdString();
    }
}

TEST_F(FieldsGridTest, TickingAPageOptionOfAViewWarnsThatViewsRarelyUpdate)
{
    showObject("v_people");
    BoxRecorder boxes;
    for (const QString& columnId : {AddColumn, EditColumn, MultiUpdateColumn}) {
        // The starting state decides how many clicks are needed. A ticked option is first switched
        // off, which must be quiet, and then on again, which must warn; an unticked one warns on
        // the first click.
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
    // Makes price a field that shows an Edit value without being updatable. It keeps "True" after
    // the unselect-all below, while the five updatable fields turn to "False" and id stays empty.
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

    // Quick search has another rule: id and price take part here although Edit left them alone.
    // The boolean is skipped because its type cannot be quick-searched.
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
    // Offered for plain yes/no options. The primary key is a tick as well, but it is refused: it
    // changes the table's key list and not just the field.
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

// ---------------------------------------------------------------- editing

TEST_F(FieldsGridTest, TheTagColumnsShowTheirWidestValueWholeEvenAfterAStoredNarrowLayout)
{
    Grid* grid = form->FieldGrid;
    const QFontMetrics metrics(grid->view()->font());
    for (const QString& id : {ViewAsColumn, TagColumn}) {
        // Finds the widest list entry in the grid's own font, so the limit holds on any platform.
        int widest = 0;
        for (const QString& value : grid->column(id).items)
            widest = std::max(widest, metrics.horizontalAdvance(value));
        // Saving and loading a width of 20 must not bring it back: loadLayout() has to widen the
        // column. If the widest entry took 100 pixels, at least 116 would be needed.
        grid->setColumnWidth(id, 20);   // what a layout stored by an older version may hold
        grid->saveLayout("NarrowFields");
        grid->loadLayout("NarrowFields");
        EXPECT_GE(grid->columnWidth(id), widest + 16) << id.toStdString();
    }
}

TEST_F(FieldsGridTest, TypedTextReachesTheFieldWithEveryKeystroke)
{
    NoDialogExpected quiet;
    struct Case
    {
        QString columnId;
        QString (_KWDField::*get)() const;
    };
    const Case cases[] = {{DisplayAsColumn, &_KWDField::Get_FieldCaption},
                          {TitleColumn, &_KWDField::Get_FieldTitle},
                          {WidthColumn, &_KWDField::Get_FieldWidth},
                          {SrchDefault2Column, &_KWDField::Get_FieldSearchDefault2}};
    // The same field object is read throughout, and its getters show new text while the editor is
    // still open.
    const _KWDFieldPtr name = field("people", "name");
    for (const Case& c : cases) {
        ASSERT_TRUE(grid->openEditor(row("name"), c.columnId)) << c.columnId.toStdString();
        auto* line = qobject_cast<QLineEdit*>(grid->openEditorWidget());
        ASSERT_NE(line, nullptr);
        // Selecting the old text first makes the typing replace it, so the expected value does not
        // depend on what the cell held.
        line->selectAll();
        QTest::keyClicks(line, "Ab");
        EXPECT_EQ((name.get()->*c.get)(), "Ab") << c.columnId.toStdString() << ": before the editor closes";
        QTest::keyClick(line, Qt::Key_Backspace);
        EXPECT_EQ((name.get()->*c.get)(), "A") << c.columnId.toStdString();
        if (c.columnId == SrchDefault2Column) {
            QTest::keyClick(line, Qt::Key_Backspace);   // an empty default brings no reminder
            grid->closeOpenEditor();
        } else {
            grid->closeOpenEditor();
        }
    }
}

TEST_F(FieldsGridTest, PageNumbersTakeWholeNumbersUpTo99AndIgnoreTextStillBeingTyped)
{
    NoDialogExpected quiet;
    const _KWDFieldPtr name = field("people", "name");
    ASSERT_TRUE(grid->openEditor(row("name"), PageColumn));
    auto* spin = qobject_cast<QSpinBox*>(grid->openEditorWidget());
    ASSERT_NE(spin, nullptr);
    // One step up from the default page 0.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(name->Get_FieldPageNo(), 1);
    // The spin box keeps its text in a line edit of its own, which is needed to select the whole
    // number before deleting it.
    auto* text = spin->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    text->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    EXPECT_EQ(name->Get_FieldPageNo(), 1) << "an empty cell is a number still being typed";
    // The digits go in one by one: 1, then 12, while the last one would make 120 and is refused
    // because it exceeds 99. The model is left with 12.
    QTest::keyClicks(spin, "120");
    EXPECT_EQ(name->Get_FieldPageNo(), 12) << "99 is the highest page";
    grid->closeOpenEditor();
    EXPECT_EQ(row("name")->cell(PageColumn), "12");
}

TEST_F(FieldsGridTest, DefaultValuesRemindThatTheyAreExpressionsOnceTheEditEnds)
{
    BoxRecorder boxes;
    struct Case
    {
        QString columnId;
        QString hint;   // 10 shares its text with 43, so it is seen as its text
    };
    // Each case is tried on the same row. The first hint is compared by its text from the
    // catalogue, the other two by number.
    for (const Case& c : {Case{DefaultValueColumn, ShowAgainCatalogue::Find(10)->Text}, Case{SrchDefaultColumn, "#44"},
                          Case{SrchDefault2Column, "#45"}}) {
        ASSERT_TRUE(grid->openEditor(row("name"), c.columnId));
        QTest::keyClicks(grid->openEditorWidget(), "x");
        // The hint must wait for the end of the edit, since a box during typing would take the
        // focus away from the editor. After the close exactly one box is expected.
        EXPECT_EQ(boxes.take(), QStringList()) << "nothing while typing";
        grid->closeOpenEditor();
        const QStringList seen = boxes.take();
        ASSERT_EQ(seen.size(), 1) << c.columnId.toStdString();
        EXPECT_EQ(seen.first(), c.hint) << c.columnId.toStdString();
    }
    EXPECT_EQ(field("people", "name")->Get_FieldDefaultValue(), "x");
    EXPECT_EQ(field("people", "name")->Get_FieldSearchDefault1(), "x");
}

TEST_F(FieldsGridTest, ListColumnsStoreTheirChoiceWhenTheListCloses)
{
    NoDialogExpected quiet;
    // Opens the column's list on a field and types the first letters of an entry, which is how a
    // QComboBox picks one from the keyboard. It gives null when the cell refuses an editor, and
    // otherwise leaves the editor open for the caller to close.
    const auto choose = [this](const char* fieldName, const QString& columnId, const char* keys) -> QComboBox* {
        // Puts the focus on the row first, because the lists offered depend on the focused field.
        click(row(fieldName), FieldNameColumn);
        if (!grid->openEditor(row(fieldName), columnId))
            return nullptr;
        auto* combo = qobject_cast<QComboBox*>(grid->openEditorWidget());
        if (combo)
            QTest::keyClicks(combo, keys);
        return combo;
    };
    // Aggregate: a text field counts, a number also totals.
    QComboBox* combo = choose("name", AggregateColumn, "T");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(field("people", "name")->Get_FieldAggregate(), "") << "a text cannot be totalled";
    EXPECT_EQ(row("name")->cell(AggregateColumn), "");
    grid->closeOpenEditor();
    // The choice is read back before closeOpenEditor(), so the key press itself must have stored
    // it. The letter C picks the entry that is kept as COUNT.
    ASSERT_NE(choose("name", AggregateColumn, "C"), nullptr);
    EXPECT_EQ(field("people", "name")->Get_FieldAggregate(), "COUNT");
    grid->closeOpenEditor();
    ASSERT_NE(choose("price", AggregateColumn, "T"), nullptr);
    EXPECT_EQ(field("people", "price")->Get_FieldAggregate(), "TOTAL");
    grid->closeOpenEditor();

    ASSERT_NE(choose("name", ViewAsColumn, "I"), nullptr);
    EXPECT_EQ(field("people", "name")->Get_FieldViewTag(), "IMAGE");
    grid->closeOpenEditor();

    ASSERT_NE(choose("name", SrchOprColumn, "L"), nullptr);
    EXPECT_EQ(field("people", "name")->Get_FieldSearchOpr1(), "LIKE");
    grid->closeOpenEditor();
    ASSERT_NE(choose("name", SrchOpr2Column, "S"), nullptr);
    EXPECT_EQ(field("people", "name")->Get_FieldSearchOpr2(), "STARTS WITH");
    grid->closeOpenEditor();
    EXPECT_EQ(choose("photo", SrchOprColumn, "L"), nullptr) << "a binary field cannot be searched";
}

TEST_F(FieldsGridTest, TheEditTagColumnChoosesOnlyThroughTheTagPanelsRule)
{
    EXPECT_TRUE(grid->mayEdit(row("name"), TagColumn)) << "the tag panels decide its choices";
    // Without this rule the column turns read-only, so a caller that clears the handler also takes
    // away the editor.
    form->FieldGridHandlers.TagColumnCloseUp = nullptr;
    EXPECT_FALSE(grid->mayEdit(row("name"), TagColumn)) << "read-only without a rule to decide";
    QStringList offered;
    bool accept = false;
    // Both arguments are references: the handler sees the chosen value and decides through
    // accepted whether it stands. It writes the model itself, storing "NO" for an empty choice.
    form->FieldGridHandlers.TagColumnCloseUp = [&](QString& value, bool& accepted) {
        offered << value;
        accepted = accept;
        if (accept)
            field("people", "name")->Set_FieldEditTag(value.isEmpty() ? "NO" : value);
    };
    click(row("name"), FieldNameColumn);
    ASSERT_TRUE(grid->openEditor(row("name"), TagColumn));
    auto* combo = qobject_cast<QComboBox*>(grid->openEditorWidget());
    ASSERT_NE(combo, nullptr);
    // P picks PASSWORD while accept is still false, so the cell must go back to TEXT.
    QTest::keyClicks(combo, "P");
    EXPECT_EQ(row("name")->cell(TagColumn), "TEXT") << "refused";
    accept = true;
    grid->closeOpenEditor();
    ASSERT_TRUE(grid->openEditor(row("name"), TagColumn));
    combo = qobject_cast<QComboBox*>(grid->openEditorWidget());
    ASSERT_NE(combo, nullptr);
    QTest::keyClicks(combo, "R");
    EXPECT_EQ(row("name")->cell(TagColumn), "RADIO");
    EXPECT_EQ(field("people", "name")->Get_FieldEditTag(), "RADIO");
    // The refused choice was offered to the rule as well; each choice reached it once.
    EXPECT_EQ(offered, QStringList({"PASSWORD", "RADIO"}));
    grid->closeOpenEditor();
    form->ShowFieldGrid("people", false);
    field("people", "name")->Set_FieldEditTag("NO");
    form->ShowFieldGrid("people", false);
    EXPECT_EQ(row("name")->cell(TagColumn), "") << "a stored \"NO\" shows as no tag";
}

TEST_F(FieldsGridTest, SearchOperatorsFollowTheFocusedFieldsType)
{
    const _KWDFieldPtr price = field("people", "price");
    const QStringList full = {"USER SELECT", "=", "<>", "<", "<=", ">", ">=", "BETWEEN", "LIKE", "NOT LIKE",
                              "STARTS WITH", "ENDS WITH"};
    // The first eight entries run from USER SELECT to BETWEEN. The rest compare text and do not
    // suit a number.
    const QStringList numeric = full.mid(0, 8);
    const QStringList nulls = {"IS NULL", "IS NOT NULL"};
    struct Case
    {
        const char* field;
        QStringList first;
    };
    const Case cases[] = {
        {"name", full + nulls},
        {"active", QStringList{"USER SELECT", "=", "<>"} + nulls},
        {"id", numeric},   // a key is never null
        {"price", numeric + nulls},
        {"photo", {}},
    };
    for (const Case& c : cases) {
        click(row(c.field), FieldNameColumn);
        EXPECT_EQ(grid->column(SrchOprColumn).items, c.first) << c.field;
        // The second list is derived from the first: BETWEEN goes, as it already takes both
        // values, and a blank comes first for no second condition. For active that gives blank,
        // USER SELECT, =, <>, IS NULL and IS NOT NULL. An empty first list stays empty, without
        // the blank.
        QStringList second = c.first;
        second.removeAll("BETWEEN");
        if (!second.isEmpty())
            second.prepend(QString());
        EXPECT_EQ(grid->column(SrchOpr2Column).items, second) << c.field;
    }
    // A numeric lookup searched by its display value compares as text.
    price->Set_LookupTable("people");
    price->Set_LinkField("id");
    price->Set_DisplayField1("name");
    price->Set_AllowSort(true);
    // The lists are built when the focus moves to a row, so the focus first goes to another field
    // and then back to price.
    click(row("name"), FieldNameColumn);
    click(row("price"), FieldNameColumn);
    EXPECT_EQ(grid->column(SrchOprColumn).items, full + nulls);
    price->Set_AllowSort(false);
    // Asks the rule directly and needs no click: without AllowSort the lookup compares as a number
    // again.
    EXPECT_EQ(FieldGridColumns::searchOperators(*price).first, numeric + nulls);
}

TEST_F(FieldsGridTest, AutoUpdateChoicesComeFromTheUserSettingOnEveryMove)
{
    SettingsStore().writeString("Settings\\General", "AutoUpdateValues", "A, B");
    // The stored text splits at commas, blanks around an entry are dropped, and an empty choice
    // comes first: "A, B" gives blank, A and B.
    click(row("name"), FieldNameColumn);
    EXPECT_EQ(grid->column(AutoUpdateValueColumn).items, QStringList({"", "A", "B"}));
    SettingsStore().writeString("Settings\\General", "AutoUpdateValues", "\"x y\",z");
    // Stays on the same row and only changes the column, yet the list must be read again. The
    // quotes keep "x y" together as one entry. This click also opens the editor that is used
    // below.
    click(row("name"), AutoUpdateValueColumn);
    EXPECT_EQ(grid->column(AutoUpdateValueColumn).items, QStringList({"", "x y", "z"}));
    auto* combo = qobject_cast<QComboBox*>(grid->openEditorWidget());
    ASSERT_NE(combo, nullptr);
    QTest::keyClicks(combo, "z");
    EXPECT_EQ(field("people", "name")->Get_FieldAutoUpdateValue(), "z");
    grid->closeOpenEditor();
}

TEST_F(FieldsGridTest, CaptionAndTitleButtonsOpenTheLanguageEditorOfTheirProperty)
{
    QList<int> kinds;
    form->FieldGridHandlers.ShowPropertyEditor = [&kinds](int kind) { kinds << kind; };
    for (const QString& columnId : {DisplayAsColumn, TitleColumn}) {
        // The cell has to be in view before its rectangle can be used for a click.
        grid->view()->scrollTo(indexOf(row("name"), columnId));
        const QRect cell = grid->view()->visualRect(indexOf(row("name"), columnId));
        // The button sits at the right end of the cell, so the click lands 3 pixels inside that
        // edge; the middle of the cell would hit the text.
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    }
    // One call for each button, in the order clicked: 2 belongs to the caption and 3 to the title.
    EXPECT_EQ(kinds, QList<int>({2, 3}));
}

// ---------------------------------------------------------------- order and layout

namespace {

QStringList childTexts(const QTreeWidgetItem* node)
{
    // A null node gives an empty list, so a missing object shows up as a failed comparison and not
    // as a crash.
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

} // namespace

TEST_F(FieldsGridTest, DroppedRowsTakeTheirPlaceAndEveryFieldItsOrderUnsupportedOnesLast)
{
    patch(field("people", "photo"), "FieldSupported", false);
    // Selecting the node that is already current would change nothing, so the view is shown in
    // between to have people filled again with photo marked as unsupported.
    showObject("v_people");
    showObject("people");
    ASSERT_EQ(names(), QStringList({"id", "name", "notes", "active", "born", "price"}));
    ASSERT_EQ(form->UnSupFieldGrid->topLevelRows().size(), 1);
    EXPECT_TRUE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabUnsupFields)));

    // A click in the Field Name column turns multiple selection on, which allows born to be added
    // to name.
    click(row("name"), FieldNameColumn);
    ASSERT_TRUE(grid->isMultiSelect());
    grid->selectRow(row("born"));
    const QRect viewport = grid->view()->viewport()->rect();
    // The point is 2 pixels above the lower edge, under the last row, so the rows go to the end.
    // name and born keep their order there although they did not stand next to each other before.
    ASSERT_TRUE(grid->dropSelectedRowsAt(QPoint(viewport.center().x(), viewport.bottom() - 2)));
    EXPECT_EQ(names(), QStringList({"id", "notes", "active", "price", "name", "born"})) << "below the last row: at the end";
    EXPECT_FALSE(form->GridBusy);

    grid->clearSelection();
    grid->selectRow(row("price"));
    // This drop lands on the row of id, so price goes in front of it and becomes the first field.
    const QRect idCell = grid->view()->visualRect(indexOf(row("id"), DataTypeColumn));
    ASSERT_TRUE(grid->dropSelectedRowsAt(idCell.center()));
    const QStringList expected = {"price", "id", "notes", "active", "name", "born"};
    EXPECT_EQ(names(), expected) << "on a row: before it";

    // The numbers start at 1 and follow the grid from top to bottom. The six rows take 1 to 6,
    // which leaves 7 for photo, the field the grid does not show.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(field("people", expected[i])->Get_FieldOrder(), i + 1) << expected[i].toStdString();
    EXPECT_EQ(field("people", "photo")->Get_FieldOrder(), 7) << "unsupported fields follow the grid's rows";
    EXPECT_EQ(childTexts(objectNode("people")), expected + QStringList{"photo"}) << "the tree follows";
}

TEST_F(FieldsGridTest, ThePageHeaderSortsByPageOnceKeepingFieldOrderWithinAPage)
{
    // id, photo and price stay on page 0 and come first. notes and born follow with page 1, then
    // name and active with page 2; within each page the declared order remains.
    const QList<std::pair<const char*, int>> pages = {{"name", 2}, {"notes", 1}, {"active", 2}, {"born", 1}};
    for (const auto& [name, page] : pages)
        field("people", name)->Set_FieldPageNo(page);
    form->ShowFieldGrid("people", false);
    QHeaderView* header = grid->view()->header();
    const int logical = grid->model()->logicalIndex(PageColumn);
    const QStringList expected = {"id", "photo", "price", "notes", "born", "name", "active"};
    // The second click must give the same order: this is a one-time arrangement that does not
    // switch between ascending and descending.
    for (int clickNumber = 1; clickNumber <= 2; ++clickNumber) {
        grid->view()->scrollTo(indexOf(grid->topLevelRows().first(), PageColumn));
        // The middle of the section is clicked because a press near its border would start
        // resizing the column.
        const QPoint middle(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
        EXPECT_EQ(names(), expected) << "click " << clickNumber;
        EXPECT_FALSE(header->isSortIndicatorShown());
    }
    // The sorting is written to the model as a new field order, so it is more than a change of
    // view and the tree shows it too.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(field("people", expected[i])->Get_FieldOrder(), i + 1) << expected[i].toStdString();
    EXPECT_EQ(childTexts(objectNode("people")), expected);
}

TEST_F(FieldsGridTest, AStoredLayoutComesBackInANewWindowAndClicksStillReachTheirOption)
{
    grid->moveColumn(PrimaryKeyColumn, 1);
    grid->setColumnVisible(ListColumn, false);
    // The layout is not saved explicitly here, so closing the window has to store it. The database
    // stays open, and the new window connects to the same one.
    closeForm();
    openForm();
    scratch->connect(ModelRoot);
    form->BrowseData();
    showObject("people");
    EXPECT_EQ(grid->visualIndex(PrimaryKeyColumn), 1);
    EXPECT_FALSE(grid->isColumnVisible(ListColumn));
    BoxRecorder boxes;
    // The key column now stands in another place. The click must still reach the key option, so
    // columns have to be told apart by their id and not by their position.
    click(row("name"), PrimaryKeyColumn);
    EXPECT_EQ(boxes.take(), QStringList({"#2"}));
    EXPECT_EQ(table("people")->Get_KeyFields(), "id,name");
    click(row("name"), ExportColumn);
    EXPECT_FALSE(field("people", "name")->Get_FieldExport());
    // The hidden List column must not shift the click on Export to its neighbour: only the export
    // option has changed.
    EXPECT_TRUE(field("people", "name")->Get_FieldList());
}

TEST_F(FieldsGridTest, TheMultiSelectionMenuOffersWhatTheSelectedFieldsAllow)
{
    QAction* properties = form->dxBarBtnSetFieldProp;
    QAction* remove = form->dxBarBtnDeleteCustomFields;
    QAction* edit = form->dxBarBtnEditACustomField;
    // A right click on the name also selects the row, so the menu has one field to work on.
    click(row("name"), FieldNameColumn, Qt::RightButton);
    EXPECT_TRUE(form->FieldGridMultiSelectPopupMenu->isVisible()) << "a right click on a field name opens it";
    form->FieldGridMultiSelectPopupMenu->hide();
    EXPECT_TRUE(properties->isEnabled()) << "Set Field Properties serves one selected field too";
    EXPECT_FALSE(remove->isEnabled()) << "an ordinary field is no custom field";

    int ran = 0;
    // All three commands share one counter, so the final value of 1 shows that only the triggered
    // one ran.
    form->FieldGridHandlers.SetFieldProperties = [&ran] { ++ran; };
    form->FieldGridHandlers.DeleteCustomFields = [&ran] { ++ran; };
    form->FieldGridHandlers.EditCustomField = [&ran] { ++ran; };
    grid->selectRow(row("notes"));
    struct Case
    {
        const char* what;
        QStringList customFields;
        QStringList selected;
        bool properties, remove, edit;
    };
    // Setting properties works for any selection, deleting needs custom fields only, and editing
    // needs exactly one custom field. The mixed selection shows that a single ordinary field is
    // enough to block deleting.
    const Case cases[] = {
        {"two ordinary fields", {}, {"name", "notes"}, true, false, false},
        {"two custom fields", {"name", "notes"}, {"name", "notes"}, true, true, false},
        {"one custom field", {"name", "notes"}, {"name"}, true, true, true},
        {"a custom and an ordinary field", {"name"}, {"name", "notes"}, true, false, false},
    };
    for (const Case& c : cases) {
        for (const char* name : {"name", "notes"})
            patch(field("people", name), "FieldSQL", c.customFields.contains(name) ? "1 + 1" : "");
        grid->clearSelection();
        for (const QString& name : c.selected)
            grid->selectRow(row(name));
        form->FieldGridMultiSelectPopupMenuPopup();
        EXPECT_EQ(properties->isEnabled(), c.properties) << c.what;
        EXPECT_EQ(remove->isEnabled(), c.remove) << c.what;
        EXPECT_EQ(edit->isEnabled(), c.edit) << c.what;
    }
    properties->trigger();
    EXPECT_EQ(ran, 1);
}

TEST_F(FieldsGridTest, AnObjectWithoutFieldsGivesAnEmptyGridAndAClickOnUnsupportedFieldsChangesNothing)
{
    patch(field("people", "photo"), "FieldSupported", false);
    // With true the grid is filled anew and photo moves to the grid of unsupported fields. With
    // false, as used below, only existing rows are rewritten.
    form->ShowFieldGrid("people", true);
    GridRow* unsupported = form->UnSupFieldGrid->topLevelRows().first();
    EXPECT_EQ(unsupported->cell(DataTypeColumn), "Binary value (adLongVarBinary)");
    EXPECT_EQ(unsupported->cell(ChrMaxLenColumn), "");
    EXPECT_FALSE(form->UnSupFieldGrid->mayEdit(unsupported, FieldNameColumn));

    // A refresh rewrites the rows there are and adds none.
    grid->removeRow(row("name"));
    field("people", "notes")->Set_FieldCaption("Remarks");
    form->ShowFieldGrid("people", false);
    EXPECT_EQ(names(), QStringList({"id", "notes", "active", "born", "price"}));
    EXPECT_EQ(row("notes")->cell(DisplayAsColumn), "Remarks");

    // A report has no fields of its own, so showing it must empty the grid and the field name in
    // the status bar and still make it the current object.
    ModelRoot->AddReport("Letter", "");
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");
    form->ShowFieldGrid("Letter", true);
    EXPECT_TRUE(grid->topLevelRows().isEmpty());
    EXPECT_EQ(form->GetCurrentTable()->Get_TableName(), "Letter");
    EXPECT_EQ(form->statusPanel(2)->text(), "");
}

// ---------------------------------------------------------------- field lists

namespace {

// Writes each entry as name:type code, so names, types and order are compared in one go. The blank
// first entry appears as ":0".
QStringList typed(const TFieldStrings& list)
{
    QStringList items;
    for (int i = 0; i < list.Count(); ++i)
        items << QStringLiteral("%1:%2").arg(list.At(i).Name).arg(list.At(i).DataType);
    return items;
}

} // namespace

TEST_F(FieldsGridTest, FieldListsStartBlankAndHoldNamesWithTheirTypesInModelOrder)
{
    TFieldStrings list;
    form->GetFld("people", list, nullptr);
    EXPECT_EQ(typed(list), QStringList({":0", "id:3", "name:202", "notes:203", "active:11", "photo:205", "born:133",
                                        "price:131"}));
    // An empty name and an unknown one give the same result. The list still held eight entries
    // before, so each call has to replace its contents and not add to them.
    for (const QString& unknown : {QString(), QString("nowhere")}) {
        form->GetFld(unknown, list, nullptr);
        EXPECT_EQ(typed(list), QStringList({":0"})) << unknown.toStdString();
    }
    // The filter keeps the blank entry and lets two fields pass: id with type 3 and price with
    // type 131.
    form->GetFld("PEOPLE", list, IsNumericField);
    EXPECT_EQ(list.Names(), QStringList({"", "id", "price"})) << "object names ignore case";

    // The lists never move the current object or field.
    showObject("v_people");
    click(row("notes"), FieldNameColumn);
    // Filling a list for people while the view is shown must leave the view and its field notes
    // current, or the next edit would go to the wrong object.
    form->GetFld4("people", list);
    EXPECT_EQ(form->GetCurrentTable()->Get_TableName(), "v_people");
    EXPECT_EQ(form->GetCurrentField()->Get_FieldName(), "notes");
}

TEST_F(FieldsGridTest, EachVariantOffersTheFieldsItsFilterKeeps)
{
    // The key is read-only (auto-increment): the updatable lists leave it out.
    field("people", "name")->Set_RegisterPage(true);
    patch(field("people", "notes"), "FieldDataType", 300);   // a type of the server's own
    TFieldStrings list;
    // Drops the blank first entry. The list is captured by reference, so each call shows what the
    // latest fill left in it.
    const auto names = [&list] { return list.Names().mid(1); };
    form->GetLnkFld("people", list);
    EXPECT_EQ(names(), QStringList({"id", "name", "notes", "active", "born", "price"})) << "no binary field";
    // The last argument asks for updatable fields only: false keeps both numeric fields, true
    // leaves out the auto-increment id.
    form->GetFld3("people", list, false);
    EXPECT_EQ(names(), QStringList({"id", "price"}));
    form->GetFld3("people", list, true);
    EXPECT_EQ(names(), QStringList({"price"}));
    form->GetFld4("people", list);
    EXPECT_EQ(names(), QStringList({"name", "active", "price"})) << "a type above 255 is in no set";
    // Only name passes, the one field that was marked for the register page above.
    form->GetFld5("people", list);
    EXPECT_EQ(names(), QStringList({"name"}));
    form->GetFld6("people", list);
    EXPECT_EQ(names(), QStringList()) << "a sized string is no memo";
    // name has a size of 40 and is no memo before this. Setting the size to 0 is the only change
    // between the two results.
    patch(field("people", "name"), "FieldSize", 0);
    form->GetFld6("people", list);
    EXPECT_EQ(names(), QStringList({"name"})) << "a string without a size is";

    click(row("name"), FieldNameColumn);
    // The target filter looks at the current field, so name is made current first. It is then
    // missing from the targets but still offered as a source, as is id, which cannot be written.
    form->GetFld("people", list, IsAutoFillTargetField);
    EXPECT_EQ(names(), QStringList({"active", "born", "price"})) << "never the current field";
    form->GetFld("people", list, IsAutoFillSourceField);
    EXPECT_EQ(names(), QStringList({"id", "name", "active", "born", "price"}));
    // Names are compared exactly: a field named like the current one but
    // for case is still offered.
    patch(field("people", "price"), "FieldName", "NAME");
    EXPECT_TRUE(IsAutoFillTargetField(field("people", "born"), form->GetCurrentField()));
    // Fetched by position because a lookup of "NAME" could find the field called name instead. The
    // index counts from 1 here: price is the seventh field.
    EXPECT_TRUE(IsAutoFillTargetField(table("people")->Get_Fields()->Get_ItemByIndex(7), form->GetCurrentField()));
}

TEST_F(FieldsGridTest, AParentFieldIsALookupFromATableShownAsAList)
{
    const _KWDFieldPtr f = field("people", "name");
    struct Case
    {
        const char* source;
        const char* lookup;
        const char* tag;
        bool force;
        bool parent;
    };
    // A parent needs the source "Table", a lookup table, and either one of three list tags or a
    // forced selection, which makes even TEXT count. The last two cases show that source and tag
    // are compared with regard to case.
    const Case cases[] = {
        {"Table", "people", "SELECT", false, true},  {"Table", "people", "RADIO", false, true},
        {"Table", "people", "CHECKBOX", false, true}, {"Table", "people", "TEXT", true, true},
        {"Table", "people", "TEXT", false, false},   {"Table", "", "SELECT", false, false},
        {"table", "people", "SELECT", false, false},  {"Table", "people", "select", false, false},
    };
    for (const Case& c : cases) {
        // All four properties are written in each round, so no case depends on the one before it.
        f->Set_OptionSource(c.source);
        f->Set_LookupTable(c.lookup);
        f->Set_FieldEditTag(c.tag);
        f->Set_ForceSelection(c.force);
        EXPECT_EQ(CanBeParentField(f, nullptr), c.parent) << c.source << " " << c.lookup << " " << c.tag << " " << c.force;
    }
    // The last case left name with the tag "select" in small letters, which makes it no parent,
    // and the list holds only its blank entry.
    TFieldStrings list;
    form->GetFld2("people", list);
    EXPECT_EQ(list.Names(), QStringList({""}));
}
