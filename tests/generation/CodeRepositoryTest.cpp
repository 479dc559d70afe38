// The code repository's list over snippet files of an install folder.

#include "InstallFolderTest.h"
#include "generation/CodePage.h"
#include "generation/ScriptCode.h"
#include "generation/frmCodeRepository.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs the snippet list against small files and checks the script text helpers on plain strings.
// Set-up empties the code folder, so a list holds only what the test itself wrote with snippet.
// The files must be written before the repository is built and shown; names then reads the loaded
// list back in its own order. The ScriptCode tests need no folder or window and work from literal
// inputs.
class CodeRepositoryTest : public InstallFolderTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the loop lists files under AppFolder but deletes them
        // through FFolder, so both must already stand for the same folder.
        InstallFolderTest::SetUp();
        for (const QString& file : QDir(AppFolder + "code").entryList(QDir::Files))
            FFolder.remove("code/" + file);
    }
    void snippet(const char* file, const QString& attributes, const QString& globalCode = "var g = 1;")
    {
        // Both texts go into the XML unescaped, so callers must pass valid markup. The line breaks
        // and blanks around the description are there to show that the list trims it.
        FFolder.writeFile(QString("code/") + file,
                          QString("<qv-code %1><description>\n  About it.  \n</description><code>go();</code>"
                                  "<globalcode>%2</globalcode></qv-code>")
                              .arg(attributes, globalCode)
                              .toUtf8());
    }
    QStringList names(const TfrmCodeRepository& repository) const
    {
        QStringList result;
        for (const TfrmCodeRepository::TSnippet& s : repository.Snippets())
            result << s.Name;
        return result;
    }
};

TEST_F(CodeRepositoryTest, ListsTheSnippetsOfTheModeAndSkipsWhatIsNoSnippet)
{
    // The lower-case "client" here and "SERVER" below are still found by their modes, so the for
    // attribute is compared without regard to case.
    snippet("a.xml", R"(name="Lower" type="Forms" for="client" version="1.0")");
    snippet("b.xml", R"(name="Server one" type="Data" for="Server" version="123456789012345678901234")");
    snippet("c.xml", R"(name="Blank global" type="Data" for="SERVER")", "  \n ");
    // Each of these three would match the server mode but fails one condition: d.xml is never
    // closed, e.xml has another root element, and f.txt lacks the xml extension.
    FFolder.writeFile("code/d.xml", "<qv-code name=\"broken\" for=\"Server\">");
    FFolder.writeFile("code/e.xml", "<snippet name=\"Other root\" for=\"Server\"/>");
    FFolder.writeFile("code/f.txt", "<qv-code name=\"Not xml named\" for=\"Server\"/>");
    int added = 0;
    TfrmCodeRepository repository(nullptr, [&added](const QString&, const QString&) { ++added; });

    repository.show();
    EXPECT_EQ(names(repository), QStringList({"Server one", "Blank global"}));
    const TfrmCodeRepository::TSnippet& first = repository.Snippets().first();
    EXPECT_EQ(first.Version, "12345678901234567890") << "versions are cut to 20 characters";
    EXPECT_EQ(first.Description, "About it.");
    EXPECT_EQ(first.File, "b.xml");
    EXPECT_EQ(repository.dgExt->topLevelItemCount(), 1) << "grouped by type";

    // A blank global code hides its tab; the Code tab takes over when it was active.
    ASSERT_TRUE(repository.SelectSnippet("Server one"));
    // The global code tab is made current first, because only then does hiding it force a change
    // of page.
    repository.pcCode->setCurrentWidget(repository.mmGlobalCode);
    ASSERT_TRUE(repository.SelectSnippet("Blank global"));
    EXPECT_FALSE(repository.pcCode->isTabVisible(repository.pcCode->indexOf(repository.mmGlobalCode)));
    EXPECT_EQ(repository.pcCode->currentWidget(), repository.mmCode);

    // Modes outside 0 to 2 are ignored; the same mode does not reload.
    const int loads = repository.LoadCount();
    for (int mode : {-1, 3, int(TfrmCodeRepository::ServerMode)})
        repository.SetMode(mode);
    EXPECT_EQ(repository.LoadCount(), loads);
    repository.SetMode(TfrmCodeRepository::ClientMode);
    EXPECT_EQ(names(repository), QStringList({"Lower"}));
    repository.SetMode(TfrmCodeRepository::TemplateMode);
    EXPECT_TRUE(repository.Snippets().isEmpty());
    repository.DialogButtonsClickOk();
    EXPECT_EQ(added, 0) << "nothing to add without a row";
}

// After the first line, each full group of four leading spaces becomes one tab and the rest stays:
// six spaces give a tab and two spaces, three stay as they are. Line endings are kept.
TEST(ScriptCode, TabsFromSpacesConvertsIndentationAfterTheFirstLine)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"a\n        b", "a\n\t\tb"},
        {"    a\n    b", "    a\n\tb"},
        {"a\n      b", "a\n\t  b"},
        {"a\r\n        b\r\n    c", "a\r\n\t\tb\r\n\tc"},
        {"a\n\t    b", "a\n\t    b"},   // no line starts with blanks: nothing to do
        {"a\n   b", "a\n   b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CodePage::TabsFromSpaces(c.text), c.expected) << c.text;
}

// Matching is case-sensitive on all keys, so the entry for "c#" is passed over and the first of
// the two for "C#" wins. No match gives an empty string.
TEST(ScriptCode, DefaultCodeIsTheFirstExactMatchTrimmed)
{
    QDomDocument codeBase;
    ASSERT_TRUE(codeBase.setContent(QByteArray(R"(<vexlon.codebase>
  <Code ScriptType="Server" CodeType="Table" Name="Go" Language="c#">lower</Code>
  <Code ScriptType="Server" CodeType="Table" Name="Go" Language="C#">

	first
  </Code>
  <Code ScriptType="Server" CodeType="Table" Name="Go" Language="C#">second</Code>
</vexlon.codebase>)")));
    EXPECT_EQ(ScriptCode::FindDefaultCode(codeBase, "Server", "Table", "Go", "C#"), "first");
    EXPECT_EQ(ScriptCode::FindDefaultCode(codeBase, "server", "Table", "Go", "C#"), "");
    EXPECT_EQ(ScriptCode::FindDefaultCode(codeBase, "Server", "Table", "Go", "JavaScript"), "");
    EXPECT_TRUE(ScriptCode::DiffersFromDefault("x", "y"));
    // White space is left out of the comparison, so " a b\r\n" equals "ab". Blank code counts as
    // unchanged whatever the default is.
    EXPECT_FALSE(ScriptCode::DiffersFromDefault(" a b\r\n", "ab"));
    EXPECT_FALSE(ScriptCode::DiffersFromDefault(" \t", "ab"));
}

}

namespace {

// The inner block destroys the first window before the second is built. The size survives even a
// Cancel, and the second window has it without being shown.
TEST_F(CodeRepositoryTest, WindowPlaceIsKeptAcrossRuns)
{
    {
        TfrmCodeRepository repository(nullptr, {});
        repository.show();
        repository.resize(640, 420);
        repository.DialogButtonsClickCancel();
        EXPECT_FALSE(repository.isVisible());
    }
    TfrmCodeRepository again(nullptr, {});
    EXPECT_EQ(again.size(), QSize(640, 420));
}

}
