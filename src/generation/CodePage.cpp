#include "generation/CodePage.h"

#include "app/Globals.h"
#include "generation/ScriptTreeItem.h"
#include "xmlbinding/codebase/XMLGravikcodebaseType.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractItemView>
#include <QFont>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {
QTreeWidgetItem* AddCaptionNode(QTreeWidget* Tree, QTreeWidgetItem* Parent, const QString& Caption)
{
    auto* node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
    node->setText(0, Caption);
    return node;
}

QVBoxLayout* PageLayout(QWidget* Page)
{
    if (auto* layout = qobject_cast<QVBoxLayout*>(Page->layout()))
        return layout;
    return new QVBoxLayout(Page);
}
}

CodePage::~CodePage()
{
    // Script nodes own their TCustomScript: clearing frees them now, while
    // the window's widgets still exist.
    if (FTree)
        FTree->clear();
}

void CodePage::setupCodePage(QWidget* tabEvents)
{
    auto* splitter = new QSplitter(Qt::Horizontal, tabEvents);
    splitter->setObjectName(QStringLiteral("splEvents"));
    PageLayout(tabEvents)->addWidget(splitter);

    tvEvents = new QTreeWidget(splitter);
    tvEvents->setObjectName(QStringLiteral("tvEvents"));
    tvEvents->setColumnCount(1);
    tvEvents->setHeaderHidden(true);
    tvEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvEvents->setSelectionMode(QAbstractItemView::SingleSelection);
    FTree = tvEvents;

    SetupEventEditor(splitter);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
}

void CodePage::SetupEventEditor(QWidget* Parent)
{
    smEvent = new QsciScintilla(Parent);
    smEvent->setObjectName(QStringLiteral("smEvent"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    smEvent->setFont(font);
    smEvent->setTabWidth(4);
    smEvent->setIndentationsUseTabs(true);
    smEvent->setAutoIndent(true);
    smEvent->setCaretLineVisible(true);
    smEvent->setMarginType(0, QsciScintilla::NumberMargin);
    smEvent->setMarginWidth(0, QStringLiteral("00000"));
    smEvent->setMarginLineNumbers(0, true);
    // Read-only (and shown in the button face colour) until a script is chosen.
    smEvent->setPaper(smEvent->palette().color(QPalette::Button));
    smEvent->setReadOnly(true);
}

void CodePage::LoadCodeBase()
{
    const TXMLGravikcodebaseType codeBase = LoadCodeBaseDocument(AppFolder + QStringLiteral("src/vexloncodebase.xml"));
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
    if (!Node || Node->type() != ScriptTreeItem::ItemType)
        return nullptr;
    return static_cast<ScriptTreeItem*>(Node)->Script();
}
