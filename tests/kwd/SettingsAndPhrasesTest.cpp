// Named settings, extension settings, custom template code, menu items and
// translated phrases, as the dialogs read and write them.

#include "kwd/CoKWD.h"
#include "kwd/KwdLanguage.h"
#include "model/KWD.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Checks settings, extension settings, template code, menu items and phrases by writing a value
// through one call and reading it back through another, often with different letter case or
// through a different object. The fixture tests share a root object and the project taken from it,
// so a value set on one can be looked for on the other. The PhraseKeys tests need no project: they
// build the phrase store directly and check its key matching, exhaustively over code points in one
// case. Within a test the steps build on each other, so their order matters.
class SettingsAndPhrasesTest : public ::testing::Test
{
protected:
    // Google Test builds a new fixture for each test, so no setting or phrase carries over. The
    // project is fetched only after NewProject, so the pointer refers to the project named "shop".
    void SetUp() override
    {
        root = CreateCoKWD(TSchemaSourceFactory());
        root->NewProject("shop");
        project = root->Get_Project();
    }

    _KWDPtr root;
    _KWDProjectPtr project;
};

} // namespace

TEST_F(SettingsAndPhrasesTest, NamedSettingsKeepTheirTypeAndIgnoreCase)
{
    root->SetSetting("OracleDirect", 1);
    root->SetSetting("ShowLoadedTablesOnly", false);
    root->SetSetting("NodePath", "/opt/node");
    EXPECT_EQ(root->GetSetting("oracledirect"), QVariant(1));
    EXPECT_EQ(root->GetSetting("SHOWLOADEDTABLESONLY"), QVariant(false));
    EXPECT_EQ(root->GetSetting("NodePath").toString(), "/opt/node");
    EXPECT_FALSE(root->GetSetting("Unset").isValid()) << "never written reads as Empty";

    // The blanks around the name are dropped on the way: " renamed " is written and "renamed" is
    // read from the project.
    root->SetSetting("ProjName", " renamed ");
    EXPECT_EQ(project->Get_ProjectName(), "renamed") << "the project name setting renames the project";
    root->SetSetting("BodyTitle", "My Shop");
    EXPECT_EQ(project->Get_HtmlTitle(), "My Shop");
    // This goes the other way round, from the project's property to the named setting, so both
    // must show the same value.
    project->Set_FooterText("(c) Shop");
    EXPECT_EQ(root->GetSetting("FooterText").toString(), "(c) Shop");
}

TEST_F(SettingsAndPhrasesTest, ExtensionSettingsByScopeAndNullRemoves)
{
    // The same extension name is used at three levels: project, table, and field within a table. A
    // lookup doesn't fall back to a wider level, so ApiKey set for the project isn't found on
    // Orders, nor Zoom on the project.
    root->SetProjectExtensionSetting("Maps", "ApiKey", "k");
    root->SetTableExtensionSetting("Maps", "Orders", "Zoom", 5);
    root->SetFieldExtensionSetting("Maps", "Orders", "Address", "Show", true);
    EXPECT_EQ(root->GetProjectExtensionSetting("maps", "apikey").toString(), "k");
    EXPECT_EQ(root->GetTableExtensionSetting("Maps", "Orders", "Zoom"), QVariant(5));
    EXPECT_FALSE(root->GetTableExtensionSetting("Maps", "Orders", "ApiKey").isValid()) << "scopes stay apart";
    EXPECT_FALSE(root->GetProjectExtensionSetting("Maps", "Zoom").isValid());
    EXPECT_EQ(root->GetFieldExtensionSetting("Maps", "Orders", "Address", "Show"), QVariant(true));
    // An invalid QVariant plays the part of null: writing it removes the setting, and a later read
    // gives an invalid value again.
    root->SetFieldExtensionSetting("Maps", "Orders", "Address", "Show", QVariant());
    EXPECT_FALSE(root->GetFieldExtensionSetting("Maps", "Orders", "Address", "Show").isValid());
    EXPECT_TRUE(project->Get_Extensions()->Get_Item("NotThere") == nullptr);
    EXPECT_FALSE(project->Get_Extensions()->Contains("Maps")) << "settings alone add no extension";
}

TEST_F(SettingsAndPhrasesTest, CustomTemplateCodeIsACustomScriptAndEmptyCodeRemovesIt)
{
    // The code is written through the root and then found as a custom script of the project, where
    // an empty string stands in the place of the 0 used here.
    root->SetCustomTemplateCode("Template", "Field", "EditTemplate", "C#", 0, "Orders", "Notes", "<b>x</b>");
    EXPECT_EQ(root->GetCustomTemplateCode("Template", "Field", "EditTemplate", "C#", 0, "Orders", "Notes"), "<b>x</b>");
    EXPECT_TRUE(project->CustomScriptExists("Template", "Field", "EditTemplate", "C#", "", "Orders", "Notes"));
    // Reading back "" alone would not tell removed code from stored empty code, so the script's
    // existence is checked as well.
    root->SetCustomTemplateCode("Template", "Field", "EditTemplate", "C#", 0, "Orders", "Notes", "");
    EXPECT_FALSE(project->CustomScriptExists("Template", "Field", "EditTemplate", "C#", "", "Orders", "Notes"));
    EXPECT_EQ(root->GetCustomTemplateCode("Template", "Field", "EditTemplate", "C#", 0, "Orders", "Notes"), "");
}

TEST_F(SettingsAndPhrasesTest, MenuItemsAddUpdateDeleteAndImportedOnesBySource)
{
    // Items 2 and 3 carry "{related}" as their source, while item 1 has an empty one; the deletion
    // by source further down depends on this.
    project->AddMenuItem(1, "Orders", -1, false, "", "", 8, "", "Orders", false, 0, true, 100, "");
    project->AddMenuItem(2, "Reports", -1, true, "{related}", "", 0, "", "", true, 0, true, 200, "");
    project->AddMenuItem(3, "Sales", 2, false, "{related}", "", 0, "", "Sales", false, 1, true, 100, "");
    ASSERT_EQ(project->Get_MenuItemCount(), 3);
    project->UpdateMenuItem(1, "All orders", -1, false, "", "", 0, "", "Orders", false, 0, false, 100, "fa-x");
    EXPECT_EQ(project->Get_MenuItem(1)->Get_Text(), "All orders");
    EXPECT_FALSE(project->Get_MenuItem(1)->Get_Show());
    EXPECT_EQ(project->Get_MenuItem(2)->Get_IsGroup(), true);
    project->AddMenuItem(1, "Again", -1, false, "", "", 8, "", "", false, 0, true, 100, "");
    EXPECT_EQ(project->Get_MenuItemCount(), 3) << "an id names one item";
    // Of the three items, the two with this source go and 3 - 2 = 1 remains, which must be the one
    // with id 1.
    root->Get_Menus()->DeleteBySource("{related}");
    ASSERT_EQ(root->Get_Menus()->Get_Count(), 1);
    EXPECT_TRUE(project->MenuItemExists(1));
    project->DeleteMenuItem(1);
    EXPECT_EQ(project->Get_MenuItemCount(), 0);
}

TEST_F(SettingsAndPhrasesTest, PhrasesCustomisationResetAndCaptionFiles)
{
    _KWDLanguagePtr language = project->Get_Language();
    language->SetTablePhrase("fr", "Orders", "TblCaption", "Commandes");
    language->SetFieldPhrase("fr", "Orders", "Notes", "FldTagCaption1", "Oui");
    language->SetProjectPhrase("fr", "BodyTitle", "Boutique");
    language->SetMenuPhrase("fr", QString("7"), "MenuText", "Accueil");
    EXPECT_EQ(language->GetMenuPhrase("fr", 7, "MenuText"), "Accueil") << "the id as number or as text";
    // These questions take only the phrase id, without language, table or field, so a single
    // translation is enough for a yes.
    EXPECT_TRUE(language->IsTablePhraseCustomized("TblCaption"));
    EXPECT_TRUE(language->IsFieldPhraseCustomized("FldTagCaption1"));
    EXPECT_FALSE(language->IsFieldPhraseCustomized("FldTagCaption2"));
    EXPECT_FALSE(language->IsTablePhraseCustomized("FldTagCaption1")) << "kinds stay apart";

    QTemporaryDir dir;
    const QString file = dir.path() + "/captions.xml";
    // The export must come before the resets: the file is then the only copy from which the import
    // can restore the phrases.
    ASSERT_TRUE(root->ExportCaptions(file));
    language->ResetTablePhrases("TblCaption");
    language->ResetProjectPhrase("BodyTitle");
    EXPECT_EQ(language->GetTablePhrase("fr", "Orders", "TblCaption"), "");
    EXPECT_FALSE(language->IsProjectPhraseCustomized("BodyTitle"));
    language->SetFieldPhrase("fr", "Orders", "Notes", "FldTagCaption1", "") ; // empty: not translated
    EXPECT_FALSE(language->IsFieldPhraseCustomized("FldTagCaption1"));

    // The import has to bring back three phrases that were removed in three ways: by a reset for
    // tables, by a reset for the project and by writing an empty text.
    ASSERT_TRUE(root->ImportCaptions(file));
    EXPECT_EQ(language->GetTablePhrase("fr", "orders", "TblCaption"), "Commandes");
    EXPECT_EQ(language->GetFieldPhrase("fr", "Orders", "Notes", "FldTagCaption1"), "Oui");
    EXPECT_EQ(language->GetProjectPhrase("FR", "BodyTitle"), "Boutique");

    // This file is well-formed XML with the wrong root element, so being parseable isn't enough
    // for an import. It is closed first so that its content is on disk when it is read.
    QFile bad(dir.path() + "/bad.xml");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<html/>");
    bad.close();
    EXPECT_FALSE(root->ImportCaptions(bad.fileName()));
    EXPECT_FALSE(root->ImportCaptions(dir.path() + "/missing.xml"));
    EXPECT_FALSE(root->ExportCaptions(dir.path() + "/no/such/folder/c.xml"));
}

TEST_F(SettingsAndPhrasesTest, CommandsThatNeedADatabaseSayWhyWithoutOne)
{
    // Failure is reported in two parts: the return value, false or -1 here, and a reason left in
    // the project's error text.
    EXPECT_FALSE(root->AddCustomField("Orders", "Total", "1"));
    EXPECT_EQ(project->Get_ErrorText(), "No database is connected.");
    EXPECT_EQ(root->CompareDatabase(), -1);
    // After a connection attempt the reason changes from no connected database to no available
    // access. SetUp passed a default-constructed schema source factory.
    root->Connect("db", "MySQL", "", "", false, "", "", "h", "", "u", "p", "", "", "", "");
    EXPECT_EQ(project->Get_ErrorText(), "No database access is available.");
    EXPECT_TRUE(root->CreateGenerationScript().isEmpty());
    EXPECT_FALSE(project->Get_ErrorText().isEmpty()) << "no script is not reported as success";
}

// Keys match when their lower-cased texts are equal, and only then: final
// sigma, dotted capital I and letters outside the basic plane included.
TEST(PhraseKeys, MatchExactlyWhenTheirLowerCasedTextsAreEqual)
{
    // The pairs hold no expected result; it is worked out below from toLower(). "Straße" becomes
    // "straße" and "STRASSE" becomes "strasse", so that pair must not match.
    const QList<QPair<QString, QString>> cases{
        {"Orders", "ORDERS"},       {"Orders", "orders"},       {"Orders", "Order"},
        {"ab", "abc"},              {"", "a"},                  {QString::fromUtf8("ΣΑΣ"), QString::fromUtf8("σας")},
        {QString::fromUtf8("ΣΑΣ"), QString::fromUtf8("σασ")},   {QString::fromUtf8("İ"), "i"},
        {QString::fromUtf8("İ"), QString::fromUtf8("i̇")},       {QString::fromUtf8("Straße"), "STRASSE"},
        {QString::fromUtf8("𐐀x"), QString::fromUtf8("𐐨X")},     {QString::fromUtf8("Ǆ"), QString::fromUtf8("ǅ")},
    };
    for (const auto& [stored, asked] : cases) {
        // A new store for each pair keeps entries of an earlier pair from answering a later
        // lookup.
        TKwdLanguage phrases(std::make_shared<TChangeTracker>());
        phrases.SetFieldPhrase("fr", stored, stored, stored, "x");
        const bool same = stored.toLower() == asked.toLower();
        // Each of the three lookups changes one part of the key, first table, then field, then
        // phrase id, so a wrong comparison in one part can't be hidden by the others.
        EXPECT_EQ(phrases.GetFieldPhrase("FR", asked, stored, stored) == "x", same) << qPrintable(stored + " / " + asked);
        EXPECT_EQ(phrases.GetFieldPhrase("fr", stored, asked, stored) == "x", same) << qPrintable(stored + " / " + asked);
        EXPECT_EQ(phrases.GetFieldPhrase("fr", stored, stored, asked) == "x", same) << qPrintable(stored + " / " + asked);
        // A write under a matching key must replace the entry, and under any other key must leave
        // it alone: "ORDERS" turns the value for "Orders" into "y", while "Order" leaves it at
        // "x".
        phrases.SetFieldPhrase("fr", asked, asked, asked, "y");
        EXPECT_EQ(phrases.GetFieldPhrase("fr", stored, stored, stored), same ? "y" : "x") << qPrintable(stored + " / " + asked);
    }
}

TEST(PhraseKeys, EveryCodePointIsFoundUnderItsUpperAndLowerCase)
{
    TKwdLanguage phrases(std::make_shared<TChangeTracker>());
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        // Surrogates are halves of a UTF-16 pair and no characters by themselves.
        if (QChar::isSurrogate(codePoint))
            continue;
        const QString text = QString::fromUcs4(&codePoint, 1);
        phrases.SetProjectPhrase("fr", text.toUpper(), "x");
        for (const QString& asked : {text, text.toLower(), text.toUpper()}) {
            // Upper and lower case don't always lead back to the same text. For "ß" the stored key
            // is "SS", which lowers to "ss", so asking for "ß" must fail while "SS" must succeed.
            const bool same = asked.toLower() == text.toUpper().toLower();
            if ((phrases.GetProjectPhrase("fr", asked) == "x") != same)
                ADD_FAILURE() << "code point " << std::hex << uint(codePoint);
        }
        // The store is shared by all rounds, so the entry is emptied here; otherwise a later code
        // point could be found through an earlier one's key.
        phrases.SetProjectPhrase("fr", text.toUpper(), "");
    }
}

TEST(PhraseKeys, ARenamedObjectKeepsItsPhrasesUnderAnyCaseAndDropsTheOldName)
{
    TKwdLanguage phrases(std::make_shared<TChangeTracker>());
    phrases.SetFieldPhrase("fr", "Orders", "Notes", "FldCaption", "Remarques");
    phrases.SetTablePhrase("fr", "ORDERS", "TblCaption", "Commandes");
    phrases.SetTablePhrase("fr", "Clients", "TblCaption", "Clients");
    // The rename is given in a third spelling, yet must move both the field phrase stored under
    // "Orders" and the table phrase stored under "ORDERS", and leave Clients untouched.
    phrases.renameTable("orders", "Sales");
    EXPECT_EQ(phrases.GetFieldPhrase("FR", "sALES", "NOTES", "fldcaption"), "Remarques");
    EXPECT_EQ(phrases.GetTablePhrase("fr", "sales", "TBLCAPTION"), "Commandes");
    EXPECT_EQ(phrases.GetTablePhrase("fr", "Orders", "TblCaption"), "");
    EXPECT_EQ(phrases.GetTablePhrase("fr", "CLIENTS", "TblCaption"), "Clients");
    phrases.SetTablePhrase("FR", "SALES", "tblcaption", "Ventes");
    EXPECT_EQ(phrases.GetTablePhrase("fr", "Sales", "TblCaption"), "Ventes");
    // The reset names only a table phrase id, so the field phrase of the same table survives it;
    // clear() then removes that one too.
    phrases.ResetTablePhrases("TBLCAPTION");
    EXPECT_EQ(phrases.GetTablePhrase("fr", "Sales", "TblCaption"), "");
    EXPECT_EQ(phrases.GetFieldPhrase("fr", "Sales", "Notes", "FldCaption"), "Remarques");
    phrases.clear();
    EXPECT_EQ(phrases.GetFieldPhrase("fr", "Sales", "Notes", "FldCaption"), "");
}
