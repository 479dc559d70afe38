#pragma once

#include "app/MainFormFeature.h"
#include "generation/ScriptCode.h"
#include "model/KWDFwd.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CodeEditorCommands;
class QEvent;
class QsciLexer;
class QsciScintilla;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class SciFindReplaceDialog;
class ScriptTreeDelegate;
class TCustomScript;
class TfrmCodeRepository;
class TXMLCustomscriptsType;
class TXMLScriptcodeType;
class TXMLScriptsType;

// The Code page (server events, client scripts, custom templates): the tree
// of script places from the code base file, the code editor beside it and
// its commands, and the code repository window.
//
// A script's code lives in the model under seven keys. The editor shows the
// stored code, or the code base's default when none is stored; edits are
// written back 250 ms after the last change and when the editor loses the
// focus. Code equal to the default apart from whitespace is never stored.
// The keys of the shown script are taken when it is loaded, so edits stay
// with the script and table they were typed for, whatever changes before
// they are written; every change of script, object or project writes
// pending edits first.
class CodePage : public virtual MainFormFeature
{
public:
    CodePage();
    ~CodePage() override;
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

    // Builds the tree and the editor inside the page TabEvents.
    void setupCodePage(QWidget* tabEvents);

    // Loads AppFolder + "src/vexloncodebase.xml" into the global CodeBase and
    // fills tvEvents with one node per kind, level and group and one script
    // node per script, in document order. Throws EXMLFileError naming the file
    // when it is missing or unreadable; the tree is then left as it was.
    void LoadCodeBase();

    // The keys of a script node; null for group nodes and no node.
    static TCustomScript* CustomScriptOf(QTreeWidgetItem* Node);

    // Rebuilds the table-level groups for the kind of the current object
    // (nothing when the kind is the one built, or without a current object).
    void ShowTableEvents();
    // The object tree's call when an object becomes current: pending edits
    // are written, the groups rebuilt, and the first node below the selected
    // one that has no single child is selected and shown.
    void ShowObjectEvents();
    // The kind the table-level groups were built for (0: none yet).
    int BuiltKind() const;

    // Selection of the tree.
    void tvEventsChanging(QTreeWidgetItem* Node, bool& AllowChange);
    void tvEventsChange(QTreeWidgetItem* Node);
    // Whether a script node is drawn bold: its stored code differs from its default.
    bool tvEventsCustomDrawItem(const TCustomScript& Script) const;

    // "JavaScript", "Template" or the project's server code language.
    QString EventLangOf(const TCustomScript& Script) const;
    // The language of the selected script node; the server code language without one.
    QString GetEventLang() const;
    TScriptKeys KeysOf(const TCustomScript& Script) const;

    void LoadEventCode(TCustomScript& Script);
    // Writes the editor's code to the model. FromEditor: the editor lost the
    // focus (the modified flag is then cleared after storing).
    void SaveEventCode(bool FromEditor);
    // Writes edits the save timer still holds.
    void SavePendingCode();
    QString GetDefaultEventCode(TCustomScript& Script) const;
    static QString TabsFromSpaces(const QString& Text);
    // True while code is being written or cleared (the editor's Tag is 1).
    bool Saving() const;

    // Editor events.
    void docEventDocChanged();
    void Timer3Timer();
    void smEventExit();
    // Placeholders of the current object's fields fitting LeftPart, each as
    // "{{{name}}}"; fields whose placeholder starts with LeftPart or with
    // "z" + LeftPart, ignoring case.
    QStringList smEventFillCompletionList(const QString& LeftPart);
    // Ctrl+Space: shows the placeholder list for the word before the cursor.
    void ShowCompletionList();

    void dxBarBtnClearClick();
    void dxBarBtnWordWrapClick(bool Down);
    // Appends ACode (trimmed) to the global code of the selected script's
    // kind, unless it is blank or already there.
    void AddGlobalCode(const QString& ACode);
    // The code repository's "Add to Editor": the Code page comes to the
    // front, Code goes in at the editor's cursor and GlobalCode is appended.
    void AddSnippet(const QString& Code, const QString& GlobalCode);
    void dxBarBtnCodeRepositoryClick();
    // Tools "&Extensions": runs ShowExtensionsDialog.
    void dxBarBtnExtClick();

    // Shows the extensions dialog; the Extensions command is hidden until
    // the extensions feature sets it.
    std::function<void()> ShowExtensionsDialog;

    // The find and replace dialog every code editor of the window shares.
    SciFindReplaceDialog* EditFindDialog();

    QTreeWidget* tvEvents = nullptr;
    QsciScintilla* smEvent = nullptr;
    ScriptTreeDelegate* tvEventsDelegate = nullptr;
    CodeEditorCommands* EditorCommands = nullptr;
    QPointer<TfrmCodeRepository> frmCodeRepository;

protected:
    // Adds a node captioned with Group's "for" below Parent, with one script
    // node per script of the group.
    static void AddScriptGroup(QTreeWidgetItem* Parent, const TXMLCustomscriptsType& Kind,
                               const TXMLScriptcodeType& Level, const TXMLScriptsType& Group);

private:
    // Code with the line breaks that put it on lines of its own at the cursor.
    QString OnItsOwnLines(const QString& Code) const;
    // The script the editor shows, as it was when loaded.
    struct TShownScript
    {
        TScriptKeys Keys;
        QString DefaultCode;
        std::weak_ptr<_KWDProject> Project;
    };

    void SetupEventEditor(QWidget* Parent);
    void SetupCommands();
    void SetSaving(bool Saving);
    void SetLexerFor(const QString& Language);
    void ShowNoScript();
    void RebuildLevel(QTreeWidgetItem* LevelNode, const TXMLCustomscriptsType& Kind,
                      const TXMLScriptcodeType& Level, int ObjectKind);
    void CompletionChosen(const QString& Text);
    bool eventFilterOfEditor(QEvent* Event);

    QPointer<QTreeWidget> FTree;   // guards the tree's clean-up at destruction
    QPointer<QsciScintilla> FEditor;
    QObject* FEditorEvents = nullptr;
    QPointer<SciFindReplaceDialog> FFindDialog;
    std::unique_ptr<TShownScript> FShown;
    QsciLexer* FLexer = nullptr;
    int FCompletionStart = -1;
    class EditorEvents;
    friend class EditorEvents;
};
