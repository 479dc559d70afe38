// The find and replace dialog of the code editors, on a real editor.

#include "platform/SciFindReplaceDialog.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Starts with the cursor at the very beginning, so the first forward search can find a match at
// position 0.
struct Editor
{
    Editor(const QString& text)
    {
        editor.setText(text);
        editor.setCursorPosition(0, 0);
    }
    // Scintilla counts from the start of the whole document, line breaks included: in "one two
    // one\nOne" the matches start at 0, 8 and 12.
    int selectionStart() { return int(editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)); }
    QsciScintilla editor;
};

TEST(SciFindReplaceDialog, FindNextWalksTheMatchesAndWrapsAround)
{
    Editor e("one two one\nOne");
    SciFindReplaceDialog dialog(nullptr);
    // Without a search text there is nothing to repeat, so the call has to fail rather than match
    // everywhere.
    EXPECT_FALSE(dialog.FindNext(&e.editor)) << "nothing searched yet";
    dialog.ShowFind(&e.editor);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.edReplace->isVisible());
    dialog.edFind->setCurrentText("one");
    dialog.btnFind->click();
    EXPECT_EQ(e.selectionStart(), 0);
    // Find next repeats the search with the dialog closed, case-insensitively by default.
    dialog.btnClose->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.FindNext(&e.editor));
    EXPECT_EQ(e.selectionStart(), 8);
    EXPECT_TRUE(dialog.FindNext(&e.editor));
    EXPECT_EQ(e.selectionStart(), 12);
    EXPECT_TRUE(dialog.FindNext(&e.editor));
    EXPECT_EQ(e.selectionStart(), 0) << "wraps to the start";

    // Match case and backward.
    dialog.chkMatchCase->setChecked(true);
    // The last search left the selection at 0, so going backward has to wrap. Matching case skips
    // "One" at 12, which leaves 8 as the last match.
    dialog.chkBackward->setChecked(true);
    EXPECT_TRUE(dialog.FindNext(&e.editor));
    EXPECT_EQ(e.selectionStart(), 8) << "backward from the start wraps to the last lower-case match";
    EXPECT_TRUE(dialog.FindNext(&e.editor));
    EXPECT_EQ(e.selectionStart(), 0);

    dialog.edFind->setCurrentText("three");
    dialog.btnFind->click();
    EXPECT_EQ(dialog.lbStatus->text(), "Search text not found.");
    // The newest search goes to the top of the drop-down list, even when it found nothing.
    EXPECT_EQ(dialog.edFind->itemText(0), "three") << "searches are remembered";
}

TEST(SciFindReplaceDialog, ReplaceActsOnTheFoundTextOnlyAndReplaceAllIsOneUndoStep)
{
    Editor e("a-a-a");
    SciFindReplaceDialog dialog(nullptr);
    dialog.ShowReplace(&e.editor);
    EXPECT_TRUE(dialog.edReplace->isVisible());
    dialog.edFind->setCurrentText("a");
    dialog.edReplace->setCurrentText("bb");
    // The first press finds, the next replaces what was found and finds the next.
    dialog.btnReplace->click();
    // No match was selected before the first press, so the text must still be unchanged here.
    EXPECT_EQ(e.editor.text(), "a-a-a");
    dialog.btnReplace->click();
    EXPECT_EQ(e.editor.text(), "bb-a-a");
    // Find next now repeats the replace.
    EXPECT_EQ(dialog.SearchState(), SciFindReplaceDialog::TSearchState::Replace);
    // The second press left the "a" at position 3 selected. This call replaces it, giving
    // "bb-bb-a", and doesn't merely move on to the next match.
    EXPECT_TRUE(dialog.FindNext(&e.editor));
    EXPECT_EQ(e.editor.text(), "bb-bb-a");

    e.editor.setText("x1 x22 x333");
    // The group captures the digits and \1 puts them back, so "x22" becomes "<22>".
    dialog.edFind->setCurrentText("x(\\d+)");
    dialog.edReplace->setCurrentText("<\\1>");
    dialog.chkRegExp->setChecked(true);
    EXPECT_EQ(dialog.ReplaceAll(), 3);
    EXPECT_EQ(e.editor.text(), "<1> <22> <333>");
    // A single undo must bring back all three matches, so ReplaceAll has to group its changes into
    // one undo action.
    e.editor.undo();
    EXPECT_EQ(e.editor.text(), "x1 x22 x333");

    // A pattern that matches the empty text ends instead of looping.
    dialog.edFind->setCurrentText("q*");
    // "q*" matches the empty text at every position as there is no q here. Such matches are not
    // counted and change nothing.
    EXPECT_EQ(dialog.ReplaceAll(), 0);
    EXPECT_EQ(e.editor.text(), "x1 x22 x333");

    e.editor.setReadOnly(true);
    dialog.edFind->setCurrentText("x");
    // As plain text "x" occurs three times, so the 0 below can only come from the read-only
    // editor.
    dialog.chkRegExp->setChecked(false);
    EXPECT_EQ(dialog.ReplaceAll(), 0);
    EXPECT_EQ(e.editor.text(), "x1 x22 x333");
}

}
