// "Child lookup fields..." driven through its dialog over a real SQLite
// project: the records it opens with, what OK attaches and detaches, the
// checks that keep it open, and Cancel.

#include "settings/LookupProject.h"

#include "platform/MultiRecordGrid.h"
#include "settings/frmChildField.h"
#include "support/BoxRecorder.h"
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using Rows = TfrmChildField;

// Works the child lookup dialog as a user would and then checks the fields it wrote. The parent
// throughout is category_id; a child names its parent in one of four parent slots, each paired
// with a filter field. Tests prepare slots in the model, run the command with a function that
// edits the records while the dialog is open, and compare the slots as text after OK or Cancel.
// The dialog is modal, so that function must be queued before the command is triggered.
class ChildLookupFieldsTest : public LookupProject
{
protected:
    void SetUp() override
    {
        LookupProject::SetUp();
        // A skip or a fatal failure in the base setup only returns from that function, so it has
        // to be checked here before the lookup is set on a project that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Gives the parent field a lookup of its own. runDialog asserts that the command is
        // enabled once this field has the focus.
        lookup("category_id", "categories", "id", "name");
    }
    // Runs the command; inside, `work` drives the open dialog, which is then
    // closed with OK (or Cancel).
    void runDialog(const std::function<void(TfrmChildField&)>& work, bool ok = true)
    {
        focus("category_id");
        ASSERT_TRUE(form->dxBarBtnLookupAdvanced->isEnabled());
        ModalAnswerer answerer;
        // Runs while the dialog is open inside the trigger call below. That call returns only when
        // the dialog has closed, so the captured references stay valid.
        answerer.answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfrmChildField*>(modal);
            ASSERT_NE(dialog, nullptr);
            work(*dialog);
            ModalAnswerer::findButton(dialog, ok ? "OK" : "Cancel")->click();
        });
        form->dxBarBtnLookupAdvanced->trigger();
        EXPECT_EQ(answerer.answered(), 1);
    }
    // Focuses the row and then sets the value as an edit. editValue returns false for a value that
    // the record's own list does not offer, and the assertion then names the row and the value.
    static void choose(TfrmChildField& dialog, int record, const QString& row, const QString& value)
    {
        dialog.vgChildField->setFocusedCell(record, row);
        ASSERT_TRUE(dialog.vgChildField->editValue(record, row, value))
            << row.toStdString() << " = " << value.toStdString();
    }
    // Presses a button once the answer has returned, so that a box it opens
    // is answered in turn.
    static void pressLater(QWidget* dialog, const QString& button)
    {
        QTimer::singleShot(0, ModalAnswerer::findButton(dialog, button), &QAbstractButton::click);
    }
    // Writes the four slots as "parent:filter" separated by blanks, so an unused slot is a lone
    // colon. A field with the parent category_id and the filter price in slot 1 gives
    // "category_id:price : : :".
    static QString parentSlots(const QString& name)
    {
        const _KWDFieldPtr f = field(name);
        return QStringList{f->Get_ParentField1() + ":" + f->Get_FilterField1(),
                           f->Get_ParentField2() + ":" + f->Get_FilterField2(),
                           f->Get_ParentField3() + ":" + f->Get_FilterField3(),
                           f->Get_ParentField4() + ":" + f->Get_FilterField4()}
            .join(' ');
    }
};

} // namespace

TEST_F(ChildLookupFieldsTest, AParentWithoutChildrenOffersOneEmptyRecordPerOtherLinkableField)
{
    QTemporaryDir folder;
    // Saving clears the modified flag, so the last check can prove that Cancel changed nothing in
    // the project.
    ModelRoot->SaveProject(folder.filePath("lookups.vxp"));
    ASSERT_FALSE(ModelRoot->Get_Modified());
    runDialog(
        [&](TfrmChildField& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Child Fields (Parent Field - category_id)");
            ASSERT_EQ(dialog.RecordCount(), 5);   // id, name, city, region, born
            for (int record = 0; record < dialog.RecordCount(); ++record)
                EXPECT_TRUE(dialog.Record(record) == TChildFieldRecord()) << record;
            const QStringList children = dialog.vgChildField->items(0, Rows::FieldRow);
            // The leading empty choice lets a record be left without a child. The parent itself is
            // missing from the list.
            EXPECT_EQ(children, (QStringList{"", "id", "name", "city", "region", "born"}));
            EXPECT_FALSE(children.contains("category_id")) << "a field cannot be its own child";
            EXPECT_EQ(dialog.vgChildField->items(0, Rows::EditTagRow),
                      (QStringList{"", "TEXT", "RADIO", "CHECKBOX", "SELECT"}));
            EXPECT_TRUE(dialog.vgChildField->items(0, Rows::LookupTableRow).contains("categories"));
            // Choices that Cancel then throws away.
            choose(dialog, 0, Rows::FieldRow, "city");
            choose(dialog, 0, Rows::LookupTableRow, "categories");
        },
        false);
    // The choices made in the dialog reached neither the slots nor the lookup table, since the
    // dialog's records are written to the fields only on OK.
    EXPECT_EQ(parentSlots("city"), ": : : :");
    EXPECT_EQ(field("city")->Get_LookupTable(), "");
    EXPECT_FALSE(ModelRoot->Get_Modified());
}

TEST_F(ChildLookupFieldsTest, ATableNameFillsTheFieldListsOfItsRecordOnly)
{
    runDialog([&](TfrmChildField& dialog) {
        const QStringList categories{"", "id", "name", "code", "price"};
        // Only record 1 gets a table. Record 0 is checked afterwards to show that the field lists
        // are held for each record and not shared by the row.
        choose(dialog, 1, Rows::LookupTableRow, "categories");
        for (const QString& row : {Rows::LinkFieldRow, Rows::DisplayFieldRow(1), Rows::DisplayFieldRow(4),
                                   Rows::FilterFieldRow})
            EXPECT_EQ(dialog.vgChildField->items(1, row), categories) << row.toStdString();
        EXPECT_TRUE(dialog.vgChildField->items(0, Rows::LinkFieldRow).isEmpty());
        EXPECT_FALSE(dialog.vgChildField->editValue(0, Rows::LinkFieldRow, "code")) << "not a choice of record 1";
        dialog.vgChildField->setFocusedCell(0, Rows::LinkFieldRow);
        // Opens the real drop-down list as well, because its entries must follow the focused
        // record: none for record 0, and five for record 1, the empty choice plus the four fields
        // of categories.
        QComboBox* list = dialog.vgChildField->openEditor(0, Rows::LinkFieldRow);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 0);
        dialog.vgChildField->setFocusedCell(1, Rows::LinkFieldRow);
        list = dialog.vgChildField->openEditor(1, Rows::LinkFieldRow);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 5);
        // Choosing another table replaces the lists at once: region is a field of people and not
        // of categories.
        choose(dialog, 1, Rows::LookupTableRow, "people");
        EXPECT_TRUE(dialog.vgChildField->items(1, Rows::LinkFieldRow).contains("region"));
    }, false);
}

TEST_F(ChildLookupFieldsTest, OkWritesEachChildAndAttachesItToTheSlotItHasOrTheFirstFreeOne)
{
    // region already names the parent in slot 3, after another parent in slot 1.
    field("region")->Set_ParentField1("city");
    field("region")->Set_ParentField3("category_id");
    field("region")->Set_FilterField3("old");
    field("region")->Set_LookupTable("categories");
    runDialog([&](TfrmChildField& dialog) {
        // An existing child fills the first record with its present settings, which leaves record
        // 1 free for city.
        ASSERT_EQ(dialog.Record(0).Field, "region");
        EXPECT_EQ(dialog.Record(0).FilterField, "old");
        EXPECT_EQ(dialog.Record(0).LookupTable, "categories");
        choose(dialog, 0, Rows::FilterFieldRow, "code");
        choose(dialog, 1, Rows::FieldRow, "city");
        choose(dialog, 1, Rows::EditTagRow, "SELECT");
        choose(dialog, 1, Rows::LookupTableRow, "categories");
        choose(dialog, 1, Rows::LinkFieldRow, "id");
        choose(dialog, 1, Rows::DisplayFieldRow(1), "name");
        choose(dialog, 1, Rows::DisplayFieldRow(2), "code");
        choose(dialog, 1, Rows::FilterFieldRow, "price");
    });
    // Only the filter of slot 3 changed, from old to code. The child stays in the slot it had,
    // although slot 2 is free, and the other parent in slot 1 is kept.
    EXPECT_EQ(parentSlots("region"), "city: : category_id:code :");
    // city had no parent before, so it takes the first free slot, which is slot 1.
    EXPECT_EQ(parentSlots("city"), "category_id:price : : :");
    const _KWDFieldPtr city = field("city");
    EXPECT_EQ(city->Get_FieldEditTag(), "SELECT");
    EXPECT_EQ(city->Get_LookupTable(), "categories");
    EXPECT_EQ(city->Get_LinkField(), "id");
    EXPECT_EQ(city->Get_DisplayField1(), "name");
    EXPECT_EQ(city->Get_DisplayField2(), "code");
    EXPECT_TRUE(city->Get_ChildFieldFlag());
    EXPECT_TRUE(field("region")->Get_ChildFieldFlag());
    // The Fields grid shows the new edit tag at once.
    EXPECT_EQ(form->FindFieldRow("city")->cell(FGridIdx::TagColumn), "SELECT");
    // Writing the children and refreshing the grid must leave the focus on the parent field.
    EXPECT_EQ(form->GetCurrentField()->Get_FieldName(), "category_id");
}

TEST_F(ChildLookupFieldsTest, ARemovedChildIsDetachedAndLosesItsFlagWithItsLastParent)
{
    struct Case
    {
        const char* command;
        bool otherParent;
        const char* slotsAfter;
        bool flagAfter;
    };
    // In the first case city loses its only parent and the flag with it. In the second, slot 1 is
    // cleared while region:x stays in slot 2 without moving up, and the flag stays because a
    // parent remains.
    const Case cases[] = {{"dxBarBtnRemoveChildField", false, ": : : :", false},
                          {"dxBarBtnRemoveAllChildField", true, ": region:x : :", true}};
    for (const Case& c : cases) {
        // Both cases use the same field, so each run sets all the properties anew instead of
        // building on what the previous one left.
        const _KWDFieldPtr city = field("city");
        city->Set_FieldEditTag("RADIO");
        city->Set_LookupTable("categories");
        city->Set_ParentField1("category_id");
        city->Set_FilterField1("code");
        city->Set_ParentField2(c.otherParent ? "region" : "");
        city->Set_FilterField2(c.otherParent ? "x" : "");
        city->Set_ChildFieldFlag(true);
        runDialog([&](TfrmChildField& dialog) {
            ASSERT_EQ(dialog.Record(0).Field, "city");
            // Puts the focus on the record that holds city before the single remove command is
            // triggered.
            dialog.vgChildField->setFocusedCell(0);
            QAction* command = dialog.findChild<QAction*>(c.command);
            ASSERT_NE(command, nullptr);
            EXPECT_TRUE(dialog.ChildFieldPopupMenu->actions().contains(command));
            command->trigger();
            // The record is already empty in the open dialog, but the field is detached only when
            // OK is pressed.
            EXPECT_TRUE(dialog.Record(0) == TChildFieldRecord());
        });
        EXPECT_EQ(parentSlots("city"), c.slotsAfter) << c.command;
        EXPECT_EQ(city->Get_ChildFieldFlag(), c.flagAfter) << c.command;
        EXPECT_EQ(city->Get_FieldEditTag(), "RADIO") << "the lookup settings stay";
        EXPECT_EQ(city->Get_LookupTable(), "categories");
        EXPECT_EQ(form->FindFieldRow("city")->cell(FGridIdx::TagColumn), "RADIO");
    }
}

TEST_F(ChildLookupFieldsTest, OkStaysOpenNamingAFieldChosenTwiceOrWithoutAFreeParentSlot)
{
    const _KWDFieldPtr born = field("born");
    // All four slots of born are taken by other parents, so there is no room for category_id.
    born->Set_ParentField1("id");
    born->Set_ParentField2("name");
    born->Set_ParentField3("city");
    born->Set_ParentField4("region");
    focus("category_id");
    ModalAnswerer answerer;
    QStringList texts;
    TfrmChildField* open = nullptr;
    // The five answers are used in order: dialog, box, dialog, box, dialog. Each pass through the
    // dialog corrects or changes record 2 and presses OK again, with the press deferred so that
    // the box it raises meets the next answer.
    answerer.answer([&](QWidget* modal) {
        open = qobject_cast<TfrmChildField*>(modal);
        ASSERT_NE(open, nullptr);
        choose(*open, 0, Rows::FieldRow, "city");
        choose(*open, 2, Rows::FieldRow, "city");
        pressLater(open, "OK");
    });
    answerer.answerBox("OK", texts);
    answerer.answer([&](QWidget* modal) {
        ASSERT_EQ(modal, open) << "the dialog stays open";
        // The focus lands on the second record that names city, which is the one to correct, and
        // not on the first.
        EXPECT_EQ(open->vgChildField->focusedRecord(), 2);
        choose(*open, 2, Rows::FieldRow, "born");
        pressLater(open, "OK");
    });
    answerer.answerBox("OK", texts);
    answerer.answer([&](QWidget* modal) {
        ASSERT_EQ(modal, open);
        // With record 2 emptied, only city in record 0 remains, so this OK passes both checks and
        // closes the dialog.
        choose(*open, 2, Rows::FieldRow, "");
        pressLater(open, "OK");
    });
    form->dxBarBtnLookupAdvanced->trigger();
    EXPECT_EQ(answerer.answered(), 5);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(0).contains("\"city\"")) << texts.at(0).toStdString();
    EXPECT_TRUE(texts.at(1).contains("\"born\"")) << texts.at(1).toStdString();
    EXPECT_EQ(parentSlots("city"), "category_id: : : :");
    // The refused choice left no trace: born keeps its four parents and does not get the child
    // flag.
    EXPECT_EQ(parentSlots("born"), "id: name: city: region:");
    EXPECT_FALSE(born->Get_ChildFieldFlag());
}
