// The Tables grid over a project built through the model server: rows and
// cells, group states, typed text, check clicks with their rules and advice,
// set-all, drag order and the stored layout.

#include "ShopSource.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ShowAgainCatalogue.h"
#include "app/ShowAgainMessages.h"
#include "app/qvMessageLabel.h"
#include "kwd/CoKWD.h"
#include "kwd/SchemaSource.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/CellPainter.h"
#include "platform/Grid.h"
#include "platform/GridDelegate.h"
#include "platform/GridModel.h"
#include "platform/SettingsStore.h"
#include "settings/TableGridColumns.h"
#include "support/BoxRecorder.h"
#include "support/EveryPageOn.h"
#include "support/GridClicks.h"
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QSignalSpy>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace TblGridIdx;

namespace {

// The position of a caption matters as well as its text: buildRows registers each object in
// ObjectNames with indexOf + 1, so "Tables" is 1, "Custom Views" is 3 and "Linked Tables" is 6.
// Reordering the list changes those numbers.
const QStringList GroupCaptions = {"Tables", "Views", "Custom Views", "Reports", "Custom Files", "Linked Tables"};

// Picks the group row for an object, and must return a caption spelled as in GroupCaptions, since
// both the row lookup and the group number are derived from it. An unlisted type yields a null
// string, which indexOf reports as -1 and buildRows would register as group 0.
QString groupOf(const _KWDTable& table)
{
    const QString type = table.Get_TableType();
    if (type == "TABLE")
        return "Tables";
    if (type == "VIEW")
        return "Views";
    if (type == "CUSTOMVIEW")
        return "Custom Views";
    if (type == "LINKTABLE")
        return "Linked Tables";
    // Reports and custom files share the type "REPORT" and are told apart by their report type
    // alone. That is how "Sales Report" and "Letter", both added through AddReport, land in
    // different groups.
    if (type == "REPORT")
        return table.Get_ReportType().isEmpty() ? "Reports" : "Custom Files";
    return QString();
}

// Each test calls open() itself, because one needs tables loaded on demand and another opens the
// window twice. The form and the global model live until closeForm(), which TearDown runs even
// when a test stopped at a failed ASSERT.
class TablesGridTest : public ::testing::Test
{
public:
    // Stored settings and the show-again flags outlive a form. Clearing both gives each test the
    // default column layout and unsilenced advice, whatever ran before it.
    void SetUp() override
    {
        SettingsStore().eraseSection("Tables");
        ShowAgainMessages::ResetShowAgainFlags();
    }
    void TearDown() override { closeForm(); }

    // The main window over a connected shop project with a custom view, a
    // report and a custom file; the grid built the way the object tree does.
    void open(bool onDemand = false)
    {
        // The factory has to be in place before the form is constructed. It captures the fixture,
        // so closeForm() replaces it with an empty one before the fixture goes away.
        TMainForm::setModelFactory([this] {
            return CreateCoKWD([this] { return std::make_unique<ShopSource>(schema); });
        });
        form = std::make_unique<TMainForm>();
        // The global is a plain pointer that owns nothing; the form belongs to the unique_ptr, and
        // closeForm() clears the global first so that it never points at a destroyed window.
        MainForm = form.get();
        ModelRoot->NewProject("shop");
        // Set before Connect, so the choice already holds when the connection reads the tables.
        // With true, a table stays unloaded until something asks for it.
        ModelRoot->Get_Project()->Set_LoadTablesDynamically(onDemand);
        ModelRoot->Connect("shopdb", "PostgreSQL", "", "", false, "", "", "localhost", "", "web", "pw", "", "DIRECT",
                           "", "");
        // The grid's switches are tried from a list-only start.
        listPagesOnly(ModelRoot->Get_Project()->Get_Database());
        ModelRoot->AddCustomView("cv_orders", "SELECT ID FROM orders", false);
        ModelRoot->AddReport("Sales Report", "orders");
        ModelRoot->AddReport("Letter", "");
        // Any error text left by connecting or adding the objects stops open() here, before rows
        // are built from a half-filled project.
        ASSERT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
        grid = form->TableGrid;
        // The rows must exist before ShowTableGrid below, which refreshes rows already there and
        // switches no page on an empty grid.
        buildRows();
        form->resize(1400, 900);
        form->show();
        // The click helpers aim at cell rectangles inside the viewport, so the window has to be on
        // screen and laid out first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->ShowTableGrid();
    }

    // The form goes before ModelRoot and ModelProject, so the model is still there while the
    // window is being destroyed. A second call, as when a test closes the window and TearDown
    // follows, finds the pointers already null.
    void closeForm()
    {
        MainForm = nullptr;
        form.reset();
        grid = nullptr;
        TMainForm::setModelFactory({});
        ModelRoot.reset();
        ModelProject.reset();
    }

    // Group rows come first because each object row is added under the group row found by its
    // caption. The six groups are created even when they stay without members, as "Linked Tables"
    // does here.
    void buildRows()
    {
        for (const QString& caption : GroupCaptions)
            form->AddTableGroupRow(caption);
        const _KWDTablesPtr all = tables();
        // The model's collections count from 1, so the loop runs up to and including Get_Count().
        for (int i = 1; i <= all->Get_Count(); ++i) {
            const _KWDTablePtr table = all->Get_Item(i);
            GridRow* row = form->AddTableRow(form->FindTableGroupRow(groupOf(*table)), table->Get_TableName());
            // The last argument is false for reports and custom files, which makes their page
            // options show as "False" whatever the model holds.
            form->FillTableRow(table, row, table->Get_TableType() != "REPORT");
            ObjectNames->add(table->Get_TableName(), GroupCaptions.indexOf(groupOf(*table)) + 1);
        }
        // Group cells summarise their members, so they are worked out once the member rows are
        // filled.
        form->UpdateGroupRows();
        // Members of a folded group have no rectangle on screen and could not be clicked.
        grid->expandAll();
    }

    _KWDTablesPtr tables() const { return ModelRoot->Get_Project()->Get_Database()->Get_Tables(); }
    // Looks the object up anew on each call, so a test reads what the model holds now and not a
    // copy taken before a click.
    _KWDTablePtr table(const QString& name) const
    {
        return ModelRoot->Get_Project()->Get_Database()->Get_Table(QVariant(name));
    }
    GridRow* row(const QString& name) const { return form->FindTableRow(name); }
    GridRow* group(const QString& caption) const { return form->FindTableGroupRow(caption); }
    // checkOption gives the getter and setter of a check column as member pointers, called here on
    // the named object. It suits the check columns alone: Default is not among them, so its tests
    // call Get_TableDefault directly.
    bool option(const QString& name, const QString& columnId) const
    {
        return (table(name).get()->*(TableGridColumns::checkOption(columnId)->get))();
    }
    // Writes to the model behind the grid's back. The cells keep their old text until
    // ShowTableGrid or FillTableRow runs, which is why tests refresh before they click.
    void setOption(const QString& name, const QString& columnId, bool on)
    {
        (table(name).get()->*(TableGridColumns::checkOption(columnId)->set))(on);
    }

    QModelIndex indexOf(GridRow* gridRow, const QString& columnId) const
    {
        return GridCellIndex(grid, gridRow, columnId);
    }
    // Returns void because ASSERT_TRUE needs a function it can simply return from. A failure names
    // the column, as one test may click many.
    void click(GridRow* gridRow, const QString& columnId, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_TRUE(ClickGridCell(grid, gridRow, columnId, button)) << columnId.toStdString();
    }
    // The name is resolved among object rows, so "Reports" means the table of that name. To click
    // the group, pass group("Reports") to the other overload.
    void click(const QString& name, const QString& columnId) { click(row(name), columnId); }

    // Values come in the order the rows have in the grid, so the drag test can use this to check
    // the new order.
    QStringList cells(GridRow* groupRow, const QString& columnId) const
    {
        QStringList values;
        for (GridRow* member : groupRow->childRows())
            values << member->cell(columnId);
        return values;
    }
    QStringList names(GridRow* groupRow) const { return cells(groupRow, TableNameColumn); }

    // Shared with the source the factory creates, so a test can change the schema after open(),
    // for example to make the next load fail.
    std::shared_ptr<ShopSchema> schema = std::make_shared<ShopSchema>();
    std::unique_ptr<TMainForm> form;
    Grid* grid = nullptr;
};

} // namespace

// ---------------------------------------------------------------- columns and rows

TEST_F(TablesGridTest, BandsAndColumnsComeInTheirDesignOrder)
{
    open();
    QStringList bandCaptions;
    for (const GridBand& band : grid->bands())
        bandCaptions << band.caption;
    EXPECT_EQ(bandCaptions, QStringList({"Table", "General", "List", "View", "Add", "Delete", "Edit", "Multi-Update",
                                         "Search", "Audit Trail", "Email Notification"}));
    ASSERT_EQ(grid->columnIds().size(), 48);
    EXPECT_EQ(grid->columnIds().first(), TableNameColumn);
    // The last id belongs to the Delete band, the sixth of eleven, so the order of the ids is not
    // the order of the bands on screen.
    EXPECT_EQ(grid->columnIds().last(), TableInlineDeleteColumn);
    struct Case { QString id; const char* caption; const char* band; };
    // The third value is the band's id, not its caption: the band captioned "Multi-Update" has the
    // id "MultiUpdate".
    const Case cases[] = {
        {TableNameColumn, "Table Name", "Table"},       {TableCopyColumn, "Copy", "Add"},
        {TableDelColumn, "Delete", "Delete"},           {TableEditCaptchaColumn, "CAPTCHA", "Edit"},
        {TableModalUpdateColumn, "Modal", "MultiUpdate"}, {TableEmailOnDeleteColumn, "On Delete", "EmailNotification"},
        {TableSearchCriteriaColumn, "Requires Search Criteria", "List"},
        {TableInlineDeleteColumn, "Inline (Modal)", "Delete"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid->column(c.id).caption, c.caption) << c.id.toStdString();
        EXPECT_EQ(grid->column(c.id).bandId, c.band) << c.id.toStdString();
    }
    EXPECT_FALSE(grid->column(TableNameColumn).movable);
    EXPECT_FALSE(grid->isColumnVisible(TableSearchColumn)) << "the search mode column is hidden";
    EXPECT_EQ(TableGridColumns::checkColumns().size(), 39);
    // Default stays out of the check columns because just one object may hold it, so neither
    // set-all nor a group summary makes sense for it.
    EXPECT_FALSE(TableGridColumns::checkColumns().contains(TableDefaultColumn));
}

TEST_F(TablesGridTest, RowsShowTheModelAndReportsShowTheirPageOptionsOff)
{
    open();
    // The options are switched on in the model for the reports too. A "False" in their cells then
    // comes from the display rule and not from an option that was off anyway.
    for (const QString& name : {"orders", "Sales Report", "Letter", "cv_orders"}) {
        for (const QString& id : {TableAddColumn, TableViewColumn, TableQuickSearchColumn, TableDetailViewColumn,
                                  TableInlineDeleteColumn})
            setOption(name, id, true);
        table(name)->Set_BasicSearchType("AND");
        table(name)->Set_TableExtSearchFldPerRow(3);
        table(name)->Set_TableCaption("Cap " + name);
    }
    // One expected value, view, serves for View, Quick Search and Inline Delete, as the three
    // follow the same rule. Detail View stands apart: reports show its real value, just as they
    // show their caption.
    struct Case { const char* name; const char* add; const char* view; const char* detailView; const char* type; const char* perRow; };
    const Case cases[] = {
        {"orders", "True", "True", "True", "All words", "3"},
        {"cv_orders", "True", "True", "True", "All words", "3"},
        {"Sales Report", "False", "False", "True", "", "0"},
        {"Letter", "False", "False", "True", "", "0"},
    };
    for (const Case& c : cases) {
        GridRow* r = row(c.name);
        // Fills the row with the same report test as buildRows, so the rule is checked on a single
        // row before the refresh of the whole grid below.
        form->FillTableRow(table(c.name), r, table(c.name)->Get_TableType() != "REPORT");
        EXPECT_EQ(r->cell(TableAddColumn), c.add) << c.name;
        EXPECT_EQ(r->cell(TableViewColumn), c.view) << c.name;
        EXPECT_EQ(r->cell(TableQuickSearchColumn), c.view) << c.name;
        EXPECT_EQ(r->cell(TableInlineDeleteColumn), c.view) << c.name;
        EXPECT_EQ(r->cell(TableDetailViewColumn), c.detailView) << c.name;
        EXPECT_EQ(r->cell(TableQuickSearchTypeColumn), c.type) << c.name;
        EXPECT_EQ(r->cell(TableExtSearchFldPerRowColumn), c.perRow) << c.name;
        EXPECT_EQ(r->cell(TableCaptionColumn), QString("Cap ") + c.name) << c.name;
    }
    // The refresh of the whole grid follows the same rules.
    form->ShowTableGrid();
    EXPECT_EQ(row("Sales Report")->cell(TableAddColumn), "False");
    EXPECT_EQ(row("orders")->cell(TableAddColumn), "True");
    EXPECT_EQ(names(group("Custom Files")), QStringList({"Letter"}));
    EXPECT_EQ(names(group("Reports")), QStringList({"Sales Report"}));
}

TEST_F(TablesGridTest, GroupRowsSummariseTheirMembers)
{
    open();
    // The last two values describe one state twice: the text held by the group cell and the check
    // box drawn from it. A mixed group has a blank text and is drawn as partly checked.
    struct Case { const char* what; QStringList on; const char* tables; QStyle::State shown; };
    const Case cases[] = {
        {"none", {}, "False", QStyle::State_Off},
        {"some", {"orders"}, "", QStyle::State_NoChange},
        {"all", {"orders", "customers", "products", "Reports"}, "True", QStyle::State_On},
    };
    for (const Case& c : cases) {
        // Each member is set on or off in each case, so nothing carries over from the case before.
        for (const QString& name : names(group("Tables")))
            setOption(name, TableAuditTrailColumn, c.on.contains(name));
        form->ShowTableGrid();
        EXPECT_EQ(group("Tables")->cell(TableAuditTrailColumn), c.tables) << c.what;
        EXPECT_EQ(GridDelegate::checkState(group("Tables"), grid->column(TableAuditTrailColumn)), c.shown) << c.what;
        EXPECT_EQ(group("Linked Tables")->cell(TableAuditTrailColumn), "False") << "a group without members";
    }
    // A blank text normally means partial, so the drawn state is checked as well: for Default the
    // same blank must come out as unchecked.
    EXPECT_EQ(group("Tables")->cell(TableDefaultColumn), "");
    EXPECT_EQ(GridDelegate::checkState(group("Tables"), grid->column(TableDefaultColumn)), QStyle::State_Off)
        << "a group holds no default: its cell is inactive, never partial";
}

TEST_F(TablesGridTest, ShowTableGridOnAnEmptyGridSwitchesNoPage)
{
    open();
    form->ClearTableRows();
    form->pcMain->setCurrentWidget(form->tsSettings);
    form->ShowTableGrid();
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsSettings);
}

TEST_F(TablesGridTest, TheTablesButtonFocusesTheCurrentObjectsRowAndShowsOnlyTheTablesPage)
{
    open();
    // The current object is chosen through the model, with no click in the grid, so the focus
    // found afterwards must come from the button.
    tables()->SelectTable("late_orders");
    form->pcMain->setCurrentWidget(form->tsSettings);
    QAction* tablesButton = form->barButton("dxBarBtnTables");
    ASSERT_NE(tablesButton, nullptr);
    EXPECT_EQ(tablesButton->text(), "&Tables");
    EXPECT_EQ(tablesButton->toolTip(), "Tables");
    tablesButton->trigger();
    EXPECT_EQ(grid->focusedRow(), row("late_orders"));
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsGrids);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabTables);
    EXPECT_FALSE(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabFields)));
    EXPECT_EQ(tables()->Get_CurrentTableName(), "late_orders") << "the refresh keeps the current object";
}

// ---------------------------------------------------------------- typing

TEST_F(TablesGridTest, TypedTextIsWrittenToTheModelAtOnce)
{
    open();
    ASSERT_TRUE(grid->openEditor(row("orders"), TableCaptionColumn));
    auto* line = qobject_cast<QLineEdit*>(grid->openEditorWidget());
    ASSERT_NE(line, nullptr);
    // A caption may already hold text; selecting it makes the typed letters replace it, so the
    // model ends with exactly "Open".
    line->selectAll();
    QTest::keyClicks(line, "Open");
    EXPECT_EQ(table("orders")->Get_TableCaption(), "Open") << "before the editor closes";
    // Closed only after the model was checked, which proves that the keystrokes themselves write
    // the value and not the end of editing.
    grid->closeOpenEditor();

    ASSERT_TRUE(grid->openEditor(row("orders"), TableFilterColumn));
    QTest::keyClicks(grid->openEditorWidget(), "ID > 1");
    EXPECT_EQ(table("orders")->Get_TableFilter(), "ID > 1");
    grid->closeOpenEditor();

    ASSERT_TRUE(grid->openEditor(row("orders"), TableExtSearchFldPerRowColumn));
    auto* spin = qobject_cast<QSpinBox*>(grid->openEditorWidget());
    ASSERT_NE(spin, nullptr);
    // A single step must already reach the model while the spin box is open; from a start of 1 it
    // gives 2.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(table("orders")->Get_TableExtSearchFldPerRow(), 2);
    grid->closeOpenEditor();

    struct Choice { int key; const char* stored; };
    ASSERT_TRUE(grid->openEditor(row("orders"), TableQuickSearchTypeColumn));
    auto* combo = qobject_cast<QComboBox*>(grid->openEditorWidget());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->currentText(), "Exact match");
    // Starting at "Exact match", the first Up stores "AND", the second stores "OR", and End jumps
    // to the last entry. The model is read after each key while the list is still open, so a
    // choice saved only on closing would fail.
    for (const Choice& c : {Choice{Qt::Key_Up, "AND"}, Choice{Qt::Key_Up, "OR"}, Choice{Qt::Key_End, ""}}) {
        QTest::keyClick(combo, Qt::Key(c.key));
        EXPECT_EQ(table("orders")->Get_BasicSearchType(), c.stored) << combo->currentText().toStdString();
    }
    grid->closeOpenEditor();
}

TEST_F(TablesGridTest, CellsTakeTextOnlyWhereTheObjectKindAllows)
{
    open();
    struct Case { const char* name; QString columnId; bool editable; };
    // Reports and custom files refuse a filter but keep an editable caption, and a custom view
    // refuses a sort because its order belongs in its own SQL. The name and the check columns take
    // no typing even for a plain table.
    const Case cases[] = {
        {"orders", TableFilterColumn, true},          {"Sales Report", TableFilterColumn, false},
        {"Letter", TableFilterColumn, false},         {"cv_orders", TableSortColumn, false},
        {"orders", TableSortColumn, true},            {"Letter", TableCaptionColumn, true},
        {"Sales Report", TableQuickSearchDefColumn, false}, {"orders", TableQuickSearchDefColumn, true},
        {"orders", TableNameColumn, false},           {"orders", TableAddColumn, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->mayEdit(row(c.name), c.columnId), c.editable) << c.name << " " << c.columnId.toStdString();
    EXPECT_FALSE(grid->mayEdit(group("Tables"), TableCaptionColumn)) << "group rows hold no object";
}

TEST_F(TablesGridTest, AFinishedSearchDefaultGivesTheExpressionHintOnce)
{
    open();
    BoxRecorder boxes;
    // The recorder ticks the show-again box as it answers, so the first hint silences the next
    // one. Two rounds of typing must therefore leave one recorded box.
    boxes.tickShowAgain = true;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(grid->openEditor(row("orders"), TableQuickSearchDefColumn));
        QTest::keyClicks(grid->openEditorWidget(), "\"x\"");
        grid->closeOpenEditor();
    }
    EXPECT_EQ(boxes.take(), QStringList({ShowAgainCatalogue::Find(43)->Text}));
    EXPECT_FALSE(ShowAgainFlags[43]) << "silenced by its own number";
    // After two rounds the model holds one \"x\" and not two in a row, so typing in a reopened
    // editor replaces the earlier value.
    EXPECT_EQ(table("orders")->Get_TableBasicSearchDefault(), "\"x\"");
}

// ---------------------------------------------------------------- check clicks

TEST_F(TablesGridTest, MemberClicksSwitchOneObjectWithItsLinkedOption)
{
    open();
    BoxRecorder boxes;
    // linkedBefore and linkedAfter describe the option that may follow the clicked one. The third
    // case keeps true on both sides, to show that Detail View does not drag Detail Edit along.
    struct Case { const char* what; QString columnId; QString linked; bool linkedBefore; bool linkedAfter; };
    const Case cases[] = {
        {"Copy on sets Add", TableCopyColumn, TableAddColumn, false, true},
        {"Inline Add off clears Inline Copy", TableInlineAddColumn, TableInlineCopyColumn, true, false},
        {"Detail View leaves Detail Edit", TableDetailViewColumn, TableDetailEditColumn, true, true},
    };
    for (const Case& c : cases) {
        // Inline Add and Detail View start on, so their click switches them off; Copy starts off
        // and is switched on. The expected result is then simply !before.
        const bool before = c.columnId == TableInlineAddColumn || c.columnId == TableDetailViewColumn;
        setOption("customers", c.columnId, before);
        setOption("customers", c.linked, c.linkedBefore);
        form->ShowTableGrid();
        click("customers", c.columnId);
        EXPECT_EQ(option("customers", c.columnId), !before) << c.what;
        EXPECT_EQ(option("customers", c.linked), c.linkedAfter) << c.what;
        EXPECT_EQ(row("customers")->cell(c.linked), c.linkedAfter ? "True" : "False") << c.what;
        EXPECT_EQ(row("customers")->cell(c.columnId), before ? "False" : "True") << c.what;
        // The other tables have the linked option off. If customers keeps it the group is mixed
        // and blank; if customers loses it no member has it and the group shows "False".
        EXPECT_EQ(group("Tables")->cell(c.linked), c.linkedAfter ? "" : "False") << c.what;
    }
    EXPECT_TRUE(boxes.take().isEmpty());

    // A row whose name the object list does not hold is left alone.
    ObjectNames->remove("products");
    click("products", TableEditColumn);
    EXPECT_FALSE(option("products", TableEditColumn));
    EXPECT_EQ(row("products")->cell(TableEditColumn), "False");

    // A row whose object left the model changes nothing, the current object included.
    tables()->RemoveTable("orders");
    click(row("orders"), TableEditColumn);
    // The first click moved the focus, which by itself can change the current object. With
    // customers selected now and the focus already on the row, the second click shows whether the
    // check handling alone touches the current object.
    tables()->SelectTable("customers");
    click(row("orders"), TableEditColumn);   // the row has the focus already
    EXPECT_EQ(row("orders")->cell(TableEditColumn), "False");
    EXPECT_EQ(tables()->Get_CurrentTableName(), "customers");
}

TEST_F(TablesGridTest, ReportsAndCustomFilesRefuseOptionsOutsideTheGeneralBand)
{
    open();
    BoxRecorder boxes;
    struct Case { const char* name; QString columnId; QStringList shown; };
    // Reports answer with #18 and custom files with #49, even for a click on the name, since that
    // column also lies outside the General band. The last case shows that the refusal goes by the
    // kind of object and not by its name.
    const Case cases[] = {
        {"Sales Report", TableViewColumn, {"#18"}},
        {"Sales Report", TableNameColumn, {"#18"}},
        {"Letter", TableNameColumn, {"#49"}},
        {"Letter", TableAddColumn, {"#49"}},
        {"Reports", TableViewColumn, {}},   // a table of that name
    };
    for (const Case& c : cases) {
        click(c.name, c.columnId);
        EXPECT_EQ(boxes.take(), c.shown) << c.name << " " << c.columnId.toStdString();
    }
    EXPECT_FALSE(table("Sales Report")->Get_TableView());
    EXPECT_TRUE(table("Reports")->Get_TableView());
    // The refusal of a group click comes once for the whole group, not once for each member.
    click(group("Reports"), TableViewColumn);
    EXPECT_EQ(boxes.take(), QStringList({"#18"}));

    // The starting value is read and not assumed. Sales Report is the sole member of its group, so
    // set-all must give exactly the opposite.
    const bool generate = table("Sales Report")->Get_TableGen();
    click(group("Reports"), TableGenerateColumn);
    EXPECT_EQ(table("Sales Report")->Get_TableGen(), !generate) << "Generate applies to reports";
    // A click on a text cell the object does not support explains why, in place of opening an
    // editor. The two messages differ by kind: one points to the source table, the other to the
    // SQL.
    click(row("Sales Report"), TableFilterColumn);
    EXPECT_EQ(boxes.take(),
              QStringList({"Report does not support Filter, but you can setup Filter in the source table."}));
    click(row("cv_orders"), TableSortColumn);
    EXPECT_EQ(boxes.take(),
              QStringList({"Custom View does not support Sort, you should use an ORDER BY clause in your SQL."}));
}

TEST_F(TablesGridTest, FoldingTheReportsGroupByItsButtonIsNoClickOnItsName)
{
    open();
    BoxRecorder boxes;
    QTreeView* view = grid->view();
    // The fold button sits in the first column, so a grid scrolled to the right would put the
    // click somewhere else.
    view->horizontalScrollBar()->setValue(0);
    const QModelIndex reports = indexOf(group("Reports"), TableNameColumn);
    const QRect label = view->visualRect(reports);
    // The cell's rectangle starts at the label, with the branch area to its left. Half an
    // indentation before the label hits the middle of the button.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(label.left() - view->indentation() / 2, label.center().y()));
    EXPECT_FALSE(view->isExpanded(reports));
    EXPECT_TRUE(boxes.take().isEmpty());
    click(group("Reports"), TableNameColumn);
    EXPECT_EQ(boxes.take(), QStringList({"#18"})) << "the name itself is a column outside the General band";
}

TEST_F(TablesGridTest, SwitchingOnGivesTheAdviceItsSettingsNeed)
{
    open();
    // Always answering no makes advice 29 due for any object, so the cases can show which clicks
    // ask for it without preparing fields.
    form->TableGridHandlers.HasMultiUpdateField = [](const _KWDTablePtr&) { return false; };
    BoxRecorder boxes;
    // The member pointer selects row() or group(), so one table covers clicks on single objects
    // and on whole groups.
    struct Case { const char* what; GridRow* (TablesGridTest::*target)(const QString&) const; const char* name;
                  QString columnId; QStringList shown; };
    // The cases run on one form and their order counts: the last two click the same CAPTCHA cell,
    // first on and then off. They also show that a member gets more advice than its group, as
    // Multi-Update gives #6 and #29 on cv_orders but just #6 on the Views group.
    const Case cases[] = {
        {"view member, Grid Add", &TablesGridTest::row, "open_orders", TableGridAddColumn, {"#6"}},
        {"views group, Grid Add", &TablesGridTest::group, "Views", TableGridAddColumn, {}},
        {"views group, Delete", &TablesGridTest::group, "Views", TableDelColumn, {"#6"}},
        {"table member, Delete", &TablesGridTest::row, "orders", TableDelColumn, {}},
        {"custom view, Multi-Update", &TablesGridTest::row, "cv_orders", TableMultiUpdateColumn, {"#6", "#29"}},
        {"views group, Multi-Update", &TablesGridTest::group, "Views", TableMultiUpdateColumn, {"#6"}},
        {"blank addresses", &TablesGridTest::row, "orders", TableEmailOnAddColumn, {"#23"}},
        {"blank audit folder", &TablesGridTest::group, "Tables", TableAuditTrailColumn, {"#24"}},
        {"no CAPTCHA extension", &TablesGridTest::row, "orders", TableEditCaptchaColumn, {"#32"}},
        {"switching off", &TablesGridTest::row, "orders", TableEditCaptchaColumn, {}},
    };
    for (const Case& c : cases) {
        click((this->*c.target)(c.name), c.columnId);
        EXPECT_EQ(boxes.take(), c.shown) << c.what;
    }
    ModelRoot->Get_Project()->Set_SenderEmail("a@b.c");
    ModelRoot->Get_Project()->Set_RecipientEmail("d@e.f");
    // Uses On Edit, which is still off, because On Add was switched on above and a click there
    // would switch it off and stay silent for that reason.
    click(row("orders"), TableEmailOnEditColumn);
    EXPECT_TRUE(boxes.take().isEmpty()) << "both addresses set";
}

// Advice 29 reads the object's own fields: it comes while none of them is
// marked for Multi-Update.
TEST_F(TablesGridTest, MultiUpdateAdviceFollowsTheObjectsFields)
{
    open();
    BoxRecorder boxes;
    const _KWDFieldsPtr fields = table("orders")->Get_Fields();
    ASSERT_GE(fields->Get_Count(), 1);
    // Fields count from 1, so the index Get_Count() is the last one. Taking the last field would
    // expose a search that stops before the end of the list.
    const QString lastField = fields->Get_ItemByIndex(fields->Get_Count())->Get_FieldName();

    click(row("orders"), TableMultiUpdateColumn);
    EXPECT_EQ(boxes.take(), QStringList({"#29"})) << "no field takes part yet";
    click(row("orders"), TableMultiUpdateColumn);
    EXPECT_TRUE(boxes.take().isEmpty()) << "switching off";

    // With the option switched off again by the second click, marking one field is the sole
    // difference between the third click and the first.
    fields->Get_Item(QVariant(lastField))->Set_FieldMultiUpdate(true);
    click(row("orders"), TableMultiUpdateColumn);
    EXPECT_TRUE(boxes.take().isEmpty()) << "the last field takes part";
    EXPECT_TRUE(table("orders")->Get_TableMultiUpdate());
}

TEST_F(TablesGridTest, SilencedAdviceStaysSilentForTheRun)
{
    open();
    ShowAgainMessages::ResetShowAgainFlags();
    BoxRecorder boxes;
    boxes.tickShowAgain = true;
    click(row("orders"), TableEmailOnAddColumn);
    EXPECT_EQ(boxes.take(), QStringList({"#23"}));
    // A second object and then a whole group, with other columns, show that the silence belongs to
    // the advice number and not to the row or cell that raised it.
    click(row("customers"), TableEmailOnAddColumn);
    click(group("Views"), TableEmailOnDeleteColumn);
    EXPECT_TRUE(boxes.take().isEmpty());
    // Silenced advice must not swallow the click: the option is still switched on.
    EXPECT_TRUE(table("customers")->Get_TableSendMailOnAdd());
    // The flags are global, so they are put back as soon as the test is done with them.
    ShowAgainMessages::ResetShowAgainFlags();
}

TEST_F(TablesGridTest, SetAllSwitchesEveryMemberOnThenOff)
{
    open();
    BoxRecorder boxes;
    // One view of three is on, which makes the group partial. The first click must then switch the
    // rest on, not clear the one that was set.
    setOption("open_orders", TableDetailAddColumn, true);
    form->ShowTableGrid();
    ASSERT_EQ(group("Views")->cell(TableDetailAddColumn), "") << "partial";
    // Set-all works through the members one by one, so an object outside the group is made current
    // first to show that it is still current afterwards.
    tables()->SelectTable("orders");
    struct Round { const char* group; const char* members; };
    for (const Round& r : {Round{"True", "True"}, Round{"False", "False"}}) {
        click(group("Views"), TableDetailAddColumn);
        EXPECT_EQ(group("Views")->cell(TableDetailAddColumn), r.group);
        // Views has three members, open_orders, late_orders and big_orders, hence a list of three
        // equal texts.
        EXPECT_EQ(cells(group("Views"), TableDetailAddColumn), QStringList(3, r.members));
        for (const QString& name : names(group("Views")))
            EXPECT_EQ(option(name, TableDetailAddColumn), QString(r.members) == "True") << name.toStdString();
    }
    EXPECT_EQ(boxes.take(), QStringList({"#6"})) << "advice only when switching on";
    EXPECT_EQ(tables()->Get_CurrentTableName(), "orders") << "the current object is kept";
    EXPECT_EQ(group("Tables")->cell(TableDetailAddColumn), "False") << "other groups untouched";
}

TEST_F(TablesGridTest, SetAllOfAddClearsCopyAndCopySetsAdd)
{
    open();
    // With Add on for each table the group shows "True", so the click below switches the group
    // off, the direction in which Copy has to follow.
    for (const QString& name : names(group("Tables"))) {
        setOption(name, TableAddColumn, true);
        setOption(name, TableCopyColumn, true);
    }
    form->ShowTableGrid();
    click(group("Tables"), TableAddColumn);
    for (const QString& name : names(group("Tables"))) {
        EXPECT_FALSE(option(name, TableCopyColumn)) << name.toStdString();
        EXPECT_EQ(row(name)->cell(TableCopyColumn), "False");
    }
    EXPECT_EQ(group("Tables")->cell(TableCopyColumn), "False");
    // The opposite direction: Inline Copy starts off, so the click switches it on, and Inline Add
    // must come on with it for the whole group.
    click(group("Tables"), TableInlineCopyColumn);
    EXPECT_EQ(group("Tables")->cell(TableInlineAddColumn), "True");
    EXPECT_TRUE(option("products", TableInlineAddColumn));
}

TEST_F(TablesGridTest, ASetAllThatFailsHalfWayLeavesCellsAsTheModelHoldsThem)
{
    open();
    BoxRecorder boxes;
    // "customers" leaves the model behind the grid's back: its row remains.
    tables()->RemoveTable("customers");
    click(group("Tables"), TableAddColumn);
    const QStringList shown = boxes.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("customers")) << shown.first().toStdString();
    EXPECT_TRUE(table("orders")->Get_TableAdd()) << "switched before the failure";
    EXPECT_FALSE(table("products")->Get_TableAdd()) << "never reached";
    EXPECT_EQ(row("orders")->cell(TableAddColumn), "True");
    EXPECT_EQ(row("products")->cell(TableAddColumn), "False");
    // orders is now on and products still off, so the group has to be worked out again after the
    // failure and comes out mixed.
    EXPECT_EQ(group("Tables")->cell(TableAddColumn), "") << "the group shows what its members hold";
}

TEST_F(TablesGridTest, DefaultIsOneOfAll)
{
    open();
    click(row("customers"), TableDefaultColumn);
    // The second click is in another group, so the old default has to be found and cleared across
    // the whole grid and not just among the neighbours.
    click(row("open_orders"), TableDefaultColumn);
    // Compares model and cell for each object in each group, so a second default left anywhere
    // would show up.
    for (GridRow* groupRow : grid->topLevelRows())
        for (GridRow* member : groupRow->childRows()) {
            const QString name = member->cell(TableNameColumn);
            const bool isDefault = name == "open_orders";
            EXPECT_EQ(table(name)->Get_TableDefault(), isDefault) << name.toStdString();
            EXPECT_EQ(member->cell(TableDefaultColumn), isDefault ? "True" : "False") << name.toStdString();
        }
    click(row("open_orders"), TableDefaultColumn);
    EXPECT_FALSE(table("open_orders")->Get_TableDefault()) << "unticking leaves no default";
    click(group("Tables"), TableDefaultColumn);
    EXPECT_FALSE(table("orders")->Get_TableDefault()) << "no set-all for Default";
}

TEST_F(TablesGridTest, GenerateOnShowsTheObjectsGenerationTextAndRefreshesTheTreeMarks)
{
    open();
    QStringList refreshed;
    QList<bool> busy;
    // The handler notes GridBusy at the moment it is called, since the flag is down again once the
    // click returns and could not be checked later.
    form->TableGridHandlers.RefreshTreeCheckMarks = [&](const QString& name) {
        refreshed << name;
        busy << form->GridBusy;
    };
    BoxRecorder boxes;
    // Generate has to start off, otherwise the click would switch it off and miss the path under
    // test.
    setOption("orders", TableGenerateColumn, false);
    form->ShowTableGrid();
    click(row("orders"), TableGenerateColumn);
    click(group("Views"), TableGenerateColumn);
    EXPECT_TRUE(table("orders")->Get_TableGen());
    // A member click refreshes the mark of that object by name. The group click asks once for the
    // whole tree, not three times for its three views.
    EXPECT_EQ(refreshed, QStringList({"orders", ""}));
    EXPECT_EQ(busy, QList<bool>({true, true})) << "the tree keeps still while a click works";
    EXPECT_FALSE(form->GridBusy);
    EXPECT_EQ(group("Tables")->cell(TableGenerateColumn), "True");
    EXPECT_EQ(boxes.take(), QStringList()) << "no generation text for a plain table";
}

TEST_F(TablesGridTest, ATableNotLoadedYetIsLoadedBeforeAnyClickActs)
{
    open(true);
    ASSERT_FALSE(table("products")->Get_Loaded());
    // The name column holds no option, so the load seen next is caused by the click alone and not
    // by switching something.
    click(row("products"), TableNameColumn);
    EXPECT_TRUE(table("products")->Get_Loaded());
    // The key fields are read from the database during the load, so having them proves the table
    // was really read and not just flagged.
    EXPECT_EQ(table("products")->Get_KeyFields(), "ID");

    // Set after products was loaded, so the failure hits customers, which is still unloaded. The
    // source sees it at once because it shares the schema object.
    schema->failLoadWith = "relation \"customers\" is gone";
    BoxRecorder boxes;
    // The value before the click is kept for comparison, so the check holds whatever the option's
    // default is.
    const bool add = table("customers")->Get_TableAdd();
    click(row("customers"), TableAddColumn);
    const QStringList shown = boxes.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("relation \"customers\" is gone")) << shown.first().toStdString();
    EXPECT_EQ(table("customers")->Get_TableAdd(), add) << "nothing is switched after a load error";
    EXPECT_EQ(row("customers")->cell(TableAddColumn), add ? "True" : "False");
}

// ---------------------------------------------------------------- order and layout

TEST_F(TablesGridTest, DraggedRowsRenumberTheirGroupOnly)
{
    open();
    auto orderOf = [this](const QString& name) { return table(name)->Get_DisplayOrder(); };
    const int tablesBefore = orderOf("orders");
    // The display numbers the three views hold now, in rising order. The drop must hand out these
    // same numbers again in the new row order, so no number is taken from another group.
    QList<int> viewNumbers{orderOf("open_orders"), orderOf("late_orders"), orderOf("big_orders")};
    std::sort(viewNumbers.begin(), viewNumbers.end());
    QStringList treeOrder;
    form->TableGridHandlers.UpdateTreeViewOrder = [&](const QString& caption) { treeOrder << caption; };
    // Multi-select is on only while the name column has the focus, so this click must come first;
    // selectRow then adds the second row instead of replacing the first.
    click(row("late_orders"), TableNameColumn);
    grid->selectRow(row("big_orders"));
    ASSERT_EQ(grid->selectedRows().size(), 2);
    const QPoint onFirstView = grid->view()->visualRect(indexOf(row("open_orders"), TableNameColumn)).center();
    ASSERT_TRUE(grid->dropSelectedRowsAt(onFirstView));
    // Dropped on the first view, the two rows go above it and keep their own order, so late_orders
    // gets the lowest number and open_orders the highest.
    EXPECT_EQ(names(group("Views")), QStringList({"late_orders", "big_orders", "open_orders"}));
    EXPECT_EQ(orderOf("late_orders"), viewNumbers.at(0));
    EXPECT_EQ(orderOf("big_orders"), viewNumbers.at(1));
    EXPECT_EQ(orderOf("open_orders"), viewNumbers.at(2));
    EXPECT_EQ(orderOf("orders"), tablesBefore);
    EXPECT_EQ(treeOrder, QStringList({"Views"})) << "the tree follows the focused row's group";

    const QPoint onTable = grid->view()->visualRect(indexOf(row("orders"), TableNameColumn)).center();
    // The tables row is a valid place on screen, so the refusal comes from the group rule alone.
    grid->selectRow(row("open_orders"));
    EXPECT_FALSE(grid->acceptsDropAt(onTable)) << "a row of another group";
}

TEST_F(TablesGridTest, MovedAndHiddenColumnsComeBackInANewWindowAndStillReachTheirCells)
{
    open();
    grid->moveColumn(TableAuditTrailColumn, 1);
    grid->setColumnVisible(TableGridAddColumn, false);
    const QStringList shown = grid->visibleColumnIds();
    // Closing the window lets go of the grid, so what the next open() shows can come only from the
    // stored settings. SetUp does not run in between, so they are not erased.
    closeForm();

    open();
    EXPECT_EQ(grid->visibleColumnIds(), shown);
    EXPECT_FALSE(grid->isColumnVisible(TableGridAddColumn));
    EXPECT_EQ(grid->visualIndex(TableAuditTrailColumn), 1);
    // Switching on the audit trail with a blank folder raises advice. No recorder answers boxes in
    // this test, so the folder is set first.
    ModelRoot->Get_Project()->Set_AuditTrailFolder("logs/");
    // The column now stands at position 1 while another is hidden, so the click reaches the right
    // option only if cells are matched by column id and not by place.
    click(row("products"), TableAuditTrailColumn);
    EXPECT_TRUE(table("products")->Get_TableAuditTrail());
    EXPECT_EQ(row("products")->cell(TableAuditTrailColumn), "True");
}

TEST_F(TablesGridTest, ARightClickOnAHeaderOpensTheColumnMenuForThisGrid)
{
    open();
    // The focus starts in another column, so finding it on the audit trail column afterwards
    // proves that the right click moved it.
    grid->setFocusedCell(row("orders"), TableCaptionColumn);
    QHeaderView* header = grid->view()->header();
    const int logical = grid->model()->logicalIndex(TableAuditTrailColumn);
    // Scrolls the column into view before its position is read, as the header's viewport
    // coordinates change with the scrolling.
    grid->view()->scrollTo(indexOf(row("orders"), TableAuditTrailColumn));
    const QPoint pos(header->sectionViewportPosition(logical) + 5, header->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, header->mapToGlobal(pos));
    QApplication::sendEvent(header->viewport(), &event);
    EXPECT_EQ(grid->focusedColumn(), TableAuditTrailColumn);
    // The menu is shared with the Fields grid; Tag 2 marks it as opened for this one.
    EXPECT_EQ(form->FieldGridPopupMenu->property("Tag").toInt(), 2);
    EXPECT_TRUE(form->FieldGridPopupMenu->isVisible());
    // The Fields grid's set-all is off here; the column tools act on this grid.
    EXPECT_FALSE(form->FieldGridSelectall->isEnabled());
    EXPECT_FALSE(form->FieldGridUnselectall->isEnabled());
    EXPECT_TRUE(form->Bestfit1->isEnabled());
    form->FieldGridPopupMenu->close();
    // The grid is remembered after the menu closes, so the menu actions triggered below still know
    // which grid to work on.
    EXPECT_EQ(form->GetPopupGrid(), grid);

    // Three pixels is narrower than any content, so a fit must widen the column.
    grid->setColumnWidth(TableAuditTrailColumn, 3);
    form->Bestfit1->trigger();
    EXPECT_GT(grid->columnWidth(TableAuditTrailColumn), 3) << "the clicked column is fitted to its content";

    // The caption column is not the one that was clicked, so its growth shows that this action
    // reaches beyond the clicked column.
    grid->setColumnWidth(TableCaptionColumn, 3);
    form->Bestfit2->trigger();
    EXPECT_GT(grid->columnWidth(TableCaptionColumn), 3) << "every column is fitted";

    form->resize(2400, form->height());   // room for every column at its minimum
    form->dxBarBtnAutoWidth->trigger();
    int total = 0;
    for (const QString& id : grid->visibleColumnIds())
        total += grid->columnWidth(id);
    // A few pixels are allowed for rounding when the width is shared out among the columns.
    EXPECT_LE(std::abs(total - grid->view()->viewport()->width()), 4) << "the columns fill the grid's width";
}

TEST_F(TablesGridTest, FocusingARowMakesItsObjectCurrent)
{
    open();
    click(row("big_orders"), TableCaptionColumn);
    EXPECT_EQ(tables()->Get_CurrentTableName(), "big_orders");
    EXPECT_FALSE(grid->isMultiSelect()) << "multi-select only in the name column";
    click(row("customers"), TableNameColumn);
    EXPECT_EQ(tables()->Get_CurrentTableName(), "customers");
    EXPECT_TRUE(grid->isMultiSelect());
}

TEST_F(TablesGridTest, TheTreeFollowsTheFocusedRowWithoutItsOwnChangeHandling)
{
    open();
    QTreeWidget* tree = form->TreeView1;
    tree->clear();
    auto* databaseNode = new QTreeWidgetItem(tree, QStringList{"shopdb"});
    for (GridRow* groupRow : grid->topLevelRows()) {
        auto* groupNode = new QTreeWidgetItem(databaseNode, QStringList{groupRow->cell(TableNameColumn)});
        // Object nodes are written in capitals, so finding them shows that the tree search ignores
        // case. It also keeps the table "REPORTS" distinct from the group "Reports" when the texts
        // are compared.
        for (const QString& name : names(groupRow))
            new QTreeWidgetItem(groupNode, QStringList{name.toUpper()});
    }
    // Watches only from here on, after the tree was filled. The current item must move while this
    // signal stays quiet, or the tree's own change handling would run for each row focused in the
    // grid.
    QSignalSpy changes(tree, &QTreeWidget::currentItemChanged);
    struct Case { GridRow* target; const char* node; };
    for (const Case& c : {Case{row("late_orders"), "LATE_ORDERS"}, Case{group("Custom Files"), "Custom Files"},
                          Case{row("Reports"), "REPORTS"}}) {
        click(c.target, TableCaptionColumn);
        ASSERT_NE(tree->currentItem(), nullptr) << c.node;
        EXPECT_EQ(tree->currentItem()->text(0), c.node);
    }
    EXPECT_EQ(tree->currentItem()->parent()->text(0), "Tables") << "the table, not the group of that name";
    EXPECT_EQ(changes.size(), 0);
}

TEST_F(TablesGridTest, FilterAndSortEditorsOpenFromTheirButtonsAndByDoubleClick)
{
    open();
    QStringList opened;
    form->TableGridHandlers.EditTableCaption = [&] { opened << "caption"; };
    // The editors hand their text back to the row that asked.
    form->TableGridHandlers.EditTableFilter = [&](const TablesGrid::ShowEditedText& asker) {
        opened << "filter";
        // The number is the length of the list after this entry was added, so each answer can be
        // told apart: "ID > 1" in the first round, and "ID > 2" in the second, where "caption"
        // comes before "filter".
        asker("ID > " + QString::number(opened.size()));
    };
    form->TableGridHandlers.EditTableSort = [&](const TablesGrid::ShowEditedText& asker) {
        opened << "sort";
        asker("\"ID\" DESC");
    };
    QTreeView* view = grid->view();
    auto doubleClick = [&](GridRow* target, const QString& columnId) {
        const QModelIndex index = indexOf(target, columnId);
        view->scrollTo(index);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        // Ends any editing the double-click started in the cell, so that it cannot get in the way
        // of the next one.
        grid->closeOpenEditor();
    };
    auto clickButton = [&](GridRow* target, const QString& columnId) {
        const QModelIndex index = indexOf(target, columnId);
        view->scrollTo(index);
        // Aims at the spot where CellPainter places the button in the cell, since a click
        // elsewhere in the cell would not open the editor.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellPainter::buttonRect(view->visualRect(index), 1, 0).center());
    };
    doubleClick(row("customers"), TableFilterColumn);
    doubleClick(row("customers"), TableSortColumn);
    doubleClick(group("Tables"), TableFilterColumn);
    doubleClick(row("customers"), TableCaptionColumn);
    // Four double-clicks leave two entries: a group row holds no object to filter, and a caption
    // opens its editor from the button alone.
    EXPECT_EQ(opened, QStringList({"filter", "sort"}));
    EXPECT_EQ(row("customers")->cell(TableFilterColumn), "ID > 1");
    EXPECT_EQ(row("customers")->cell(TableSortColumn), "\"ID\" DESC");
    opened.clear();
    for (const QString& columnId : {TableCaptionColumn, TableFilterColumn, TableSortColumn})
        clickButton(row("orders"), columnId);
    EXPECT_EQ(opened, QStringList({"caption", "filter", "sort"}));
    EXPECT_EQ(row("orders")->cell(TableFilterColumn), "ID > 2");
    EXPECT_EQ(row("customers")->cell(TableFilterColumn), "ID > 1") << "only the row that asked";
}
