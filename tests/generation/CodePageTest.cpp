#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainTypes.h"
#include "generation/CodePage.h"
#include "InstallFolderTest.h"
#include "xmlbinding/EXMLFileError.h"

#include <Qsci/qsciscintilla.h>

#include <QDomDocument>
#include <QFile>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The page lives in the main window, whose tool bars and menus it fills.
// The window's start-up finds the real install folder; the test's own is
// put back afterwards.
struct TestAppFolder
{
    QString Folder = AppFolder;
};
class CodePageHost : private TestAppFolder, public TMainForm
{
public:
    CodePageHost() { AppFolder = Folder; }
};

class CodePageTest : public InstallFolderTest
{
protected:
    void WriteCodeBase(const QByteArray& Xml) { FFolder.writeFile("src/vexloncodebase.xml", Xml); }
};

// One line per node: indentation by depth, caption, and the keys of script nodes.
QStringList TreeLines(QTreeWidget* Tree)
{
    QStringList lines;
    for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        QString line = QString(depth * 2, ' ') + (*it)->text(0);
        if (const TCustomScript* script = CodePage::CustomScriptOf(*it))
            line += " [" + script->CustomScriptsType + '|' + script->ScriptCodeType + '|' + script->ScriptsID + '|'
                    + script->ScriptName + '|' + script->Code + '|' + script->Lang + ']';
        lines << line;
    }
    return lines;
}

// The same lines read straight from the document, without the binding.
QStringList ExpectedLines(const QDomDocument& Document)
{
    QStringList lines;
    const auto children = [](const QDomElement& e, const char* tag) {
        QList<QDomElement> list;
        for (QDomElement c = e.firstChildElement(tag); !c.isNull(); c = c.nextSiblingElement(tag))
            list << c;
        return list;
    };
    for (const QDomElement& kind : children(Document.documentElement(), "customscripts")) {
        lines << kind.attribute("desc");
        for (const QDomElement& level : children(kind, "scriptcode")) {
            lines << "  " + level.attribute("desc");
            for (const QDomElement& group : children(level, "scripts")) {
                lines << "    " + group.attribute("for");
                for (const QDomElement& script : children(group, "script"))
                    lines << "      " + script.attribute("name") + " [" + kind.attribute("type") + '|' + level.attribute("type")
                                 + '|' + group.attribute("id") + '|' + script.attribute("name") + "||]";
            }
        }
    }
    return lines;
}

TEST_F(CodePageTest, ShippedCodeBaseFillsTheTreeInDocumentOrder)
{
    CodePageHost page;
    page.LoadCodeBase();

    QFile file(AppFolder + "src/vexloncodebase.xml");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    const QStringList expected = ExpectedLines(document);
    ASSERT_GT(expected.size(), 40);
    EXPECT_EQ(TreeLines(page.tvEvents), expected);

    EXPECT_EQ(CodeBase.documentElement().tagName(), "vexlon.codebase");
    EXPECT_EQ(page.tvEvents->currentItem(), page.tvEvents->topLevelItem(0));
    for (QTreeWidgetItemIterator it(page.tvEvents); *it; ++it)
        EXPECT_TRUE((*it)->childCount() == 0 || (*it)->isExpanded()) << (*it)->text(0).toStdString();
    // The selected node is a kind, not a script: the editor takes no typing.
    page.show();
    EXPECT_TRUE(page.smEvent->isReadOnly());
    QTest::keyClicks(page.smEvent->viewport(), "typed");
    EXPECT_TRUE(page.smEvent->text().isEmpty());
}

// Keys come from the enclosing elements exactly as written; defaults and
// other root children do not disturb the tree; group nodes carry no keys.
TEST_F(CodePageTest, ScriptNodesCarryTheKeysOfTheirElements)
{
    WriteCodeBase(R"(<?xml version="1.0"?>
<vexlon.codebase>
  <Code ScriptType="client" CodeType="Global" Name="Go" Language="JavaScript">alert(1);</Code>
  <customscripts type="client" desc="Client Scripts" id="ignored">
    <scriptcode type="Table" desc="Table-Specific">
      <scripts for="Reports" id="Report"><script name="Startup Script"/></scripts>
      <scripts for="Empty group" id="custom"/>
    </scriptcode>
  </customscripts>
  <note/>
  <customscripts type="Template" desc="Custom Templates">
    <scriptcode type="Global" desc="Global">
      <scripts for="Layout" id="Layout"><script name="Header"/><script name="Footer"/></scripts>
    </scriptcode>
  </customscripts>
</vexlon.codebase>)");
    CodePageHost page;
    page.LoadCodeBase();
    EXPECT_EQ(TreeLines(page.tvEvents), QStringList({
        "Client Scripts",
        "  Table-Specific",
        "    Reports",
        "      Startup Script [client|Table|Report|Startup Script||]",
        "    Empty group",
        "Custom Templates",
        "  Global",
        "    Layout",
        "      Header [Template|Global|Layout|Header||]",
        "      Footer [Template|Global|Layout|Footer||]",
    }));
    EXPECT_EQ(CodePage::CustomScriptOf(nullptr), nullptr);
}

struct BadCodeBase
{
    const char* what;
    const char* contents;   // null: the file is removed
};

// A broken code base is reported naming the file, and the tree keeps what it
// showed before.
TEST_F(CodePageTest, BrokenCodeBaseFailsNamingTheFileAndKeepsTheTree)
{
    CodePageHost page;
    page.LoadCodeBase();
    const QStringList before = TreeLines(page.tvEvents);
    const BadCodeBase cases[] = {
        {"missing", nullptr},
        {"malformed", "<vexlon.codebase><customscripts></vexlon.codebase>"},
        {"wrong root", "<codebase/>"},
    };
    for (const BadCodeBase& c : cases) {
        if (c.contents)
            WriteCodeBase(c.contents);
        else
            FFolder.remove("src/vexloncodebase.xml");
        try {
            page.LoadCodeBase();
            ADD_FAILURE() << c.what << " code base was accepted";
        } catch (const EXMLFileError& e) {
            EXPECT_TRUE(e.FileName().endsWith("src/vexloncodebase.xml")) << c.what;
            EXPECT_TRUE(e.Message().contains(AppFolder + "src/vexloncodebase.xml")) << e.what();
        }
        EXPECT_EQ(TreeLines(page.tvEvents), before) << c.what;
    }
}

}
