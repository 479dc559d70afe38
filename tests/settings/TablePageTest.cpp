// The Table page over a project on a real database: the rows each kind of
// object shows, the stored codes and their texts both ways, writing through
// as the user ticks, types and picks, bad numbers that stay unstored, the
// export type without key fields, "Use global settings" and its copy, and
// the row buttons.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "app/ShowAgainMessages.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/CellPainter.h"
#include "platform/Grid.h"
#include "platform/VerticalGrid.h"
#include "platform/VerticalGridDelegate.h"
#include "settings/GlobalTableOptions.h"
#include "settings/TableGridColumns.h"
#include "settings/TableOptionCodes.h"
#include "support/BoxRecorder.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Failures show texts as text.
static std::string text(const QStringList& list)
{
    // An empty list gives the empty text, so comparing with "" checks that nothing was recorded.
    return list.join(", ").toStdString();
}

using namespace TblGridIdx;

namespace {

// Works the page with mouse and key events and then reads the model, the rows or the Tables grid.
// A test opens the project with OPEN_OR_SKIP and makes an object current with show(); the row
// helpers then act on that object. They take the grid from the row itself, so they serve both
// vgTable, the page's own rows, and vgTableOptions, the option panel.
class TablePageTest : public ::testing::Test
{
protected:
    // A project on PostgreSQL with a keyed table, a table without key, a
    // view, a custom view, a wizard report and a custom file; the page and
    // its option panel shown.
    bool open()
    {
        scratch = ScratchDatabase::create(ScratchDatabase::PostgreSQL);
        if (!scratch)
            return false;
        // The flags are global and a test here switches one off, so each test starts with its
        // messages enabled.
        ShowAgainMessages::ResetShowAgainFlags();
        EXPECT_EQ(scratch->exec({"CREATE TABLE orders (id integer PRIMARY KEY, name varchar(20))",
                                 "CREATE TABLE notes (body varchar(200))",
                                 "CREATE VIEW open_orders AS SELECT id, name FROM orders"}),
                  "");
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject("pages");
        ProjectName = "pages";
        ModelProject = ModelRoot->Get_Project();
        scratch->connect(ModelRoot);
        // The custom view and the reports are added before BrowseData, so they are in the model
        // when the tree is filled.
        ModelRoot->AddCustomView("cv_orders", "SELECT id FROM orders", false);
        ModelRoot->AddReport("Sales Report", "orders");
        // A report with no table name behaves as the custom file; "Sales Report" above is based on
        // orders.
        ModelRoot->AddReport("Letter", "");
        EXPECT_EQ(ModelProject->Get_ErrorText(), "");
        form->BrowseData();
        // A tall window gives the many rows room, since the helpers click them by position.
        form->resize(1200, 1600);
        form->show();
        form->dpTableOptions->show();
        // Clicks and cell rectangles need a window that is on screen and laid out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return true;
    }
    void TearDown() override
    {
        // Cleared before the form is destroyed, so the global does not dangle meanwhile.
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
    }

    static _KWDTablePtr object(const QString& name) { return ModelProject->Get_Database()->Get_Table(QVariant(name)); }

    // Selects the object's node in the tree, as a click does.
    void show(const QString& name)
    {
        // With true the node is selected as well as found; a search with false leaves the
        // selection alone.
        ASSERT_NE(form->FindTableNode(object(name), true), nullptr) << name.toStdString();
        // Selecting a node can bring another page to the front, so the Table page is chosen
        // afterwards.
        form->PageControl1->setCurrentWidget(form->TabTable);
        // Shows that the rows were filled for this object. A failure leaves show() only, and the
        // test itself runs on.
        ASSERT_EQ(form->vgTable->row("vgrTableName")->valueText(), name);
    }

    VerticalGridRow* tableRow(const char* name) const { return form->vgTable->row(name); }
    VerticalGridRow* optionRow(const char* name) const { return form->vgTableOptions->row(name); }

    static QRect valueCell(VerticalGridRow* row)
    {
        VerticalGrid* grid = row->grid();
        // Focus comes before the measuring, because a change of focus may scroll the grid and move
        // the cell. Column 1 holds the value, column 0 the caption.
        grid->setFocusedRow(row);
        return grid->visualRect(grid->indexFromItem(row, 1));
    }
    static void clickCheck(VerticalGridRow* row)
    {
        const QRect cell = valueCell(row);
        // The delegate's own rectangle is used, so the click meets the box where it is drawn. A
        // click toggles: the result depends on the state before, and two clicks restore it.
        QTest::mouseClick(row->grid()->viewport(), Qt::LeftButton, {}, VerticalGridDelegate::checkRect(cell).center());
    }
    static void clickButton(VerticalGridRow* row, int index)
    {
        const QRect cell = valueCell(row);
        // The index counts from 0 among the row's buttons; the painter needs their number too in
        // order to place one.
        QTest::mouseClick(row->grid()->viewport(), Qt::LeftButton, {},
                          CellPainter::buttonRect(cell, int(row->buttons().size()), index).center());
    }
    // Opens the row's editor with a click on its value.
    template <typename Editor>
    static Editor* openEditor(VerticalGridRow* row)
    {
        // Editors closed before are deleted later: only the new one may be found.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QRect cell = valueCell(row);
        // The click lands 20 pixels inside the left edge at mid height: a cell starting at x 200
        // is clicked at x 220.
        QTest::mouseClick(row->grid()->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 20, cell.center().y()));
        // Gives null when the row opened no editor of this type, which the callers assert.
        return row->grid()->findChild<Editor*>();
    }
    static void typeInto(VerticalGridRow* row, const QString& text)
    {
        auto* line = openEditor<QLineEdit>(row);
        ASSERT_NE(line, nullptr) << row->name().toStdString();
        line->selectAll();
        // The row passes through the empty text before the first key, and each key is then an edit
        // of its own. Typing "7,x" therefore offers the model "", "7", "7," and "7,x" in turn.
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
        row->grid()->closeOpenEditor();
    }
    // Pastes the text over the row's text in one go, as Ctrl+V does.
    static void pasteInto(VerticalGridRow* row, const QString& text)
    {
        // A text row opens a line edit; other rows are taken to open a combo box, and the paste
        // goes into the line edit inside it. A combo box that cannot be edited has none, which the
        // assertion below catches.
        QWidget* editor = row->editor() == VgEditor::Text ? static_cast<QWidget*>(openEditor<QLineEdit>(row))
                                                          : openEditor<QComboBox>(row);
        ASSERT_NE(editor, nullptr) << row->name().toStdString();
        QLineEdit* line = qobject_cast<QLineEdit*>(editor);
        if (!line)
            line = static_cast<QComboBox*>(editor)->lineEdit();
        ASSERT_NE(line, nullptr);
        line->selectAll();
        // Replaces whatever the system clipboard held. The model sees the whole text at once,
        // without the stages that typing would store on the way.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        // Delete on the selection makes sure the row ends empty, whatever pasting an empty
        // clipboard does.
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Delete);
        row->grid()->closeOpenEditor();
    }
    static void pick(VerticalGridRow* row, const QString& item)
    {
        auto* combo = openEditor<QComboBox>(row);
        ASSERT_NE(combo, nullptr) << row->name().toStdString();
        // findText matches the whole text and its case, and gives -1 for a missing item.
        const int index = combo->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        // Qt signals an index change only when the index really changes, so picking the item
        // already shown would write nothing.
        combo->setCurrentIndex(index);
        row->grid()->closeOpenEditor();
    }
    // The rows the user sees: visible, under visible categories.
    QStringList shownRows(VerticalGrid* grid) const
    {
        QStringList names;
        for (VerticalGridRow* row : grid->rows()) {
            bool shown = row->isRowVisible();
            // A row can be marked visible under a hidden category, so the whole chain of parents
            // is checked. Collapsed categories still count as shown, because expansion is not
            // looked at.
            for (VerticalGridRow* up = row->parentRow(); up; up = up->parentRow())
                shown = shown && up->isRowVisible();
            if (shown)
                names << row->name();
        }
        return names;
    }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
};

// A macro and not a function, since VEXLON_MISSING has to leave the test body itself; inside a
// helper it would end just the helper.
#define OPEN_OR_SKIP()                                                   \
    if (!open())                                                         \
    VEXLON_MISSING("the PostgreSQL server variables are unset")

} // namespace

// Pins down where the two panels live: dpTable holds the page's grid inside the Table page, while
// dpTableOptions is outside it.
TEST_F(TablePageTest, ThePageSwitchesSitInTheTableOptionsPanelOfTheTablePageWhichStaysPut)
{
    OPEN_OR_SKIP();
    show("orders");
    ASSERT_NE(form->dpTable, nullptr);
    EXPECT_EQ(form->dpTable->objectName(), "dpTable");
    EXPECT_EQ(form->dpTable->windowTitle(), "Table Options");
    EXPECT_EQ(form->dpTable->widget(), form->vgTable);
    EXPECT_TRUE(form->TabTable->isAncestorOf(form->dpTable));
    EXPECT_TRUE(form->dpTable->isVisible());
    EXPECT_FALSE(form->dpTable->isFloating());
    // No command shows it again, so the user can neither close it nor take it away.
    EXPECT_EQ(form->dpTable->features(), QDockWidget::NoDockWidgetFeatures);
    EXPECT_FALSE(form->TabTable->isAncestorOf(form->dpTableOptions)) << "the option panel docks at the window";
}

TEST_F(TablePageTest, EveryLabelOfTheTablePageShowsWholeAndTheValuesKeepTheirRoom)
{
    OPEN_OR_SKIP();
    show("orders");
    // Lets pending layout work finish before widths are read.
    QApplication::processEvents();
    VerticalGrid* grid = form->vgTable;
    // The caption column takes its width first; what is left of the viewport belongs to the
    // values.
    const int values = grid->viewport()->width() - grid->columnWidth(0);
    EXPECT_GE(values, grid->minimumValueWidth());
    for (VerticalGridRow* row : grid->editorRows()) {
        // Hidden rows and rows of a collapsed category have no rectangle on screen and would fail
        // with width 0.
        if (!row->isRowVisible() || (row->parentRow() && !row->parentRow()->isExpanded()))
            continue;
        const QRect label = grid->visualRect(grid->indexFromItem(row, 0));
        // The label needs its text and one icon beside it: a caption of 120 pixels with a 16 pixel
        // icon needs at least 136.
        EXPECT_GE(label.width(), grid->fontMetrics().horizontalAdvance(row->caption()) + grid->iconSize().width())
            << row->caption().toStdString();
    }
}

TEST_F(TablePageTest, EachKindOfObjectShowsItsOwnRows)
{
    OPEN_OR_SKIP();
    // These four rows open the page for each kind of object; the cases add what follows them.
    const QStringList general = {"vgrTableGeneral", "vgrTableName", "vgrTblGen", "vgrTblCaption"};
    struct Case
    {
        const char* object;
        QStringList generalRows;   // the General rows after Caption
        bool pageCategories;       // List Page, Search ... Return Pages
        bool optionsEnabled;
    };
    // A custom view has no sort row and a report no filter row. The custom file has neither, but
    // gets the layout row, and is the one object whose option panel is disabled.
    const Case cases[] = {
        {"orders", {"vgrTblFilter", "vgrTableSort", "vgrTblDefault"}, true, true},
        {"open_orders", {"vgrTblFilter", "vgrTableSort", "vgrTblDefault"}, true, true},
        {"cv_orders", {"vgrTblFilter", "vgrTblDefault"}, true, true},
        {"Sales Report", {"vgrTableSort", "vgrTblDefault"}, false, true},
        {"Letter", {"vgrIncludeFiles", "vgrTblDefault"}, false, false},
    };
    for (const Case& c : cases) {
        show(c.object);
        const QStringList shown = shownRows(form->vgTable);
        // Compares the leading rows in order, for orders 4 + 3 = 7 of them, so a row that should
        // be hidden shows up as a shift. Rows after these are checked by name below.
        EXPECT_EQ(text(shown.mid(0, general.size() + c.generalRows.size())), text(general + c.generalRows)) << c.object;
        EXPECT_EQ(shown.contains("vgrTableList"), c.pageCategories) << c.object;
        EXPECT_EQ(shown.contains("vgrReturnPages"), c.pageCategories) << c.object;
        EXPECT_FALSE(shown.contains("vgrOutputFolder")) << c.object;
        EXPECT_FALSE(shown.contains("vgrRegisterMultiPage")) << "no security table is set";
        EXPECT_TRUE(form->vgTable->isEnabled());
        EXPECT_EQ(form->vgTableOptions->isEnabled(), c.optionsEnabled) << c.object;
        EXPECT_EQ(form->vgTableOptions->isGreyedStyle(), !c.optionsEnabled) << c.object;
    }
    // The loop ended on "Letter", so the caption read here is that of the custom file.
    EXPECT_EQ(tableRow("vgrIncludeFiles")->caption(), "Use layout");

    // A report exports no HTML, XML or CSV: the rows hold nothing and cannot be ticked.
    ModelProject->Get_Database()->Get_Tables()->SelectTable("Sales Report");
    // XML export is stored as true on purpose: the row has to stay empty in spite of the model's
    // value.
    object("Sales Report")->Set_ExportXML(true);
    // SelectTable changes the current object in the model; this call then fills the grids from it.
    form->ShowTableOptions();
    for (const char* name : {"vgrExportHTML", "vgrExportXML", "vgrExportCSV"}) {
        EXPECT_TRUE(optionRow(name)->isNull()) << name;
        // The click must leave the row null and not turn it into a ticked or unticked box.
        clickCheck(optionRow(name));
        EXPECT_TRUE(optionRow(name)->isNull()) << name;
    }
    clickCheck(optionRow("vgrExportWord"));
    EXPECT_TRUE(object("Sales Report")->Get_ExportWord()) << "other exports of a report tick as usual";
    // The null state has to go again once a table is shown in the same rows.
    show("orders");
    EXPECT_FALSE(optionRow("vgrExportXML")->isNull());

    // Without a current object both grids are grey and nothing is editable.
    ModelProject->Get_Database()->Get_Tables()->SelectTable("");
    form->ShowTableOptions();
    EXPECT_FALSE(form->vgTable->isEnabled());
    EXPECT_TRUE(form->vgTable->isGreyedStyle());
    EXPECT_FALSE(form->vgTableOptions->isEnabled());
}

TEST_F(TablePageTest, StoredCodesShowAsTheirTextsAndTheTextsStoreTheCodes)
{
    OPEN_OR_SKIP();
    show("orders");
    const _KWDTablePtr orders = object("orders");
    struct Shown
    {
        // Writes a code straight to the model, past the page.
        std::function<void()> store;
        const char* row;
        bool optionGrid;
        const char* text;
    };
    // Return page codes are read in either case. Values outside the known ones differ by row: a
    // return page shows as it is, a search type falls back to "Exact match", sort type 5 shows
    // "Single column", and an unknown pager style or export type shows nothing.
    const Shown shown[] = {
        {[&] { orders->Set_ReturnOnAdd("_view"); }, "vgrReturnOnAdd", false, "View Page"},
        {[&] { orders->Set_ReturnOnAdd("_LIST"); }, "vgrReturnOnAdd", false, "List Page"},
        {[&] { orders->Set_ReturnOnEdit("thanks.cshtml"); }, "vgrReturnOnEdit", false, "thanks.cshtml"},
        {[&] { orders->Set_BasicSearchType("OR"); }, "vgrBasicSearchType", false, "Any word"},
        {[&] { orders->Set_BasicSearchType("AND"); }, "vgrBasicSearchType", false, "All words"},
        {[&] { orders->Set_BasicSearchType("xyz"); }, "vgrBasicSearchType", false, "Exact match"},
        {[&] { orders->Set_PagerStyle(2); }, "vgrPagerStyle", true, "NextPrev"},
        {[&] { orders->Set_PagerStyle(7); }, "vgrPagerStyle", true, ""},
        {[&] { orders->Set_SortType(0); }, "vgrSortType", true, "None"},
        {[&] { orders->Set_SortType(5); }, "vgrSortType", true, "Single column"},
        {[&] { orders->Set_ExportType("SELECTED"); }, "vgrExportType", true, "Selected records"},
        {[&] { orders->Set_ExportType("odd"); }, "vgrExportType", true, ""},
    };
    for (const Shown& s : shown) {
        // The model is changed first and the grids refilled after it, because a store alone does
        // not go through the page.
        s.store();
        form->ShowTableOptions();
        VerticalGridRow* row = s.optionGrid ? optionRow(s.row) : tableRow(s.row);
        EXPECT_EQ(row->valueText(), s.text) << s.row;
    }

    // An unknown return page written back through the page stays as it was.
    orders->Set_ReturnOnEdit("thanks.cshtml");
    form->ShowTableOptions();
    form->vgTable->editValue(tableRow("vgrReturnOnEdit"), "thanks.cshtml");
    EXPECT_EQ(orders->Get_ReturnOnEdit(), "thanks.cshtml");

    struct Picked
    {
        const char* row;
        bool optionGrid;
        const char* item;
        // A function and not a value, so that the model is read after the pick and not when the
        // table is built.
        std::function<QVariant()> stored;
        QVariant expected;
    };
    // The order within a row matters. The search type starts as "xyz", already shown as "Exact
    // match", so "All words" is picked first; going back to "Exact match" is then a real change,
    // which stores the empty text.
    const Picked picked[] = {
        {"vgrReturnOnAdd", false, "Edit Page", [&] { return QVariant(orders->Get_ReturnOnAdd()); }, "_EDIT"},
        {"vgrReturnOnEdit", false, "Delete Page", [&] { return QVariant(orders->Get_ReturnOnEdit()); }, "_DELETE"},
        {"vgrBasicSearchType", false, "All words", [&] { return QVariant(orders->Get_BasicSearchType()); }, "AND"},
        {"vgrBasicSearchType", false, "Exact match", [&] { return QVariant(orders->Get_BasicSearchType()); }, ""},
        {"vgrBasicSearchType", false, "Any word", [&] { return QVariant(orders->Get_BasicSearchType()); }, "OR"},
        {"vgrTblMultiPageType", false, "Pills", [&] { return orders->GetPropertyValue("TblMultiPageType"); }, "Pills"},
        {"vgrPagerStyle", true, "NumericPage", [&] { return QVariant(orders->Get_PagerStyle()); }, 1},
        {"vgrPagerStyle", true, "NextPrev", [&] { return QVariant(orders->Get_PagerStyle()); }, 2},
        {"vgrSortType", true, "Multiple column", [&] { return QVariant(orders->Get_SortType()); }, 2},
        {"vgrSortType", true, "None", [&] { return QVariant(orders->Get_SortType()); }, 0},
        {"vgrSortType", true, "Single column", [&] { return QVariant(orders->Get_SortType()); }, 1},
        {"vgrExportType", true, "All pages", [&] { return QVariant(orders->Get_ExportType()); }, "ALL"},
        {"vgrExportType", true, "Selected records", [&] { return QVariant(orders->Get_ExportType()); }, "SELECTED"},
    };
    // Covers the whole loop: on a keyed table none of these picks may raise a box, "Selected
    // records" included.
    NoDialogExpected silent;
    for (const Picked& p : picked) {
        pick(p.optionGrid ? optionRow(p.row) : tableRow(p.row), p.item);
        // Comparing as text lets numbers and codes share one table: pager style 1 is compared as
        // "1".
        EXPECT_EQ(p.stored().toString(), p.expected.toString()) << p.row << " " << p.item;
    }
}

TEST_F(TablePageTest, TickingAndTypingWriteThroughAndTheTreeAndTablesGridFollow)
{
    OPEN_OR_SKIP();
    show("orders");
    const _KWDTablePtr orders = object("orders");
    // The click below toggles, so the test needs Generate to be on beforehand.
    ASSERT_TRUE(orders->Get_TableGen());
    clickCheck(tableRow("vgrTblGen"));
    EXPECT_FALSE(orders->Get_TableGen());
    // Looks the node up without selecting it, so the mark is not refreshed by a new selection.
    QTreeWidgetItem* node = form->FindTableNode(orders, false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(TMainForm::NodeStateImage(node), ImageLists::UncheckedImage) << "the tree's Generate mark follows";
    // The Tables grid keeps its switches as the texts "True" and "False".
    EXPECT_EQ(form->FindTableRow("orders")->cell(TableGenerateColumn), "False");

    clickCheck(tableRow("vgrTblInlineEdit"));
    EXPECT_TRUE(orders->Get_TableInlineEdit());
    EXPECT_EQ(form->FindTableRow("orders")->cell(TableInlineEditColumn), "True");

    QStringList stored;
    auto* line = openEditor<QLineEdit>(tableRow("vgrTblCaption"));
    ASSERT_NE(line, nullptr);
    // Selecting the old caption lets the first key replace it, which is why the first stored text
    // is just "O".
    line->selectAll();
    for (const QChar c : QString("Orders")) {
        QTest::keyClick(line, c.toLatin1());
        stored << orders->Get_TableCaption();
    }
    EXPECT_EQ(text(stored), "O, Or, Ord, Orde, Order, Orders") << "stored on every key";
    // Read while the editor is still open: the Tables grid follows without waiting for it to
    // close.
    EXPECT_EQ(form->FindTableRow("orders")->cell(TableCaptionColumn), "Orders");
    form->vgTable->closeOpenEditor();

}

TEST_F(TablePageTest, DefaultIsOneOfAllObjectsInTheModelAndTheTablesGrid)
{
    OPEN_OR_SKIP();
    // Set straight in the model, so two objects are default at once and one tick has to clear
    // both.
    object("notes")->Set_TableDefault(true);
    object("Sales Report")->Set_TableDefault(true);
    show("orders");
    clickCheck(tableRow("vgrTblDefault"));
    // Covers tables, views, report and custom file, each in the model and in its grid row.
    for (const QString& name : {"orders", "notes", "open_orders", "cv_orders", "Sales Report", "Letter"}) {
        EXPECT_EQ(object(name)->Get_TableDefault(), name == "orders") << name.toStdString();
        EXPECT_EQ(form->FindTableRow(name)->cell(TableDefaultColumn), name == "orders" ? "True" : "False")
            << name.toStdString();
    }
    // Selecting notes fills the page again, and its box must show the default that was taken away.
    show("notes");
    EXPECT_FALSE(tableRow("vgrTblDefault")->value().toBool());
    show("orders");
    clickCheck(tableRow("vgrTblDefault"));
    EXPECT_FALSE(object("orders")->Get_TableDefault()) << "switching off leaves no default";
}

TEST_F(TablePageTest, TextThatIsNoWholeNumberIsNotStoredAndTheRowSaysWhy)
{
    OPEN_OR_SKIP();
    show("orders");
    const _KWDTablePtr orders = object("orders");
    // Refused input may mark the row but must not open a box.
    NoDialogExpected silent;
    struct Case
    {
        const char* typed;
        QString stored;   // what the model holds afterwards
        bool problem;
    };
    // A valid start value, replaced by the first case.
    orders->Set_PageSizes("5,10");
    // The cases build on each other: a refused text leaves the last good list. Blanks around a
    // number are dropped, so "10, 20 ,50" is stored as "10,20,50". One empty, zero, negative or
    // non-numeric item refuses the whole list, while a wholly empty text is valid and stored.
    const Case pageSizes[] = {
        {"10, 20 ,50", "10,20,50", false}, {"10,,20", "10,20,50", true}, {"0,10", "10,20,50", true},
        {"10,x", "10,20,50", true},        {"-5", "10,20,50", true},     {"100 ", "100", false},
        {"", "", false},
    };
    for (const Case& c : pageSizes) {
        // Pasted and not typed: typing "10,x" would store "10" on the way and hide that the whole
        // text is refused.
        pasteInto(optionRow("vgrPageSizes"), c.typed);
        EXPECT_EQ(orders->Get_PageSizes(), c.stored) << c.typed;
        EXPECT_EQ(!form->RowProblem("vgrPageSizes").isEmpty(), c.problem) << c.typed;
        // The problem shows twice, as a text and as an image beside the caption, and both must
        // come and go together.
        EXPECT_EQ(!optionRow("vgrPageSizes")->captionImage().isNull(), c.problem) << c.typed;
    }
    // Typed key by key, every whole list on the way is stored.
    typeInto(optionRow("vgrPageSizes"), "7,x");
    // "7" was a whole list when it was typed and stays stored; "7," and "7,x" were refused.
    EXPECT_EQ(orders->Get_PageSizes(), "7");
    EXPECT_EQ(optionRow("vgrPageSizes")->valueText(), "7,x") << "what was typed is kept";
    EXPECT_TRUE(optionRow("vgrPageSizes")->hint().contains("positive whole numbers"));
    typeInto(optionRow("vgrPageSizes"), "7");
    EXPECT_EQ(optionRow("vgrPageSizes")->hint(),
              "Specify the selectable page sizes as comma separated values (e.g. 10,20,50,100)")
        << "the row's own hint comes back";

    orders->Set_MultiColumn(2);
    // Here empty text is a problem, unlike for the page sizes, as a single number is required. The
    // last case therefore keeps the 4 stored before it.
    const Case columns[] = {{"3x", "2", true}, {"abc", "2", true}, {"4", "4", false}, {"", "4", true}};
    for (const Case& c : columns) {
        pasteInto(optionRow("vgrMultiColumn"), c.typed);
        EXPECT_EQ(QString::number(orders->Get_MultiColumn()), c.stored) << c.typed;
        EXPECT_EQ(!form->RowProblem("vgrMultiColumn").isEmpty(), c.problem) << c.typed;
    }
    // The row that took pasted text also offers a list, and a pick from it stores the number.
    pick(optionRow("vgrMultiColumn"), "12");
    EXPECT_EQ(orders->Get_MultiColumn(), 12);

    // The spin of "Fields per row (Extended)" takes digits only; it stores the number.
    auto* spin = openEditor<QAbstractSpinBox>(tableRow("vgrTblExtSearchFldPerRow"));
    ASSERT_NE(spin, nullptr);
    spin->selectAll();
    QTest::keyClicks(spin, "3a");
    form->vgTable->closeOpenEditor();
    EXPECT_EQ(orders->Get_TableExtSearchFldPerRow(), 3);
    // An invalid variant stands for the emptied spin and is passed in directly.
    form->vgTable->editValue(tableRow("vgrTblExtSearchFldPerRow"), QVariant());
    EXPECT_EQ(orders->Get_TableExtSearchFldPerRow(), 3) << "an emptied spin stores nothing";
    EXPECT_FALSE(form->RowProblem("vgrTblExtSearchFldPerRow").isEmpty());

    // Filling from the model drops the problem along with the refused input.
    form->ShowTableOptions();
    EXPECT_TRUE(form->RowProblem("vgrTblExtSearchFldPerRow").isEmpty()) << "a fill shows the model again";
    EXPECT_EQ(tableRow("vgrTblExtSearchFldPerRow")->value(), QVariant(3));
}

TEST_F(TablePageTest, SelectedRecordsWithoutKeyFieldsStoresCurrentPageWithWarning40)
{
    OPEN_OR_SKIP();
    struct Case
    {
        bool silenced;
        QStringList boxes;
    };
    const Case cases[] = {{false, {"#40"}}, {true, {}}};
    for (const Case& c : cases) {
        // The flag says whether the box may be shown. Silencing it removes the box but not the
        // change to the current page, which both cases expect.
        ShowAgainFlags[40] = !c.silenced;
        show("notes");
        // The round before left "PAGE" in the model. Starting again from "ALL" shows that the pick
        // itself stores "PAGE".
        object("notes")->Set_ExportType("ALL");
        form->ShowTableOptions();
        // Created after the fill, so it records only boxes that come from the pick.
        BoxRecorder boxes;
        pick(optionRow("vgrExportType"), "Selected records");
        EXPECT_EQ(text(boxes.take()), text(c.boxes));
        EXPECT_EQ(object("notes")->Get_ExportType(), "PAGE");
        EXPECT_EQ(optionRow("vgrExportType")->valueText(), "Current page");
    }
    // The last case left the warning off. With it on again, silence on orders shows that the key
    // makes the difference.
    ShowAgainFlags[40] = true;
    show("orders");
    NoDialogExpected silent;
    pick(optionRow("vgrExportType"), "Selected records");
    EXPECT_EQ(object("orders")->Get_ExportType(), "SELECTED") << "a keyed table keeps it";
}

TEST_F(TablePageTest, TickingPdfRemindsOfItsExtension)
{
    OPEN_OR_SKIP();
    show("orders");
    BoxRecorder boxes;
    clickCheck(optionRow("vgrExportPDF"));
    EXPECT_EQ(text(boxes.take()), "#41");
    EXPECT_TRUE(object("orders")->Get_ExportPDF());
    clickCheck(optionRow("vgrExportPDF"));
    // take() hands over the boxes since the last call, so the empty text means that unticking
    // showed none.
    EXPECT_EQ(text(boxes.take()), "");
    EXPECT_FALSE(object("orders")->Get_ExportPDF());
}

TEST_F(TablePageTest, UseGlobalSettingsAsksOnlyWhenTheValuesDifferAndCopiesInOrder)
{
    OPEN_OR_SKIP();
    const _KWDTablePtr notes = object("notes");
    show("notes");
    notes->Set_TableOptionsUseGlobal(false);
    // Makes the table equal to the project, which the silent switch-off below depends on. The last
    // argument is false because notes has no key field.
    GlobalTableOptions::CopyGlobalOptions(*notes, *ModelProject, false);
    ASSERT_TRUE(GlobalTableOptions::SameAsGlobalOptions(*notes, *ModelProject));
    form->ShowTableOptions();
    {
        NoDialogExpected silent;
        clickCheck(optionRow("vgrTableOptionsUseGlobal"));   // on: never asks
        EXPECT_TRUE(notes->Get_TableOptionsUseGlobal());
        for (const char* category : {"vgrPaging", "vgrExport", "vgrListPageOptions", "vgrViewPageOptions",
                                     "vgrEditPageOptions"}) {
            // While global settings apply, the five categories are greyed and collapsed; switching
            // back undoes both.
            EXPECT_TRUE(optionRow(category)->isGreyed()) << category;
            EXPECT_FALSE(optionRow(category)->isExpanded()) << category;
        }
        EXPECT_FALSE(form->vgTableOptions->editValue(optionRow("vgrTopPager"), true)) << "greyed rows are read-only";
        clickCheck(optionRow("vgrTableOptionsUseGlobal"));   // off with equal values: asks nothing
        EXPECT_FALSE(notes->Get_TableOptionsUseGlobal());
        EXPECT_FALSE(optionRow("vgrListPageOptions")->isGreyed());
        EXPECT_TRUE(optionRow("vgrListPageOptions")->isExpanded());
    }

    // Four project options now differ from the table's, so the next switch-off has something to
    // ask about.
    ModelProject->Set_RecordsPerPage(50);
    ModelProject->Set_ExportType("SELECTED");
    ModelProject->Set_ExportXml(true);
    ModelProject->Set_RecordsPerRow(3);
    // Turns the switch on; each round of the loop expects to begin in that state.
    clickCheck(optionRow("vgrTableOptionsUseGlobal"));
    struct Answer
    {
        const char* button;
        int recordsPerPage;
        QString exportType;
    };
    // "No" keeps the table's own 20 and "ALL". "Yes" copies 50, but the project's "SELECTED"
    // arrives as "PAGE", because notes has no key field.
    for (const Answer& a : {Answer{"No", 20, "ALL"}, Answer{"Yes", 50, "PAGE"}}) {
        notes->Set_RecPerPage(20);
        notes->Set_ExportType("ALL");
        form->ShowTableOptions();
        QStringList texts;
        ModalAnswerer answerer;
        answerer.answerBox(a.button, texts);
        // This click turns the switch off and brings the question; the next turns it on again
        // without asking, ready for the next round.
        clickCheck(optionRow("vgrTableOptionsUseGlobal"));
        clickCheck(optionRow("vgrTableOptionsUseGlobal"));
        // One text in the list also proves that the two clicks asked once.
        EXPECT_EQ(text(texts), "Do you want to copy global settings as table-specific settings?");
        EXPECT_EQ(notes->Get_RecPerPage(), a.recordsPerPage) << a.button;
        EXPECT_EQ(notes->Get_ExportType(), a.exportType) << a.button << ": no key fields, no selected records";
        EXPECT_EQ(optionRow("vgrRecPerPage")->value(), QVariant(a.recordsPerPage)) << "the page is refilled";
    }
    // Left from the "Yes" round: the copy also took options that the loop does not look at.
    EXPECT_EQ(notes->Get_MultiColumn(), 3);
    EXPECT_TRUE(notes->Get_ExportXML());
}

TEST_F(TablePageTest, ComparingAndCopyingCoverEveryGlobalOptionButInlineDelete)
{
    OPEN_OR_SKIP();
    const _KWDTablePtr orders = object("orders");
    const _KWDTablePtr report = object("Sales Report");
    // A keyed table may hold "SELECTED", so this value must pass the copy unchanged.
    ModelProject->Set_ExportType("SELECTED");
    GlobalTableOptions::CopyGlobalOptions(*orders, *ModelProject, true);
    ASSERT_TRUE(GlobalTableOptions::SameAsGlobalOptions(*orders, *ModelProject));
    EXPECT_EQ(orders->Get_ExportType(), "SELECTED");
    // Each project option changed on its own makes the table differ.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> changes = {
        {"records per page", [](bool b) { ModelProject->Set_RecordsPerPage(b ? 33 : 20); }},
        {"page sizes", [](bool b) { ModelProject->Set_SelectablePageSizes(b ? "5,10" : ""); }},
        {"pager style", [](bool b) { ModelProject->Set_PagerStyle(b ? 2 : 1); }},
        {"top pager", [](bool b) { ModelProject->Set_PagingAtTop(b); }},
        {"bottom pager", [](bool b) { ModelProject->Set_PagingAtBottom(b); }},
        {"multiple delete", [](bool b) { ModelProject->Set_MultipleDelete(b); }},
        {"records per row", [](bool b) { ModelProject->Set_RecordsPerRow(b ? 4 : 0); }},
        {"sort type", [](bool b) { ModelProject->Set_SortType(b ? 2 : 0); }},
        {"links on left", [](bool b) { ModelProject->Set_LinksOnLeft(b); }},
        {"buttons as links", [](bool b) { ModelProject->Set_UseButtonsAsLinks(b); }},
        {"links dropdown", [](bool b) { ModelProject->Set_LinksButtonDropdown(b); }},
        {"export dropdown", [](bool b) { ModelProject->Set_ExportButtonDropdown(b); }},
        {"paging dropdown", [](bool b) { ModelProject->Set_PagingButtonDropdown(b); }},
        {"XML", [](bool b) { ModelProject->Set_ExportXml(b); }},
        {"CSV", [](bool b) { ModelProject->Set_ExportCsv(b); }},
        {"Email", [](bool b) { ModelProject->Set_ExportEmail(b); }},
        {"export type", [](bool b) { ModelProject->Set_ExportType(b ? "ALL" : "SELECTED"); }},
        {"view-page paging", [](bool b) { ModelProject->Set_ViewPagePaging(b); }},
        {"edit-page paging", [](bool b) { ModelProject->Set_EditPagePaging(b); }},
        {"view-page export", [](bool b) { ModelProject->Set_ViewPageExport(b); }},
        {"list-page export", [](bool b) { ModelProject->Set_ListPageExport(b); }},
        {"Print", [](bool b) { ModelProject->Set_ExportPrint(b); }},
        {"HTML", [](bool b) { ModelProject->Set_ExportHtml(b); }},
        {"Word", [](bool b) { ModelProject->Set_ExportWord(b); }},
        {"Excel", [](bool b) { ModelProject->Set_ExportExcel(b); }},
        {"PDF", [](bool b) { ModelProject->Set_ExportPdf(b); }},
    };
    for (const auto& [what, change] : changes) {
        // Each round changes one option, expects a difference, copies and expects none.
        change(true);
        EXPECT_FALSE(GlobalTableOptions::SameAsGlobalOptions(*orders, *ModelProject)) << what;
        GlobalTableOptions::CopyGlobalOptions(*orders, *ModelProject, true);
        EXPECT_TRUE(GlobalTableOptions::SameAsGlobalOptions(*orders, *ModelProject)) << what << " is copied";
        change(false);
        // Copies the reset value too, so that the next option starts from equal settings. A
        // difference left here would make its first check pass for the wrong reason.
        GlobalTableOptions::CopyGlobalOptions(*orders, *ModelProject, true);
    }
    // The opposite of the project's value, so that the comparison ignores a real difference and
    // the copy below has something to change.
    orders->Set_TableInlineDelete(!ModelProject->Get_InlineDelete());
    EXPECT_TRUE(GlobalTableOptions::SameAsGlobalOptions(*orders, *ModelProject)) << "inline delete is not compared";
    GlobalTableOptions::CopyGlobalOptions(*orders, *ModelProject, true);
    EXPECT_EQ(orders->Get_TableInlineDelete(), ModelProject->Get_InlineDelete()) << "but it is copied";

    // The loop above left these three off. They are switched on here so that false on the report
    // shows the copy held them back.
    for (auto set : {&_KWDProject::Set_ExportHtml, &_KWDProject::Set_ExportXml, &_KWDProject::Set_ExportCsv})
        ((*ModelProject).*set)(true);
    GlobalTableOptions::CopyGlobalOptions(*report, *ModelProject, true);
    EXPECT_FALSE(report->Get_ExportHTML() || report->Get_ExportXML() || report->Get_ExportCSV())
        << "a report takes no HTML, XML or CSV export";
}

TEST_F(TablePageTest, RegistrationRowsBelongToTheUserTableAndWriteTheProject)
{
    OPEN_OR_SKIP();
    ModelProject->Set_SecurityTable("orders");
    ModelProject->Set_RegisterReturnPage("_view");
    for (const char* name : {"notes", "ORDERS"}) {
        // "ORDERS" only marks the second case; the object shown is orders. It comes last, because
        // the checks after the loop work on its page.
        show(QString(name).toLower() == "orders" ? "orders" : name);
        const bool userTable = QString(name) == "ORDERS";
        EXPECT_EQ(tableRow("vgrRegisterMultiPage")->isRowVisible(), userTable) << name;
        EXPECT_EQ(tableRow("vgrReturnOnRegister")->isRowVisible(), userTable) << name;
    }
    EXPECT_EQ(tableRow("vgrReturnOnRegister")->valueText(), "View Page");
    clickCheck(tableRow("vgrRegisterMultiPage"));
    // The box sits on the table's page, but the value belongs to the project.
    EXPECT_TRUE(ModelProject->Get_RegisterMultiPage());
    pick(tableRow("vgrReturnOnRegister"), "Add Page");
    EXPECT_EQ(ModelProject->Get_RegisterReturnPage(), "_ADD");
    // Differs from the object's name in case alone, which is enough to hide the rows after a
    // refill.
    ModelProject->Set_SecurityTable("Orders");
    form->ShowTableOptions();
    EXPECT_FALSE(tableRow("vgrRegisterMultiPage")->isRowVisible()) << "the user table's name matches exactly";
}

TEST_F(TablePageTest, RowButtonsOpenTheirEditorsAndShowWhatTheyReturn)
{
    OPEN_OR_SKIP();
    show("orders");
    QStringList asked;
    // The handler stores the filter itself and then passes the text to the callback, which shows
    // it in the row.
    form->TableGridHandlers.EditTableFilter = [&](const TablesGrid::ShowEditedText& asker) {
        asked << "filter";
        object("orders")->Set_TableFilter("id > 1");
        asker("id > 1");
    };
    // Only the callback is used here and the model gets no sort order, so the text in the row can
    // come from nowhere else.
    form->TableGridHandlers.EditTableSort = [&](const TablesGrid::ShowEditedText& asker) {
        asked << "sort";
        asker("\"id\" DESC");
    };
    // This handler gets no callback; the row and the Tables grid have to pick up the new caption
    // from the model.
    form->TableGridHandlers.EditTableCaption = [&] {
        asked << "caption";
        object("orders")->Set_TableCaption("Bestellungen");
    };
    clickButton(tableRow("vgrTblFilter"), 0);
    clickButton(tableRow("vgrTableSort"), 0);
    clickButton(tableRow("vgrTblCaption"), 0);
    // Each button reached its own handler once, in the order of the clicks.
    EXPECT_EQ(text(asked), "filter, sort, caption");
    EXPECT_EQ(tableRow("vgrTblFilter")->valueText(), "id > 1");
    EXPECT_EQ(tableRow("vgrTableSort")->valueText(), "\"id\" DESC");
    EXPECT_EQ(tableRow("vgrTblCaption")->valueText(), "Bestellungen");
    EXPECT_EQ(form->FindTableRow("orders")->cell(TableFilterColumn), "id > 1") << "the Tables grid row follows";
    EXPECT_EQ(form->FindTableRow("orders")->cell(TableCaptionColumn), "Bestellungen");

    // The page labels: the dialog on the ellipsis, its labels in the row.
    ModalAnswerer answerer;
    // Set before the click, because the click does not return until the dialog is closed.
    answerer.answer([](QWidget* dialog) { ModalAnswerer::findButton(dialog, "OK")->click(); });
    clickButton(tableRow("vgrMultiPageLabels"), 0);
    // Makes sure a dialog really opened; the empty row text alone would not show it.
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(tableRow("vgrMultiPageLabels")->valueText(), "") << "no pages, no labels";
}
