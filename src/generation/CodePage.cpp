/*
 * Shows scripts in a tree, edits the chosen one and stores in the project the texts that differ
 * from their default. Choosing a script loads its code and records its keys, default and project
 * in FShown; typing starts a timer, and its end, a loss of focus or a change of node saves to
 * those recorded keys. The "Tag" property means one thing on the tree, the object kind its table
 * level was built for, and another on the editor, a save under way. setupCodePage must run before
 * LoadCodeBase, which ShowTableEvents depends on in turn.
 */
#include "generation/CodePage.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "generation/CodeEditorCommands.h"
#include "generation/ScriptTreeDelegate.h"
#include "generation/ScriptTreeItem.h"
#include "generation/frmCodeRepository.h"
#include "model/KWD.h"
#include "platform/CodeEditorFont.h"
#include "platform/Dialogs.h"
#include "platform/SciFindReplaceDialog.h"
#include "platform/SettingsStore.h"
#include "workspace/ObjectTree.h"
#include "xmlbinding/codebase/XMLGravikcodebaseType.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const int TabWidth = 4;
const int CompletionListId = 1;
const char* const TagProperty = "Tag";
const QString GeneralSection = QStringLiteral("Settings\\General");
const QString TableLevel = QStringLiteral("Table");
const QString GlobalLevel = QStringLiteral("Global");
const QString GlobalCodeName = QStringLiteral("Global Code");
const QString JavaScriptLang = QStringLiteral("JavaScript");
const QString TemplateLang = QStringLiteral("Template");

QTreeWidgetItem* AddCaptionNode(QTreeWidget* Tree, QTreeWidgetItem* Parent, const QString& Caption)
{
    auto* node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
    node->setText(0, Caption);
    return node;
}

QVBoxLayout* PageLayout(QWidget* Page)
{
    // A widget holds one layout, so one that is already there is reused.
    if (auto* layout = qobject_cast<QVBoxLayout*>(Page->layout()))
        return layout;
    return new QVBoxLayout(Page);
}

QString EndOfLine(const QsciScintilla* Editor)
{
    // Breaks put around a snippet follow the editor's own mode, so inserting it does not mix line
    // ends.
    switch (Editor->eolMode()) {
    case QsciScintilla::EolWindows:
        return QStringLiteral("\r\n");
    case QsciScintilla::EolMac:
        return QStringLiteral("\r");
    default:
        return QStringLiteral("\n");
    }
}

// A node by its path of captions joined by "\": a caption holding "\" is
// never found, as in the tree it was built for.
QTreeWidgetItem* NodeByPath(QTreeWidget* Tree, const QString& Path)
{
    // Each round goes one level down: for "A\B" it looks for "A" among the top nodes, then for "B"
    // among the children of "A". The first match wins, and one missing step gives null.
    QTreeWidgetItem* node = nullptr;
    for (const QString& caption : Path.split(QLatin1Char('\\'))) {
        QTreeWidgetItem* next = nullptr;
        const int count = node ? node->childCount() : Tree->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* child = node ? node->child(i) : Tree->topLevelItem(i);
            if (child->text(0) == caption)
                next = child;
        }
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

bool IsReportGroup(const QString& GroupId)
{
    return GroupId.compare(QStringLiteral("REPORT"), Qt::CaseInsensitive) == 0;
}

bool GroupApplies(const QString& GroupId, int ObjectKind)
{
    // Reports take the report group alone and custom files the "custom" group alone; other kinds
    // take every group but these two. "REPORT" matches in any letter case, "custom" just as
    // written.
    if (ObjectKind == ObjectTree::ReportKind)
        return IsReportGroup(GroupId);
    if (ObjectKind == ObjectTree::CustomFileKind)
        return GroupId == QLatin1String("custom");
    return !IsReportGroup(GroupId) && GroupId != QLatin1String("custom");
}
}

// Routes the editor's focus loss and Ctrl+Space to the page.
class CodePage::EditorEvents : public QObject
{
public:
    EditorEvents(CodePage* Page, QObject* Parent) : QObject(Parent), FPage(Page) {}

protected:
    bool eventFilter(QObject*, QEvent* Event) override { return FPage->eventFilterOfEditor(Event); }

private:
    CodePage* FPage;
};

CodePage::CodePage() = default;

CodePage::~CodePage()
{
    // Script nodes own their TCustomScript: clearing frees them now, while
    // the window's widgets still exist.
    // The window is going: nothing may reach its features any more.
    if (FEditor) {
        FEditor->blockSignals(true);
        FEditor->removeEventFilter(FEditorEvents);
    }
    if (FTree) {
        FTree->blockSignals(true);
        FTree->clear();
    }
}

// ---------------------------------------------------------------- set-up

void CodePage::setupCodePage(QWidget* tabEvents)
{
    tabEvents->setToolTip(QStringLiteral("Server Events, Client Scripts and Custom Templates"));
    auto* splitter = new QSplitter(Qt::Horizontal, tabEvents);
    splitter->setObjectName(QStringLiteral("splEvents"));
    PageLayout(tabEvents)->addWidget(splitter);

    tvEvents = new QTreeWidget(splitter);
    tvEvents->setObjectName(QStringLiteral("tvEvents"));
    tvEvents->setColumnCount(1);
    tvEvents->setHeaderHidden(true);
    tvEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvEvents->setSelectionMode(QAbstractItemView::SingleSelection);
    tvEvents->setProperty(TagProperty, 0);
    tvEventsDelegate = new ScriptTreeDelegate([this](const TCustomScript& script) { return tvEventsCustomDrawItem(script); },
                                              tvEvents);
    tvEvents->setItemDelegate(tvEventsDelegate);
    FTree = tvEvents;
    // Qt signals the change when it has already happened, so a refusal means setting the previous
    // item back. The blocker keeps that step from coming through here again.
    QObject::connect(tvEvents, &QTreeWidget::currentItemChanged, tvEvents,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                         bool allow = true;
                         tvEventsChanging(current, allow);
                         if (!allow) {
                             const QSignalBlocker blocker(tvEvents);
                             tvEvents->setCurrentItem(previous);
                             return;
                         }
                         tvEventsChange(current);
                     });

    // The editor has to exist before SetupCommands, which hands smEvent to the commands and uses
    // it as the context of its connections.
    SetupEventEditor(splitter);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    SetupCommands();
}

void CodePage::SetupEventEditor(QWidget* Parent)
{
    smEvent = new QsciScintilla(Parent);
    smEvent->setObjectName(QStringLiteral("smEvent"));
    smEvent->setTabWidth(TabWidth);
    smEvent->setIndentationsUseTabs(true);
    smEvent->setAutoIndent(true);
    smEvent->setCaretLineVisible(true);
    smEvent->setMarginType(0, QsciScintilla::NumberMargin);
    smEvent->setMarginWidth(0, QStringLiteral("00000"));
    smEvent->setMarginLineNumbers(0, true);
    CodeEditorFont::Apply(smEvent);
    smEvent->setProperty(TagProperty, 0);
    // Ctrl+Space opens our placeholder list, not the editor's own completion.
    if (QsciCommand* own = smEvent->standardCommands()->boundTo(Qt::CTRL | Qt::Key_Space))
        own->setKey(0);
    smEvent->setContextMenuPolicy(Qt::CustomContextMenu);
    FEditor = smEvent;
    FEditorEvents = new EditorEvents(this, smEvent);
    smEvent->installEventFilter(FEditorEvents);
    QObject::connect(smEvent, &QsciScintilla::textChanged, smEvent, [this] { docEventDocChanged(); });
    // A user list inserts nothing by itself: Scintilla reports the choice and CompletionChosen
    // puts it into the text. The id tells this list from any other.
    QObject::connect(smEvent, &QsciScintilla::userListActivated, smEvent,
                     [this](int id, const QString& text) {
                         if (id == CompletionListId)
                             CompletionChosen(text);
                     });
    QObject::connect(smEvent, &QWidget::customContextMenuRequested, smEvent,
                     [this](const QPoint& pos) { EditorCommands->PopupAt(smEvent->mapToGlobal(pos)); });
    // Read-only (and shown in the button face colour) until a script is chosen.
    smEvent->setPaper(smEvent->palette().color(QPalette::Button));
    smEvent->setReadOnly(true);
}

void CodePage::SetupCommands()
{
    TMainForm* mainForm = form();
    // Each signalled text change restarts the single-shot timer, so a save comes when typing
    // pauses: changes at 0, 100 and 200 ms give one save at about 450 ms.
    mainForm->Timer3->setInterval(250);
    mainForm->Timer3->setSingleShot(true);
    // The timer belongs to the form. With smEvent as context Qt drops the connection when the
    // editor is deleted, so a late timeout cannot reach it.
    QObject::connect(mainForm->Timer3, &QTimer::timeout, smEvent, [this] { Timer3Timer(); });

    QAction* wordWrap = mainForm->barButton(QStringLiteral("dxBarBtnWordWrap"));
    EditorCommands = new CodeEditorCommands(smEvent, mainForm->toolBar(QStringLiteral("Editor")), wordWrap,
                                            mainForm->CodePopupMenu, EditFindDialog());
    QObject::connect(wordWrap, &QAction::triggered, smEvent, [this](bool down) { dxBarBtnWordWrapClick(down); });
    QObject::connect(EditorCommands->dxBarBtnClear, &QAction::triggered, smEvent, [this] { dxBarBtnClearClick(); });
    QObject::connect(EditorCommands->dxBarBtnCodeRepository, &QAction::triggered, smEvent,
                     [this] { dxBarBtnCodeRepositoryClick(); });
    // Matches the read-only state in which SetupEventEditor leaves the editor.
    EditorCommands->SetEnabled(false);

    auto* extensions = new QAction(QStringLiteral("&Extensions"), mainForm);
    extensions->setObjectName(QStringLiteral("dxBarBtnExt"));
    mainForm->ToolsMenu->addAction(extensions);
    QObject::connect(extensions, &QAction::triggered, smEvent, [this] { dxBarBtnExtClick(); });
    // Tested at each opening of the menu, so the item appears once ShowExtensionsDialog is set,
    // even if that happens after this set-up.
    QObject::connect(mainForm->ToolsMenu, &QMenu::aboutToShow, extensions,
                     [this, extensions] { extensions->setVisible(bool(ShowExtensionsDialog)); });
    extensions->setVisible(false);

    mainForm->ObjectPageHandlers.ShowTableEvents = [this](const _KWDTablePtr&) { ShowObjectEvents(); };
    // Lets the form write out an edit that still waits for the timer; without it the last moments
    // of typing could be absent from the model.
    mainForm->SavePendingEdits = [this] { SavePendingCode(); };
}

SciFindReplaceDialog* CodePage::EditFindDialog()
{
    if (!FFindDialog)
        FFindDialog = new SciFindReplaceDialog(form());
    return FFindDialog;
}

bool CodePage::eventFilterOfEditor(QEvent* Event)
{
    // Focus loss is only observed: the result stays false and the editor handles it too.
    // Ctrl+Space is consumed with true, so the editor does not see that key.
    if (Event->type() == QEvent::FocusOut) {
        smEventExit();
    } else if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier) {
            ShowCompletionList();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- tree

void CodePage::LoadCodeBase()
{
    const TXMLGravikcodebaseType codeBase = LoadCodeBaseDocument(AppFolder + QStringLiteral("src/vexloncodebase.xml"));
    // The document is kept because the table levels, the default codes and the global code group
    // are looked up in it later.
    CodeBase = codeBase.OwnerDocument();

    tvEvents->setUpdatesEnabled(false);
    tvEvents->clear();
    const TXMLCustomscriptsTypeList kinds = codeBase.Get_Customscripts();
    for (int k = 0; k < kinds.Count(); ++k) {
        const TXMLCustomscriptsType kind = kinds.Get_Item(k);
        QTreeWidgetItem* kindNode = AddCaptionNode(tvEvents, nullptr, kind.Get_Desc());
        for (int l = 0; l < kind.Count(); ++l) {
            const TXMLScriptcodeType level = kind.Get_Scriptcode(l);
            QTreeWidgetItem* levelNode = AddCaptionNode(tvEvents, kindNode, level.Get_Desc());
            for (int g = 0; g < level.Count(); ++g)
                AddScriptGroup(levelNode, kind, level, level.Get_Scripts(g));
        }
    }
    tvEvents->expandAll();
    tvEvents->setUpdatesEnabled(true);

    // A top node is a caption without a script, so selecting it leaves the editor empty and
    // read-only by way of tvEventsChange.
    if (QTreeWidgetItem* first = tvEvents->topLevelItem(0)) {
        tvEvents->setCurrentItem(first);
        tvEvents->scrollToItem(first);
    }
}

void CodePage::AddScriptGroup(QTreeWidgetItem* Parent, const TXMLCustomscriptsType& Kind,
                              const TXMLScriptcodeType& Level, const TXMLScriptsType& Group)
{
    QTreeWidgetItem* groupNode = AddCaptionNode(nullptr, Parent, Group.Get_For());
    for (int s = 0; s < Group.Count(); ++s) {
        // The script moves into its tree item, and the item belongs to groupNode. No default code
        // is set here; GetDefaultEventCode looks it up at first need.
        auto script = std::make_unique<TCustomScript>();
        script->CustomScriptsType = Kind.Get_Type();
        script->ScriptCodeType = Level.Get_Type();
        script->ScriptsID = Group.Get_Id();
        script->ScriptName = Group.Get_Script(s).Get_Name();
        new ScriptTreeItem(groupNode, std::move(script));
    }
}

TCustomScript* CodePage::CustomScriptOf(QTreeWidgetItem* Node)
{
    // The type test makes the cast below valid: caption nodes are plain items and give null, as
    // does a null Node.
    if (!Node || Node->type() != ScriptTreeItem::ItemType)
        return nullptr;
    return static_cast<ScriptTreeItem*>(Node)->Script();
}

int CodePage::BuiltKind() const
{
    return tvEvents->property(TagProperty).toInt();
}

void CodePage::ShowTableEvents()
{
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table || CodeBase.isNull())
        return;
    const int kind = ObjectTree::ObjectKindOf(table);
    // The groups shown depend on the kind of object, not on the single table, so moving between
    // objects of one kind keeps the nodes and the selection.
    if (kind == BuiltKind())
        return;
    // The shown script's node may go with its group: its edits are written first.
    SavePendingCode();
    const TXMLGravikcodebaseType codeBase(CodeBase.documentElement());
    tvEvents->setUpdatesEnabled(false);
    const TXMLCustomscriptsTypeList kinds = codeBase.Get_Customscripts();
    for (int k = 0; k < kinds.Count(); ++k) {
        const TXMLCustomscriptsType scriptKind = kinds.Get_Item(k);
        for (int l = 0; l < scriptKind.Count(); ++l) {
            const TXMLScriptcodeType level = scriptKind.Get_Scriptcode(l);
            // Other levels stay as LoadCodeBase built them.
            if (level.Get_Type() != TableLevel)
                continue;
            QTreeWidgetItem* levelNode =
                NodeByPath(tvEvents, scriptKind.Get_Desc() + QLatin1Char('\\') + level.Get_Desc());
            if (levelNode)
                RebuildLevel(levelNode, scriptKind, level, kind);
        }
    }
    tvEvents->setUpdatesEnabled(true);
    tvEvents->setProperty(TagProperty, ObjectNames ? ObjectNames->kindOf(table->Get_TableName()) : 0);
    // RebuildLevel leaves nothing selected when it removed the selected node. Choosing the first
    // node runs tvEventsChange and brings tree and editor back in step.
    if (!tvEvents->currentItem() && tvEvents->topLevelItem(0))
        tvEvents->setCurrentItem(tvEvents->topLevelItem(0));
    if (tvEvents->currentItem())
        tvEvents->scrollToItem(tvEvents->currentItem());
}

void CodePage::RebuildLevel(QTreeWidgetItem* LevelNode, const TXMLCustomscriptsType& Kind,
                            const TXMLScriptcodeType& Level, int ObjectKind)
{
    // Walks from the current node up to its root. True when LevelNode is an ancestor, which puts
    // the current node among those to be deleted; false when LevelNode itself is current, since it
    // stays.
    const bool holdsSelection = [&] {
        for (QTreeWidgetItem* n = tvEvents->currentItem(); n; n = n->parent())
            if (n == LevelNode)
                return n != tvEvents->currentItem();
        return false;
    }();
    if (holdsSelection) {
        // The selected node is about to go: nothing is selected until the
        // caller chooses again, and the editor shows no script meanwhile.
        const QSignalBlocker blocker(tvEvents);
        tvEvents->setCurrentItem(nullptr);
        ShowNoScript();
    }
    // The scripts go with their nodes, so pointers that CustomScriptOf returned for this level are
    // invalid from here on.
    qDeleteAll(LevelNode->takeChildren());
    for (int g = 0; g < Level.Count(); ++g) {
        const TXMLScriptsType group = Level.Get_Scripts(g);
        if (GroupApplies(group.Get_Id(), ObjectKind))
            AddScriptGroup(LevelNode, Kind, Level, group);
    }
    LevelNode->setExpanded(true);
    for (int i = 0; i < LevelNode->childCount(); ++i)
        LevelNode->child(i)->setExpanded(true);
}

void CodePage::ShowObjectEvents()
{
    SavePendingCode();
    ShowTableEvents();
    TMainForm* mainForm = form();
    mainForm->PageControl1->setTabVisible(mainForm->PageControl1->indexOf(mainForm->TabEvents), true);
    QTreeWidgetItem* node = tvEvents->currentItem();
    if (!node)
        return;
    // Goes down as long as there is no choice: a group with one script leads to that script, while
    // a node with several children, or none, ends the walk.
    while (node->childCount() == 1)
        node = node->child(0);
    // A new current item reaches tvEventsChange by signal. The same item gives no signal, yet the
    // table may be another one, so its code is loaded by a direct call.
    if (node != tvEvents->currentItem())
        tvEvents->setCurrentItem(node);
    else
        tvEventsChange(node);
}

// ---------------------------------------------------------------- selection

void CodePage::tvEventsChanging(QTreeWidgetItem*, bool& AllowChange)
{
    // SaveEventCode and Clear hold this mark while they work on the shown script, so the selection
    // must not move to another one meanwhile.
    AllowChange = !Saving();
}

void CodePage::tvEventsChange(QTreeWidgetItem* Node)
{
    // Has to come first: FShown still names the script being left, and loading the next one stops
    // the timer and replaces the text.
    SavePendingCode();
    TCustomScript* script = CustomScriptOf(Node);
    if (!script) {
        ShowNoScript();
    } else {
        smEvent->setReadOnly(false);
        smEvent->setPaper(smEvent->palette().color(QPalette::Base));
        EditorCommands->SetEnabled(true);
        if (frmCodeRepository) {
            const QString lang = EventLangOf(*script);
            frmCodeRepository->SetMode(lang == JavaScriptLang   ? TfrmCodeRepository::ClientMode
                                       : lang == TemplateLang ? TfrmCodeRepository::TemplateMode
                                                              : TfrmCodeRepository::ServerMode);
        }
        LoadEventCode(*script);
    }
    tvEvents->viewport()->update();
}

void CodePage::ShowNoScript()
{
    form()->Timer3->stop();
    // Without FShown a save has no target, so the emptied editor cannot overwrite the script shown
    // before. The blocker below keeps the clearing from starting the timer again.
    FShown.reset();
    {
        const QSignalBlocker blocker(smEvent);
        smEvent->setReadOnly(false);
        smEvent->clear();
        smEvent->setModified(false);
    }
    smEvent->setReadOnly(true);
    smEvent->setPaper(smEvent->palette().color(QPalette::Button));
    EditorCommands->SetEnabled(false);
}

bool CodePage::tvEventsCustomDrawItem(const TCustomScript& Script) const
{
    // Without an open project that has a database there is no stored code to compare, and the node
    // is reported as unchanged.
    if (!ModelRoot || !ModelProject || ModelRoot->Get_DatabaseCount() < 1)
        return false;
    const TScriptKeys keys = KeysOf(Script);
    const QString code = keys.StoredCode();
    // The cast lets GetDefaultEventCode fill the script's cached default while the tree paints;
    // the fields that identify the script are not touched.
    return ScriptCode::DiffersFromDefault(code, GetDefaultEventCode(const_cast<TCustomScript&>(Script)));
}

// ---------------------------------------------------------------- keys and defaults

QString CodePage::EventLangOf(const TCustomScript& Script) const
{
    // Client scripts are JavaScript and templates have a language of their own whatever the
    // project uses. The rest follow the project's code language, which is empty here when no
    // project is open.
    if (Script.CustomScriptsType.compare(QStringLiteral("Client"), Qt::CaseInsensitive) == 0)
        return JavaScriptLang;
    if (Script.CustomScriptsType.compare(TemplateLang, Qt::CaseInsensitive) == 0)
        return TemplateLang;
    return ModelProject ? ModelProject->Get_CodeLanguage() : QString();
}

QString CodePage::GetEventLang() const
{
    if (const TCustomScript* script = CustomScriptOf(tvEvents->currentItem()))
        return EventLangOf(*script);
    return ModelProject ? ModelProject->Get_CodeLanguage() : QString();
}

TScriptKeys CodePage::KeysOf(const TCustomScript& Script) const
{
    TScriptKeys keys;
    keys.ScriptType = Script.CustomScriptsType;
    keys.ScriptLevel = Script.ScriptCodeType;
    keys.ScriptName = Script.ScriptName;
    keys.Language = EventLangOf(Script);
    keys.GroupKey = Script.ScriptsID;
    // Table scripts take the table that is current at this moment, so the same node gives
    // different keys after a change of table. For other levels TableName is not set.
    if (Script.ScriptCodeType == TableLevel)
        if (const _KWDTablePtr table = form()->GetCurrentTable())
            keys.TableName = table->Get_TableName();
    return keys;
}

QString CodePage::GetDefaultEventCode(TCustomScript& Script) const
{
    const QString lang = EventLangOf(Script);
    if (lang == TemplateLang)
        return QString();
    // The default is cached with the language it was found for, which spares a search at each
    // repaint. A different project language makes Lang differ and the search runs again; an empty
    // result is not cached.
    if (Script.Lang == lang && !Script.Code.isEmpty())
        return Script.Code;
    const QString code = ScriptCode::FindDefaultCode(CodeBase, Script.CustomScriptsType, Script.ScriptCodeType,
                                                     Script.ScriptName, lang);
    if (!code.isEmpty()) {
        Script.Code = code;
        Script.Lang = lang;
    }
    return code;
}

QString CodePage::TabsFromSpaces(const QString& Text)
{
    return ScriptCode::TabsFromSpaces(Text, TabWidth);
}

// ---------------------------------------------------------------- load and save

void CodePage::SetLexerFor(const QString& Language)
{
    // Anything that is neither JavaScript nor C# gets the HTML lexer, templates included.
    QsciLexer* lexer = nullptr;
    if (Language == JavaScriptLang)
        lexer = new QsciLexerJavaScript(smEvent);
    else if (Language == QLatin1String("C#"))
        lexer = new QsciLexerCSharp(smEvent);
    else
        lexer = new QsciLexerHTML(smEvent);
    CodeEditorFont::Apply(lexer);
    // The editor takes the new lexer before the old one is deleted, so it does not use a deleted
    // object in between.
    smEvent->setLexer(lexer);
    delete FLexer;
    FLexer = lexer;
}

void CodePage::LoadEventCode(TCustomScript& Script)
{
    if (!ModelProject)
        return;
    const TScriptKeys keys = KeysOf(Script);
    SetLexerFor(keys.Language);
    QString code = keys.StoredCode();
    const QString defaultCode = GetDefaultEventCode(Script);
    // Stored code made of blanks counts as none, and the default is shown in its place.
    if (ScriptCode::TrimBlanks(code).isEmpty())
        code = defaultCode;
    {
        const QSignalBlocker blocker(smEvent);
        smEvent->setText(code);
        // Otherwise Undo could bring the previous script's text into this one. Clearing the
        // modified mark then tells SaveEventCode that there is nothing to write yet.
        smEvent->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        smEvent->setModified(false);
    }
    form()->Timer3->stop();
    // The keys are fixed now, because KeysOf reads the current table and that may have changed
    // when the save comes. If the project is closed by then, lock() gives null, which equals an
    // unset ModelProject; that is why SaveEventCode also tests ModelProject itself.
    FShown = std::make_unique<TShownScript>(TShownScript{keys, defaultCode, ModelProject});
    // The textChanged signal was blocked above, so Undo and Redo have to be updated by hand.
    EditorCommands->UpdateStatus();
}

bool CodePage::Saving() const
{
    return smEvent->property(TagProperty).toInt() == 1;
}

void CodePage::SetSaving(bool Saving)
{
    smEvent->setProperty(TagProperty, Saving ? 1 : 0);
}

void CodePage::SaveEventCode(bool FromEditor)
{
    // The first test stops a save from starting inside another; the second passes over text that
    // was loaded but not edited.
    if (Saving() || !smEvent->isModified())
        return;
    SetSaving(true);
    // Takes the mark back on each way out, including the early return below.
    const auto done = qScopeGuard([this] { SetSaving(false); });
    const QString text = TabsFromSpaces(smEvent->text());
    // Edits belong to the script and project they were typed for; a project
    // closed meanwhile takes none of them.
    if (!FShown || FShown->Project.lock() != ModelProject || !ModelProject)
        return;
    const TScriptKeys& keys = FShown->Keys;
    bool exists = keys.Exists();
    // The project keeps differences only: the first one adds an entry, later ones overwrite it,
    // and text brought back to the default deletes it.
    if (ScriptCode::DiffersFromDefault(text, FShown->DefaultCode)) {
        if (!exists)
            exists = keys.Add();
        if (exists)
            keys.Get()->Set_Code(text);
        // A timed save leaves the mark set, so the save at focus loss passes the modified test
        // again, writes the text once more and clears the mark here.
        if (FromEditor)
            smEvent->setModified(false);
    } else if (exists) {
        keys.Delete();
    }
    tvEvents->viewport()->update();
}

void CodePage::SavePendingCode()
{
    // A running timer means an edit not yet saved. With none waiting the call does nothing, so
    // callers need not check first.
    if (!form()->Timer3->isActive())
        return;
    form()->Timer3->stop();
    SaveEventCode(false);
}

void CodePage::docEventDocChanged()
{
    form()->Timer3->start();
}

void CodePage::Timer3Timer()
{
    form()->Timer3->stop();
    SaveEventCode(false);
}

void CodePage::smEventExit()
{
    // The save below covers the waiting edit, so the timer need not fire for it again.
    form()->Timer3->stop();
    SaveEventCode(true);
}

// ---------------------------------------------------------------- completion

QStringList CodePage::smEventFillCompletionList(const QString& LeftPart)
{
    QStringList items;
    const _KWDTablePtr table = form()->GetCurrentTable();
    if (!table)
        return items;
    BookmarkGuard bookmark(*form());
    const _KWDFieldsPtr fields = table->Get_Fields();
    // The collection counts from 1. A name is offered when it begins with the typed part, or with
    // "z" and that part: "na" finds both "Name" and "zName". An empty part finds every field.
    for (int i = 1; fields && i <= fields->Get_Count(); ++i) {
        const QString name = fields->Get_Item(i)->Get_PlaceholderName();
        if (name.startsWith(LeftPart, Qt::CaseInsensitive)
            || name.startsWith(QLatin1Char('z') + LeftPart, Qt::CaseInsensitive))
            items << QStringLiteral("{{{") + name + QStringLiteral("}}}");
    }
    return items;
}

void CodePage::ShowCompletionList()
{
    if (smEvent->isReadOnly())
        return;
    const long caret = smEvent->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // With "{{{na" at the start of the text and the caret behind it, caret is 5 and start 3, so
    // leftPart is "na". The loop then moves start back to 0, and the choice replaces all five
    // characters. leftPart has to be read before that, or the braces would be compared with field
    // names.
    long start = smEvent->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, caret, true);
    const QString leftPart = smEvent->text(int(start), int(caret));
    // Braces typed before the name are part of what the choice replaces.
    while (start > 0 && smEvent->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, start - 1) == '{')
        --start;
    QStringList items = smEventFillCompletionList(leftPart);
    if (items.isEmpty())
        return;
    // Sorting and searching must agree: the items are sorted without regard to case, and Scintilla
    // is told below to match them the same way.
    items.sort(Qt::CaseInsensitive);
    FCompletionStart = int(start);
    smEvent->SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, true);
    // With no fill-up characters, typing punctuation does not pick an entry.
    smEvent->SendScintilla(QsciScintillaBase::SCI_AUTOCSETFILLUPS, "");
    smEvent->showUserList(CompletionListId, items);
}

void CodePage::CompletionChosen(const QString& Text)
{
    const long caret = smEvent->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // No recorded start, or a caret that has moved in front of it, leaves no range to replace, and
    // the choice is dropped.
    if (FCompletionStart < 0 || FCompletionStart > caret)
        return;
    smEvent->SendScintilla(QsciScintillaBase::SCI_SETSEL, FCompletionStart, caret);
    smEvent->replaceSelectedText(Text);
    // The start serves one choice; a later one needs a new list.
    FCompletionStart = -1;
}

// ---------------------------------------------------------------- commands

void CodePage::dxBarBtnClearClick()
{
    if (Saving())
        return;
    if (Dialogs::MessageDlg(QStringLiteral("Are you sure you want to clear? This action cannot be undone."),
                            mtConfirmation, mbYes | mbNo)
        == mrNo)
        return;
    // The waiting save is dropped, not run: it belongs to the text that is about to go.
    form()->Timer3->stop();
    // Holds off saves and changes of node until the default text is in place.
    SetSaving(true);
    const auto done = qScopeGuard([this] { SetSaving(false); });
    if (FShown && FShown->Project.lock() == ModelProject && ModelProject && FShown->Keys.Exists())
        FShown->Keys.Delete();
    {
        const QSignalBlocker blocker(smEvent);
        // FShown itself stays, so what is typed after clearing is saved under the same keys.
        // Emptying the undo history below makes the clearing final.
        smEvent->setText(FShown ? FShown->DefaultCode : QString());
        smEvent->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        smEvent->setModified(false);
    }
    EditorCommands->UpdateStatus();
    tvEvents->viewport()->update();
    if (smEvent->isVisible() && smEvent->isEnabled())
        smEvent->setFocus();
}

void CodePage::dxBarBtnWordWrapClick(bool Down)
{
    // The choice goes to the settings store, not into the project, and applies to whatever script
    // is shown.
    SettingsStore().writeBool(GeneralSection, QStringLiteral("WordWrap"), Down);
    smEvent->setWrapMode(Down ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

void CodePage::AddGlobalCode(const QString& ACode)
{
    const TCustomScript* script = CustomScriptOf(tvEvents->currentItem());
    const QString code = ScriptCode::TrimBlanks(ACode);
    // A snippet without global code changes nothing.
    if (!script || !ModelProject || code.isEmpty())
        return;
    // Edits of the shown script go first, so they cannot overwrite the
    // global code afterwards.
    SavePendingCode();
    TScriptKeys keys;
    keys.ScriptType = script->CustomScriptsType;
    keys.ScriptLevel = GlobalLevel;
    keys.ScriptName = GlobalCodeName;
    // Keyed as the kind's "Global Code" script of the tree (a client script's
    // global code is JavaScript), so the page shows what was appended and the
    // generation finds it there.
    keys.Language = EventLangOf(*script);
    keys.GroupKey = ScriptCode::GlobalCodeGroup(CodeBase, keys.ScriptType);
    // A missing entry is added first; if that fails, nothing is appended.
    if (!keys.Exists() && !keys.Add())
        return;
    const _KWDCustomScriptPtr entry = keys.Get();
    QString global = entry->Get_Code();
    // Inserting a snippet twice adds its global code once: with "A" stored, "B" gives "A", an
    // empty line and "B", and a second "B" is found and left out. The search is for the exact
    // text, so other spacing counts as new code.
    if (global.contains(code))
        return;
    if (!global.isEmpty())
        global += QStringLiteral("\r\n\r\n");
    entry->Set_Code(global + code);
    // The editor showing that very script shows the new text.
    if (FShown && FShown->Keys == keys)
        if (TCustomScript* shown = CustomScriptOf(tvEvents->currentItem()))
            LoadEventCode(*shown);
    tvEvents->viewport()->update();
}

void CodePage::AddSnippet(const QString& Code, const QString& GlobalCode)
{
    TMainForm* mainForm = form();
    if (mainForm->pcMain->currentWidget() != mainForm->tsGrids)
        mainForm->pcMain->setCurrentWidget(mainForm->tsGrids);
    if (mainForm->PageControl1->currentWidget() != mainForm->TabEvents)
        mainForm->PageControl1->setCurrentWidget(mainForm->TabEvents);
    // Inserted as typing would be, without going through the user's clipboard.
    if (!smEvent->isReadOnly())
        smEvent->replaceSelectedText(OnItsOwnLines(Code));
    // Has to follow the insertion, which started the timer: AddGlobalCode first saves that edit
    // and then appends. If the shown script is the global one, its reload therefore still holds
    // the inserted snippet.
    AddGlobalCode(GlobalCode);
}

// A snippet is whole lines of code: it starts a line of its own and the text
// after the cursor goes on below it.
QString CodePage::OnItsOwnLines(const QString& Code) const
{
    int line = 0;
    int index = 0;
    int lineTo = 0;
    int indexTo = 0;
    smEvent->getSelection(&line, &index, &lineTo, &indexTo);
    // getSelection gives -1 when nothing is selected; the cursor then serves as both ends of an
    // empty selection.
    if (line < 0) {
        smEvent->getCursorPosition(&line, &index);
        lineTo = line;
        indexTo = index;
    }
    const QString eol = EndOfLine(smEvent);
    QString text = Code;
    // With the cursor at column 4 of "    foo();" the part before it is blank, so no break goes in
    // front. The part behind it is "foo();", so a break is added at the end unless the snippet
    // already ends in one.
    if (!smEvent->text(line).left(index).trimmed().isEmpty())
        text.prepend(eol);
    const bool endsLine = text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
    if (!smEvent->text(lineTo).mid(indexTo).trimmed().isEmpty() && !endsLine)
        text.append(eol);
    return text;
}

void CodePage::dxBarBtnCodeRepositoryClick()
{
    if (frmCodeRepository) {
        // An open window is reused and keeps its mode here; tvEventsChange sets the mode whenever
        // a script is selected.
        frmCodeRepository->setWindowState(frmCodeRepository->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        frmCodeRepository->show();
        frmCodeRepository->raise();
        frmCodeRepository->activateWindow();
        return;
    }
    frmCodeRepository = new TfrmCodeRepository(form(), [this](const QString& code, const QString& globalCode) {
        AddSnippet(code, globalCode);
    });
    const QString lang = GetEventLang();
    // For any other language the window keeps the mode it was created with.
    if (lang.compare(JavaScriptLang, Qt::CaseInsensitive) == 0)
        frmCodeRepository->SetModeQuietly(TfrmCodeRepository::ClientMode);
    else if (lang.compare(TemplateLang, Qt::CaseInsensitive) == 0)
        frmCodeRepository->SetModeQuietly(TfrmCodeRepository::TemplateMode);
    frmCodeRepository->show();
}

void CodePage::dxBarBtnExtClick()
{
    // The menu item is hidden while no handler is set; this test covers a trigger that arrives in
    // another way.
    if (ShowExtensionsDialog)
        ShowExtensionsDialog();
}
