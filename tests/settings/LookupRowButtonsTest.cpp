// The buttons and value checks of the Lookup Table panel's rows over a real
// SQLite project: "Allow add", "Auto fill", the lookup "Filter", and the
// warnings of "Link field" and "Parent field".

#include "settings/LookupProject.h"

#include "app/qvMessageLabel.h"
#include "objects/SQLBuilderForm.h"
#include "platform/CheckListBox.h"
#include "platform/VerticalGrid.h"
#include "settings/LookupTableRows.h"
#include "settings/frmAutoFill.h"
#include "settings/frmCheckList.h"
#include "support/BoxRecorder.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <QAbstractButton>
#include <QPlainTextEdit>

using namespace LookupTableRows;

namespace {

// Presses the row buttons and sets row values in the Lookup Table panel, then reads the result
// back from the field settings. Each test prepares the field in the model and focuses it so that
// the panel shows that state; a change made in the model afterwards needs a new focus if the panel
// is to show it. Dialogs block the click that opens them, so their answers are queued first.
// Message boxes whose text or number matters go to a BoxRecorder, whose take hands over what was
// collected since the last call.
class LookupRowButtonsTest : public LookupProject
{
protected:
    VerticalGridRow* row(const QString& name) const { return form->vgLookupTable->row(name); }
    void click(const QString& name) { form->vgLookupTable->clickButton(row(name), 0); }
    bool choose(const QString& name, const QVariant& value)
    {
        // Leaving for another row first makes the next call a real change of focus, so whatever
        // the panel does on entering a row has happened before the value is set.
        form->vgLookupTable->setFocusedRow(row(LinkOrderType));
        form->vgLookupTable->setFocusedRow(row(name));
        return form->vgLookupTable->editValue(row(name), value);
    }
};

// This text is compared whole, so the line break inside it must stay a carriage return plus line
// feed.
const QString NotAParent = QStringLiteral(
    "The current field has not been properly setup as parent field. Make sure this field uses lookup table and "
    "allows\r\nsingle selection only. If it uses 'TEXT' Edit Tag, also make sure 'Force selection' is enabled.");

} // namespace

TEST_F(LookupRowButtonsTest, AllowAddListsTheLookupFieldsWithDisplayAndFilterFieldsTicked)
{
    focus("category_id");
    {
        // The recorder lives only in this block, so it is gone before the ModalAnswerer below has
        // to handle the real dialog.
        BoxRecorder boxes;
        click(AllowAdd);
        EXPECT_EQ(boxes.take(), QStringList{"Please setup lookup table for current field first."});
    }

    lookup("category_id", "categories", "id", "name");
    field("category_id")->Set_FilterField2("code");
    // Two fields are marked in advance: price shows that a stored mark appears as a tick, id that
    // a stored mark is ignored for the numbered key.
    field("price", "categories")->Set_AddOptionField(true);
    field("id", "categories")->Set_AddOptionField(true);
    focus("category_id");
    ModalAnswerer answerer;
    // An ASSERT in here leaves only the lambda. The answered count after the click shows that a
    // dialog came up at all.
    answerer.answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmCheckList*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Select Fields to Add");
        CheckListBox* list = dialog->ItemList;
        ASSERT_EQ(list->Count(), 4);
        QStringList seen;
        // Each item becomes one text, such as "id:- disabled" or "name:x", so a single comparison
        // covers order, tick and enabled state.
        for (int i = 0; i < list->Count(); ++i)
            seen << QStringLiteral("%1:%2%3").arg(list->Caption(i), list->ItemChecked(i) ? "x" : "-",
                                                  list->ItemEnabled(i) ? "" : " disabled");
        // The numbered key cannot be typed in, so it is never part of the form.
        EXPECT_EQ(seen, (QStringList{"id:- disabled", "name:x", "code:x", "price:x"}));
        // Item 3 is price. Unticking it shows that OK also clears marks, not only sets them.
        list->SetItemChecked(3, false);
        ModalAnswerer::findButton(dialog, "OK")->click();
    });
    click(AllowAdd);
    EXPECT_EQ(answerer.answered(), 1);
    // The mark on id was set above and is gone now, because OK stores the unticked state of the
    // disabled item as well.
    EXPECT_FALSE(field("id", "categories")->Get_AddOptionField());
    EXPECT_TRUE(field("name", "categories")->Get_AddOptionField());
    EXPECT_TRUE(field("code", "categories")->Get_AddOptionField());
    EXPECT_FALSE(field("price", "categories")->Get_AddOptionField());
    // The button changes fields of another table, yet the panel's own field has to remain the
    // current one.
    EXPECT_EQ(form->GetCurrentField()->Get_FieldName(), "category_id");
}

TEST_F(LookupRowButtonsTest, AutoFillOpensOnlyForAFieldSetUpAsASingleChoiceParent)
{
    struct Case
    {
        const char* tag;
        bool forceSelection;
        bool multiple;
        const char* display;
        bool opens;
    };
    // The first two rows differ only in multiple choice, which closes the dialog to SELECT. TEXT
    // opens it only with forced selection, and RADIO is refused here for want of a display field.
    const Case cases[] = {{"SELECT", false, false, "name", true}, {"SELECT", false, true, "name", false},
                          {"TEXT", false, false, "name", false},  {"TEXT", true, false, "name", true},
                          {"RADIO", false, false, "", false},     {"CHECKBOX", false, false, "name", true}};
    for (const Case& c : cases) {
        // The same field serves all rounds, so every setting is written anew and nothing is left
        // over from the previous case.
        lookup("category_id", "categories", "id", c.display);
        field("category_id")->Set_FieldEditTag(c.tag);
        field("category_id")->Set_ForceSelection(c.forceSelection);
        field("category_id")->Set_SelectMultiple(c.multiple);
        focus("category_id");
        ModalAnswerer answerer;
        QString opened;
        // Either the dialog or the refusal box arrives here. Rejecting it lets the click return,
        // and the text kept tells which of the two it was.
        answerer.answer([&](QWidget* modal) {
            opened = qobject_cast<TfrmAutoFill*>(modal) ? "auto fill" : answerer.lastText();
            qobject_cast<QDialog*>(modal)->reject();
        });
        click(AutoFill);
        EXPECT_EQ(opened, c.opens ? "auto fill" : NotAParent) << c.tag << c.forceSelection << c.multiple;
    }
}

TEST_F(LookupRowButtonsTest, AutoFillShowsStoredPairsAndStoresOnlyCompleteRows)
{
    lookup("category_id", "categories", "id", "name");
    // Targets and sources pair up by position: City with NAME, region with gone, born with code.
    field("category_id")->Set_AutoFillTargetFields("City||region||born");
    field("category_id")->Set_AutoFillSourceFields("NAME||gone||code");
    focus("category_id");
    ModalAnswerer answerer;
    answerer.answer([&](QWidget* modal) {
        auto* dialog = qobject_cast<TfrmAutoFill*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->ColumnCaption(TfrmAutoFill::colSource), "Source Field (Lookup Table - categories)");
        EXPECT_EQ(dialog->ColumnCaption(TfrmAutoFill::colTarget), "Target Field (Table - people)");
        QStringList pairs;
        for (const GridRow* row : dialog->Rows())
            pairs << row->cell(TfrmAutoFill::colTarget) + "=" + row->cell(TfrmAutoFill::colSource);
        // Names match regardless of case, so City and NAME show as city and name. The lookup table
        // has no field gone, so region shows no source, and name is listed although no pair was
        // stored for it.
        EXPECT_EQ(pairs, (QStringList{"name=", "city=name", "region=", "born=code"}));
        // Row 2 is region and becomes complete with price; row 3 is born and loses its source.
        // With name still lacking one, only city and region are left to store.
        dialog->Rows().at(2)->setCell(TfrmAutoFill::colSource, "price");
        dialog->Rows().at(3)->setCell(TfrmAutoFill::colSource, "");
        ModalAnswerer::findButton(dialog, "OK")->click();
    });
    click(AutoFill);
    EXPECT_EQ(answerer.answered(), 1);
    // The stored names now have the tables' own spelling: City has become city.
    EXPECT_EQ(field("category_id")->Get_AutoFillTargetFields(), "city||region");
    EXPECT_EQ(field("category_id")->Get_AutoFillSourceFields(), "name||price");
}

TEST_F(LookupRowButtonsTest, TheFilterEditorStoresTheTrimmedFilterAndGreysSortAndSearch)
{
    lookup("category_id", "categories", "id", "name");
    // Sort is on in the model beforehand, so the check after the click can tell a greyed row from
    // a changed setting.
    field("category_id")->Set_AllowSort(true);
    focus("category_id");
    ModalAnswerer answerer;
    answerer.answer([&](QWidget* modal) {
        auto* editor = qobject_cast<TSQLBuilderForm*>(modal);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->TableName, "categories");
        // Blanks on both sides and a line break show that the text is trimmed before it is stored.
        editor->mmWhere->setPlainText("  price > 1 \n");
        ModalAnswerer::findButton(editor, "OK")->click();
    });
    QStringList hints;
    // The second answer serves the hint box that follows the editor; answers are used in the order
    // they were queued.
    answerer.answer([&](QWidget* modal) {
        auto* label = modal->findChild<TqvMessageLabel*>("MessageLabel");
        ASSERT_NE(label, nullptr);
        hints << label->text();
        ModalAnswerer::findButton(modal, "OK")->click();
    });
    click(LinkFilter);
    EXPECT_EQ(answerer.answered(), 2);
    EXPECT_EQ(field("category_id")->Get_LinkFilter(), "price > 1");
    EXPECT_EQ(row(LinkFilter)->valueText(), "price > 1");
    EXPECT_TRUE(row(AllowSort)->isGreyed());
    EXPECT_EQ(field("category_id")->Get_AllowSort(), QVariant(true)) << "the grey state writes nothing";
    ASSERT_EQ(hints.size(), 1);
    EXPECT_TRUE(hints.first().startsWith("Make sure that 'Filter' is a valid C# expression")) << hints.first().toStdString();
}

TEST_F(LookupRowButtonsTest, ALinkFieldOfAnotherTypeWarnsUntilTheUserSilencesIt)
{
    // Only the table is set, so the link field starts empty and the first choice is a real change.
    field("category_id")->Set_LookupTable("categories");
    focus("category_id");
    {
        const NoDialogExpected silent;
        ASSERT_TRUE(choose(LinkFld, "id"));   // both whole numbers
    }
    EXPECT_EQ(field("category_id")->Get_LinkField(), "id");
    // Made only now, because the block above had to run under the check that no dialog appears.
    BoxRecorder boxes;
    ASSERT_TRUE(choose(LinkFld, "code"));
    const QStringList warned = boxes.take();
    ASSERT_EQ(warned.size(), 1);
    EXPECT_TRUE(warned.first().startsWith("Data types not matching. Data type of current field is ad"))
        << warned.first().toStdString();
    EXPECT_EQ(field("category_id")->Get_LinkField(), "code") << "the choice is never refused";
    // The recorder now ticks the box's own silencing choice. The next warning still appears, since
    // the tick takes effect only from the one after it.
    boxes.tickShowAgain = true;
    ASSERT_TRUE(choose(LinkFld, "name"));
    EXPECT_EQ(boxes.take().size(), 1);
    ASSERT_TRUE(choose(LinkFld, "code"));
    EXPECT_TRUE(boxes.take().isEmpty()) << "silenced for the rest of the run";

    // Without this reset the earlier tick would keep the box away, and the test would say nothing
    // about CHECKBOX.
    ShowAgainMessages::ResetShowAgainFlags();
    field("category_id")->Set_FieldEditTag("CHECKBOX");
    focus("category_id");
    ASSERT_TRUE(choose(LinkFld, "name"));
    EXPECT_TRUE(boxes.take().isEmpty()) << "several values are stored as text anyway";
}

TEST_F(LookupRowButtonsTest, AParentFieldThatIsNoListLookupWarns)
{
    lookup("category_id", "categories", "id", "name");
    // city becomes a lookup that lacks only forced selection, while region stays a plain field, so
    // the two fail as parents for different reasons.
    lookup("city", "categories", "name", "name");
    field("city")->Set_FieldEditTag("TEXT");
    field("city")->Set_OptionSource("Table");
    focus("category_id");
    BoxRecorder boxes;
    ASSERT_TRUE(choose(ParentField(1), "region"));
    EXPECT_EQ(boxes.take(), QStringList{"The selected parent field 'region' has not been properly setup. Please make "
                                        "sure that the parent field uses\r\nlookup table. If it uses 'TEXT' Edit "
                                        "Tag, also make sure that 'Force selection' is enabled."});
    // The warning does not undo the choice.
    EXPECT_EQ(field("category_id")->Get_ParentField1(), "region");
    ASSERT_TRUE(choose(ParentField(2), "city"));
    EXPECT_EQ(boxes.take().size(), 1) << "a TEXT lookup without forced selection is no parent";
    // The one missing condition is met now, so city is accepted in slot 3. Clearing slot 4 must be
    // silent too; the single take below covers both.
    field("city")->Set_ForceSelection(true);
    ASSERT_TRUE(choose(ParentField(3), "city"));
    ASSERT_TRUE(choose(ParentField(4), QVariant()));
    EXPECT_TRUE(boxes.take().isEmpty());
    EXPECT_EQ(field("category_id")->Get_ParentField3(), "city");
}
