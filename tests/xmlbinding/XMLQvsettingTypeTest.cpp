// The settings file binding: sections and settings in document order, the
// optional bounds as numbers, and documents that are not settings files.

#include "support/TestFolders.h"
#include "xmlbinding/EXMLFileError.h"
#include "xmlbinding/qvsetting/XMLQvsettingType.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The returned QDomDocument shares its tree with the local one, so returning it by value copies no
// nodes. Malformed text is reported but does not stop the calling test.
QDomDocument Parsed(const char* xml)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(QByteArray(xml)));
    return document;
}

// Every test below uses this text. The note element stands between two settings, so an index that
// counted all children would give wrong results.
const char* const Settings = R"(<?xml version="1.0"?>
<qv-setting name="Advanced" version="15" author="Vexlon">
  <section name="General">
    <setting name="Page size" id="PageSize" type="INTEGER" min="1" max="1e3"/>
    <note>ignored</note>
    <setting name="Colour" id="Colour" options="Red,&quot;Light blue&quot;" hidden="0"/>
  </section>
  <section name="Project">
    <setting name="Use dates" id="UseDates" type="Boolean" value="1" min="0.5"/>
  </section>
</qv-setting>)";

} // namespace

TEST(XMLQvsettingType, SectionsAndSettingsComeInDocumentOrderWithTheirAttributes)
{
    const TXMLQvsettingType root = GetQvsetting(Parsed(Settings));
    EXPECT_EQ(root.Get_Name(), "Advanced");
    EXPECT_EQ(root.Get_Version(), "15");
    EXPECT_EQ(root.Get_Author(), "Vexlon");
    ASSERT_EQ(root.Count(), 2);
    const TXMLSectionType general = root.Get_Section(0);
    EXPECT_EQ(general.Get_Name(), "General");
    ASSERT_EQ(general.Count(), 2) << "other children are no settings";
    const TXMLSettingType pageSize = general.Get_Setting(0);
    EXPECT_EQ(pageSize.Get_Name(), "Page size");
    EXPECT_EQ(pageSize.Get_Id(), "PageSize");
    EXPECT_EQ(pageSize.Get_Type(), "INTEGER");
    ASSERT_TRUE(pageSize.HasMin());
    EXPECT_DOUBLE_EQ(pageSize.Get_Min(), 1.0);
    // Bounds here are floating-point numbers, and exponent notation is accepted: 1e3 reads as
    // 1000.
    EXPECT_DOUBLE_EQ(pageSize.Get_Max(), 1000.0);
    const TXMLSettingType colour = general.Get_Setting(1);
    // The XML parser turns the entities into plain quotes; the binding leaves those quotes and the
    // comma in place and does not split the options.
    EXPECT_EQ(colour.Get_Options(), "Red,\"Light blue\"");
    EXPECT_FALSE(colour.HasMin());
    EXPECT_THROW(colour.Get_Min(), std::invalid_argument) << "ask HasMin first";
    EXPECT_EQ(colour.AttributeText("hidden"), "0") << "hidden is read by name";
    const TXMLSettingType useDates = root.Get_Section(1).Get_Setting(0);
    EXPECT_EQ(useDates.Get_Value(), "1");
    EXPECT_DOUBLE_EQ(useDates.Get_Min(), 0.5);
}

TEST(XMLQvsettingType, SettingsAreAddedAndInsertedAmongTheirOwnTag)
{
    TXMLQvsettingType root = GetQvsetting(Parsed(Settings));
    TXMLSectionType general = root.Get_Section(0);
    // General starts with PageSize and Colour. Inserting at 0 and then appending gives First,
    // PageSize, Colour, Last, hence four settings with PageSize at 1 and Last at 3.
    TXMLSettingType first = general.Insert(0);
    first.Set_Id("First");
    first.Set_Min(-2.5);
    general.Add().Set_Id("Last");
    ASSERT_EQ(general.Count(), 4);
    EXPECT_EQ(general.Get_Setting(0).Get_Id(), "First");
    EXPECT_DOUBLE_EQ(general.Get_Setting(0).Get_Min(), -2.5);
    EXPECT_EQ(general.Get_Setting(1).Get_Id(), "PageSize");
    EXPECT_EQ(general.Get_Setting(3).Get_Id(), "Last");
    root.Add().Set_Name("Locale");
    EXPECT_EQ(root.Get_Section(2).Get_Name(), "Locale");
}

TEST(XMLQvsettingType, ADocumentOfAnotherKindOrAMissingFileFailsNamingIt)
{
    // The exception is caught by hand because its file name and message are examined, which
    // EXPECT_THROW does not allow. The second argument stands in for a file name when the document
    // did not come from a file.
    try {
        GetQvsetting(Parsed("<qv-theme/>"), "inline field settings");
        FAIL() << "a theme is no settings file";
    } catch (const EXMLFileError& e) {
        EXPECT_EQ(e.FileName(), "inline field settings");
        EXPECT_TRUE(e.Message().contains("qv-theme")) << e.Message().toStdString();
    }
    TempInstallFolder folder;
    folder.writeFile("src/broken.xml", "<qv-setting><section>");
    // The first file exists but has unclosed elements, and the second is never written; both must
    // report the full path that was passed in.
    for (const QString& name : {QString("src/broken.xml"), QString("src/missing.xml")}) {
        try {
            LoadQvsetting(folder.path() + name);
            // FAIL returns from the test at once, so a first file that loads leaves the second
            // untried.
            FAIL() << name.toStdString();
        } catch (const EXMLFileError& e) {
            EXPECT_EQ(e.FileName(), folder.path() + name);
        }
    }
    folder.writeFile("src/ok.xml", Settings);
    EXPECT_EQ(LoadQvsetting(folder.path() + "src/ok.xml").Count(), 2);
}
