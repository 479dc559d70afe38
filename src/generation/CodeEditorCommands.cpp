/*
 * Creates the editor's actions, places them in a tool bar and a context menu, and keeps their
 * enabled state in step with the editor. Most actions go straight to the editor or to the shared
 * find dialog. Undo and Redo are refreshed at each text change that is signalled, so code that
 * blocks the editor's signals has to call UpdateStatus itself. The remaining menu states are
 * worked out when the menu opens.
 */
#include "generation/CodeEditorCommands.h"

#include "platform/SciFindReplaceDialog.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>

CodeEditorCommands::CodeEditorCommands(QsciScintilla* Editor, QToolBar* Bar, QAction* WordWrap, QMenu* Popup,
                                       SciFindReplaceDialog* FindDialog)
    : QObject(Editor)
    , dxBarBtnWordWrap(WordWrap)
    , FEditor(Editor)
    , FBar(Bar)
    , FPopup(Popup)
    , FFindDialog(FindDialog)
{
    dxBarBtnUndo = MakeAction("dxBarBtnUndo", QStringLiteral("&Undo"));
    dxBarBtnRedo = MakeAction("dxBarBtnRedo", QStringLiteral("&Redo"));
    dxBarBtnFind = MakeAction("dxBarBtnFind", QStringLiteral("&Find..."));
    dxBarBtnReplace = MakeAction("dxBarBtnReplace", QStringLiteral("R&eplace..."));
    dxBarBtnFindNext = MakeAction("dxBarBtnFindNext", QStringLiteral("Find &Next"));
    dxBarBtnClear = MakeAction("dxBarBtnClear", QStringLiteral("&Clear"));
    dxBarBtnCodeRepository = MakeAction("dxBarBtnCodeRepository", QStringLiteral("Code &Repository..."));
    dxBarBtnCopy = MakeAction("dxBarBtnCopy", QStringLiteral("&Copy"));
    dxBarBtnCut = MakeAction("dxBarBtnCut", QStringLiteral("Cu&t"));
    dxBarBtnPaste = MakeAction("dxBarBtnPaste", QStringLiteral("&Paste"));
    dxBarBtnSelectAll = MakeAction("dxBarBtnSelectAll", QStringLiteral("Select &All"));
    dxBarBtnFindNext->setShortcut(QKeySequence(Qt::Key_F3));
    dxBarBtnFindNext->setShortcutContext(Qt::WidgetShortcut);   // F3 elsewhere is the window's
    // A widget-context shortcut works through the widgets its action was added to, so the editor
    // needs the action as well as the bar.
    FEditor->addAction(dxBarBtnFindNext);

    // Undo, Redo, Find, Replace, Find next | Word wrap | Clear | Code Repository.
    for (QAction* action : {dxBarBtnUndo, dxBarBtnRedo, dxBarBtnFind, dxBarBtnReplace, dxBarBtnFindNext})
        FBar->insertAction(WordWrap, action);
    // Insertions go directly in front of WordWrap and so keep their order; the additions below
    // land at the end of the bar, behind it.
    FBar->insertSeparator(WordWrap);
    FBar->addSeparator();
    FBar->addAction(dxBarBtnClear);
    FBar->addSeparator();
    FBar->addAction(dxBarBtnCodeRepository);
    // Undo and Redo are the same objects in the bar and the menu, so a change of their state shows
    // in both.
    for (QAction* action : {dxBarBtnUndo, dxBarBtnRedo, dxBarBtnCopy, dxBarBtnCut, dxBarBtnPaste, dxBarBtnSelectAll})
        FPopup->addAction(action);

    connect(dxBarBtnUndo, &QAction::triggered, FEditor, &QsciScintilla::undo);
    connect(dxBarBtnRedo, &QAction::triggered, FEditor, &QsciScintilla::redo);
    connect(dxBarBtnCopy, &QAction::triggered, FEditor, &QsciScintilla::copy);
    connect(dxBarBtnCut, &QAction::triggered, FEditor, &QsciScintilla::cut);
    connect(dxBarBtnPaste, &QAction::triggered, FEditor, &QsciScintilla::paste);
    // The lambda is needed: triggered carries the checked state, false for these actions, and a
    // direct connection would pass it on as selectAll(false), which deselects.
    connect(dxBarBtnSelectAll, &QAction::triggered, FEditor, [this] { FEditor->selectAll(true); });
    connect(dxBarBtnFind, &QAction::triggered, this, [this] { FindClick(); });
    connect(dxBarBtnReplace, &QAction::triggered, this, [this] { ReplaceClick(); });
    connect(dxBarBtnFindNext, &QAction::triggered, this, [this] { FindNextClick(); });
    connect(FEditor, &QsciScintilla::textChanged, this, [this] { UpdateStatus(); });
}

QAction* CodeEditorCommands::MakeAction(const char* Name, const QString& Caption)
{
    auto* action = new QAction(Caption, FBar);
    action->setObjectName(QString::fromLatin1(Name));
    // remove changes the string in place, hence the copy: "R&eplace..." gives the tip "Replace"
    // while the caption keeps its access key.
    QString hint = Caption;
    action->setToolTip(hint.remove(QLatin1Char('&')).remove(QStringLiteral("...")));
    return action;
}

void CodeEditorCommands::SetEnabled(bool Enabled)
{
    // Word wrap is a view setting of the editor: it stays available.
    for (QAction* action : FBar->actions())
        if (action != dxBarBtnWordWrap)
            action->setEnabled(Enabled);
    // The loop has just enabled Undo and Redo whatever the history holds; this sets them by the
    // history again.
    if (Enabled)
        UpdateStatus();
}

void CodeEditorCommands::UpdateStatus()
{
    // Find's state stands for the whole bar: while SetEnabled has it switched off, a text change
    // must not switch Undo and Redo back on.
    if (!dxBarBtnFind->isEnabled())
        return;
    dxBarBtnUndo->setEnabled(FEditor->isUndoAvailable());
    dxBarBtnRedo->setEnabled(FEditor->isRedoAvailable());
}

void CodeEditorCommands::PopupAt(const QPoint& GlobalPos)
{
    // Copy needs just a selection, while Cut and Paste also need a writable editor. Nothing here
    // follows the selection or the clipboard, so these states hold for this one opening.
    const bool writable = !FEditor->isReadOnly();
    dxBarBtnCopy->setEnabled(FEditor->hasSelectedText());
    dxBarBtnCut->setEnabled(writable && FEditor->hasSelectedText());
    dxBarBtnPaste->setEnabled(writable && FEditor->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0);
    dxBarBtnUndo->setEnabled(FEditor->isUndoAvailable());
    dxBarBtnRedo->setEnabled(FEditor->isRedoAvailable());
    dxBarBtnSelectAll->setEnabled(true);
    FPopup->popup(GlobalPos);
}

void CodeEditorCommands::FindClick()
{
    if (FFindDialog)
        FFindDialog->ShowFind(FEditor);
}

void CodeEditorCommands::ReplaceClick()
{
    if (FFindDialog)
        FFindDialog->ShowReplace(FEditor);
}

bool CodeEditorCommands::FindNextClick()
{
    // False when there is no dialog (the QPointer turns null once it is deleted) as well as when
    // its FindNext returns false.
    return FFindDialog && FFindDialog->FindNext(FEditor);
}
