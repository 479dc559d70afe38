/*
 * Runs find and replace on a QScintilla editor, with the dialog's own fields as the search
 * settings. Showing the dialog picks the editor and whether a repeat means search or replace; the
 * buttons and FindNext then act on that state. Each single search starts at the edge of the
 * current selection and records the range it selected. Replacing one occurrence depends on that
 * record: it changes text only while the selection is still the recorded match, then searches on.
 * Replacing everything runs its own pass from the top and discards the record.
 */
#include "platform/SciFindReplaceDialog.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Entries kept in each history; an eleventh text pushes out the oldest.
const int HistorySize = 10;
// Regular expressions as users know them (\d, groups in plain parentheses).
const bool UseCxx11Syntax = true;

QComboBox* HistoryBox(QWidget* Parent, const char* Name)
{
    auto* box = new QComboBox(Parent);
    box->setObjectName(QString::fromLatin1(Name));
    box->setEditable(true);
    // Remember keeps the list itself, in order of last use; the combo box adding entries on Enter
    // would disturb that.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(260);
    return box;
}

QCheckBox* OptionBox(QWidget* Parent, const char* Name, const QString& Caption)
{
    auto* box = new QCheckBox(Caption, Parent);
    box->setObjectName(QString::fromLatin1(Name));
    return box;
}

QPushButton* Button(QWidget* Parent, const char* Name, const QString& Caption)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    // In a dialog an auto-default button takes over Enter when it gets the focus. Switching this
    // off keeps Enter with the Find button, which is made the default.
    button->setAutoDefault(false);
    return button;
}
}

SciFindReplaceDialog::SciFindReplaceDialog(QWidget* Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("SciFindReplaceDialog"));
    setModal(false);
    edFind = HistoryBox(this, "edFind");
    edReplace = HistoryBox(this, "edReplace");
    chkMatchCase = OptionBox(this, "chkMatchCase", QStringLiteral("&Match case"));
    chkWholeWord = OptionBox(this, "chkWholeWord", QStringLiteral("&Whole words only"));
    chkRegExp = OptionBox(this, "chkRegExp", QStringLiteral("Regular e&xpression"));
    chkBackward = OptionBox(this, "chkBackward", QStringLiteral("Search &backward"));
    btnFind = Button(this, "btnFind", QStringLiteral("&Find Next"));
    btnFind->setDefault(true);
    btnReplace = Button(this, "btnReplace", QStringLiteral("&Replace"));
    btnReplaceAll = Button(this, "btnReplaceAll", QStringLiteral("Replace &All"));
    btnClose = Button(this, "btnClose", QStringLiteral("Close"));
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));

    FFields = new QFormLayout;
    FFields->addRow(QStringLiteral("Fi&nd what:"), edFind);
    FFields->addRow(QStringLiteral("Re&place with:"), edReplace);
    auto* options = new QVBoxLayout;
    for (QCheckBox* box : {chkMatchCase, chkWholeWord, chkRegExp, chkBackward})
        options->addWidget(box);
    auto* left = new QVBoxLayout;
    left->addLayout(FFields);
    left->addLayout(options);
    left->addWidget(lbStatus);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {btnFind, btnReplace, btnReplaceAll, btnClose})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);

    connect(btnFind, &QPushButton::clicked, this, [this] { Find(); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { ReplaceOne(); });
    connect(btnReplaceAll, &QPushButton::clicked, this, [this] { ReplaceAll(); });
    // Hiding keeps the fields, the editor and the search state, which FindNext needs once the
    // dialog is closed.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::hide);
}

void SciFindReplaceDialog::ShowFind(QsciScintilla* Editor)
{
    ShowFor(Editor, false);
}

void SciFindReplaceDialog::ShowReplace(QsciScintilla* Editor)
{
    ShowFor(Editor, true);
}

// Both modes share one set of widgets, so each call must set the visibility again for the mode
// asked for.
void SciFindReplaceDialog::ShowFor(QsciScintilla* Editor, bool Replace)
{
    FEditor = Editor;
    setWindowTitle(Replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    for (QWidget* w : {static_cast<QWidget*>(edReplace), static_cast<QWidget*>(btnReplace),
                       static_cast<QWidget*>(btnReplaceAll)})
        w->setVisible(Replace);
    // The label is a widget of its own and would stay visible if only the field were hidden.
    if (QWidget* label = FFields->labelForField(edReplace))
        label->setVisible(Replace);
    const QString selected = Editor ? Editor->selectedText() : QString();
    // A selection over several lines is not taken; the previous search text then stays in the
    // field.
    if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')))
        edFind->setCurrentText(selected);
    lbStatus->clear();
    // Set on showing, before a search has run, so FindNext already follows the mode the dialog was
    // opened in.
    FState = Replace ? TSearchState::Replace : TSearchState::Search;
    show();
    raise();
    activateWindow();
    edFind->setFocus();
    edFind->lineEdit()->selectAll();
}

// Searching on from the near edge of the selection would find the same match again. With a match
// from index 4 to 7, a forward search starts at 7 and a backward one at 4. Without a selection the
// cursor is the start. The search wraps round the end of the text.
bool SciFindReplaceDialog::FindFrom(QsciScintilla* Editor, bool Forward)
{
    const QString text = edFind->currentText();
    if (!Editor || text.isEmpty())
        return false;
    int lineFrom = -1, indexFrom = -1, lineTo = -1, indexTo = -1;
    Editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    int line = 0, index = 0;
    if (lineFrom < 0)
        Editor->getCursorPosition(&line, &index);
    else if (Forward)
        line = lineTo, index = indexTo;
    else
        line = lineFrom, index = indexFrom;
    const bool found = Editor->findFirst(text, chkRegExp->isChecked(), chkMatchCase->isChecked(),
                                         chkWholeWord->isChecked(), true, Forward, line, index, true, false,
                                         UseCxx11Syntax);
    if (found) {
        // Kept as Scintilla positions, to be compared with the same two messages in
        // SelectionIsLastMatch; -1 stands for no match.
        FMatchStart = int(Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
        FMatchEnd = int(Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    } else {
        FMatchStart = FMatchEnd = -1;
    }
    return found;
}

// The user may have moved the selection since the last search; replacing then would overwrite text
// that was never matched. The check for -1 comes first and also covers the state before the first
// search.
bool SciFindReplaceDialog::SelectionIsLastMatch(QsciScintilla* Editor) const
{
    return FMatchStart >= 0 && int(Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)) == FMatchStart
           && int(Editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)) == FMatchEnd;
}

bool SciFindReplaceDialog::Find()
{
    Remember(edFind);
    // A Replace state is left alone, so pressing Find in the replace dialog does not turn a later
    // FindNext into a plain search.
    if (FState == TSearchState::None)
        FState = TSearchState::Search;
    const bool found = FindFrom(FEditor, !chkBackward->isChecked());
    Report(found);
    return found;
}

bool SciFindReplaceDialog::ReplaceOne()
{
    if (!FEditor || FEditor->isReadOnly())
        return false;
    Remember(edFind);
    Remember(edReplace);
    FState = TSearchState::Replace;
    // On "ab ab" with the cursor at the start, the first press only selects the first "ab"; the
    // second press replaces it and selects the next one.
    if (SelectionIsLastMatch(FEditor))
        FEditor->replace(edReplace->currentText());
    const bool found = FindFrom(FEditor, !chkBackward->isChecked());
    Report(found);
    return found;
}

int SciFindReplaceDialog::ReplaceAll()
{
    if (!FEditor || FEditor->isReadOnly() || edFind->currentText().isEmpty())
        return 0;
    Remember(edFind);
    Remember(edReplace);
    FState = TSearchState::Replace;
    int count = 0;
    // Groups the replacements into one undo step. It must be paired with endUndoAction, so the
    // loop below must not return early.
    FEditor->beginUndoAction();
    bool found = FEditor->findFirst(edFind->currentText(), chkRegExp->isChecked(), chkMatchCase->isChecked(),
                                    chkWholeWord->isChecked(), false, true, 0, 0, true, false, UseCxx11Syntax);
    // An empty match (a pattern such as "x*") would be found again and again.
    while (found && FEditor->hasSelectedText()) {
        FEditor->replace(edReplace->currentText());
        ++count;
        found = FEditor->findNext();
    }
    FEditor->endUndoAction();
    // The recorded range no longer fits the changed text; the next single replace therefore
    // searches first.
    FMatchStart = FMatchEnd = -1;
    lbStatus->setText(QStringLiteral("%1 occurrence(s) replaced.").arg(count));
    return count;
}

// The editor is stored before the branch because ReplaceOne works on FEditor, not on a parameter.
// From then on the dialog's buttons act on this editor too.
bool SciFindReplaceDialog::FindNext(QsciScintilla* Editor)
{
    if (FState == TSearchState::None || !Editor)
        return false;
    FEditor = Editor;
    if (FState == TSearchState::Replace)
        return ReplaceOne();
    const bool found = FindFrom(Editor, !chkBackward->isChecked());
    Report(found);
    return found;
}

void SciFindReplaceDialog::Remember(QComboBox* History)
{
    const QString text = History->currentText();
    if (text.isEmpty())
        return;
    // Case counts here, so "Foo" and "foo" are separate entries. Position 0 means the text is
    // already the newest.
    const int existing = History->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (existing == 0)
        return;
    if (existing > 0)
        History->removeItem(existing);
    History->insertItem(0, text);
    while (History->count() > HistorySize)
        History->removeItem(History->count() - 1);
    // Removing and inserting entries can change the current item and the edit text with it;
    // selecting the new first entry puts the text back.
    History->setCurrentIndex(0);
}

// A successful search also clears the message left by an earlier failure.
void SciFindReplaceDialog::Report(bool Found)
{
    lbStatus->setText(Found ? QString() : QStringLiteral("Search text not found."));
    if (!Found)
        QApplication::beep();
}
