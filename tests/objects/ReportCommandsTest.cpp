// Adding and editing reports through the report wizard, over a real database.
#include "ComboBoxKeys.h"
#include "QStringPrint.h"
#include "SalesProject.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "app/ObjectNameList.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDMenuItem.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/ReportCommands.h"
#include "objects/frmRptWiz.h"
#include "platform/CommaText.h"
#include "platform/Grid.h"
#include "platform/GridRow.h"
#include "settings/TableGridColumns.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "workspace/ObjectTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Codes 1 and 2 are the two real directions. 0, 3, -1 and 256 lie outside them and must all fall
// back to ASC instead of indexing past the names. The code is streamed into the failure text so
// that a broken row can be told from the other four that also expect ASC.
TEST(SortDirectionNames, OnlyCodeTwoIsDescendingAndNoCodeReadsOutsideTheTable)
{
    const struct
    {
        int code;
        const char* name;
    } cases[] = {{1, "ASC"}, {2, "DESC"}, {0, "ASC"}, {3, "ASC"}, {-1, "ASC"}, {256, "ASC"}};
    for (const auto& c : cases)
        EXPECT_EQ(ReportCommands::SortDirectionName(c.code), c.name) << c.code;
}

// Adds nothing to the fixture, but gives this suite a class name of its own, to which the list of
// servers at the end is bound.
class ReportCommandsOnServer : public SalesProject
{
};

TEST_P(ReportCommandsOnServer, CancellingTheWizardAddsNothing)
{
    // Counted after SetUp has filled the window, so a name that gets registered under anything
    // other than Report1 is caught as well.
    const int before = ObjectNames->count();
    ModalAnswerer answerer;
    // The answer is set before the click, because the checks after the click need the dialog to
    // have come and gone.
    answerer.done(QDialog::Rejected);
    form->dxBarBtnAddReportClick();
    EXPECT_EQ(object("Report1"), nullptr);
    EXPECT_EQ(ObjectNames->count(), before);
}

TEST_P(ReportCommandsOnServer, AddedReportTakesTheWizardsChoicesAndTheFirstFreeName)
{
    // Numbers 1 and 2 are taken, the second by a name in lower case. The wizard can only propose
    // Report3 if its search for a free name ignores case; an exact comparison would offer Report2.
    ModelRoot->AddReport("Report1", "sales");
    ModelRoot->AddReport("report2", "customers");
    // The two reports went straight into the model, so the window is refilled before the wizard is
    // opened from it.
    form->BrowseData();
    ModalAnswerer answerer;
    answerer.answer([&](QWidget* dialog) {
        auto* wizard = qobject_cast<TfrmRptWiz*>(dialog);
        // ASSERT_NE returns from this lambda only, not from the test around it.
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(wizard->edReportName->text(), "Report3");
        // The list shows the kind behind the name, yet the source stored at the end is plain
        // sales, so the suffix must be dropped on the way.
        choose(wizard->edTableName, "sales (Table)");
        QTest::mouseClick(wizard->IncAllBtn, Qt::LeftButton);
        wizard->PageControl->setCurrentWidget(wizard->tsGrouping);
        choose(wizard->edGpFld[0], "Order Date");
        // This one click is what makes the direction DESC in the checks below; the same goes for
        // the sort button further down.
        QTest::mouseClick(wizard->btnGrpFldOrder[0], Qt::LeftButton);
        wizard->chkGpFldSummary[0]->setChecked(true);
        wizard->PageControl->setCurrentWidget(wizard->tsSortOrder);
        // This name holds the equals sign and the comma that separate entries in the wizard's
        // field lists, so it only arrives whole if it is quoted there.
        choose(wizard->edSortField[0], "a=b,c");
        QTest::mouseClick(wizard->btnSortFieldOrder[0], Qt::LeftButton);
        // Declared just before OK, so that accepting these choices must not bring up any further
        // message.
        NoDialogExpected silent;
        QTest::mouseClick(wizard->DialogBtns->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    form->dxBarBtnAddReportClick();
    const _KWDTablePtr report = object("Report3");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Get_ReportSourceTable(), "sales");
    const _KWDFieldPtr date = field("Report3", "Order Date");
    // Levels and sort positions count from 1: the first grouping box, index 0, gives level 1, and
    // the first sort box gives sequence 1.
    EXPECT_EQ(date->Get_GroupLevel(), 1);
    EXPECT_EQ(date->Get_SortDirection(), "DESC");
    EXPECT_TRUE(date->Get_GroupShowSummary());
    const _KWDFieldPtr abc = field("Report3", "a=b,c");
    EXPECT_EQ(abc->Get_SortSequence(), 1);
    EXPECT_EQ(abc->Get_SortDirection(), "DESC");
    // This field was never picked by name, so only the button that includes all fields can have
    // put it in the list.
    EXPECT_TRUE(field("Report3", "tick`name")->Get_FieldList());
    EXPECT_EQ(ObjectNames->kindOf("Report3"), 4);
    // The new report has to be in the name list, selected in the tree and present in the grid
    // without another BrowseData.
    ASSERT_NE(form->TreeView1->currentItem(), nullptr);
    EXPECT_EQ(form->TreeView1->currentItem()->text(0), "Report3");
    EXPECT_EQ(form->TreeView1->currentItem()->parent()->text(0), "Reports");
    EXPECT_NE(form->ObjectRow("Reports", "Report3"), nullptr);
}

TEST_P(ReportCommandsOnServer, EditReportHandsTheWizardTheStoredValuesAndRenamesWhatNamesTheReport)
{
    ModelRoot->AddReport("Sales Report", "sales");
    // The pointer is kept across the edit: the later checks read the field through it, although
    // its report has a new name by then.
    const _KWDFieldPtr date = field("Sales Report", "Order Date");
    date->Set_GroupLevel(1);
    date->Set_SortDirection("DESC");
    date->Set_GroupShowSummary(true);
    const _KWDFieldPtr amount = field("Sales Report", "amount");
    amount->Set_SortSequence(1);
    amount->Set_SortDirection("DESC");
    amount->Set_SummarySum(true);
    amount->Set_SummaryMax(true);
    for (const char* name : {"Order Date", "amount", "a=b,c"})
        field("Sales Report", name)->Set_FieldList(true);
    // The menu item refers to the report by name. Its Url is checked at the end, since a rename
    // that passed it by would leave it pointing at a report that no longer exists.
    ModelProject->AddMenuItem(7, "Sales", 0, false, "", "", 8, "", "Sales Report", false, 0, true, 1, "");
    form->BrowseData();
    // Nodes are found by group and name, whatever the database node shows.
    form->TreeView1->topLevelItem(0)->setText(0, "db/one|two");
    // The edit command takes no name and works on the current object, so the row must have the
    // focus before the click.
    focusRow("Sales Report");

    ModalAnswerer answerer;
    answerer.answer([&](QWidget* dialog) {
        auto* wizard = qobject_cast<TfrmRptWiz*>(dialog);
        ASSERT_NE(wizard, nullptr);
        // CommaTextToList removes the quoting, so the comparison does not depend on how the blank
        // in the field name is quoted.
        EXPECT_EQ(CommaTextToList(wizard->GroupFields()), QStringList({"Order Date=513"}));
        // 2 is the code that SortDirectionName turns into DESC.
        EXPECT_EQ(CommaTextToList(wizard->SortFields()), QStringList({"amount=2"}));
        // Sum and maximum travel together as the single number 9. After OK exactly these two must
        // be set again, with average and minimum still off.
        EXPECT_EQ(CommaTextToList(wizard->SummaryFields()), QStringList({"amount=9"}));
        EXPECT_FALSE(wizard->edTableName->isEnabled());
        // Selecting the old name first makes the typed text replace it; otherwise the keys would
        // add to it.
        wizard->edReportName->selectAll();
        QTest::keyClicks(wizard->edReportName, "Sales Summary");
        NoDialogExpected silent;
        QTest::mouseClick(wizard->DialogBtns->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    form->dxBarBtnEditReportClick();
    EXPECT_EQ(object("Sales Report"), nullptr);
    ASSERT_NE(object("Sales Summary"), nullptr);
    // The values came back unchanged.
    EXPECT_EQ(date->Get_GroupLevel(), 1);
    EXPECT_EQ(date->Get_SortDirection(), "DESC");
    EXPECT_TRUE(date->Get_GroupShowSummary());
    EXPECT_EQ(amount->Get_SortSequence(), 1);
    EXPECT_EQ(amount->Get_SortDirection(), "DESC");
    EXPECT_TRUE(amount->Get_SummarySum() && amount->Get_SummaryMax());
    EXPECT_FALSE(amount->Get_SummaryAvg() || amount->Get_SummaryMin());
    // The old name must be gone from the name list and the tree, not merely joined by the new one.
    EXPECT_TRUE(ObjectNames->contains("Sales Summary"));
    EXPECT_FALSE(ObjectNames->contains("Sales Report"));
    EXPECT_NE(form->ObjectNode("Reports", "Sales Summary"), nullptr);
    EXPECT_EQ(form->ObjectNode("Reports", "Sales Report"), nullptr);
    EXPECT_NE(form->ObjectRow("Reports", "Sales Summary"), nullptr);
    EXPECT_EQ(ModelProject->Get_MenuItem(1)->Get_Url(), "Sales Summary");
    // The renamed report stays current.
    ASSERT_NE(form->GetCurrentTable(), nullptr);
    EXPECT_EQ(form->GetCurrentTable()->Get_TableName(), "Sales Summary");
}

TEST_P(ReportCommandsOnServer, RefreshReportShowsWhetherTheSourceIsThere)
{
    ModelRoot->AddReport("Sales Report", "sales");
    form->BrowseData();
    // Pairs the tree node's image number with the cacheKey of the grid row's picture. Copies of
    // one image share that key while separately built ones differ, so the row must show the image
    // list's own picture.
    const auto picture = [&](const char* name) {
        return std::make_pair(ObjectTree::NodeImage(form->ObjectNode("Reports", name)),
                              form->ObjectRow("Reports", name)->image().cacheKey());
    };
    const std::pair<int, qint64> good{ImageLists::ReportImage, ImageLists::mainImage(ImageLists::ReportImage).cacheKey()};
    const std::pair<int, qint64> bad{ImageLists::ReportErrorImage,
                                     ImageLists::mainImage(ImageLists::ReportErrorImage).cacheKey()};
    EXPECT_EQ(picture("Sales Report"), good);
    // Only the model changes here. The window learns of it through RefreshReport, which is called
    // by name after each change.
    object("Sales Report")->Set_ReportSourceTable("gone");
    form->RefreshReport("Sales Report");
    EXPECT_EQ(picture("Sales Report"), bad);
    EXPECT_NE(object("Sales Report")->Get_ErrorText(), "");
    object("Sales Report")->Set_ReportSourceTable("sales");
    // Set together with the repaired source, so one refresh has to update both the picture and the
    // sort column.
    field("Sales Report", "amount")->Set_SortSequence(1);
    form->RefreshReport("Sales Report");
    EXPECT_EQ(picture("Sales Report"), good);
    EXPECT_NE(form->ObjectRow("Reports", "Sales Report")->cell(TblGridIdx::TableSortColumn), "");
}

// Runs each test of the suite once per listed server, with kindName supplying the ending of the
// test's name.
VEXLON_SALES_ON(ReportCommandsOnServer, ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB, ScratchDatabase::SQLite);

} // namespace
