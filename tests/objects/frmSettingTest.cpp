// The custom settings dialog: rows from settings documents, tick marks,
// search, rows from XML nodes and its help.

#include "QStringPrint.h"

#include "app/Globals.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "objects/frmSetting.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "xmlbinding/EXMLFileError.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Loads settings documents and XML nodes into TfrmSetting and checks the rows that result, then
// types, clicks and presses OK in the dialog as a user would. Most row checks go through one path:
// a document body is wrapped into complete XML text, loaded, and the grid is flattened into lines
// of text that are compared with the expected list. Values come from two shared places, the
// settings store's General section and the global ModelRoot, so the fixture sets up both before a
// dialog is loaded and clears them afterwards. The checks behind OK are table driven, with the
// window caption choosing which of them run.
const char* EditorName(VgEditor editor)
{
    switch (editor) {
    case VgEditor::Category: return "category";
    case VgEditor::Text: return "text";
    case VgEditor::Check: return "check";
    case VgEditor::PickList: return "list";
    case VgEditor::EditablePickList: return "typed list";
    case VgEditor::Spin: return "spin";
    case VgEditor::Float: return "float";
    case VgEditor::Color: return "colour";
    case VgEditor::Font: return "font";
    }
    // Reached for a value that none of the cases names, so a description can still be printed.
    return "?";
}

// One line per row: "[Caption] name" for categories, else
// "  name 'caption' tag editor (items) {min..max} image =value".
QStringList Describe(const VerticalGrid* grid)
{
    QStringList lines;
    for (const VerticalGridRow* row : grid->rows()) {
        // A category has no editor or value worth describing, so its line ends here.
        if (row->isCategory()) {
            lines << QStringLiteral("[%1] %2").arg(row->caption(), row->name());
            continue;
        }
        // Two leading blanks mark a row that lies below a category. Top-level rows have none, so
        // the text also shows whether a document's sections became categories.
        QString line = QStringLiteral("%1%2 '%3' %4 %5")
                           .arg(row->parentRow() ? QStringLiteral("  ") : QString(), row->name(), row->caption())
                           .arg(row->tag())
                           .arg(QString::fromLatin1(EditorName(row->editor())));
        if (!row->items().isEmpty())
            line += QStringLiteral(" (%1)").arg(row->items().join(QLatin1Char('|')));
        // One valid limit is enough to print the pair; the other side then stays empty, as in
        // {1..}.
        if (row->minimum().isValid() || row->maximum().isValid())
            line += QStringLiteral(" {%1..%2}").arg(row->minimum().toString(), row->maximum().toString());
        // A negative index means that the row has no picture, so it adds nothing to the line.
        if (TfrmSetting::RowImage(row) >= 0)
            line += QStringLiteral(" img%1").arg(TfrmSetting::RowImage(row));
        // Null and empty differ here: a null row gets no '=' at all, while a row holding an empty
        // text ends in " =".
        if (!row->isNull())
            line += QStringLiteral(" =") + row->valueText();
        lines << line;
    }
    return lines;
}

// The text starts with an XML declaration, so LoadFromFile can be given it directly instead of a
// path. The body is inserted unescaped and has to be well-formed by itself.
QString Document(const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\"?><qv-setting name=\"t\" version=\"1\">") + body
           + QStringLiteral("</qv-setting>");
}

// Gives each test a new model with one project and an empty General section in the settings store.
// No main form is created, so tests built on it need no database.
class SettingsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store outlasts a single test, so values left by an earlier run are removed before
        // any row can pick them up.
        store.eraseSection("Settings\\General");
        ModelRoot = CreateCoKWD();
        ModelRoot->NewProject("settings");
        ModelProject = ModelRoot->Get_Project();
    }
    void TearDown() override
    {
        store.eraseSection("Settings\\General");
        // The project is let go before the root it was taken from.
        ModelProject.reset();
        ModelRoot.reset();
    }

    SettingsStore store;
};

} // namespace

TEST_F(SettingsDialog, DocumentsBecomeRowsWithTheirEditorsTagsAndValues)
{
    // These stored values differ from what the documents say. Size is "12" here and 5 in the
    // document, so the expected "=12" shows which of the two was used.
    store.writeString("Settings\\General", "Size", "12");
    store.writeString("Settings\\General", "Shown", "True");
    ModelRoot->SetSetting("Title", "My Shop");
    // The document gives Strict the default 1. The stored "0" has to win, so its row reads False.
    ModelRoot->SetSetting("Strict", "0");
    struct Case
    {
        const char* what;
        // Passed to LoadFromFile: true starts the rows with an unticked picture (img0) and turns
        // booleans into a True/False list.
        bool checkboxes;
        const char* body;
        QStringList rows;
    };
    // The number in each line is the row's tag: 0 for text, 2 for images, 3 for integers and 4 for
    // booleans. A setting with options gets tag 0 and a list even when its type is INTEGER.
    // Integer limits lose their fraction, so max 99.5 gives {1..99}. Repeated ids are compared
    // without regard to case: "a" in the section More is dropped because "A" exists, while C
    // beside it still loads. In General, a setting missing from the store stays null and its
    // document value 5 is not used.
    const Case cases[] = {
        {"one unnamed section: top-level rows, no values from elsewhere", false,
         "<section><setting name='A' id='A' value='x'/><setting name='B' id='B' type='integer'/></section>",
         {"A 'A' 0 text", "B 'B' 3 spin"}},
        {"several sections: categories named without '-' and blanks", false,
         "<section name='Site - Options'><setting name='Size' id='Size' type='INTEGER' min='1' max='99.5'/></section>"
         "<section name='Other'><setting name='Img' id='Img' type='IMAGE'/></section>",
         {"[Site - Options] SiteOptions", "  Size 'Size' 3 spin {1..99}", "[Other] Other", "  Img 'Img' 2 text"}},
        {"a repeated section and a repeated id are ignored", false,
         "<section name='Other'><setting name='First' id='A'/></section>"
         "<section name='Other'><setting name='Second' id='B'/></section>"
         "<section name='More'><setting name='Again' id='a'/><setting name='C' id='C'/></section>",
         {"[Other] Other", "  A 'First' 0 text", "[More] More", "  C 'C' 0 text"}},
        {"hidden 0 and false show; 1, yes and empty hide", false,
         "<section><setting name='a' id='a' hidden='0'/><setting name='b' id='b' hidden='FALSE'/>"
         "<setting name='c' id='c' hidden='1'/><setting name='d' id='d' hidden='yes'/>"
         "<setting name='e' id='e' hidden=''/></section>",
         {"a 'a' 0 text", "b 'b' 0 text"}},
        {"General values come from the settings store, not the document", false,
         "<section name='General'><setting name='Size' id='Size' type='INTEGER' value='5'/>"
         "<setting name='Missing' id='Missing' type='INTEGER' value='5'/>"
         "<setting name='Shown' id='Shown' type='Boolean'/><setting name='Off' id='Off' type='BOOLEAN'/></section>"
         "<section name='Project'><setting name='Title' id='Title'/></section>",
         {"[General] General", "  Size 'Size' 3 spin =12", "  Missing 'Missing' 3 spin",
          "  Shown 'Shown' 4 check =True", "  Off 'Off' 4 check", "[Project] Project", "  Title 'Title' 0 text =My Shop"}},
        {"Project booleans: stored text, else the default", false,
         "<section name='Project'><setting name='On' id='On' type='BOOLEAN' value='1'/>"
         "<setting name='Off' id='Off' type='BOOLEAN' value='0'/>"
         "<setting name='Strict' id='Strict' type='BOOLEAN' value='1'/></section>",
         {"On 'On' 4 check =True", "Off 'Off' 4 check =False", "Strict 'Strict' 4 check =False"}},
        {"options: commas or blanks separate, quotes keep items whole", false,
         "<section><setting name='a' id='a' options='one,two,three' type='INTEGER'/>"
         "<setting name='b' id='b' options='big one,small two'/>"
         "<setting name='c' id='c' options='\"big one\",\"small two\"'/></section>",
         {"a 'a' 0 list (one|two|three)", "b 'b' 0 list (big|one|small|two)", "c 'c' 0 list (big one|small two)"}},
        {"fonts pick installed families, other types are text", false,
         "<section><setting name='f' id='f' type='font'/><setting name='d' id='d' type='DOUBLE'/></section>",
         {"f 'f' 0 font", "d 'd' 0 text"}},
        {"check-box mode: unticked rows, booleans as a list", true,
         "<section name='Locale'><setting name='On' id='On' type='BOOLEAN' value='1'/>"
         "<setting name='N' id='N' type='INTEGER'/></section>",
         {"On 'On' 4 list (True|False) img0 =True", "N 'N' 3 spin img0"}},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so no rows or modes carry over from the one before.
        TfrmSetting dialog;
        dialog.LoadFromFile(Document(QString::fromLatin1(c.body)), c.checkboxes);
        EXPECT_EQ(Describe(dialog.vgSetting), c.rows) << c.what;
        EXPECT_EQ(dialog.CheckboxMode(), c.checkboxes) << c.what;
        // Loading a document removes the rows the dialog is built with and nulls their pointers.
        // Code that uses rSourceTable must not run on a dialog after such a load.
        EXPECT_EQ(dialog.rSourceTable, nullptr) << c.what;
    }
}

// Each load has to fail as a whole: the exception names the file and the offending text, and the
// grid keeps the rows it had before.
TEST_F(SettingsDialog, ADocumentThatCannotNameItsRowsFailsWithoutTouchingTheGrid)
{
    struct Case
    {
        const char* body;
        // The offending text with its quotes, as it has to appear in the message. For a section
        // without a name that is a pair of quotes with nothing between them.
        const char* named;
    };
    // Row names may not start with a digit or contain blanks or '+'. A section may go unnamed when
    // it is the only one, but not beside another. "A B" and "A-B" both shrink to AB once blanks
    // and '-' are removed, so the second is refused. In the first case a good row comes before the
    // bad one, which would show up in the grid if rows were added while reading.
    const Case cases[] = {
        {"<section><setting name='ok' id='ok'/><setting name='x' id='2fast'/></section>", "\"2fast\""},
        {"<section><setting name='x' id='with blank'/></section>", "\"with blank\""},
        {"<section name='A'><setting id='a'/></section><section name='B+C'><setting id='b'/></section>", "\"B+C\""},
        {"<section name='A'><setting id='a'/></section><section><setting id='b'/></section>", "\"\""},
        {"<section name='A B'/><section name='A-B'/>", "\"A-B\""},
        {"<section><setting name='n' id='n' type='INTEGER' min='low'/></section>", "\"low\""},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        const QString file = folder.filePath("custom.xml");
        QFile out(file);
        // The same path is used for each case, so the old content has to be cut off before the
        // next is written.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(Document(QString::fromLatin1(c.body)).toUtf8());
        // Closing flushes the text to disk before the dialog opens the file by its path.
        out.close();
        TfrmSetting dialog;
        // These are the rows a new dialog is built with; the comparison after the failure needs
        // something to lose.
        const QStringList before = Describe(dialog.vgSetting);
        try {
            dialog.LoadFromFile(file, false);
            // Reached only if nothing was thrown, so a document that loads by mistake fails the
            // test instead of passing unnoticed.
            ADD_FAILURE() << c.body << " loaded";
        } catch (const EXMLFileError& error) {
            EXPECT_TRUE(error.Message().contains(file)) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(QString::fromLatin1(c.named))) << error.Message().toStdString();
        }
        EXPECT_EQ(Describe(dialog.vgSetting), before) << c.body;
        // The built-in rows are still in use after a failed load, unlike after a successful one.
        EXPECT_NE(dialog.rSourceTable, nullptr);
    }
    TfrmSetting dialog;
    // Text that breaks off, a path with no file behind it and a document with another root element
    // are reported through the same exception type, so callers need a single handler.
    EXPECT_THROW(dialog.LoadFromFile("<?xml version='1.0'?><qv-setting><section>", false), EXMLFileError);
    EXPECT_THROW(dialog.LoadFromFile(folder.filePath("missing.xml"), false), EXMLFileError);
    EXPECT_THROW(dialog.LoadFromFile("<?XML version='1.0'?><theme/>", false), EXMLFileError);
}

namespace {

// A dialog on the screen with a document loaded in check-box mode.
class TickingDialog : public SettingsDialog
{
protected:
    void SetUp() override
    {
        // The base class has to run first, since it creates the model that the dialog may read
        // while loading.
        SettingsDialog::SetUp();
        // Two named sections put the rows below categories, and the three settings cover a number,
        // a text and a boolean. Rows are found by id, so "Bold" is the name of the row captioned
        // "Bold text".
        dialog.LoadFromFile(Document("<section name='Edit'><setting name='Size' id='Size' type='INTEGER'/>"
                                     "<setting name='Caption' id='Caption'/></section>"
                                     "<section name='View'><setting name='Bold text' id='Bold' type='BOOLEAN'/>"
                                     "</section>"),
                            true);
        dialog.show();
        // Clicks are aimed at positions taken from the grid's layout, so the window has to be on
        // the screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    VerticalGridRow* row(const char* name) const { return dialog.vgSetting->row(name); }
    int image(const char* name) const { return TfrmSetting::RowImage(row(name)); }

    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the grid
    // itself. Eight pixels from the left edge of the first column hits the picture and misses the
    // caption text.
    void clickImage(VerticalGridRow* target)
    {
        const QRect caption = dialog.vgSetting->visualRect(dialog.vgSetting->indexFromItem(target, 0));
        QTest::mouseClick(dialog.vgSetting->viewport(), Qt::LeftButton, {},
                          QPoint(caption.left() + 8, caption.center().y()));
    }

    // Being a member, it is destroyed after TearDown, at a time when ModelRoot has already been
    // reset.
    TfrmSetting dialog;
};

} // namespace

TEST_F(TickingDialog, TypingTicksARowAndDelUnticksIt)
{
    VerticalGrid* grid = dialog.vgSetting;
    grid->setFocus();
    grid->setFocusedRow(row("Caption"));
    // Typing on a focused row opens its editor with the letter already in it, and this first edit
    // ticks the row.
    QTest::keyClicks(grid, "h");
    EXPECT_EQ(image("Caption"), TfrmSetting::ImageTicked);
    EXPECT_EQ(row("Caption")->valueText(), "h");
    // With the editor still open, Delete would edit its text. Closing it and giving the grid the
    // focus lets the key reach the row, where it clears both value and tick.
    grid->closeOpenEditor();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_TRUE(row("Caption")->isNull());
    EXPECT_EQ(image("Caption"), TfrmSetting::ImageUnticked);

    grid->setFocusedRow(row("Bold"));
    // Return opens the list of the focused row. The check that follows makes sure the edit belongs
    // to Bold.
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(grid->editingRow(), row("Bold"));
    grid->editValue(row("Bold"), "False");   // what the open list posts when "False" is picked
    EXPECT_EQ(image("Bold"), TfrmSetting::ImageTicked) << "False is a value to apply";
    EXPECT_EQ(image("Size"), TfrmSetting::ImageUnticked) << "other rows stay as they were";
}

TEST_F(TickingDialog, ClickingTheTickBoxTogglesItForEveryRow)
{
    clickImage(row("Size"));
    EXPECT_EQ(image("Size"), TfrmSetting::ImageTicked);
    // A second click on the same place takes the tick away again, so the click toggles and does
    // not just set.
    clickImage(row("Size"));
    EXPECT_EQ(image("Size"), TfrmSetting::ImageUnticked);
    EXPECT_TRUE(row("Size")->isNull()) << "ticking leaves the value alone";

    // A document of one section has top-level rows; they tick all the same.
    dialog.LoadFromFile(Document("<section><setting name='Width' id='Width'/></section>"), true);
    // The load replaced the rows, so the row is looked up anew; pointers from before the load are
    // no longer valid.
    clickImage(row("Width"));
    EXPECT_EQ(image("Width"), TfrmSetting::ImageTicked);

    // Outside check-box mode the pictures are not ticks.
    dialog.LoadFromFile(Document("<section><setting name='Width' id='Width'/></section>"), false);
    clickImage(row("Width"));
    // Without check-box mode the row has no picture, and a click at the same place must not give
    // it one.
    EXPECT_EQ(image("Width"), -1);
}

TEST(SettingsDialogSearch, RowsFilterByCaptionOnceTypingPausesAndClearShowsThemAll)
{
    // The second argument asks for the search panel. A plain test without the fixture is enough
    // here, because these sections take no values from the store or the project.
    TfrmSetting dialog(nullptr, true);
    dialog.LoadFromFile(Document("<section name='Site'><setting name='Page Size' id='PageSize'/>"
                                 "<setting name='Title' id='Title'/></section>"
                                 "<section name='Mail'><setting name='Sender' id='Sender'/></section>"),
                        false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.spSearch->isVisible());
    EXPECT_FALSE(dialog.btnClear->isEnabled());
    // Watches the timer that runs the filter. It is attached before typing starts, so no timeout
    // can be missed.
    QSignalSpy filtered(dialog.Timer1, &QTimer::timeout);
    QTest::keyClicks(dialog.edSearch, "si");
    // Checked straight after the keys, before the event loop has had time to let the timer run
    // out.
    EXPECT_TRUE(dialog.vgSetting->row("Title")->isRowVisible()) << "nothing filters while typing";
    // The two seconds are an upper limit; the wait ends as soon as the timer fires.
    ASSERT_TRUE(filtered.wait(2000));
    // Two keys and one timeout: the second key restarted the timer the first had started.
    EXPECT_EQ(filtered.size(), 1) << "one run after the last keystroke";
    const auto visible = [&](const char* name) { return dialog.vgSetting->row(name)->isRowVisible(); };
    // "si" is found inside "Page Size" without regard to case. "Title" and "Sender" do not contain
    // it and are hidden.
    EXPECT_TRUE(visible("PageSize"));
    EXPECT_FALSE(visible("Title"));
    EXPECT_FALSE(visible("Sender"));
    EXPECT_TRUE(visible("Site"));
    EXPECT_TRUE(visible("Mail")) << "categories stay";
    EXPECT_TRUE(dialog.btnClear->isEnabled());

    // Clear empties the search box, and the rows come back through the same timer, not at once.
    // Hence the second wait before they are checked.
    QTest::mouseClick(dialog.btnClear, Qt::LeftButton);
    EXPECT_TRUE(dialog.edSearch->text().isEmpty());
    ASSERT_TRUE(filtered.wait(2000));
    EXPECT_TRUE(visible("Title"));
    EXPECT_TRUE(visible("Sender"));
    EXPECT_FALSE(dialog.btnClear->isEnabled());

    TfrmSetting plain;
    plain.show();
    EXPECT_FALSE(plain.spSearch->isVisible()) << "only a dialog that asks for it searches";
}

TEST_F(SettingsDialog, NodeRowsWithoutAnAuditTableAreTextRowsOfTheProjectSettings)
{
    // Without an audit table there are no fields to offer, so the rows are plain text rows and the
    // stored name is shown as it is, without being looked up.
    ModelProject->Set_AuditTrailTable("");
    ModelRoot->SetSetting("AuditUser", "changed_by");
    QDomDocument nodes;
    ASSERT_TRUE(nodes.setContent(QStringLiteral("<f><field id='AuditUser' desc='User'/><field id='AuditDate' desc='Date'/></f>")));
    TfrmSetting dialog;
    dialog.LoadFromNodes(nodes.documentElement().childNodes());
    // AuditUser shows its stored setting. Nothing was stored for AuditDate, so its line has no
    // '='.
    EXPECT_EQ(Describe(dialog.vgSetting), (QStringList{"AuditUser 'User' 0 text img3 =changed_by", "AuditDate 'Date' 0 text img3"}));
    // Loading from nodes also switches the help topic to the audit page.
    EXPECT_EQ(dialog.Help(), "aspsetup.htm#audit");
}

namespace {

// One press of OK: how to prepare the dialog, and what has to come of it.
struct CloseCase
{
    const char* what;
    const char* caption;
    // Runs after the caption is set and before the dialog is shown.
    std::function<void(TfrmSetting&)> fill;
    const char* message;   // empty: the dialog closes
    const char* focused;   // the row that gets the focus
};

// Clicks OK and answers the error box when one is expected.
void CheckClosing(const CloseCase& c)
{
    TfrmSetting dialog;
    // The caption selects the checks that OK makes, so it has to be in place before the click.
    dialog.setWindowTitle(QString::fromLatin1(c.caption));
    c.fill(dialog);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QAbstractButton* ok = dialog.DlgButtons->button(QDialogButtonBox::Ok);
    QStringList texts;
    if (*c.message) {
        // Queued before the click, which does not return until the error box has been closed.
        ModalAnswerer answerer;
        answerer.answerBox("OK", texts);
        QTest::mouseClick(ok, Qt::LeftButton);
        // The list must hold exactly one text, so a second box after the first would fail the case
        // too.
        EXPECT_EQ(texts, QStringList{QString::fromLatin1(c.message)}) << c.what;
        EXPECT_TRUE(dialog.isVisible()) << c.what;
        // Some refusals concern the rows as a whole, such as having no language selected. Their
        // cases leave this name empty and the focus is not checked.
        if (*c.focused)
            EXPECT_EQ(dialog.vgSetting->focusedRow(), dialog.vgSetting->row(c.focused)) << c.what;
    } else {
        // Any box that opens during this click counts as a failure.
        NoDialogExpected silent;
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible()) << c.what;
        // A hidden dialog could also have been cancelled; the result shows that it was accepted.
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
    }
}

// Works on the two rows a dialog is built with, so it must not follow a LoadFromFile, which
// removes them. An empty name leaves its row null, which is how the cases express a table that was
// not chosen.
void Tables(TfrmSetting& dialog, const char* source, const char* target)
{
    for (VerticalGridRow* row : {dialog.rSourceTable, dialog.rTargetTable})
        row->setItems({"", "orders", "items"});
    if (*source)
        dialog.rSourceTable->setValue(source);
    if (*target)
        dialog.rTargetTable->setValue(target);
}

// Loads a document body and, if a row is named, gives that row a value. The row is found by its
// setting's id and has to exist in the body.
void Rows(TfrmSetting& dialog, const char* body, bool checkboxes, const char* row = "", const char* value = "")
{
    dialog.LoadFromFile(Document(QString::fromLatin1(body)), checkboxes);
    if (*row)
        dialog.vgSetting->row(row)->setValue(QString::fromLatin1(value));
}

} // namespace

TEST_F(SettingsDialog, OkChecksWhatTheCaptionCallsForAndFocusesTheRowAtFault)
{
    // FileName, FldName and similar ids are the names by which the checks find their rows, so they
    // have to match exactly; the captions are free.
    const char* fileDoc = "<section><setting name='File name' id='FileName'/></section>";
    const char* fieldDoc = "<section><setting name='Name' id='FldName'/><setting name='SQL' id='FldSQL'/></section>";
    const char* fieldsDoc = "<section name='Edit'><setting name='Size' id='Size' type='INTEGER'/></section>"
                            "<section name='View'><setting name='Bold' id='Bold' type='BOOLEAN'/></section>";
    const char* invalidFile = "Invalid file name. Please use alphanumeric characters only.";
    // The source is checked before the target, so two empty rows report the source, and equal
    // tables focus the source. File names are trimmed first: " my page-2.htm " passes, while
    // "page. " is refused for the dot it then ends in. A field name of blanks counts as missing,
    // while "a b" is invalid. For field properties the tick counts, not the value: Bold passes
    // ticked and without a value. A grid without rows passes there, yet fails under "Languages".
    const CloseCase cases[] = {
        {"no source", "Copy Field Settings", [](TfrmSetting& d) { Tables(d, "", "items"); }, "Missing source table.", "rSourceTable"},
        {"no target", "Copy Field Settings", [](TfrmSetting& d) { Tables(d, "orders", ""); }, "Missing target table.", "rTargetTable"},
        {"same table", "Copy Field Settings", [](TfrmSetting& d) { Tables(d, "orders", "orders"); },
         "Source table and target table should not be the same table.", "rSourceTable"},
        {"two tables", "Copy Field Settings", [](TfrmSetting& d) { Tables(d, "orders", "items"); }, "", ""},
        {"table copy without source", "Copy Table Settings", [](TfrmSetting& d) { Tables(d, "", ""); }, "Missing source table.", "rSourceTable"},
        {"table copy onto itself", "Copy Table Settings", [](TfrmSetting& d) { Tables(d, "items", "items"); },
         "Source table and target table should not be the same table.", "rSourceTable"},
        {"no language", "Languages", [](TfrmSetting& d) { Rows(d, "<section><setting name='en' id='_0' type='BOOLEAN'/></section>", false, "_0", "False"); },
         "No languages are selected.", ""},
        {"no rows, no language", "Languages", [](TfrmSetting& d) { d.vgSetting->clearRows(); }, "No languages are selected.", ""},
        {"a language", "Languages", [](TfrmSetting& d) { Rows(d, "<section><setting name='en' id='_0' type='BOOLEAN'/></section>", false, "_0", "True"); }, "", ""},
        {"slash in a file name", "Custom File", [=](TfrmSetting& d) { Rows(d, fileDoc, false, "FileName", "a/b.htm"); }, invalidFile, "FileName"},
        {"empty file name", "Custom File", [=](TfrmSetting& d) { Rows(d, fileDoc, false); }, invalidFile, "FileName"},
        {"parent folder", "Custom File", [=](TfrmSetting& d) { Rows(d, fileDoc, false, "FileName", ".."); }, invalidFile, "FileName"},
        {"hidden file", "Custom File", [=](TfrmSetting& d) { Rows(d, fileDoc, false, "FileName", ".page"); }, invalidFile, "FileName"},
        {"trailing dot", "Custom File", [=](TfrmSetting& d) { Rows(d, fileDoc, false, "FileName", "page. "); }, invalidFile, "FileName"},
        {"a file name", "Custom File", [=](TfrmSetting& d) { Rows(d, fileDoc, false, "FileName", " my page-2.htm "); }, "", ""},
        {"nothing ticked", "Set Field Properties for Selected Fields", [=](TfrmSetting& d) { Rows(d, fieldsDoc, true, "Size", "3"); d.vgSetting->row("Size")->setValue(QVariant()); },
         "No field properties are selected.", ""},
        {"one ticked", "Set Field Properties for Selected Fields", [=](TfrmSetting& d) { Rows(d, fieldsDoc, true); TfrmSetting::SetRowImage(d.vgSetting->row("Bold"), TfrmSetting::ImageTicked); }, "", ""},
        {"nothing to tick", "Set Field Properties for Selected Fields", [](TfrmSetting& d) { d.vgSetting->clearRows(); }, "", ""},
        {"no field name", "Add Custom Field", [=](TfrmSetting& d) { Rows(d, fieldDoc, false, "FldName", "  "); }, "Please enter field name.", "FldName"},
        {"blank in a field name", "Add Custom Field", [=](TfrmSetting& d) { Rows(d, fieldDoc, false, "FldName", "a b"); },
         "Invalid field name. Please use alphanumeric characters only.", "FldName"},
        {"other captions check nothing", "Advanced Settings", [](TfrmSetting& d) { Tables(d, "", ""); }, "", ""},
    };
    // Each case builds its own dialog, so the order of the cases does not matter.
    for (const CloseCase& c : cases)
        CheckClosing(c);
}
