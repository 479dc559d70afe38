/*
 * Checks the code base binding in two ways: against the XML file under the build folder, and
 * against a small document built in memory. The first test walks kinds, levels, groups and scripts
 * once, gathers joined keys into sets, and then looks up the default code entries in those sets.
 * The second mixes both element types below one root and shows that indexes, counts and edits in
 * one list ignore the other.
 */
#include "support/TestFolders.h"
#include "xmlbinding/codebase/XMLGravikcodebaseType.h"

#include <QDomDocument>
#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(XMLGravikcodebaseType, ShippedCodeBaseHasKindsLevelsAndDefaults)
{
    const TXMLGravikcodebaseType codeBase = LoadCodeBaseDocument(TempInstallFolder::buildFolder() + "src/vexloncodebase.xml");
    const TXMLCustomscriptsTypeList kinds = codeBase.Get_Customscripts();
    QSet<QString> kindTypes;
    QSet<QString> scriptKeys;   // type|level|name
    QSet<QString> groupIds;
    QSet<QString> kindLevels;   // type|level
    for (int k = 0; k < kinds.Count(); ++k) {
        const TXMLCustomscriptsType kind = kinds.Get_Item(k);
        kindTypes.insert(kind.Get_Type());
        for (int l = 0; l < kind.Count(); ++l) {
            const TXMLScriptcodeType level = kind.Get_Scriptcode(l);
            kindLevels.insert(kind.Get_Type() + '|' + level.Get_Type());
            EXPECT_FALSE(level.Get_Desc().contains('\\')) << "the tree finds levels by a path of captions";
            for (int g = 0; g < level.Count(); ++g) {
                const TXMLScriptsType group = level.Get_Scripts(g);
                groupIds.insert(group.Get_Id());
                // The group is left out of the key, so equal script names in two groups of one
                // level collapse into one entry.
                for (int s = 0; s < group.Count(); ++s)
                    scriptKeys.insert(kind.Get_Type() + '|' + level.Get_Type() + '|' + group.Get_Script(s).Get_Name());
            }
        }
    }
    // Set equality fails on an extra kind as well as on a missing one; the group ids below may
    // have extras.
    EXPECT_EQ(kindTypes, QSet<QString>({"Server", "Client", "Template"}));
    for (const QString& kind : kindTypes)
        for (const char* level : {"Global", "Table"})
            EXPECT_TRUE(kindLevels.contains(kind + '|' + level)) << (kind + '|' + level).toStdString();
    for (const char* id : {"REPORT", "custom"})
        EXPECT_TRUE(groupIds.contains(id)) << id;
    EXPECT_TRUE(scriptKeys.contains("Server|Global|Global Code"));
    EXPECT_TRUE(scriptKeys.contains("Client|Global|Global Code"));

    // Every default belongs to a script place and is written in its kind's language.
    const TXMLCodeTypeList codes = codeBase.Get_Code();
    // A fatal check, because an empty list would let the loop below pass without testing anything.
    ASSERT_GT(codes.Count(), 10);
    for (int i = 0; i < codes.Count(); ++i) {
        const TXMLCodeType code = codes.Get_Item(i);
        // Built in the same shape as scriptKeys, so a default with Server, Global and Global Code
        // must match "Server|Global|Global Code" exactly, including case.
        const QString key = code.Get_ScriptType() + '|' + code.Get_CodeType() + '|' + code.Get_Name();
        EXPECT_TRUE(scriptKeys.contains(key)) << key.toStdString();
        EXPECT_EQ(code.Get_Language(), code.Get_ScriptType() == "Client" ? "JavaScript" : "C#") << key.toStdString();
        EXPECT_FALSE(code.Text().trimmed().isEmpty()) << key.toStdString();
        // The language check alone would let a Template entry written in C# through, so it is
        // ruled out here.
        EXPECT_NE(code.Get_ScriptType(), "Template") << "templates have no default code";
    }
}

// Kinds and defaults may interleave below the root; each list sees only its
// own elements, in document order, and adds after its own last item.
TEST(XMLGravikcodebaseType, InterleavedListsSeeOnlyTheirOwnElements)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QByteArray(
        "<vexlon.codebase version='1'>"
        "<Code ScriptType='Server' CodeType='Global' Name='A' Language='C#'>first</Code>"
        "<customscripts type='Server' desc='Server Events'/>"
        "<Code ScriptType='Server' CodeType='Global' Name='A' Language='C#'><![CDATA[ second <b> ]]></Code>"
        "<customscripts type='client' desc='Client Scripts'/>"
        "</vexlon.codebase>")));
    const TXMLGravikcodebaseType codeBase(document.documentElement());
    TXMLCustomscriptsTypeList kinds = codeBase.Get_Customscripts();
    TXMLCodeTypeList codes = codeBase.Get_Code();
    ASSERT_EQ(kinds.Count(), 2);
    ASSERT_EQ(codes.Count(), 2);
    EXPECT_EQ(kinds.Get_Item(1).Get_Type(), "client");
    EXPECT_EQ(codes.Get_Item(0).Text(), "first");
    EXPECT_EQ(codes.Get_Item(1).Text(), " second <b> ");
    EXPECT_EQ(codeBase.Get_Version(), "1");

    // Index 1 counts customscripts elements only. The new one lands before "client", which moves
    // to index 2, and the list taken before the edit sees the change without being fetched again.
    kinds.Insert(1).Set_Type("Template");
    codes.Add().Set_Name("B");
    EXPECT_EQ(kinds.Get_Item(1).Get_Type(), "Template");
    EXPECT_EQ(kinds.Get_Item(2).Get_Type(), "client");
    EXPECT_EQ(codes.Get_Item(2).Get_Name(), "B");
    EXPECT_EQ(codes.Count(), 3);
}

}
