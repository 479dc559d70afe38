#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QPoint;
class QToolBar;
class QsciScintilla;
class SciFindReplaceDialog;

// The commands of the Code page's editor: the items of its tool bar (undo,
// redo, find, replace, find next, word wrap, clear, code repository) and of
// its context menu (undo, redo, copy, cut, paste, select all). Editing
// commands act on the editor directly; Clear and Code Repository are only
// made here and wired by the page.
class CodeEditorCommands : public QObject
{
public:
    // Bar is the editor's tool bar, which already holds WordWrap; Popup is
    // the empty context menu; the find dialog is shared with other editors.
    CodeEditorCommands(QsciScintilla* Editor, QToolBar* Bar, QAction* WordWrap, QMenu* Popup,
                       SciFindReplaceDialog* FindDialog);

    // Every tool bar item at once (a script node is selected or not).
    void SetEnabled(bool Enabled);
    // Undo and Redo follow the editor's history.
    void UpdateStatus();
    // Enables the menu items by what the editor can do and shows the menu.
    void PopupAt(const QPoint& GlobalPos);

    void FindClick();
    void ReplaceClick();
    bool FindNextClick();

    QAction* dxBarBtnUndo = nullptr;
    QAction* dxBarBtnRedo = nullptr;
    QAction* dxBarBtnFind = nullptr;
    QAction* dxBarBtnReplace = nullptr;
    QAction* dxBarBtnFindNext = nullptr;
    QAction* dxBarBtnWordWrap = nullptr;
    QAction* dxBarBtnClear = nullptr;
    QAction* dxBarBtnCodeRepository = nullptr;
    QAction* dxBarBtnCopy = nullptr;
    QAction* dxBarBtnCut = nullptr;
    QAction* dxBarBtnPaste = nullptr;
    QAction* dxBarBtnSelectAll = nullptr;

private:
    QAction* MakeAction(const char* Name, const QString& Caption);

    QsciScintilla* FEditor;
    QToolBar* FBar;
    QMenu* FPopup;
    QPointer<SciFindReplaceDialog> FFindDialog;
};
