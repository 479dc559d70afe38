// The report wizard: its pages, the lists it exchanges with callers, the
// close checks of report mode and the sort-only mode; the source list over a
// real database.

#include "ComboBoxKeys.h"
#include "QStringPrint.h"
#include "SalesProject.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "objects/frmRptWiz.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList names(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Takes the names alone, so that expected lists need not repeat the type numbers.
QStringList names(const TRptFieldList& fields)
{
    QStringList items;
    for (const TRptField& field : fields)
        items << field.Name;
    return items;
}

// Column 0 of the grid holds the field's name, and the tick columns start at 1.
QStringList summaryRows(const QTableWidget* grid)
{
    QStringList rows;
    for (int row = 0; row < grid->rowCount(); ++row)
        rows << grid->item(row, 0)->text();
    return rows;
}

// Toggles the cell from the keyboard, as a user would. A second call on the same cell takes the
// tick off again.
void tick(QTableWidget* grid, int row, int column)
{
    grid->setCurrentCell(row, column);
    QTest::keyClick(grid, Qt::Key_Space);
}

bool tabShown(const TfrmRptWiz& wizard, QWidget* page)
{
    return wizard.PageControl->isTabVisible(wizard.PageControl->indexOf(page));
}

// Holds a wizard with preset fields and no database, for tests that need only the lists passed in
// and out. The lists are texts of name=value pairs joined by commas, and most tests set them, work
// on the pages and read them back.
class ReportWizard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The last name contains both an equals sign and a comma, the characters that separate the
        // parts of the lists, so it shows whether names are escaped and read back whole. Country
        // and City share type 202, which the summary page treats as text and leaves out.
        wizard.SelectedFields() = {{"Country", 202}, {"City", 202}, {"Amount", 5}, {"Qty", 3}, {"a=b,c", 131}};
    }
    void show()
    {
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    }
    void page(QWidget* tab) { wizard.PageControl->setCurrentWidget(tab); }

    TfrmRptWiz wizard;
};

} // namespace

// In a sort list 1 stands for ascending and 2 for descending. City comes in as 2 and the click on
// its button turns it to 1. The newly chosen field starts as ascending, and its special characters
// are written as character references.
TEST_F(ReportWizard, SortOnlyModeShowsTheSortPageAloneAndClosesWithoutTheReportChecks)
{
    wizard.SetSortOnly(true);
    wizard.SetSortFields("City=2");
    ModalAnswerer answerer;
    answerer.answer([&](QWidget*) {
        EXPECT_EQ(wizard.windowTitle(), "Sort");
        EXPECT_FALSE(wizard.PageControl->tabBar()->isVisible());
        EXPECT_FALSE(wizard.btnHelp->isVisible());
        EXPECT_EQ(wizard.PageControl->currentWidget(), wizard.tsSortOrder);
        EXPECT_EQ(wizard.edSortField[0]->currentText(), "City");
        EXPECT_EQ(wizard.btnSortFieldOrder[0]->text(), "descending");
        choose(wizard.edSortField[1], "a=b,c");
        QTest::mouseClick(wizard.btnSortFieldOrder[0], Qt::LeftButton);
        // In force during the click on OK: report mode would complain that there is no name, but
        // sort-only mode must close without any message.
        NoDialogExpected silent;
        QTest::mouseClick(wizard.DialogBtns->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_TRUE(wizard.Execute());
    EXPECT_EQ(wizard.SortFields(), "City=1,a&#61;b&#44;c=1");
}

TEST_F(ReportWizard, GroupingFieldsAreOfferedNeitherForSortingNorForSummaries)
{
    // The sort-only caller writes grouping values 1 and 0: ascending, summary as given.
    wizard.SetGroupFields("Country=1,Qty=0");
    // Country is already a grouping field, so its sort entry is dropped and Amount moves up from
    // the second line to the first.
    wizard.SetSortFields("Country=1,Amount=2");
    show();
    page(wizard.tsGrouping);
    EXPECT_EQ(wizard.edGpFld[0]->currentText(), "Country");
    EXPECT_EQ(wizard.btnGrpFldOrder[0]->text(), "ascending");
    EXPECT_TRUE(wizard.chkGpFldSummary[0]->isChecked());
    EXPECT_EQ(wizard.edGpFld[1]->currentText(), "Qty");
    EXPECT_FALSE(wizard.chkGpFldSummary[1]->isChecked());
    page(wizard.tsSortOrder);
    EXPECT_EQ(choices(wizard.edSortField[0]), QStringList({"", "City", "Amount", "a=b,c"}));
    EXPECT_EQ(wizard.edSortField[0]->currentText(), "Amount");
    EXPECT_EQ(wizard.btnSortFieldOrder[0]->text(), "descending");
    EXPECT_EQ(wizard.edSortField[1]->currentText(), "");
    page(wizard.tsSummary);
    // Two of the five fields are left: Country and Qty are used for grouping, and City is text.
    EXPECT_EQ(summaryRows(wizard.tlSummary), QStringList({"Amount", "a=b,c"}));   // City is text
    wizard.reject();
    EXPECT_EQ(wizard.SortFields(), "Amount=2");
}

// Country becomes descending with a summary, so 2*256+1 = 513. City is ascending without one, so
// 1*256+0 = 256.
TEST_F(ReportWizard, GroupingLevelsAreStoredAsOrderTimes256PlusTheSummaryFlag)
{
    show();
    page(wizard.tsGrouping);
    // The summary page is visible only while at least one grouping level has its summary box
    // ticked. Choosing a field or its order is not enough, and clearing the last box hides the
    // page again.
    EXPECT_FALSE(tabShown(wizard, wizard.tsSummary));
    choose(wizard.edGpFld[0], "Country");
    QTest::mouseClick(wizard.btnGrpFldOrder[0], Qt::LeftButton);
    EXPECT_FALSE(tabShown(wizard, wizard.tsSummary));
    wizard.chkGpFldSummary[0]->click();
    EXPECT_TRUE(tabShown(wizard, wizard.tsSummary));
    choose(wizard.edGpFld[1], "City");
    page(wizard.tsSummary);
    EXPECT_EQ(wizard.GroupFields(), "Country=513,City=256");
    // Rows are the fields not used for grouping: Amount, Qty and a=b,c. Sum in column 1 counts 1
    // and Max in column 4 counts 8, which makes 9 for Amount. A field left without ticks, like
    // a=b,c after its second toggle, gets no entry.
    tick(wizard.tlSummary, 0, 1);   // Amount: Sum
    tick(wizard.tlSummary, 0, 4);   // Amount: Max
    tick(wizard.tlSummary, 2, 2);   // a=b,c: Avg
    tick(wizard.tlSummary, 2, 2);   // and off again
    EXPECT_EQ(wizard.SummaryFields(), "Amount=9");
    wizard.rbSummaryOnly->click();
    wizard.chkGrandSummary->click();
    // Leaves the summary page before the two options are read, so the test also shows that they
    // hold after a change of page.
    page(wizard.tsGrouping);
    EXPECT_FALSE(wizard.ShowDetailSummary());
    EXPECT_FALSE(wizard.ShowGrandSummary());
    wizard.chkGpFldSummary[0]->click();
    EXPECT_FALSE(tabShown(wizard, wizard.tsSummary));
    wizard.reject();
}

// Sorting and grouping share the rule, so one loop covers both, with a new wizard for each mode.
// The same field goes into the first and third line with an empty one between them, which shows
// that the check looks beyond neighbouring lines.
TEST_F(ReportWizard, AFieldChosenTwiceForSortingOrGroupingIsRefusedOnOk)
{
    struct Case
    {
        bool grouping;
        const char* message;
    };
    const Case cases[] = {{false, "\"Amount\" is chosen in more than one sort line."},
                          {true, "\"Amount\" is chosen in more than one grouping level."}};
    for (const Case& c : cases) {
        TfrmRptWiz twice;
        twice.SelectedFields() = wizard.SelectedFields();
        twice.SetSortOnly(!c.grouping);
        twice.SetGroupLevelOnly(c.grouping);
        auto rows = c.grouping ? twice.edGpFld : twice.edSortField;
        ModalAnswerer answerer;
        QStringList boxes;
        answerer.answer([&](QWidget*) {
            choose(rows[0], "Amount");
            choose(rows[2], "Amount");
            answerer.answerBox("OK", boxes);
            twice.DialogBtns->button(QDialogButtonBox::Ok)->click();
            EXPECT_TRUE(twice.isVisible());
            // The Delete key empties the third line. The clash is then gone, and the second OK
            // closes the wizard without another message.
            QTest::keyClick(rows[2], Qt::Key_Delete);
            twice.DialogBtns->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_TRUE(twice.Execute());
        EXPECT_EQ(boxes, QStringList({c.message}));
        // One ascending grouping level without a summary is 256, and one ascending sort line is 1.
        EXPECT_EQ(c.grouping ? twice.GroupFields() : twice.SortFields(), c.grouping ? "Amount=256" : "Amount=1");
    }
}

// Each attempt repairs what the one before was refused for, so the list of messages at the end
// also proves the order of the checks: empty name, name in use, source, fields.
TEST_F(ReportWizard, OkInReportModeChecksNameSourceAndFieldsInTurn)
{
    // The list contains the report's own name. It is accepted only while the name stays exactly as
    // it was when the wizard opened.
    wizard.TableList() = {"orders", "Sales Report"};
    wizard.SetReportName("Sales Report");
    wizard.SelectedFields().clear();
    ModalAnswerer answerer;
    QStringList boxes;
    answerer.answer([&](QWidget*) {
        EXPECT_EQ(wizard.windowTitle(), "Report - Sales Report");
        EXPECT_EQ(wizard.PageControl->currentWidget(), wizard.tsGeneral);
        EXPECT_TRUE(wizard.edReportName->hasSelectedText());
        const auto ok = [&](const char* name) {
            wizard.edReportName->selectAll();
            QTest::keyClicks(wizard.edReportName, name);
            // Typing an empty text sends no keys, so the selected old name would stay. The Delete
            // key removes it.
            if (!*name)
                QTest::keyClick(wizard.edReportName, Qt::Key_Delete);
            answerer.answerBox("OK", boxes);
            wizard.DialogBtns->button(QDialogButtonBox::Ok)->click();
            EXPECT_EQ(wizard.PageControl->currentWidget(), wizard.tsGeneral);
        };
        ok("");
        ok("sales report");   // only the case changed: another object's name
        ok("Sales Report");   // as shown: no name check, but no source
        wizard.SetTableName("orders");
        ok("Sales Report");
        wizard.reject();
    });
    EXPECT_FALSE(wizard.Execute());
    EXPECT_EQ(boxes, QStringList({"Please enter report name.", "\"sales report\" already exists.",
                                  "Please select table or view.", "Please select fields."}));
}

// A name of blanks is no name, and blanks around a name are no part of it.
TEST_F(ReportWizard, ANameOfBlanksIsRefusedAndBlanksAroundANameAreDropped)
{
    wizard.TableList() = {"orders"};
    wizard.SetReportName("Sales");
    ModalAnswerer answerer;
    QStringList boxes;
    answerer.answer([&](QWidget*) {
        // Three blanks must count as an empty name, and the name with a trailing blank must be
        // recognised as the existing orders.
        for (const char* name : {"   ", "orders "}) {
            wizard.edReportName->selectAll();
            QTest::keyClicks(wizard.edReportName, name);
            answerer.answerBox("OK", boxes);
            wizard.DialogBtns->button(QDialogButtonBox::Ok)->click();
            EXPECT_EQ(wizard.PageControl->currentWidget(), wizard.tsGeneral) << name;
        }
        wizard.reject();
    });
    EXPECT_FALSE(wizard.Execute());
    EXPECT_EQ(boxes, QStringList({"Please enter report name.", "\"orders\" already exists."}));
}

// ---------------------------------------------------------------- over a real database

class ReportWizardSource : public SalesProject
{
};

// The wizard opens on one source with fields, grouping and the grand summary preset. Choosing
// another source must bring all of that back to its starting state, since the old fields do not
// belong to the new table.
TEST_P(ReportWizardSource, ChoosingASourceListsItsFieldsAndResetsEverythingElse)
{
    ModelRoot->AddReport("Sales Report", "sales");
    TfrmRptWiz wizard;
    wizard.TableList() = {"sales", "customers", "sale_lines", "Sales Report"};
    wizard.SetReportName("Sales Report");
    // Written in capitals to show that the source is found without regard to case; the box then
    // shows the name as the project has it.
    wizard.SetTableName("CUSTOMERS");
    wizard.SelectedFields() = {{"name", 202}};
    wizard.SetGroupFields("name=257");
    wizard.SetShowGrandSummary(false);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    // The report is in TableList because names are checked against it, but it is no source and so
    // is not offered. The entries are sorted and carry their kind in brackets, which TableName
    // leaves out.
    EXPECT_EQ(choices(wizard.edTableName),
              QStringList({"", "customers (Table)", "sale_lines (Table)", "sales (Table)"}));
    EXPECT_EQ(wizard.edTableName->currentText(), "customers (Table)");
    choose(wizard.edTableName, "sales (Table)");
    EXPECT_EQ(wizard.TableName(), "sales");
    EXPECT_EQ(names(wizard.SrcList), QStringList({"id", "Order Date", "a=b,c", "Say \"hi\"", "back\\slash", "amount",
                                                   "picture", "customer", "Order]Date", "tick`name"}));
    EXPECT_EQ(wizard.SrcList->currentRow(), 0);
    EXPECT_EQ(wizard.DstList->count(), 0);
    EXPECT_EQ(wizard.GroupFields(), "");
    EXPECT_TRUE(wizard.ShowGrandSummary());
    // Choosing the empty item resets alone.
    choose(wizard.edTableName, "");
    EXPECT_EQ(wizard.TableName(), "");
    EXPECT_EQ(wizard.SrcList->count(), 0);
    wizard.reject();
}

// The wizard is filled with lists that mention the same fields in several places. Taking one field
// out must remove it from each list and leave the other entries with their values.
TEST_P(ReportWizardSource, RemovingASelectedFieldDropsItsLevelSortLineAndSummary)
{
    TfrmRptWiz wizard;
    wizard.TableList() = {"sales"};
    wizard.SetReportName("r");
    wizard.SetTableName("sales");
    wizard.SelectedFields() = {{"a=b,c", 3}, {"amount", 131}, {"customer", 3}, {"id", 3}};
    wizard.SetGroupFields("a&#61;b&#44;c=513,customer=256");
    wizard.SetSortFields("a&#61;b&#44;c=1,amount=2");
    wizard.SetSummaryFields("amount=3,id=8");
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    wizard.DstList->setCurrentRow(0);
    QTest::mouseClick(wizard.ExclBtn, Qt::LeftButton);
    // Only the field just taken back is listed here: opening the wizard with preset fields has not
    // filled SrcList with the table's other columns.
    EXPECT_EQ(names(wizard.SrcList), QStringList({"a=b,c"}));
    wizard.PageControl->setCurrentWidget(wizard.tsGrouping);
    // The second grouping level moves up into the place of the removed one and keeps its 256, so
    // no empty level is left in front.
    EXPECT_EQ(wizard.edGpFld[0]->currentText(), "customer");
    EXPECT_EQ(wizard.edGpFld[1]->currentText(), "");
    EXPECT_EQ(wizard.GroupFields(), "customer=256");
    EXPECT_EQ(wizard.SortFields(), "amount=2");
    EXPECT_EQ(wizard.SummaryFields(), "amount=3,id=8");
    wizard.PageControl->setCurrentWidget(wizard.tsGeneral);
    QTest::mouseClick(wizard.IncAllBtn, Qt::LeftButton);
    wizard.PageControl->setCurrentWidget(wizard.tsSortOrder);
    // The field that was put back goes to the end of the order. Customer is missing because it is
    // still a grouping field.
    EXPECT_EQ(choices(wizard.edSortField[0]), QStringList({"", "amount", "id", "a=b,c"}));
    // From here on no message may appear: name, source and fields are all set, so accept has to
    // pass every check of report mode.
    NoDialogExpected silent;
    wizard.accept();
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(names(wizard.SelectedFields()), QStringList({"amount", "customer", "id", "a=b,c"}));
}

VEXLON_SALES_ON(ReportWizardSource, ScratchDatabase::PostgreSQL);
