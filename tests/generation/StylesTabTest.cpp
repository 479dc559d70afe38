// The Styles tab of the HTML page on the real main window with the real
// sassc: the user stylesheet box and its buttons, the project's own styles,
// "Compile styles" and the System view, and the editors' search keys.
#include "EmptyPath.h"
#include "NewProjectWithTheme.h"

#include "generation/PreviewStyles.h"
#include "generation/frmCodeEditor.h"
#include "platform/SciFindReplaceDialog.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Works the Styles tab through key strokes and clicks and checks what arrives in the project, on
// disk and in the read-only System view. Edits to the stylesheet box and the user styles go
// straight into ModelProject; compiling then shows the result between marker comments in the
// System view and switches to it. Both editors share one find dialog. Answers to modal dialogs are
// queued before the click that opens them, since that click returns only when the dialog has
// closed.
class StylesTabTest : public NewProjectWithTheme
{
protected:
    // A failed ASSERT leaves only this helper, not the calling test. The file is closed on return,
    // so the form reads the full content.
    static void write(const QString& Path, const QByteArray& Content)
    {
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Content);
    }

    QTemporaryDir folder;
};

TEST_F(StylesTabTest, TheStylesheetBoxStoresItsTrimmedTextAndEditsTheNamedFile)
{
    const QString sheet = folder.filePath("site.css");
    write(sheet, ".a { color: red; }");
    {
        NoDialogExpected noDialog;
        // Typed key by key, so the project is updated for each partial path too; the blanks at
        // both ends must not be stored.
        QTest::keyClicks(form->edCSS, "  " + sheet + " ");
        EXPECT_EQ(ModelProject->Get_CssFile(), sheet);
        // Blanks only: the edit button does nothing at all.
        form->edCSS->setText("   ");
        EXPECT_EQ(ModelProject->Get_CssFile(), "");
        form->edCSSEditButton->click();
    }
    {
        ModalAnswerer answers;
        QStringList texts;
        answers.answerBox("OK", texts);
        form->edCSS->setText(folder.filePath("missing.css"));
        form->edCSSEditButton->click();
        EXPECT_EQ(texts, QStringList{"File does not exist."});
    }
    {
        ModalAnswerer answers;
        // Runs while the editor is open. Accepting it is what writes the new text back to the
        // file, which is read again further down.
        answers.answer([](QWidget* shown) {
            auto* editor = dynamic_cast<TfrmCodeEditor*>(shown);
            ASSERT_TRUE(editor);
            EXPECT_STREQ(editor->smEditor->lexer()->language(), "CSS");
            EXPECT_EQ(editor->smEditor->text(), ".a { color: red; }");
            editor->smEditor->setText(".a { color: blue; }");
            editor->accept();
        });
        form->edCSS->setText(sheet);
        form->edCSSEditButton->click();
        // If the editor never opened, the checks inside the answer would be skipped without a
        // failure; the count rules that out.
        EXPECT_EQ(answers.answered(), 1);
    }
    EXPECT_EQ(read(sheet), ".a { color: blue; }");

    {
        ModalAnswerer answers;
        // The first dialog is only inspected and cancelled: it has to open in the folder of the
        // sheet named in the box. The second one picks a file.
        answers.answer([this](QWidget* dialog) {
            EXPECT_EQ(QDir(static_cast<QFileDialog*>(dialog)->directory()), QDir(folder.path()));
            EXPECT_EQ(static_cast<QFileDialog*>(dialog)->nameFilters(), QStringList{"Cascading Style Sheet (*.css)"});
            static_cast<QFileDialog*>(dialog)->reject();
        });
        form->edCSSBrowseButton->click();
        answers.chooseFile(folder.filePath("other.css"));
        write(folder.filePath("other.css"), "");
        form->edCSSBrowseButton->click();
    }
    EXPECT_EQ(form->edCSS->text(), folder.filePath("other.css"));
    // The chosen path must reach the project as well as the box, just as typed text does.
    EXPECT_EQ(ModelProject->Get_CssFile(), folder.filePath("other.css"));
}

TEST_F(StylesTabTest, UserStylesAreStoredAtEveryChangeAndCompileIntoTheSystemView)
{
    NoDialogExpected noDialog;
    form->pcStyles->setCurrentWidget(form->tsSystemStyles);
    // Compiling is offered only while the user's styles are in front; the button goes off again
    // below, when the compile switches to the System view.
    EXPECT_FALSE(form->btnCompileUserStyles->isEnabled());
    EXPECT_TRUE(form->mmStyles->isReadOnly());
    form->pcStyles->setCurrentWidget(form->tsUserStyles);
    EXPECT_TRUE(form->btnCompileUserStyles->isEnabled());

    QTest::keyClicks(form->mmUserStyles, ".mine{color:#0a0b0c}");
    EXPECT_EQ(ModelProject->Get_UserStyles(), ".mine{color:#0a0b0c}");
    // Changes made by code instead of the keyboard must be stored too. The non-ASCII letters serve
    // the encoding check after the compile.
    form->mmUserStyles->append(QString::fromUtf8("\n/* größe */"));
    EXPECT_EQ(ModelProject->Get_UserStyles(), QString::fromUtf8(".mine{color:#0a0b0c}\n/* größe */"));

    form->btnCompileUserStyles->click();
    EXPECT_EQ(form->pcStyles->currentWidget(), form->tsSystemStyles);
    EXPECT_FALSE(form->btnCompileUserStyles->isEnabled());
    const QString shown = form->mmStyles->text();
    EXPECT_TRUE(shown.startsWith(PreviewStyles::BeginSystemStyles)) << shown.left(80).toStdString();
    const qsizetype user = shown.indexOf(PreviewStyles::EndSystemStyles + "\r\n\r\n" + PreviewStyles::BeginUserStyles);
    // indexOf gives -1 when the two sections do not follow each other exactly like this, and the
    // position is used by mid() below.
    ASSERT_GT(user, 0);
    EXPECT_TRUE(shown.mid(user).contains(QString::fromUtf8("größe"))) << "the compiled styles are read as UTF-8";
    EXPECT_TRUE(shown.endsWith(PreviewStyles::EndUserStyles));
    // Looks for a line feed preceded by anything but a carriage return.
    EXPECT_FALSE(shown.contains(QRegularExpression("[^\r]\n"))) << "line breaks are CR LF";
    EXPECT_GT(form->mmStyles->firstVisibleLine(), 0) << "the user's styles at the end come into view";
}

TEST_F(StylesTabTest, CompileStylesWithoutTheCompilerSaysWhyInAnErrorBox)
{
    form->pcStyles->setCurrentWidget(form->tsUserStyles);
    QStringList texts;
    {
        // Declared before the answerer and so destroyed after it: the compiler stays out of reach
        // for as long as the box can be answered.
        EmptyPath noTools;
        ModalAnswerer answerer;
        answerer.answerBox("OK", texts);
        form->btnCompileUserStyles->click();
    }
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().startsWith("Failed to compile .scss file.\r\nCannot start sassc: ")) << texts.first().toStdString();
}

TEST_F(StylesTabTest, CtrlFCtrlRAndF3SearchTheTwoEditorsWithTheWindowsDialog)
{
    NoDialogExpected noDialog;
    // Key strokes need a visible editor, so the window, the HTML page, the Stylesheet tab and the
    // user styles are brought to the front from the outside in.
    form->show();
    form->barButton("dxBarBtnHTML")->trigger();
    form->pcHTML->setCurrentWidget(form->TabStylesheet);
    form->pcStyles->setCurrentWidget(form->tsUserStyles);
    form->mmUserStyles->setText("a b a b a");
    // The same dialog serves both editors; Editor() tells which one it was last opened for.
    SciFindReplaceDialog* dialog = form->EditFindDialog();

    QTest::keyClick(form->mmUserStyles, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Editor(), form->mmUserStyles);
    EXPECT_EQ(dialog->SearchState(), SciFindReplaceDialog::TSearchState::Replace);
    dialog->edFind->setCurrentText("a");
    dialog->edReplace->setCurrentText("x");
    // Selects the first "a", which gives F3 a match to replace. Only that one changes: "a b a b a"
    // becomes "x b a b a".
    dialog->btnFind->click();
    // F3 in replace state replaces the match and goes on to the next.
    QTest::keyClick(form->mmUserStyles, Qt::Key_F3);
    EXPECT_EQ(ModelProject->Get_UserStyles(), "x b a b a");
    dialog->hide();

    form->pcStyles->setCurrentWidget(form->tsSystemStyles);
    form->ShowCompiledStyles("/*BEGIN_SYSTEM_STYLES*/\n.q{}\n.q{}\n/*END_SYSTEM_STYLES*/");
    // The read-only view neither replaces nor opens the replace dialog.
    QTest::keyClick(form->mmStyles, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(dialog->isVisible());
    QTest::keyClick(form->mmStyles, Qt::Key_F3);
    EXPECT_FALSE(form->mmStyles->hasSelectedText());
    QTest::keyClick(form->mmStyles, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Editor(), form->mmStyles);
    dialog->edFind->setCurrentText(".q");
    dialog->btnFind->click();
    dialog->hide();
    // Starting at -1 keeps a position that was never filled in from passing for a real line.
    int line = -1, index = -1;
    form->mmStyles->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    QTest::keyClick(form->mmStyles, Qt::Key_F3);
    form->mmStyles->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(form->mmStyles->selectedText(), ".q");
}

} // namespace
