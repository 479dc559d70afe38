// An object's filter, sort order and search mode set from the Tables grid:
// the filter editor with its field drops, the report wizard in sort-only mode
// answered as a user does, and the search mode of a whole group.

#include "ComboBoxKeys.h"
#include "QStringPrint.h"
#include "SalesProject.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ShowAgainMessages.h"
#include "app/qvMessageLabel.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "objects/SQLBuilderForm.h"
#include "objects/frmRptWiz.h"
#include "platform/CellPainter.h"
#include "platform/Grid.h"
#include "platform/GridRow.h"
#include "platform/VerticalGrid.h"
#include "settings/TableGridColumns.h"
#include "support/GridClicks.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace TblGridIdx;

namespace {

// The helpers here reach the editors as a user would, by double-clicking a grid cell. The dialogs
// are modal, so a test queues its replies on a ModalAnswerer before it calls doubleClick; results
// are then read both from the model and from the cell text.
class TableEditors : public SalesProject
{
protected:
    // Scrolling comes first because visualRect gives no clickable place for a cell outside the
    // viewport. The click goes to the viewport, which is where a QTreeView takes its mouse input.
    // Closing the open editor at the end leaves the grid without an in-place editor for the next
    // step.
    void doubleClick(const QString& name, const QString& columnId)
    {
        Grid* grid = form->TableGrid;
        QTreeView* view = grid->view();
        const QModelIndex index = GridCellIndex(grid, form->FindTableRow(name), columnId);
        view->scrollTo(index);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        grid->closeOpenEditor();
    }
    // This is the text the grid displays, not the model's value, so a test that checks it along
    // with sorted() also proves that the row was refreshed.
    QString sortCell(const QString& name) const { return form->FindTableRow(name)->cell(TableSortColumn); }
    // Quotes a name as the database under test does: a=b,c becomes `a=b,c` on MariaDB and "a=b,c"
    // on the others. A quote character inside the name is not doubled, so pass names without one.
    QString q(const QString& name) const
    {
        const QString quote = GetParam() == ScratchDatabase::MariaDB ? "`" : "\"";
        return quote + name + quote;
    }
    // Sequence counts from 1, the first sort level. A field outside the sort has sequence 0 and an
    // empty direction.
    struct Sorted
    {
        int sequence;
        QString direction;
    };
    // The field is looked up afresh on each call, so the values are those of the moment and can be
    // compared before and after a dialog.
    Sorted sorted(const QString& table, const QString& name) const
    {
        const _KWDFieldPtr f = field(table, name);
        return {f->Get_SortSequence(), f->Get_SortDirection()};
    }
};

} // namespace

TEST_P(TableEditors, SortIsChosenInTheWizardAndShownQuotedInTheGrid)
{
    focusRow("sales");
    ModalAnswerer answerer;
    // The reply is queued before the double-click that opens the wizard. An ASSERT inside the
    // lambda leaves just the lambda, so the test itself checks answered() afterwards.
    answerer.answer([&](QWidget* dialog) {
        auto* wizard = qobject_cast<TfrmRptWiz*>(dialog);
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(wizard->windowTitle(), "Sort");
        // The binary picture is never offered; names with "=" and "," are.
        EXPECT_EQ(choices(wizard->edSortField[0]), QStringList({"", "id", "Order Date", "a=b,c", "Say \"hi\"",
                                                                 "back\\slash", "amount", "customer", "Order]Date",
                                                                 "tick`name"}));
        choose(wizard->edSortField[0], "a=b,c");
        // A level starts ascending and one click on its order button turns it to descending. The
        // second level's button is left alone, which is why the test expects DESC for the first
        // field and ASC for the second.
        QTest::mouseClick(wizard->btnSortFieldOrder[0], Qt::LeftButton);
        choose(wizard->edSortField[1], "Order Date");
        wizard->DialogBtns->button(QDialogButtonBox::Ok)->click();
    });
    doubleClick("sales", TableSortColumn);
    ASSERT_EQ(answerer.answered(), 1);
    EXPECT_EQ(sorted("sales", "a=b,c").sequence, 1);
    EXPECT_EQ(sorted("sales", "a=b,c").direction, "DESC");
    EXPECT_EQ(sorted("sales", "Order Date").sequence, 2);
    EXPECT_EQ(sorted("sales", "Order Date").direction, "ASC");
    // The cell lists the fields by sort sequence, not in table order: "Order Date" precedes
    // "a=b,c" in the table but comes second here.
    EXPECT_EQ(sortCell("sales"), q("a=b,c") + " DESC, " + q("Order Date") + " ASC");

    // The wizard shows that order again; emptying it empties the sort.
    answerer.answer([&](QWidget* dialog) {
        auto* wizard = qobject_cast<TfrmRptWiz*>(dialog);
        EXPECT_EQ(wizard->edSortField[0]->currentText(), "a=b,c");
        EXPECT_EQ(wizard->btnSortFieldOrder[0]->text(), "descending");
        EXPECT_EQ(wizard->edSortField[1]->currentText(), "Order Date");
        // Delete pressed in a combo box takes its field out of the sort. Both levels are cleared,
        // so nothing is left to move up or to keep a sequence number.
        QTest::keyClick(wizard->edSortField[0], Qt::Key_Delete);
        QTest::keyClick(wizard->edSortField[1], Qt::Key_Delete);
        wizard->DialogBtns->button(QDialogButtonBox::Ok)->click();
    });
    doubleClick("sales", TableSortColumn);
    // Both values must be reset: a direction left behind on a field with sequence 0 would be stale
    // data in the model.
    for (const QString& name : {"a=b,c", "Order Date"}) {
        EXPECT_EQ(sorted("sales", name).sequence, 0) << name.toStdString();
        EXPECT_EQ(sorted("sales", name).direction, "") << name.toStdString();
    }
    EXPECT_EQ(sortCell("sales"), "");
    EXPECT_EQ(form->GetCurrentTable()->Get_TableName(), "sales");
}

TEST_P(TableEditors, CancelInEitherEditorChangesNothing)
{
    focusRow("customers");
    // The starting sort and filter are written straight to the model, so that each cancelled
    // dialog has something it could wrongly overwrite.
    field("customers", "name")->Set_SortSequence(1);
    field("customers", "name")->Set_SortDirection("DESC");
    object("customers")->Set_TableFilter("region = 1");
    ModalAnswerer answerer;
    // Two replies are queued ahead and used in order, so the wizard's must come first, matching
    // the order of the two double-clicks below.
    answerer.answer([&](QWidget* dialog) {
        auto* wizard = qobject_cast<TfrmRptWiz*>(dialog);
        QTest::keyClick(wizard->edSortField[0], Qt::Key_Delete);
        wizard->reject();
    });
    answerer.answer([&](QWidget* dialog) {
        auto* editor = qobject_cast<TSQLBuilderForm*>(dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->mmWhere->toPlainText(), "region = 1");
        // The text is changed before the cancel; without a change, an editor that stored its text
        // on reject would go unnoticed.
        editor->mmWhere->setPlainText("id = 2");
        editor->reject();
    });
    doubleClick("customers", TableSortColumn);
    doubleClick("customers", TableFilterColumn);
    // Unchanged values prove something only if both dialogs really appeared.
    EXPECT_EQ(answerer.answered(), 2);
    EXPECT_EQ(sorted("customers", "name").sequence, 1);
    EXPECT_EQ(sorted("customers", "name").direction, "DESC");
    EXPECT_EQ(object("customers")->Get_TableFilter(), "region = 1");
}

TEST_P(TableEditors, AReportSortsOnlyByListedFieldsThatAreNoGroupingFields)
{
    ModelRoot->AddReport("Sales Report", "sales");
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");
    // The report was added through the model, so the grid is loaded again before its row is
    // focused and double-clicked.
    form->BrowseData();
    const _KWDFieldsPtr fields = object("Sales Report")->Get_Fields();
    // The field collection counts from 1, so the loop runs up to and including Get_Count().
    for (int i = 1; i <= fields->Get_Count(); ++i) {
        const _KWDFieldPtr f = fields->Get_Item(i);
        // Five fields are listed and the rest are unlisted. Of the five, "picture" drops out as
        // binary and "customer" through its group level below, which leaves id, a=b,c and amount
        // after the empty choice, in the table's field order.
        f->Set_FieldList(QStringList({"id", "amount", "customer", "a=b,c", "picture"}).contains(f->Get_FieldName()));
    }
    field("Sales Report", "customer")->Set_GroupLevel(1);
    focusRow("Sales Report");
    ModalAnswerer answerer;
    answerer.answer([&](QWidget* dialog) {
        auto* wizard = qobject_cast<TfrmRptWiz*>(dialog);
        EXPECT_EQ(choices(wizard->edSortField[0]), QStringList({"", "id", "a=b,c", "amount"}));
        choose(wizard->edSortField[0], "amount");
        wizard->DialogBtns->button(QDialogButtonBox::Ok)->click();
    });
    doubleClick("Sales Report", TableSortColumn);
    EXPECT_EQ(sorted("Sales Report", "amount").sequence, 1);
    EXPECT_EQ(sortCell("Sales Report"), q("amount") + " ASC");
}

TEST_P(TableEditors, AFilterIsStoredTrimmedWithItsReminderAndGoesBackToTheEditorThatAsked)
{
    // The reminder can be switched off by a stored flag, so the flags are reset to make it appear
    // whatever ran earlier.
    ShowAgainMessages::ResetShowAgainFlags();
    focusRow("sales");
    ModalAnswerer answerer;
    QStringList boxes;
    answerer.answer([&](QWidget* dialog) {
        auto* editor = qobject_cast<TSQLBuilderForm*>(dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "Filter Editor");
        // Blank lines and spaces surround the text on both sides; the stored filter must be just
        // "amount > 10".
        editor->mmWhere->setPlainText("\n  amount > 10 \n\n");
        // Enter belongs to the dialog: it closes it with OK.
        QTest::keyClick(editor->mmWhere, Qt::Key_Return);
    });
    // The reminder opens while the editor is being accepted, inside the same double-click, so its
    // reply has to be queued beforehand too.
    answerer.answer([&](QWidget* box) {
        auto* label = box->findChild<TqvMessageLabel*>("MessageLabel");
        ASSERT_NE(label, nullptr) << "the reminder comes in the program's own box";
        boxes << label->text();
        ModalAnswerer::findButton(box, "OK")->click();
    });
    doubleClick("sales", TableFilterColumn);
    EXPECT_EQ(object("sales")->Get_TableFilter(), "amount > 10");
    EXPECT_EQ(form->FindTableRow("sales")->cell(TableFilterColumn), "amount > 10");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains("Make sure that 'Filter' is a valid C# expression.")) << boxes.first().toStdString();

    // The Table page asks with its own row: that row takes the text. An
    // empty filter gives no reminder.
    VerticalGrid page;
    // This row stands apart from the Tables grid, so the test can tell which of the two receives
    // the new text.
    VerticalGridRow* filterRow = page.addRow(nullptr, "vgrTblFilter", "Filter", VgEditor::Text);
    filterRow->setValue("amount > 10");
    answerer.answer([&](QWidget* dialog) {
        auto* editor = qobject_cast<TSQLBuilderForm*>(dialog);
        editor->mmWhere->clear();
        // The guard is created inside the reply because the editor itself is an expected dialog;
        // from here to the end of the lambda it covers accept(), where a reminder would appear.
        NoDialogExpected silent;
        editor->accept();
    });
    // The model is updated by the command itself, while showing the text is left to the callback.
    // The filter becomes empty in the model and in filterRow, but the grid cell keeps its old
    // text.
    form->TableGridHandlers.EditTableFilter([&](const QString& text) { filterRow->setValue(text); });
    EXPECT_EQ(filterRow->value().toString(), "");
    EXPECT_EQ(object("sales")->Get_TableFilter(), "");
    EXPECT_EQ(form->FindTableRow("sales")->cell(TableFilterColumn), "amount > 10") << "the grid did not ask";
}

TEST_P(TableEditors, ASearchModeChosenOnTheTablesGroupGoesToEveryTableAndKeepsTheCurrentObject)
{
    focusRow("customers");
    Grid* grid = form->TableGrid;
    grid->setColumnVisible(TableSearchColumn, true);
    GridRow* group = form->FindTableGroupRow("Tables");
    // The editor is opened on the group row, which stands for no single table; the chosen mode
    // must therefore reach the three tables checked below.
    ASSERT_TRUE(grid->openEditor(group, TableSearchColumn));
    auto* list = qobject_cast<QComboBox*>(grid->openEditorWidget());
    ASSERT_NE(list, nullptr);
    choose(list, "BOTH");
    grid->closeOpenEditor();
    for (const QString& name : {"sales", "customers", "sale_lines"}) {
        EXPECT_EQ(object(name)->Get_SearchMode(), "BOTH") << name.toStdString();
        EXPECT_EQ(form->FindTableRow(name)->cell(TableSearchColumn), "BOTH");
    }
    // Setting the mode on the whole group must not leave another table current, since later
    // commands work on the current object.
    EXPECT_EQ(ModelProject->Get_Database()->Get_Tables()->Get_CurrentTableName(), "customers");
    // On a member row the mode is the current object's alone.
    ASSERT_TRUE(grid->openEditor(form->FindTableRow("customers"), TableSearchColumn));
    choose(qobject_cast<QComboBox*>(grid->openEditorWidget()), "NONE");
    grid->closeOpenEditor();
    EXPECT_EQ(object("customers")->Get_SearchMode(), "NONE");
    // "sales" still holds BOTH from the group step, which shows that the second choice did not
    // spread from the member row.
    EXPECT_EQ(object("sales")->Get_SearchMode(), "BOTH");
}

TEST_P(TableEditors, TheCaptionButtonAsksForTheTableCaptionsEditor)
{
    focusRow("customers");
    QList<int> kinds;
    // The handler is replaced by a recorder, so the test sees which editor was requested without
    // opening one.
    form->TableEditorHandlers.ShowPropertyEditor = [&](int kind) { kinds << kind; };
    Grid* grid = form->TableGrid;
    QTreeView* view = grid->view();
    const QModelIndex index = GridCellIndex(grid, form->FindTableRow("customers"), TableCaptionColumn);
    view->scrollTo(index);
    // A single click is aimed at the button's rectangle within the cell, not at the cell's centre,
    // so that it hits the button.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      CellPainter::buttonRect(view->visualRect(index), 1, 0).center());
    EXPECT_EQ(kinds, QList<int>({1}));
}

// MariaDB exercises the backtick branch of q(); the other two share the double-quote branch.
VEXLON_SALES_ON(TableEditors, ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB, ScratchDatabase::SQLite);

// ---------------------------------------------------------------- the filter editor

namespace {

// Here the editor is created directly, without the grid, and a drag is imitated by sending its
// events by hand.
class FilterEditor : public SalesProject
{
protected:
    // Drags a field of the editor's tree onto the memo at a character position.
    void dropAt(TSQLBuilderForm& editor, const QString& fieldName, int position)
    {
        QTreeWidgetItem* root = editor.tlWhereFlds->topLevelItem(0);
        QTreeWidgetItem* node = nullptr;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == fieldName)
                node = root->child(i);
        // ASSERT macros need a function returning void, which is why dropAt reports failure
        // through them and returns nothing.
        ASSERT_NE(node, nullptr) << fieldName.toStdString();
        // The data comes from the tree's own model, so the drop carries what a real drag would.
        // The caller owns the object.
        QMimeData* data = editor.tlWhereFlds->model()->mimeData({editor.tlWhereFlds->indexFromItem(node)});
        ASSERT_NE(data, nullptr);
        QTextCursor at(editor.mmWhere->document());
        at.setPosition(position);
        // The point lies one pixel right of the caret's centre at the wanted position, so that the
        // editor maps it back to that same position.
        const QPoint point = editor.mmWhere->cursorRect(at).center() + QPoint(1, 0);
        QWidget* viewport = editor.mmWhere->viewport();
        // Enter, move and drop are sent in the order of a real drag, each to the viewport, where a
        // text edit receives them.
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        EXPECT_EQ(editor.mmWhere->textCursor().position(), position) << "the caret follows the mouse";
        QDropEvent drop(QPointF(point), Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        // sendEvent returns after the event is handled, so no event still needs the data here.
        delete data;
    }
};

} // namespace

TEST_P(FilterEditor, ADroppedFieldIsQuotedAndAtTheStartWrappedAsAStringOfTheCodeLanguage)
{
    struct Case
    {
        const char* style;
        const char* field;
        const char* middle;
        const char* startCSharp;
        const char* startOther;
    };
    // Quoting for SQL comes first, the string literal second. With Double, Say "hi" becomes "Say
    // ""hi""", holding six quotes. At the start, C# puts a backslash before each of the six and
    // adds an outer pair; the other language doubles them to twelve and adds the pair, fourteen in
    // all. Backslashes are doubled in C# alone.
    const Case cases[] = {
        {"Bracket", "Order]Date", R"([Order]]Date])", R"("[Order]]Date]")", R"("[Order]]Date]")"},
        {"Bracket", "Say \"hi\"", R"([Say "hi"])", R"("[Say \"hi\"]")", R"("[Say ""hi""]")"},
        {"Bracket", "back\\slash", R"([back\slash])", R"("[back\\slash]")", R"("[back\slash]")"},
        {"Back", "tick`name", R"(`tick``name`)", R"("`tick``name`")", R"("`tick``name`")"},
        {"Back", "Say \"hi\"", R"(`Say "hi"`)", R"("`Say \"hi\"`")", R"("`Say ""hi""`")"},
        {"Double", "Say \"hi\"", R"("Say ""hi""")", R"("\"Say \"\"hi\"\"\"")", R"("""Say """"hi""""""")"},
        {"Double", "back\\slash", R"("back\slash")", R"("\"back\\slash\"")", R"("""back\slash""")"},
        {"Double", "Order]Date", R"("Order]Date")", R"("\"Order]Date\"")", R"("""Order]Date""")"},
    };
    // Ten characters long, so the drops land at position 0 or 10. The "middle" case is really the
    // end of this text; what counts is that something precedes the field.
    const QString before = "x = 1 AND ";
    for (const Case& c : cases) {
        setReadOnlySetting("SqlQuoteStyle", c.style);
        for (const char* language : {"C#", "VB"}) {
            setReadOnlySetting("CodeLanguage", language);
            for (const bool start : {true, false}) {
                // Each of the 32 combinations gets a new editor, made after both settings are in
                // place, so no text or undo step carries over.
                TSQLBuilderForm editor;
                editor.TableName = "SALES";   // object names ignore case
                editor.mmWhere->setPlainText(before);
                editor.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
                dropAt(editor, c.field, start ? 0 : before.size());
                const QString inserted = start ? (QString(language) == "C#" ? c.startCSharp : c.startOther) : c.middle;
                const QString where = QString(c.style) + " " + c.field + " " + language + (start ? " start" : " middle");
                EXPECT_EQ(editor.mmWhere->toPlainText(), start ? inserted + before : before + inserted)
                    << where.toStdString();
                // The caret ends right behind the insert. For Order]Date in brackets under C#,
                // that is 15 at the start, counting the string quotes, and 10 + 13 = 23 otherwise.
                EXPECT_EQ(editor.mmWhere->textCursor().position(), (start ? 0 : before.size()) + inserted.size());
                editor.mmWhere->undo();
                EXPECT_EQ(editor.mmWhere->toPlainText(), before) << "one undoable insert: " << where.toStdString();
            }
        }
    }
}

TEST_P(FilterEditor, ListsTheSupportedFieldsOfItsObjectAndOnlyFieldsDrag)
{
    TSQLBuilderForm editor;
    editor.TableName = "customers";
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    ASSERT_EQ(editor.tlWhereFlds->topLevelItemCount(), 1);
    QTreeWidgetItem* root = editor.tlWhereFlds->topLevelItem(0);
    EXPECT_EQ(root->text(0), "customers");
    EXPECT_TRUE(root->isExpanded());
    QStringList fields;
    for (int i = 0; i < root->childCount(); ++i)
        fields << root->child(i)->text(0);
    EXPECT_EQ(fields, QStringList({"id", "name", "region"}));
    // Null mime data means that Qt has nothing to drag, so the root node cannot be dropped into
    // the filter.
    EXPECT_EQ(editor.tlWhereFlds->model()->mimeData({editor.tlWhereFlds->indexFromItem(root)}), nullptr)
        << "the object itself is no field";

    TSQLBuilderForm unknown;
    unknown.TableName = "nowhere";
    unknown.mmWhere->setPlainText("id = 1");
    unknown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&unknown));
    // An unknown object name is no error: the tree stays empty and the filter text remains
    // editable as it was.
    EXPECT_EQ(unknown.tlWhereFlds->topLevelItemCount(), 0);
    EXPECT_EQ(unknown.mmWhere->toPlainText(), "id = 1");
}

TEST_P(FilterEditor, KeepsItsSizeAcrossShowsButNeverBelow400By300)
{
    {
        // The inner block destroys this editor before the next is created, so the size must
        // survive outside the object.
        TSQLBuilderForm editor;
        editor.show();
        editor.resize(100, 100);
        EXPECT_GE(editor.width(), 400);
        EXPECT_GE(editor.height(), 300);
        editor.resize(700, 520);
        // The dialog is cancelled, not accepted: its size is kept even when its text is thrown
        // away.
        editor.reject();
    }
    TSQLBuilderForm again;
    // The size is read before any show(), so the constructor must already have restored it.
    EXPECT_EQ(again.size(), QSize(700, 520));
}

// One database is enough, because the drop test picks the quote style through a setting and not
// through the server.
VEXLON_SALES_ON(FilterEditor, ScratchDatabase::PostgreSQL);

// A plain TEST without the sales fixture: the form and the empty project are set up by hand, as no
// database may be connected.
TEST(FilterCommand, DoesNothingWithoutAConnectedDatabase)
{
    TMainForm form;
    MainForm = &form;
    ModelRoot->NewProject("empty");
    ModelProject = ModelRoot->Get_Project();
    NoDialogExpected silent;
    // Both commands must return before opening a dialog; the guard above would catch one.
    form.TableGridHandlers.EditTableFilter({});
    form.TableGridHandlers.EditTableSort({});
    // The form is a local object, so the global pointer is cleared before the form is destroyed,
    // and the project is released so later tests do not inherit it.
    MainForm = nullptr;
    ModelProject.reset();
}
