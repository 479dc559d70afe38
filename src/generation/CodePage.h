#pragma once

#include "app/MainFormFeature.h"

#include <QPointer>

class QsciScintilla;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TCustomScript;
class TXMLCustomscriptsType;
class TXMLScriptcodeType;
class TXMLScriptsType;

// The Code page (server events, client scripts, custom templates): the tree
// of script places from the code base file and the code editor beside it.
//
// This feature builds the page and the tree. Showing, editing and storing a
// script's code, the table-level rebuild for the current object and the
// editor's commands build on it: they find a node's keys with
// CustomScriptOf and add group leaves with AddScriptGroup. The editor starts
// read-only and empty; the selection handling makes it writable for a chosen
// script.
class CodePage : public virtual MainFormFeature
{
public:
    CodePage() = default;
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

    QTreeWidget* tvEvents = nullptr;
    QsciScintilla* smEvent = nullptr;

protected:
    // Adds a node captioned with Group's "for" below Parent, with one script
    // node per script of the group.
    static void AddScriptGroup(QTreeWidgetItem* Parent, const TXMLCustomscriptsType& Kind,
                               const TXMLScriptcodeType& Level, const TXMLScriptsType& Group);

private:
    void SetupEventEditor(QWidget* Parent);

    QPointer<QTreeWidget> FTree;   // guards the tree's clean-up at destruction
};
