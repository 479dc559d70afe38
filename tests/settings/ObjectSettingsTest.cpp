// Multi-page objects: the page count and the multi-page test over the
// fields' page numbers, the stored page labels and their dialog, and the
// sort order text of the Sort cells, on projects over the test servers.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/CommaText.h"
#include "platform/Grid.h"
#include "settings/TableGridColumns.h"
#include "settings/frmMultiPage.h"
#include "support/ModalAnswerer.h"
#include "support/TestDatabases.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Puts a new project over a scratch database with one orders table of three fields and checks what
// the main form works out from page numbers, page captions and sort settings. open() comes first
// in each fixture test: it fills ModelProject, which orders(), field() and setPages() go through,
// and its false result ends the test. Tests then write to the model objects and read the form's
// answers, or run its labels dialog with prepared clicks. The conversions of label texts are
// static functions and are tested without a project.
class ObjectSettingsTest : public ::testing::Test
{
protected:
    bool open(ScratchDatabase::Kind kind)
    {
        scratch = ScratchDatabase::create(kind);
        if (!scratch)
            return false;
        EXPECT_EQ(scratch->exec({"CREATE TABLE orders (id integer PRIMARY KEY, name varchar(20), price numeric(8,2))"}),
                  "");
        form = std::make_unique<TMainForm>();
        // MainForm only borrows the form; the fixture owns it, so TearDown has to clear the global
        // as well.
        MainForm = form.get();
        ModelRoot->NewProject("pages");
        ProjectName = "pages";
        ModelProject = ModelRoot->Get_Project();
        scratch->connect(ModelRoot);
        // Checked right after connecting, so a failed connection shows here and not later as a
        // missing orders table.
        EXPECT_EQ(ModelProject->Get_ErrorText(), "");
        form->BrowseData();
        orders()->Get_Fields();
        // MultiPageLabelsText() and the labels button handler take no table, so this selection is
        // what points them at orders.
        ModelProject->Get_Database()->Get_Tables()->SelectTable("orders");
        return true;
    }
    void TearDown() override
    {
        // The global goes first, so it does not point at a form being destroyed. After a test that
        // ended before open() finished, the resets meet empty pointers and do nothing.
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
    }
    static _KWDTablePtr orders() { return ModelProject->Get_Database()->Get_Table(QVariant("orders")); }
    // The index counts from 1: field(1) is id, field(2) is name and field(3) is price.
    static _KWDFieldPtr field(int i) { return orders()->Get_Fields()->Get_ItemByIndex(i); }
    static void setPages(const QList<int>& pages)
    {
        // List position 0 goes to field 1. A list shorter than the table would leave the remaining
        // fields with their old page numbers, so the tests pass three values.
        for (int i = 0; i < pages.size(); ++i)
            field(i + 1)->Set_FieldPageNo(pages[i]);
    }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
};

} // namespace

// The two answers follow different rules. The count is the highest page number that does not
// exceed the number of fields, while the multi-page test asks whether the page numbers differ. So
// 3, 3, 3 counts three pages and still is not multi-page, and 0, 1, 1 counts one page and is.
TEST_F(ObjectSettingsTest, PageCountAndMultiPageTestReadThePageNumbersTheirOwnWay)
{
    if (!open(ScratchDatabase::SQLite))
        VEXLON_MISSING("the SQLite data source is not configured");
    struct Case
    {
        QList<int> pages;
        int count;
        bool multiPage;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, false}, {{0, 2, 2}, 2, true},  {{0, 1, 1}, 1, true},   // two values make it multi-page
        {{1, 1, 1}, 1, false}, {{5, 1, 0}, 1, true},  {{-1, 2, 2}, 2, true},  // 5 > three fields: no page
        {{3, 3, 3}, 3, false}, {{3, 2, 1}, 3, true},
    };
    for (const Case& c : cases) {
        setPages(c.pages);
        EXPECT_EQ(form->GetPageCount(orders()), c.count) << c.pages.size() << " " << c.pages.first();
        EXPECT_EQ(form->IsMultiPage(orders()), c.multiPage) << c.pages.first() << c.pages.last();
    }
    // A null table is accepted and counts as having no pages.
    EXPECT_EQ(form->GetPageCount(nullptr), 0);
    EXPECT_FALSE(form->IsMultiPage(nullptr));
}

TEST(PageLabels, LabelsAreStoredAsOneBarDelimitedTextAndShownAsACommaText)
{
    struct Case
    {
        QStringList labels;
        const char* stored;
        const char* shown;
    };
    // A label is quoted when it holds a blank, a quote or the delimiter of that format, and inner
    // quotes are doubled. Hence "c,d" stays bare in the stored text but is quoted in the shown
    // one, and "a|b" the other way round. An empty label keeps its place before the delimiter.
    const Case cases[] = {
        {{"Main", "More"}, "Main|More", "Main,More"},
        {{"two words", "x"}, "\"two words\"|x", "\"two words\",x"},
        {{"say \"hi\"", "a|b", "c,d"}, "\"say \"\"hi\"\"\"|\"a|b\"|c,d", "\"say \"\"hi\"\"\",a|b,\"c,d\""},
        {{"", "B"}, "|B", ",B"},
        {{}, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TMainForm::WritePageLabels(c.labels), c.stored);
        EXPECT_EQ(TMainForm::ReadPageLabels(c.stored), c.labels) << c.stored;
        EXPECT_EQ(ListToCommaText(c.labels), c.shown);
        EXPECT_EQ(CommaTextToList(c.shown), c.labels) << c.shown;
    }
    EXPECT_EQ(TMainForm::ReadPageLabels("a b|c"), QStringList({"a", "b", "c"})) << "blanks outside quotes separate";
    // The list is fitted to the page count: empty or missing labels become "Page n", counted from
    // 1, and labels beyond the count are dropped.
    EXPECT_EQ(TMainForm::PageLabels({"A", "", "C"}, 4), QStringList({"A", "Page 2", "C", "Page 4"}));
    EXPECT_EQ(TMainForm::PageLabels({"A", "B", "C"}, 2), QStringList({"A", "B"}));
}

TEST_F(ObjectSettingsTest, ThePageLabelsRowShowsLabelsOnlyFromTwoPagesOn)
{
    if (!open(ScratchDatabase::SQLite))
        VEXLON_MISSING("the SQLite data source is not configured");
    // Two labels for three pages: the third has to be made up as "Page 3". The stored text stays
    // the same for both checks, so only the page numbers decide whether labels show.
    orders()->Set_TablePageCaption("Main|\"The rest\"");
    setPages({1, 1, 1});
    EXPECT_EQ(form->MultiPageLabelsText(), "");
    setPages({1, 2, 3});
    EXPECT_EQ(form->MultiPageLabelsText(), "Main,\"The rest\",\"Page 3\"");
}

namespace {

// Types into the Caption cell of a page row of the open labels dialog.
void typeCaption(QWidget* dialog, int row, const QString& text)
{
    auto* multiPage = qobject_cast<TfrmMultiPage*>(dialog);
    // A failed assertion leaves this helper only; the caller goes on to its button click, which
    // still closes the dialog.
    ASSERT_NE(multiPage, nullptr);
    Grid* grid = multiPage->tlCaption;
    // Rows count from 0, so row 1 is the caption of page 2.
    ASSERT_TRUE(grid->openEditor(grid->topLevelRows().at(row), "colCaption"));
    auto* line = qobject_cast<QLineEdit*>(grid->openEditorWidget());
    ASSERT_NE(line, nullptr);
    // With the old caption selected, the first key replaces it instead of adding to it.
    line->selectAll();
    QTest::keyClicks(line, text);
    // Closing the editor hands the typed text to the grid before the caller clicks a button.
    grid->closeOpenEditor();
}

} // namespace

TEST_F(ObjectSettingsTest, TheLabelsDialogListsEveryPageAndStoresOnlyOnOk)
{
    if (!open(ScratchDatabase::SQLite))
        VEXLON_MISSING("the SQLite data source is not configured");
    orders()->Set_TablePageCaption("Main");
    setPages({1, 2, 1});
    QStringList shown;
    // A marker value: it can only survive if Cancel leaves the caller's text alone.
    QString rowText = "unchanged";
    {
        ModalAnswerer answerer;
        // The answer has to be set before the handler is called, because the handler does not
        // return until the dialog is closed.
        answerer.answer([&](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Multi-Page - orders");
            shown = qobject_cast<TfrmMultiPage*>(dialog)->Labels();
            // Typed before Cancel so that there is an edit to throw away.
            typeCaption(dialog, 1, "Details");
            ModalAnswerer::findButton(dialog, "Cancel")->click();
        });
        EXPECT_FALSE(form->vgrMultiPageLabelsEditPropertiesButtonClick(0, rowText));
    }
    EXPECT_EQ(shown, QStringList({"Main", "Page 2"}));
    EXPECT_EQ(orders()->Get_TablePageCaption(), "Main") << "Cancel writes nothing";
    EXPECT_EQ(rowText, "unchanged");
    {
        ModalAnswerer answerer;
        answerer.answer([&](QWidget* dialog) {
            typeCaption(dialog, 1, "More details");
            ModalAnswerer::findButton(dialog, "OK")->click();
        });
        EXPECT_TRUE(form->vgrMultiPageLabelsEditPropertiesButtonClick(0, rowText));
    }
    // The same labels in both formats: bars in the model, commas in the row.
    EXPECT_EQ(orders()->Get_TablePageCaption(), "Main|\"More details\"");
    EXPECT_EQ(rowText, "Main,\"More details\"");
}

TEST_F(ObjectSettingsTest, OnePageOrNoneStillOpensTheDialogAndTheLanguageButtonAsksForPageNames)
{
    if (!open(ScratchDatabase::SQLite))
        VEXLON_MISSING("the SQLite data source is not configured");
    struct Case
    {
        QList<int> pages;
        const char* before;
        QStringList shown;
        const char* stored;
        const char* row;
    };
    // Pages 1, 1, 0 give one page, and OK stores its default name although nothing was typed; the
    // blank in it brings the quotes.
    const Case cases[] = {
        {{1, 1, 0}, "", {"Page 1"}, "\"Page 1\"", "\"Page 1\""},
        {{0, 0, 0}, "Old", {}, "", ""},   // no page: OK stores the empty text
    };
    for (const Case& c : cases) {
        orders()->Set_TablePageCaption(c.before);
        setPages(c.pages);
        QStringList shown;
        QString rowText;
        ModalAnswerer answerer;
        answerer.answer([&shown](QWidget* dialog) {
            shown = qobject_cast<TfrmMultiPage*>(dialog)->Labels();
            ModalAnswerer::findButton(dialog, "OK")->click();
        });
        EXPECT_TRUE(form->vgrMultiPageLabelsEditPropertiesButtonClick(0, rowText));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(orders()->Get_TablePageCaption(), c.stored);
        EXPECT_EQ(rowText, c.row);
    }
    QList<int> kinds;
    // Button 1 goes to this handler instead of the dialog. Collecting the calls in a list also
    // shows that it is called exactly once.
    form->MultiPageHandlers.ShowPropertyEditor = [&kinds](int kind) { kinds << kind; };
    QString rowText;
    EXPECT_FALSE(form->vgrMultiPageLabelsEditPropertiesButtonClick(1, rowText));
    EXPECT_EQ(kinds, QList<int>({15}));
}

// ---------------------------------------------------------------- sort order

namespace {

class SortOrderOnServer : public ObjectSettingsTest, public ::testing::WithParamInterface<ScratchDatabase::Kind>
{
};

} // namespace

TEST_P(SortOrderOnServer, SortFieldsShowInPositionOrderQuotedAsTheDatabaseQuotes)
{
    if (!open(GetParam()))
        VEXLON_MISSING("the server is not configured");
    // The old text proves that GetSortOrder replaces its output even when there is nothing to
    // list.
    QString text = "stale";
    form->GetSortOrder(orders(), text);
    EXPECT_EQ(text, "") << "no field is sorted";
    // Positions 1, 3 and 4 have a gap and differ from the field order; only their order counts,
    // giving name, id, price.
    field(2)->Set_SortSequence(1);
    field(2)->Set_SortDirection("DESC");
    field(1)->Set_SortSequence(3);
    field(1)->Set_SortDirection("ASC");
    field(3)->Set_SortSequence(4);   // no direction stored: the name and a blank
    const QString q = GetParam() == ScratchDatabase::MariaDB ? "`" : "\"";
    const QString expected = q + "name" + q + " DESC, " + q + "id" + q + " ASC, " + q + "price" + q + " ";
    form->GetSortOrder(orders(), text);
    EXPECT_EQ(text, expected);
    form->GetSortOrder(nullptr, text);
    EXPECT_EQ(text, "");
    // SortOrderOf takes the quotes from its caller, whatever the database uses. The first 12
    // characters are exactly the first entry with its comma.
    EXPECT_EQ(TMainForm::SortOrderOf(orders(), "[", "]").left(12), "[name] DESC,");

    // The Tables grid's Sort cells show the same text.
    form->ShowTableGrid();
    GridRow* row = form->FindTableRow("orders");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cell(TblGridIdx::TableSortColumn), expected);
}

INSTANTIATE_TEST_SUITE_P(Servers, SortOrderOnServer,
                         ::testing::ValuesIn(ScratchDatabase::allKinds()), ScratchDatabase::paramName);
