/*
 * Checks the dialog that pairs target fields with source fields, from filling its grid to reading
 * the pairs back. The fixture sets the pick list, the rows and the column captions before the
 * dialog opens, and the tests then click real cells. Execute() blocks, so the user's steps are
 * queued with a ModalAnswerer first, and the result is read from the rows after it returns.
 */
#include "settings/frmAutoFill.h"

#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/GridRow.h"
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The dialog as the auto-fill button fills it: the blank source first, one
// target already paired, one not.
class AutoFillFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The blank entry must come first: a row without a source starts on it, and one step down
        // reaches "CustomerName".
        dialog.SetSourcePickList({"", "CustomerName", "City", "Country"});
        city = dialog.AddRow("ShipCity", "City");
        name = dialog.AddRow("ShipName");
        dialog.SetColumnCaption(TfrmAutoFill::colTarget, "Target Field (Table - orders)");
        dialog.SetColumnCaption(TfrmAutoFill::colSource, "Source Field (Lookup Table - customers)");
    }

    QPoint cellCentre(GridRow* row, const QString& columnId) const
    {
        // The column is looked up by its id, and the rectangle is in viewport coordinates, which
        // is why clicks are sent to the viewport and not to the view.
        const GridModel* model = dialog.tlAutoFill->model();
        return dialog.tlAutoFill->view()->visualRect(model->indexOf(row, model->logicalIndex(columnId))).center();
    }
    void clickCell(GridRow* row, const QString& columnId)
    {
        QTest::mouseClick(dialog.tlAutoFill->view()->viewport(), Qt::LeftButton, {}, cellCentre(row, columnId));
    }
    // Opens the source cell's list and steps down to the next choice.
    void chooseNextSource(GridRow* row)
    {
        clickCell(row, TfrmAutoFill::colSource);
        auto* combo = qobject_cast<QComboBox*>(dialog.tlAutoFill->openEditorWidget());
        ASSERT_NE(combo, nullptr) << "a click on a source cell opens its list";
        // The list is left open here. The click on OK that follows has to take over the choice,
        // and the test reads it back from the row.
        QTest::keyClick(combo, Qt::Key_Down);
    }

    TfrmAutoFill dialog;
    GridRow* city = nullptr;
    GridRow* name = nullptr;
};

TEST_F(AutoFillFixture, TheUsersChoiceIsReadBackAfterOk)
{
    ModalAnswerer answerer;
    answerer.answer([this](QWidget* shown) {
        EXPECT_EQ(shown->windowTitle(), "Select Fields to Auto-Fill");
        chooseNextSource(name);   // "" -> "CustomerName"
        ModalAnswerer::findButton(shown, "OK")->click();
    });
    ASSERT_TRUE(dialog.Execute());
    const QList<GridRow*> rows = dialog.Rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0)->cell(TfrmAutoFill::colTarget), "ShipCity");
    EXPECT_EQ(rows.at(0)->cell(TfrmAutoFill::colSource), "City");
    EXPECT_EQ(rows.at(1)->cell(TfrmAutoFill::colTarget), "ShipName");
    EXPECT_EQ(rows.at(1)->cell(TfrmAutoFill::colSource), "CustomerName");
}

TEST_F(AutoFillFixture, CancelIsFalse)
{
    ModalAnswerer answerer;
    answerer.clickButton("Cancel");
    EXPECT_FALSE(dialog.Execute());
}

TEST_F(AutoFillFixture, TargetsCannotBeChangedAndCaptionsNameTheTables)
{
    // Shown without Execute(), so the test keeps control and can click and look at the grid
    // directly.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    clickCell(name, TfrmAutoFill::colTarget);
    EXPECT_EQ(dialog.tlAutoFill->openEditorWidget(), nullptr) << "the target column opens no list";
    EXPECT_EQ(name->cell(TfrmAutoFill::colTarget), "ShipName");

    const QHeaderView* header = dialog.tlAutoFill->view()->header();
    const QAbstractItemModel* model = header->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Target Field (Table - orders)");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Source Field (Lookup Table - customers)");
    // The widths are compared with the viewport, which leaves out the view's frame.
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1), dialog.tlAutoFill->view()->viewport()->width())
        << "the columns fill the grid's width";
}

} // namespace
