// The View Tag panel over a real SQLite project: the rows of each View Tag,
// the Format choice and the rows that follow it, three-state number rows,
// named date formats, and how each row is written as the user edits it.

#include "FieldPanelsFixture.h"

#include "settings/EditTagRows.h"
#include "settings/ViewTagPanel.h"
#include "settings/ViewTagRows.h"
#include "settings/FieldPanelRows.h"
#include "support/BoxRecorder.h"
#include "support/NoDialogExpected.h"

#include <QComboBox>
#include <QSpinBox>

using namespace ViewTagRows;

namespace {

// Drives the panel the way a user does: a test sets up a field, calls focus() so that the grid
// loads it, works on the grid's rows through the helpers here, and reads the result back from the
// field object. Setting a field after focus() would not test loading, so setup comes first.
class ViewTagPanelTest : public FieldPanelsFixture
{
protected:
    VerticalGrid* grid() const { return form->vgViewTag; }
    VerticalGridRow* viewRow(const QString& name) const { return grid()->row(name); }
    // Names (without "vgr") of the rows a user sees, in display order.
    QString seenRows() const
    {
        // The names are joined into one string, so a single comparison checks which rows show and
        // their order as well.
        QStringList names;
        for (VerticalGridRow* row : grid()->rows()) {
            bool seen = row->isRowVisible();
            // A row's own flag is not enough, because a visible row under a hidden category is not
            // seen. The walk goes up through the parents and stops at the first hidden one.
            for (VerticalGridRow* up = row->parentRow(); seen && up; up = up->parentRow())
                seen = up->isRowVisible();
            if (seen)
                names << row->name().mid(3);
        }
        return names.join(' ');
    }
    // Picks an item in a list row's editor, as the user does.
    void pick(const QString& rowName, const QString& item)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the row name goes
        // into the message to show which step went wrong.
        ASSERT_TRUE(grid()->openEditor(viewRow(rowName))) << rowName.toStdString();
        auto* combo = qobject_cast<QComboBox*>(grid()->openEditorWidget());
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(item);
        // findText() gives -1 for a text the list lacks, and setting that index would clear the
        // combo instead of choosing something.
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setCurrentIndex(index);
        // Closing here means that every pick starts and ends without an open editor, so picks can
        // follow each other directly.
        grid()->closeOpenEditor();
    }
    void typeView(const QString& rowName, const QString& text)
    {
        // Unlike pick(), this leaves the editor open, so that a test can check what was stored
        // during the typing. The caller closes it with closeOpenEditor().
        ASSERT_TRUE(grid()->openEditor(viewRow(rowName))) << rowName.toStdString();
        auto* line = qobject_cast<QLineEdit*>(grid()->openEditorWidget());
        ASSERT_NE(line, nullptr);
        // The old text is removed first so that the new text replaces it. With an empty text no
        // further keys are sent, and the Delete alone empties the row.
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }
};

// The rows that follow the tag's own category, the same for IMAGE and for the other view tag. They
// must stand in display order with single spaces, since they are compared as part of the
// seenRows() string; the blank at the end of the first literal keeps "Tooltip" and "TooltipFld"
// apart.
const char* const Common = "Hyperlink HrefFld HrefFldOrig Target APrefix ASuffix ACustomAttributes Tooltip "
                           "TooltipFld TooltipWidth ViewTemplate";

} // namespace

TEST_F(ViewTagPanelTest, EachViewTagShowsItsRowsWithTheCustomAttributesUnderItsOwnCategory)
{
    field("photo")->Set_FieldViewTag("IMAGE");
    focus("photo");
    EXPECT_EQ(seenRows(), QString("Image Width Height Alt ViewResizeImage ViewCustomAttributes ") + Common);
    // seenRows() is flat and cannot tell which category a row hangs under, so the parent is
    // checked separately. ViewCustomAttributes is one row that moves between Image and Div.
    EXPECT_EQ(viewRow(ViewCustomAttributes)->parentRow(), viewRow(Image));
    EXPECT_EQ(grid()->focusedRow(), viewRow(Image));

    focus("name");
    EXPECT_EQ(seenRows(), QString("Div Align Italic Bold Format ViewCustomAttributes ") + Common);
    EXPECT_EQ(viewRow(ViewCustomAttributes)->parentRow(), viewRow(Div));
    EXPECT_EQ(grid()->focusedRow(), viewRow(Div));

    // Switching the tag on the bar moves the row back under IMG.
    clickTag(form->dxBarBtnImage);
    EXPECT_EQ(field("name")->Get_FieldViewTag(), "IMAGE");
    EXPECT_EQ(viewRow(ViewCustomAttributes)->parentRow(), viewRow(Image));
    EXPECT_TRUE(viewRow(Width)->isRowVisible());

    // The long-text rows show for the two memo types only.
    const std::pair<int, bool> types[] = {{200, false}, {201, true}, {202, false}, {203, true}, {3, false}};
    // The type is patched before each focus(), so each round loads the rows for the new type. The
    // two memo names are searched for as one piece, so a true case needs both rows, side by side
    // and in that order.
    for (const auto& [type, memo] : types) {
        patch("notes", "FieldDataType", type);
        focus("notes");
        EXPECT_EQ(seenRows().contains("MemoReplaceCrLf MemoMaxLength"), memo) << type;
    }
}

TEST_F(ViewTagPanelTest, TheStoredFormatDecidesTheRowsThatFollowIt)
{
    struct Case
    {
        const char* stored;
        const char* shown;
        const char* following;   // the rows between Format and the custom attributes
    };
    // In the last two cases the stored text differs from the shown one: "Scientific" and the empty
    // text both show as "None" and bring no extra rows.
    const Case cases[] = {
        {"None", "None", ""},
        {"Currency", "Currency", "DigitNo LeadDigit UseParen GroupDigits"},
        {"Date/Time", "Date/Time", "DTNamedFormat"},
        {"Number", "Number", "DigitNo LeadDigit UseParen GroupDigits"},
        {"Percent", "Percent", "DigitNo LeadDigit UseParen GroupDigits"},
        {"String", "String", "StringFunc"},
        {"Scientific", "None", ""},
        {"", "None", ""},
    };
    for (const Case& c : cases) {
        field("price")->Set_ViewFormat(c.stored);
        focus("price");
        // The separating blank is added only when there are rows to separate. "StringFunc" becomes
        // "StringFunc " before "ViewCustomAttributes", while an empty list adds nothing and leaves
        // no double blank.
        const QString following = QString(c.following).isEmpty() ? QString() : QString(c.following) + ' ';
        EXPECT_EQ(seenRows(), "Div Align Italic Bold Format " + following + "ViewCustomAttributes " + Common)
            << c.stored;
        EXPECT_EQ(viewRow(Format)->valueText(), c.shown) << c.stored;
        // Showing "None" for "Scientific" must not write "None" back, or merely looking at a field
        // would change the project.
        EXPECT_EQ(field("price")->Get_ViewFormat(), c.stored) << "loading keeps the stored text";
    }
}

TEST_F(ViewTagPanelTest, ChoosingAFormatStoresItAndOffersTheDateTimePickerOnlyForDateTime)
{
    // The picker row depends on the edit tag as well as on the format. TEXT lets it appear; the
    // HIDDEN case at the end shows the other side.
    field("name")->Set_FieldEditTag("TEXT");
    focus("name");
    // This row belongs to the Edit Tag grid, so a choice made in one panel has to reach the other.
    // The pointer is fetched once and still used after focus("notes"), so the test counts on the
    // grid keeping its row objects from field to field.
    VerticalGridRow* picker = form->vgEditTag->row(EditTagRows::PopupCalendar);
    EXPECT_FALSE(picker->isRowVisible());
    struct Case { const char* format; const char* following; bool picker; };
    // The order matters: Date/Time comes first so that the picker goes from hidden to shown, and
    // the next format has to hide it again.
    const Case cases[] = {
        {"Date/Time", "DTNamedFormat", true},
        {"String", "StringFunc", false},
        {"Percent", "DigitNo LeadDigit UseParen GroupDigits", false},
        {"None", "", false},
    };
    for (const Case& c : cases) {
        pick(Format, c.format);
        EXPECT_EQ(field("name")->Get_ViewFormat(), c.format);
        const QString following = QString(c.following).isEmpty() ? QString() : QString(c.following) + ' ';
        EXPECT_EQ(seenRows(), "Div Align Italic Bold Format " + following + "ViewCustomAttributes " + Common)
            << c.format;
        EXPECT_EQ(picker->isRowVisible(), c.picker) << c.format;
        // Rows below Format come and go with the choice, and the focus must stay on Format
        // throughout.
        EXPECT_EQ(grid()->focusedRow(), viewRow(Format));
    }
    // A format typed key by key is stored with each key.
    ASSERT_TRUE(grid()->openEditor(viewRow(Format)));
    // The list editor also takes free text, so lineEdit() exists and can be typed into.
    auto* combo = qobject_cast<QComboBox*>(grid()->openEditorWidget());
    ASSERT_NE(combo, nullptr);
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "Number");
    // Read while the editor is still open, so the value was stored by the keys and not by closing.
    // The combo's own text is checked next, because showing and hiding rows after a key must not
    // reset what is being typed.
    EXPECT_EQ(field("name")->Get_ViewFormat(), "Number");
    EXPECT_EQ(combo->currentText(), "Number");
    EXPECT_TRUE(viewRow(DigitNo)->isRowVisible());
    grid()->closeOpenEditor();

    // Without validation rows (a HIDDEN edit tag) the picker row stays hidden.
    field("notes")->Set_FieldEditTag("HIDDEN");
    focus("notes");
    pick(Format, "Date/Time");
    EXPECT_FALSE(picker->isRowVisible());
}

TEST_F(ViewTagPanelTest, ThreeStateNumberRowsStoreMinusOneZeroOrMinusTwoAndLoadThemBack)
{
    field("price")->Set_ViewFormat("Number");
    // Pairs each row with the getter of the number behind it, so that one loop can check all
    // three.
    const std::pair<QString, int (_KWDField::*)() const> rows[] = {
        {LeadDigit, &_KWDField::Get_LeadDigit},
        {UseParen, &_KWDField::Get_UseParen},
        {GroupDigits, &_KWDField::Get_GroupDigits},
    };
    struct Case { int stored; Qt::CheckState shown; };
    // Any stored number besides -1 and 0 shows as partially checked; 7 stands for a value the row
    // itself would not store.
    const Case cases[] = {{-1, Qt::Checked}, {0, Qt::Unchecked}, {-2, Qt::PartiallyChecked}, {7, Qt::PartiallyChecked}};
    for (const auto& [name, get] : rows) {
        for (const Case& c : cases) {
            // patch() takes the property's name as plain text, which is chosen here by comparing
            // the row constants.
            patch("price", name == LeadDigit ? "LeadDigit" : name == UseParen ? "UseParen" : "GroupDigits", c.stored);
            focus("price");
            EXPECT_EQ(viewRow(name)->checkState(), c.shown) << name.toStdString() << ' ' << c.stored;
        }
        // A tick steps through the three states; each is stored and comes back on reload.
        const std::pair<int, Qt::CheckState> steps[] = {
            {0, Qt::Unchecked}, {-1, Qt::Checked}, {-2, Qt::PartiallyChecked}, {0, Qt::Unchecked}};
        // The loop above ends with 7 stored, which shows as partially checked. The first tick
        // therefore goes to unchecked (0), then to checked (-1), to partial (-2) and round to
        // unchecked (0) again.
        for (const auto& [stored, state] : steps) {
            ASSERT_TRUE(grid()->toggleCheck(viewRow(name)));
            EXPECT_EQ((*field("price").*get)(), stored) << name.toStdString();
            // Going to another field and back makes the grid load the stored number, so the state
            // checked next is not simply what the tick left behind.
            focus("name");
            focus("price");
            EXPECT_EQ(viewRow(name)->checkState(), state) << name.toStdString() << " after a reload";
        }
    }
}

TEST_F(ViewTagPanelTest, NamedDateFormatsOfferEverySlotButTheEmptyOneAndStoreTheirOwnIndex)
{
    field("born")->Set_ViewFormat("Date/Time");
    field("born")->Set_DTFormat(42);
    focus("born");
    EXPECT_EQ(viewRow(DTNamedFormat)->valueText(), "") << "an index no slot has shows nothing";
    grid()->setFocusedRow(viewRow(DTNamedFormat));
    // The items are read after the row has the focus, as for the other list rows in these tests.
    const QStringList offered = viewRow(DTNamedFormat)->items();
    ASSERT_EQ(offered.size(), 17);
    EXPECT_FALSE(offered.contains(""));
    EXPECT_EQ(field("born")->Get_DTFormat(), 42) << "kept until a format is chosen";
    for (const QString& name : offered) {
        pick(DTNamedFormat, name);
        // The number is checked through the name table and not against the position in the list: a
        // list that leaves out empty slots can fall out of step with the slot indexes.
        const int stored = field("born")->Get_DTFormat();
        // Keeps the table read on the next line within its bounds; a failure ends the test here.
        ASSERT_TRUE(stored >= 0 && stored < DateFormatCount);
        EXPECT_EQ(DateFormatNames[stored], name);
    }
    focus("name");
    focus("born");
    // The loop picked every name in turn, so what is stored now belongs to the last one offered,
    // and a reload shows it by name.
    EXPECT_EQ(viewRow(DTNamedFormat)->valueText(), "dmyHis");
}

TEST(ViewTagDateFormats, GetDateFormatIndexFindsANameOnlyAsItIsWritten)
{
    // This test has no fixture to prepare the table, so it fills the names before the first
    // lookup.
    FillDateFormatNames();
    for (int index = 0; index < DateFormatCount; ++index)
        if (!DateFormatNames[index].isEmpty())
            EXPECT_EQ(ViewTagPanel::GetDateFormatIndex(DateFormatNames[index]), index) << index;
    // A name that is not found gives 0, the same as the empty one. Case counts, as "ymd" gives 12,
    // "Ymd" 5 and "YMD" 0, and a leading blank is not trimmed.
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"Weekday", 0}, {"YMD", 0}, {"ymd", 12}, {"Ymd", 5}, {"datetime", 0}, {" Date", 0}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(ViewTagPanel::GetDateFormatIndex(name), index) << '"' << name << '"';
}

TEST_F(ViewTagPanelTest, RowsAreWrittenAsTheUserEditsThemWithTheirOwnRules)
{
    field("photo")->Set_FieldViewTag("IMAGE");
    field("photo")->Set_ImageWidth(80);
    focus("photo");
    {
        // This object lives to the end of the block only, because the steps after it do bring up
        // message boxes.
        NoDialogExpected silent;
        // Whole numbers are stored key by key; other text marks the row and keeps the number.
        typeView(Width, "120px");
        // The text grows through 1, 12, 120, 120p and 120px. 120 is the last whole number among
        // them, so it stays stored while the row is marked.
        EXPECT_EQ(field("photo")->Get_ImageWidth(), 120);
        EXPECT_EQ(viewRow(Width)->hint(), FieldPanelRows::Problem("120px"));
        grid()->closeOpenEditor();
        EXPECT_EQ(viewRow(Width)->valueText(), "120") << "the stored value comes back";
        EXPECT_TRUE(viewRow(Width)->captionImage().isNull());
        typeView(Height, "99999999999");
        // Eleven nines are typed and nine are stored; ten of them would already be beyond the
        // 2147483647 a 32-bit int can hold.
        EXPECT_EQ(field("photo")->Get_ImageHeight(), 999999999);
        grid()->closeOpenEditor();

        typeView(ASuffix, "?id=1");
        EXPECT_EQ(field("photo")->Get_HrefSuffix(), "?id=1") << "every keystroke is stored";
        grid()->closeOpenEditor();
        pick(Target, "_blank");
        EXPECT_EQ(field("photo")->Get_HrefTarget(), "_blank");
        pick(APrefix, "mailto:");
        EXPECT_EQ(field("photo")->Get_HrefPrefix(), "mailto:");

        ASSERT_TRUE(grid()->openEditor(viewRow(TooltipWidth)));
        auto* spin = qobject_cast<QSpinBox*>(grid()->openEditorWidget());
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->maximum(), 99999);
        spin->setValue(450);
        grid()->closeOpenEditor();
        EXPECT_EQ(field("photo")->Get_TooltipWidth(), 450);

        // The field lists start blank and offer every field; Delete clears.
        grid()->setFocusedRow(viewRow(HrefFld));
        // The edited field itself, "photo", is in the list too.
        EXPECT_EQ(viewRow(HrefFld)->items(), QStringList({"", "id", "name", "notes", "photo", "born", "price"}));
        pick(HrefFld, "name");
        EXPECT_EQ(field("photo")->Get_HrefField(), "name");
        grid()->setFocusedRow(viewRow(HrefFld));
        // The key goes to the grid and not to an editor, so the row must have the focus and no
        // editor may be open.
        QTest::keyClick(grid(), Qt::Key_Delete);
        EXPECT_EQ(field("photo")->Get_HrefField(), "");
        grid()->setFocusedRow(viewRow(TooltipFld));
        EXPECT_EQ(viewRow(TooltipFld)->items().value(0), "");
    }

    BoxRecorder boxes;
    ASSERT_TRUE(grid()->toggleCheck(viewRow(ViewResizeImage)));
    EXPECT_TRUE(field("photo")->Get_ViewResizeImage());
    ASSERT_TRUE(grid()->toggleCheck(viewRow(ViewResizeImage)));
    EXPECT_FALSE(field("photo")->Get_ViewResizeImage());
    // The boxes are taken once after both toggles, so a single entry means that one of the two
    // stayed silent.
    EXPECT_EQ(boxes.take(), QStringList({"#28"})) << "the warning comes when resizing is switched on only";

    // The reminder is message 36, which shares its text with the Edit Tag panel's 35.
    boxes.tickShowAgain = true;
    typeView(ViewCustomAttributes, "class=\"thumb\"");
    EXPECT_EQ(field("photo")->Get_ViewCustomAttributes(), "class=\"thumb\"");
    grid()->closeOpenEditor();
    const QStringList reminders = boxes.take();
    // Thirteen keys were typed, but the reminder comes once for the whole edit.
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_TRUE(reminders.first().startsWith("Make sure that 'Custom attributes' is a valid C# expression"));
    // The two messages share their text, so the text cannot show which one came up. The flag can:
    // number 36 was switched off and 35 was left alone.
    EXPECT_FALSE(ShowAgainFlags[36]);
    EXPECT_TRUE(ShowAgainFlags[35]);
    // The flags outlive the edit. Without this reset the next check could pass because message 36
    // is switched off, not because the attributes are empty.
    ShowAgainMessages::ResetShowAgainFlags();
    typeView(ViewCustomAttributes, "");
    grid()->closeOpenEditor();
    EXPECT_EQ(boxes.take(), QStringList()) << "no reminder for empty attributes";

    // "String function" offers its functions when focused.
    field("name")->Set_ViewFormat("String");
    focus("name");
    grid()->setFocusedRow(viewRow(StringFunc));
    EXPECT_EQ(viewRow(StringFunc)->items(), QStringList({"", ".ToLower()", ".ToString()", ".ToUpper()", ".Trim()"}));
    pick(StringFunc, ".Trim()");
    EXPECT_EQ(field("name")->Get_StringFunction(), ".Trim()");
}

TEST_F(ViewTagPanelTest, RowButtonsReachTheMultiLanguageEditorAndTheCustomTagSeam)
{
    std::vector<int> kinds;
    std::vector<std::pair<QString, int>> clicks;
    // Both handlers write to local vectors by reference, so they may run only while this test body
    // does.
    form->FieldPanelHandlers.ShowPropertyEditor = [&](int kind) { kinds.push_back(kind); };
    form->FieldPanelHandlers.ViewTagRowButtonClick = [&](const QString& row, int index) {
        clicks.emplace_back(row, index);
    };
    field("photo")->Set_FieldViewTag("IMAGE");
    field("photo")->Set_ViewTemplate("<b>{value}</b>");
    focus("photo");
    EXPECT_EQ(viewRow(ViewTemplate)->valueText(), "<b>{value}</b>");
    EXPECT_FALSE(grid()->editValue(viewRow(ViewTemplate), "typed")) << "the custom tag changes through its buttons";
    grid()->clickButton(viewRow(Alt), 0);
    grid()->clickButton(viewRow(ViewTemplate), 0);
    grid()->clickButton(viewRow(ViewTemplate), 1);
    // Three buttons were clicked but only Alt's arrives here. The two on ViewTemplate go to the
    // other handler, which tells them apart by index.
    EXPECT_EQ(kinds, std::vector<int>({5}));
    EXPECT_EQ(clicks, (std::vector<std::pair<QString, int>>{{ViewTemplate, 0}, {ViewTemplate, 1}}));
}
