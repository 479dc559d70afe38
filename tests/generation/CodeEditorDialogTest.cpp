// The code editor dialog: a text or a file edited in place, and the
// project's global script and stylesheet lists.

#include "ExtensionFixture.h"
#include "generation/frmCodeEditor.h"
#include "objects/QStringPrint.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using CodeEditorDialogTest = ExtensionFixture;

// Opens without the Text flag, so byte order marks and "\r\n" come back exactly as they are on
// disk. A failed open is recorded but does not end the helper: the caller then gets an empty
// array.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Truncates or creates the file and writes raw bytes, with no translation of line ends. The fatal
// assertion needs a void function and leaves only this helper, not the test that called it.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Types Text at the end of the open editor dialog's code and presses OK.
ModalAnswerer::Answer TypeAndOk(const QString& Text)
{
    // Text is captured by value because the answer runs later, when the dialog is already open and
    // this function has long returned.
    return [Text](QWidget* shown) {
        auto* dialog = dynamic_cast<TfrmCodeEditor*>(shown);
        ASSERT_NE(dialog, nullptr);
        dialog->smEditor->append(Text);
        dialog->accept();
    };
}

} // namespace

TEST_F(CodeEditorDialogTest, TheLanguageSetsCaptionAndHighlighting)
{
    const struct
    {
        TpsLanguage Language;
        const char* Caption;
        const char* Lexer;
    } cases[] = {
        {TpsLanguage::psCSS, "CSS", "CSS"},
        {TpsLanguage::psJavaScript, "Client-side Events (JavaScript)", "JavaScript"},
        {TpsLanguage::psHTML, "HTML", "HTML"},
        {TpsLanguage::psPHP, "HTML", "HTML"},
        {TpsLanguage::psVBScript, "HTML", "HTML"},
    };
    // One dialog goes through all the languages, so each switch also has to replace the caption
    // and lexer left by the case before it.
    TfrmCodeEditor dialog;
    for (const auto& c : cases) {
        dialog.SetLanguage(c.Language);
        EXPECT_EQ(dialog.windowTitle(), c.Caption);
        EXPECT_STREQ(dialog.smEditor->lexer()->language(), c.Lexer);
    }
    // After SetLanguage the dialog edits one piece of code, so the page with the script list stays
    // hidden.
    EXPECT_FALSE(dialog.pcEditor->isTabVisible(dialog.pcEditor->indexOf(dialog.tsScript)));
}

TEST_F(CodeEditorDialogTest, EveryEditorOfTheDialogWritesAtLeastAsLargeAsTheWindowsOwnText)
{
    // QFontInfo gives the pixel size of the font really in use. QFont::pixelSize would be -1 for a
    // font that was set in points.
    const int platformPixels = QFontInfo(QApplication::font()).pixelSize();
    TfrmCodeEditor dialog;
    dialog.SetLanguage(TpsLanguage::psCSS);
    for (QsciScintilla* editor : {dialog.smEditor, dialog.smScript, dialog.smStylesheet}) {
        editor->setText("body { color: red; }");
        const int lineHeight = int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L));
        EXPECT_GE(lineHeight, platformPixels) << editor->objectName().toStdString();
    }
}

TEST_F(CodeEditorDialogTest, EditStringGivesBackTheTextOnlyWhenItChangedAndOkClosed)
{
    // EditString does not return until the dialog has closed, so each answer has to be registered
    // before the call that opens it.
    ModalAnswerer answerer;
    QString text = "a {\n\tcolor: red;\n}";
    {
        TfrmCodeEditor dialog;
        answerer.clickButton("OK");
        // The result only says that the dialog closed with OK; Modified tells whether the text
        // changed. Here the first is true and the second false.
        EXPECT_TRUE(dialog.EditString(text));
        EXPECT_FALSE(dialog.Modified());
        EXPECT_EQ(text, "a {\n\tcolor: red;\n}");
    }
    {
        TfrmCodeEditor dialog;
        answerer.answer(TypeAndOk("/* more */"));
        EXPECT_TRUE(dialog.EditString(text));
        EXPECT_EQ(text, "a {\n\tcolor: red;\n}/* more */");
    }
    {
        TfrmCodeEditor dialog;
        answerer.answer([](QWidget* shown) {
            static_cast<TfrmCodeEditor*>(shown)->smEditor->append("lost");
            static_cast<TfrmCodeEditor*>(shown)->reject();
        });
        // The typed "lost" must not reach the caller: after a reject, text still holds what the
        // second block stored.
        EXPECT_FALSE(dialog.EditString(text));
        EXPECT_EQ(text, "a {\n\tcolor: red;\n}/* more */");
    }
}

TEST_F(CodeEditorDialogTest, EditFileWritesBackInTheFilesOwnEncodingAndByteOrderMark)
{
    QTemporaryDir dir;
    const QString utf8Bom = dir.filePath("bom.css");
    const QString plain = dir.filePath("plain.css");
    const QString utf16 = dir.filePath("wide.css");
    WriteAll(utf8Bom, "\xEF\xBB\xBF" "p { content: \"\xC3\xA9\"; }\r\n");
    WriteAll(plain, "p { content: \"\xC3\xA9\"; }\n");
    // The lengths are given because the UTF-16 text contains zero bytes, at which a plain literal
    // would end. "p{}" is three characters of two bytes each, low byte first, so 6 bytes after the
    // two-byte mark.
    WriteAll(utf16, QByteArray("\xFF\xFE", 2) + QByteArray("p\0{\0}\0", 6));
    ModalAnswerer answerer;
    const struct
    {
        QString Path;
        QByteArray Expected;
    } cases[] = {
        {utf8Bom, "\xEF\xBB\xBF" "p { content: \"\xC3\xA9\"; }\r\n/**/"},
        {plain, "p { content: \"\xC3\xA9\"; }\n/**/"},
        {utf16, QByteArray("\xFF\xFE", 2) + QByteArray("p\0{\0}\0/\0*\0*\0/\0", 14)},
    };
    for (const auto& c : cases) {
        TfrmCodeEditor dialog;
        answerer.answer(TypeAndOk("/**/"));
        // The blanks around the path show that EditFile trims the name before it looks for the
        // file.
        EXPECT_TRUE(dialog.EditFile("  " + c.Path + " "));
        EXPECT_EQ(ReadAll(c.Path), c.Expected) << c.Path.toStdString();
    }

    // OK without a change leaves the file alone; Cancel too.
    const QByteArray before = ReadAll(plain);
    TfrmCodeEditor unchanged;
    answerer.clickButton("OK");
    EXPECT_TRUE(unchanged.EditFile(plain));
    EXPECT_EQ(ReadAll(plain), before);

    QStringList texts;
    // For a missing file the only window is a message box, whose text is collected in texts; the
    // editor itself gets no answer here.
    answerer.answerBox("OK", texts);
    TfrmCodeEditor missing;
    EXPECT_FALSE(missing.EditFile(dir.filePath("gone.css")));
    EXPECT_EQ(texts, QStringList({"File does not exist."}));
    EXPECT_FALSE(missing.EditFile("   "));
}

TEST_F(CodeEditorDialogTest, AWriteThatFailsIsReportedAndNotTakenForSuccess)
{
    // A file whose folder takes no new files: a read-only folder, or, where
    // the user may write anyway (root), a file of /proc.
    QTemporaryDir dir;
    QString path = dir.filePath("locked.css");
    WriteAll(path, "a{}");
    // Read and execute let the owner enter the folder and list it, but not create files in it. The
    // file itself keeps its own permissions.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Opening the probe for writing tries to create it. If that works, the permissions are not
    // enforced for this user and the test turns to the other path.
    if (QFile(dir.filePath("probe")).open(QIODevice::WriteOnly))
        path = "/proc/self/comm";
    if (!QFile::exists(path))
        GTEST_SKIP() << "no folder here refuses new files";
    const QByteArray before = ReadAll(path);
    ModalAnswerer answerer;
    QStringList texts;
    // Two windows follow each other in one EditFile call: first the editor, which changes the text
    // and accepts, then the box reporting the failed write. The answers are registered in that
    // order.
    answerer.answer(TypeAndOk("b{}"));
    answerer.answerBox("OK", texts);
    TfrmCodeEditor dialog;
    EXPECT_FALSE(dialog.EditFile(path));
    // Write permission comes back before the fatal assertion below, which could leave the test
    // early; without it the temporary folder could not be removed with its content.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith("The file \"" + path + "\" could not be written")) << texts.first().toStdString();
    EXPECT_EQ(ReadAll(path), before);
}

TEST_F(CodeEditorDialogTest, ListCommandsMoveAndDeleteTheCursorsLineWithinTheList)
{
    TfrmCodeEditor dialog;
    QsciScintilla* list = dialog.smScript;
    list->setText("a.js\nb.js\nc.js");
    // setText counts as a modification, so the flag is cleared to let the check after the first
    // move tell whether MoveLine touched the text.
    list->setModified(false);
    const auto lines = [list] { return LinesToList(list->text()); };
    list->setCursorPosition(0, 0);
    TfrmCodeEditor::MoveLine(list, -1);
    EXPECT_EQ(lines(), "a.js|b.js|c.js");
    EXPECT_FALSE(list->isModified()) << "nothing moved";
    list->setCursorPosition(2, 0);
    // Moving the last line down does nothing, just as moving the first line up did.
    TfrmCodeEditor::MoveLine(list, 1);
    EXPECT_EQ(lines(), "a.js|b.js|c.js");
    TfrmCodeEditor::MoveLine(list, -1);
    EXPECT_EQ(lines(), "a.js|c.js|b.js");
    int line = -1, index = -1;
    list->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1) << "the cursor follows the line";
    TfrmCodeEditor::MoveLine(list, -1);
    EXPECT_EQ(lines(), "c.js|a.js|b.js");
    TfrmCodeEditor::DeleteLine(list);
    EXPECT_EQ(lines(), "a.js|b.js");
    EXPECT_TRUE(list->isModified());
}

TEST_F(CodeEditorDialogTest, TheToolsCommandStoresAChangedListWithoutEmptyEntries)
{
    ASSERT_NO_FATAL_FAILURE(openProject());
    // A skip raised inside a helper ends only that helper, and it is no fatal failure, so the test
    // has to check for it itself.
    if (IsSkipped())
        return;
    // Both lists hold an empty entry and the stylesheets also a leading blank, so a list that was
    // rewritten can be told from one left alone.
    ModelProject->Set_GlobalScripts("a.js||b.js");
    ModelProject->Set_GlobalStylesheets("x.css|| y.css");
    QAction* command = form->command("dxBarBtnScripts");
    ModalAnswerer answerer;
    answerer.answer([](QWidget* shown) {
        auto* dialog = dynamic_cast<TfrmCodeEditor*>(shown);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Scripts & Stylesheets");
        EXPECT_FALSE(dialog->pcEditor->isTabVisible(dialog->pcEditor->indexOf(dialog->tsCode)));
        EXPECT_EQ(dialog->pcEditor->currentWidget(), dialog->tsScript);
        // Two lines for "a.js||b.js": the empty entry is already dropped when the list is shown.
        EXPECT_EQ(dialog->smScript->lines(), 2);
        // A change and its undoing still count as a change.
        dialog->smScript->setCursorPosition(0, 0);
        dialog->findChild<QAction*>("ScriptMoveDown")->trigger();
        dialog->findChild<QAction*>("ScriptMoveUp")->trigger();
        dialog->accept();
    });
    command->trigger();
    // Makes sure the answer ran; otherwise the expectations inside it would have been passed over
    // silently.
    EXPECT_EQ(answerer.answered(), 1);
    // The two moves leave the lines as they were, but the editor counts as modified, so the list
    // is written back from its two lines and the empty entry disappears.
    EXPECT_EQ(ModelProject->Get_GlobalScripts(), "a.js|b.js");
    EXPECT_EQ(ModelProject->Get_GlobalStylesheets(), "x.css|| y.css") << "an unchanged list stays as it was";

    answerer.answer([](QWidget* shown) {
        auto* dialog = dynamic_cast<TfrmCodeEditor*>(shown);
        dialog->smStylesheet->setCursorPosition(0, 0);
        TfrmCodeEditor::DeleteLine(dialog->smStylesheet);
        dialog->reject();
    });
    command->trigger();
    EXPECT_EQ(ModelProject->Get_GlobalStylesheets(), "x.css|| y.css") << "Cancel stores nothing";
}

TEST_F(CodeEditorDialogTest, TabLeavesTheListEditorsButIndentsInTheCodeEditor)
{
    TfrmCodeEditor dialog;
    dialog.ShowListPages(true);
    dialog.show();
    // Keyboard focus needs a window that is really on screen, so the test waits for it before
    // sending keys.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (QsciScintilla* list : {dialog.smScript, dialog.smStylesheet}) {
        // The list's parent is its tab page. The page has to be current first, since a widget on a
        // hidden page cannot take the focus.
        dialog.pcEditor->setCurrentWidget(list->parentWidget());
        list->setText("a.js");
        list->setFocus();
        ASSERT_TRUE(list->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_FALSE(list->hasFocus()) << list->objectName().toStdString();
        EXPECT_EQ(list->text(), "a.js");
        list->setFocus();
        // Qt delivers Shift+Tab as Key_Backtab, so going backwards is a key of its own that the
        // list must let through as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_FALSE(list->hasFocus()) << list->objectName().toStdString();
    }
    dialog.pcEditor->setCurrentWidget(dialog.tsCode);
    // Starting from an empty text makes the result exact: one Tab gives one tab character, not
    // spaces, and the focus stays.
    dialog.smEditor->setText("");
    dialog.smEditor->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(dialog.smEditor->hasFocus());
    EXPECT_EQ(dialog.smEditor->text(), "\t");
}
