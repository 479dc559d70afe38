// The extensions dialog: its list, switching extensions on and off with and
// without a project, the Code page's command and the custom tag modes.

#include "ExtensionFixture.h"
#include "generation/ExtensionSettingsPage.h"
#include "model/KWDExtension.h"
#include "model/KWDExtensions.h"
#include "platform/Grid.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "objects/QStringPrint.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Drives the extensions dialog by selecting rows and switching them on or off, then checks where
// the change lands. With a project open that is the project's extensions and its global script and
// stylesheet lists; without one it is the settings store; in the tag modes it is the JSON text
// that Settings returns. Descriptions are written with describe before show opens the dialog on
// them. Tests that need a project call openProject first and stop if it skipped.
class ExtensionDialogTest : public ExtensionFixture
{
protected:
    // Two extensions of the kind "Chart" and one "Map"; A has project settings.
    void twoOfAKind()
    {
        describe("extensions", "a.xml", R"(id="a" name="A" type="Chart")",
                 R"(<script>a1.js</script><Project><Attribute name="size" type="INTEGER"/></Project>)", "a.tpl");
        describe("extensions", "b.xml", R"(id="b" name="B" type="Chart")",
                 "<script>c.js</script><stylesheet>c.css</stylesheet><Code>&lt;b/&gt;</Code>", "b.tpl");
        describe("extensions", "m.xml", R"(id="m" name="M" type="Map")", "", "m.tpl");
    }
    bool modelEnabled(const QString& name) const
    {
        // An extension the project does not know counts as off, so a false result alone does not
        // prove that the project has an entry for it.
        const _KWDExtensionPtr extension = ModelProject->Get_Extensions()->Get_Item(name);
        return extension && extension->Get_Enabled();
    }
    bool tabShown(QTabWidget* tabs, QWidget* page) const { return tabs->isTabVisible(tabs->indexOf(page)); }
};

} // namespace

TEST_F(ExtensionDialogTest, SwitchingOneExtensionOnSwitchesTheOtherOfItsKindOffInTheListAndTheProject)
{
    ASSERT_NO_FATAL_FAILURE(openProject());
    // A skip raised inside openProject only leaves that function, so the test body has to ask for
    // it and return by itself.
    if (IsSkipped())
        return;
    twoOfAKind();
    // The project gets A switched on before the dialog is built, which is why the dialog opens
    // with A as its current row and in its caption.
    ModelRoot->AddExtension("A", "a.tpl", "a.xml");
    ModelProject->Get_Extensions()->Get_Item("A")->Set_Enabled(true);
    // "A.js" repeats "a.js" apart from case. The list is cleaned when the dialog next rewrites it:
    // the first spelling stays in place, the repeat goes, and new scripts are appended.
    ModelProject->Set_GlobalScripts("b.js|a.js|A.js");

    TfrmExtension& dlg = show();
    EXPECT_EQ(enabledNames(), QStringList({"A"}));
    EXPECT_EQ(dlg.windowTitle(), "Extensions - A");
    EXPECT_TRUE(tabShown(dlg.pcExt, dlg.tsAdvanced)) << "A is on and has settings";
    EXPECT_EQ(dlg.tvExt->topLevelRows().size(), 2) << "grouped by kind";

    ASSERT_TRUE(dlg.SelectExtension("b"));
    EXPECT_EQ(dlg.windowTitle(), "Extensions - B");
    EXPECT_FALSE(tabShown(dlg.pcExt, dlg.tsAdvanced));
    EXPECT_TRUE(tabShown(dlg.pcExt2, dlg.smEditor));
    // A and B are both of the kind "Chart", so one call turns A off and B on. The project is
    // updated at once, without waiting for OK.
    dlg.SetCurrentEnabled(true);
    EXPECT_EQ(enabledNames(), QStringList({"B"}));
    EXPECT_FALSE(modelEnabled("A"));
    EXPECT_TRUE(modelEnabled("B")) << "an extension the project did not know is added";
    EXPECT_EQ(ModelProject->Get_GlobalScripts(), "b.js|a.js|c.js") << "the project's order stays";
    EXPECT_EQ(ModelProject->Get_GlobalStylesheets(), "c.css");
    EXPECT_FALSE(tabShown(dlg.pcExt, dlg.tsAdvanced)) << "B has no settings";

    // Only what B brought goes: c.js and c.css disappear, while b.js and a.js, which B does not
    // list, stay.
    dlg.SetCurrentEnabled(false);
    EXPECT_FALSE(modelEnabled("B"));
    EXPECT_EQ(ModelProject->Get_GlobalScripts(), "b.js|a.js");
    EXPECT_EQ(ModelProject->Get_GlobalStylesheets(), "");

    // The settings page opens only for a switched-on extension.
    dlg.pcExt->setCurrentWidget(dlg.tsAdvanced);
    EXPECT_EQ(dlg.pcExt->currentWidget(), dlg.tsGeneral);
}

TEST_F(ExtensionDialogTest, SwitchingOffKeepsTheEntriesAnotherSwitchedOnExtensionLists)
{
    ASSERT_NO_FATAL_FAILURE(openProject());
    if (IsSkipped())
        return;
    // The kinds differ, so both extensions can be on together. They share one script, spelled with
    // different case, to show that entries are compared without regard to case.
    describe("extensions", "a.xml", R"(id="a" name="A" type="One")", "<script>shared.js|a.js</script>");
    describe("extensions", "b.xml", R"(id="b" name="B" type="Two")", "<script>Shared.js|b.js</script>");
    TfrmExtension& dlg = show();
    for (const char* id : {"a", "b"}) {
        dlg.SelectExtension(id);
        dlg.SetCurrentEnabled(true);
    }
    // "Shared.js" from the second extension is taken as already present, so the spelling added
    // first remains.
    EXPECT_EQ(ModelProject->Get_GlobalScripts(), "shared.js|a.js|b.js");
    // Switching A off drops a.js but not shared.js, since B is still on and lists the same file.
    dlg.SelectExtension("a");
    dlg.SetCurrentEnabled(false);
    EXPECT_EQ(ModelProject->Get_GlobalScripts(), "shared.js|b.js");
}

TEST_F(ExtensionDialogTest, WithoutAProjectTheSwitchedOnExtensionOfEachKindIsTheStoredDefault)
{
    twoOfAKind();
    // Each kind has its own section in the store, so a kind has at most one default.
    const QString section = "Extensions\\Chart";
    {
        TfrmExtension& dlg = show();
        EXPECT_EQ(enabledNames(), QStringList());
        ASSERT_TRUE(dlg.SelectExtension("b"));
        EXPECT_EQ(dlg.windowTitle(), "Extensions [Default] - B");
        dlg.SetCurrentEnabled(true);
        // The store is read before the dialog is accepted, which shows that the switch itself
        // writes the default.
        const SettingsStore store;
        EXPECT_EQ(store.readString(section, "Name"), "B");
        EXPECT_EQ(store.readString(section, "Template"), "b.tpl");
        EXPECT_EQ(store.readString(section, "XmlFile"), "b.xml");
        dlg.accept();
    }
    // The comma runs show first and drops its result, so enabledNames reads the newly opened
    // dialog.
    EXPECT_EQ((show(), enabledNames()), QStringList({"B"})) << "a later dialog reads the default back";

    // Switching off what is not the stored extension leaves the section alone.
    dialog->SelectExtension("a");
    dialog->SetCurrentEnabled(true);
    // The stored name is changed behind the dialog's back, so it no longer matches A when A is
    // switched off.
    SettingsStore().writeString(section, "Name", "Someone else");
    dialog->SetCurrentEnabled(false);
    EXPECT_EQ(SettingsStore().readString(section, "Name"), "Someone else");

    // This time the stored name is still B's own, so switching B off empties all three values.
    dialog->SelectExtension("b");
    dialog->SetCurrentEnabled(true);
    dialog->SetCurrentEnabled(false);
    for (const char* name : {"Name", "Template", "XmlFile"})
        EXPECT_EQ(SettingsStore().readString(section, name), "") << name;
}

TEST_F(ExtensionDialogTest, AnEmptyFolderGivesAnEmptyListAndTheBareCaption)
{
    // With no descriptions there is no current row, so the caption ends after its fixed part and
    // Settings gives an empty string.
    TfrmExtension& dlg = show();
    EXPECT_TRUE(dlg.Rows().isEmpty());
    EXPECT_EQ(dlg.windowTitle(), "Extensions [Default]");
    EXPECT_EQ(dlg.Settings(), "");
}

TEST_F(ExtensionDialogTest, DescriptionsWhoseTemplateFileIsMissingAreLeftOutWithAWarning)
{
    // Each description names a file that cannot be found. The warning quotes the path just as the
    // description writes it, including the leading "../".
    describe("extensions", "a.xml", R"(id="a" name="A" type="T")", "<file>gone.js</file>");
    describe("extensions", "b.xml", R"(id="b" name="B" type="T")", "<file>../b.tpl</file>");
    ModalAnswerer answerer;
    QStringList texts;
    // One answer is queued for each expected box, before show, because the warnings come up while
    // the dialog is being opened.
    answerer.answerBox("OK", texts);
    answerer.answerBox("OK", texts);
    show();
    EXPECT_TRUE(dialog->Rows().isEmpty());
    EXPECT_EQ(texts, QStringList({MissingExtensionFileText("gone.js", "A"), MissingExtensionFileText("../b.tpl", "B")}));
}

TEST_F(ExtensionDialogTest, TheCodePageCommandShowsOkAloneAndEscClosesItLikeOk)
{
    twoOfAKind();
    QAction* command = form->findChild<QAction*>("dxBarBtnExt");
    ASSERT_NE(command, nullptr);
    // No menu is really opened here, so the signal is sent by hand to let the form react before
    // the command's visibility is read.
    emit form->ToolsMenu->aboutToShow();
    EXPECT_TRUE(command->isVisible());

    ModalAnswerer answerer;
    // Both flags start with the opposite of the expected value, so the checks fail if the callback
    // never runs.
    bool cancelShown = true, okShown = false;
    // The callback must be registered before the trigger, which does not return until the modal
    // dialog has closed. An ASSERT inside it leaves only the callback, not the test.
    answerer.answer([&](QWidget* shown) {
        auto* dlg = dynamic_cast<TfrmExtension*>(shown);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(frmExtension, dlg);
        cancelShown = dlg->DialogButtons->button(QDialogButtonBox::Cancel)->isVisible();
        okShown = dlg->DialogButtons->button(QDialogButtonBox::Ok)->isVisible();
        // Esc would normally reject a dialog. With OK as its only button, this one must report
        // Accepted instead.
        QTest::keyClick(dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
    });
    command->trigger();
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_FALSE(cancelShown);
    EXPECT_TRUE(okShown);
    EXPECT_EQ(frmExtension, nullptr);
}

TEST_F(ExtensionDialogTest, ATagModeOpensTheRowOfTheIncomingIdAndHandsItsSettingsBack)
{
    describe("customviewtags", "1.xml", R"(id="other" name="Other" type="Bar")",
             R"(<Project><Attribute name="zoom" type="INTEGER" default="3"/></Project>)");
    describe("customviewtags", "2.xml", R"(id="X1" name="Map" type="Map")",
             R"(<Code>&lt;div/&gt;</Code><Project><Attribute name="zoom" type="INTEGER" default="5"/>)"
             R"(<Attribute name="visible" type="BOOLEAN"/><Attribute name="note"/></Project>)");
    NoDialogExpected silent;
    // The incoming "x1" finds the row "X1" without regard to case. Of the values, zoom 10 beats
    // the default 5, and "gone" is dropped because the description has no such attribute.
    TfrmExtension& dlg = show(TfrmExtension::CustomViewTagMode,
                              R"({"id":"x1","name":"Map","zoom":10,"visible":true,"note":null,"gone":1})");
    EXPECT_EQ(dlg.CurrentRow()->ID, "X1");
    EXPECT_EQ(enabledNames(), QStringList({"Map"}));
    EXPECT_EQ(dlg.pcExt->tabText(dlg.pcExt->indexOf(dlg.tsAdvanced)), "Settings");
    EXPECT_EQ(dlg.tvExt->topLevelRows().size(), 2) << "no grouping in the tag modes";
    // The id comes back in the description's spelling, and the null note is kept as null.
    EXPECT_EQ(dlg.Settings(), R"({"id":"X1","name":"Map","zoom":10,"visible":true,"note":null})");

    // The page shows the same values; an edit there is handed back.
    dlg.pcExt->setCurrentWidget(dlg.tsAdvanced);
    ASSERT_EQ(dlg.pcExt->currentWidget(), dlg.tsAdvanced);
    EXPECT_EQ(dlg.SettingsPage->dgProj->row("zoom")->value(), QVariant(10));
    // The quotes and the line break in the new value must come back escaped, or the returned text
    // would not be valid JSON.
    dlg.SettingsPage->dgProj->row("note")->setValue(QString("say \"hi\"\n"));
    EXPECT_EQ(dlg.Settings(), R"({"id":"X1","name":"Map","zoom":10,"visible":true,"note":"say \"hi\"\n"})");

    // Another row switched on shows its defaults with the incoming values of the same keys.
    dlg.pcExt->setCurrentWidget(dlg.tsGeneral);
    dlg.SelectExtension("other");
    EXPECT_EQ(dlg.Settings(), "") << "the current row is not switched on";
    dlg.SetCurrentEnabled(true);
    EXPECT_EQ(enabledNames(), QStringList({"Other", "Map"})) << "different kinds";
    // The incoming zoom 10 replaces this row's default of 3. The keys visible and note are left
    // out, as this description does not declare them.
    EXPECT_EQ(dlg.Settings(), R"({"id":"other","name":"Other","zoom":10})");
}

TEST_F(ExtensionDialogTest, ATagModeWithoutAKnownIdOpensOnTheFirstRowWithNothingOn)
{
    describe("customedittags", "1.xml", R"(id="a" name="A" type="T")");
    describe("customedittags", "2.xml", R"(id="b" name="B" type="T")");
    // Empty text, text that is not JSON, an array, an unknown id and a name without an id are all
    // treated alike. The last one names the existing row B, so a name alone does not select a row.
    for (const char* settings : {"", "not json", "[1,2]", R"({"id":"custom","name":"Custom"})", R"({"name":"B"})"}) {
        NoDialogExpected silent;
        TfrmExtension& dlg = show(TfrmExtension::CustomEditTagMode, settings);
        EXPECT_EQ(dlg.CurrentRow()->ID, "a") << settings;
        EXPECT_EQ(enabledNames(), QStringList()) << settings;
        // The incoming text is not handed back: with nothing switched on the result is empty.
        EXPECT_EQ(dlg.Settings(), "") << settings;
        EXPECT_FALSE(dlg.pcExt->isTabVisible(dlg.pcExt->indexOf(dlg.tsAdvanced))) << settings;
    }
}

TEST_F(ExtensionDialogTest, TheCustomTagButtonStoresTheTextAsTheFieldsTemplateAndTheCodeWithIt)
{
    ASSERT_NO_FATAL_FAILURE(openProject());
    if (IsSkipped())
        return;
    describe("customedittags", "t.xml", R"(id="tp" name="Time" type="Time Picker")",
             R"(<Code>&lt;input type="time"&gt;</Code><Project><Attribute name="step" type="INTEGER" default="15"/></Project>)");
    QString settings;
    // Without a current field the call returns false, and no answer is queued here because no
    // dialog is expected.
    EXPECT_FALSE(form->EditCustomTag(true, settings)) << "no current field";

    // The form takes the field to edit from the model's current table and that table's current
    // field, so both are set before the call.
    ModelProject->Get_Database()->Get_Tables()->SelectTable("orders");
    ModelProject->Get_Database()->Get_Table("orders")->Get_Fields()->SetCurrentField("due");
    // The stored id differs in case from the description's "tp", and step 30 differs from the
    // default 15. The result therefore shows the description's id together with the field's own
    // value.
    field("orders", "due")->Set_EditTemplate(R"({"id":"TP","name":"Time","step":30})");
    ModalAnswerer answerer;
    answerer.clickButton("OK");
    ASSERT_TRUE(form->EditCustomTag(true, settings));
    EXPECT_EQ(settings, R"({"id":"tp","name":"Time","step":30})");
    EXPECT_EQ(field("orders", "due")->Get_EditTemplate(), settings);
    const QString language = ModelProject->Get_CodeLanguage();
    // The description's Code element is stored unescaped as the field's template code, under the
    // project's code language.
    EXPECT_EQ(ModelRoot->GetCustomTemplateCode("Template", "Field", "EditTemplate", language, 0, "orders", "due"),
              "<input type=\"time\">");

    // Cancel changes nothing; switching the extension off stores no code.
    answerer.clickButton("Cancel");
    EXPECT_FALSE(form->EditCustomTag(true, settings));
    answerer.answer([](QWidget* shown) {
        auto* dlg = dynamic_cast<TfrmExtension*>(shown);
        dlg->SetCurrentEnabled(false);
        dlg->accept();
    });
    // Accepting with nothing switched on still counts as a change: the call returns true, and both
    // the field's template and its code become empty.
    ASSERT_TRUE(form->EditCustomTag(true, settings));
    EXPECT_EQ(settings, "");
    EXPECT_EQ(field("orders", "due")->Get_EditTemplate(), "");
    EXPECT_EQ(ModelRoot->GetCustomTemplateCode("Template", "Field", "EditTemplate", language, 0, "orders", "due"), "");
}
