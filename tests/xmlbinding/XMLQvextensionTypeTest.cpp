// The extension description binding: names as written, missing parts read
// empty, the first Table and Field count, bounds as whole numbers.

#include "support/TestFolders.h"
#include "xmlbinding/EXMLFileError.h"
#include "xmlbinding/qvextension/XMLQvextensionType.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Every call with the same folder overwrites the same ext.xml, so load one text before writing the
// next. The file is closed when the function returns, which flushes the text before the caller
// opens it. EXPECT is used because a fatal ASSERT cannot return from a function with a result.
QString Written(const QTemporaryDir& Dir, const char* Xml)
{
    const QString path = Dir.filePath("ext.xml");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Xml);
    return path;
}

} // namespace

TEST(XMLQvextensionType, ReadsTheDescriptionWithCaseSensitiveNamesAndTheFirstTableAndField)
{
    QTemporaryDir dir;
    const TXMLQvextensionType root = LoadQvextension(Written(dir, R"(<?xml version="1.0"?>
<qv-extension id="x1" name="Map" version="2.0" type="Map" author="Us" Author="ignored">
  <description>About <b>it</b></description>
  <file>map.js</file>
  <script>a.js|b.js</script>
  <Script>ignored.js</Script>
  <Code><![CDATA[<div>{{{value}}}</div>]]></Code>
  <Project>
    <Attribute name="zoom" type="integer" default="10" min="1" max="20" option="" category="c" desc="Zoom"/>
    <Attribute name="note"/>
    <Database>
      <Table cond="table">
        <Attribute name="show" type="BOOLEAN"/>
        <Chart cond="chart"><Attribute name="c1"/></Chart>
        <Field cond="field/FieldEditTag/EQ/TEXT"><Attribute name="f1"/><Attribute name="f2"/></Field>
        <Field cond="second"><Attribute name="ignored"/></Field>
      </Table>
      <Table><Attribute name="ignored"/></Table>
    </Database>
  </Project>
</qv-extension>)"));
    EXPECT_TRUE(root.IsExtension());
    EXPECT_EQ(root.Get_Id(), "x1");
    EXPECT_EQ(root.Get_Author(), "Us");
    // The text inside the nested b element is joined with the text around it, and the tags are
    // dropped.
    EXPECT_EQ(root.Get_Description(), "About it");
    EXPECT_EQ(root.Get_File(), "map.js");
    EXPECT_EQ(root.Get_Script(), "a.js|b.js");
    EXPECT_EQ(root.Get_Stylesheet(), "") << "a missing element reads empty";
    EXPECT_EQ(root.Get_Code(), "<div>{{{value}}}</div>");

    const auto attributes = root.Get_Project().Get_Attribute();
    ASSERT_EQ(attributes.Count(), 2);
    const auto zoom = attributes.Get_Item(0);
    EXPECT_EQ(zoom.Get_Type(), "integer");
    EXPECT_EQ(zoom.Get_Min(), 1);
    EXPECT_EQ(zoom.Get_Max(), 20);
    EXPECT_EQ(zoom.Get_Desc(), "Zoom");
    EXPECT_TRUE(zoom.HasDefault());
    const auto note = attributes.Get_Item(1);
    // An absent default is told apart by HasDefault, as the text getters return an empty string
    // for a missing attribute.
    EXPECT_FALSE(note.HasDefault());
    EXPECT_FALSE(note.HasMin());
    EXPECT_EQ(note.Get_Category(), "");

    const auto table = root.Get_Project().Get_Database().Get_Table();
    EXPECT_EQ(table.Get_Cond(), "table");
    // Only direct children count: "show" is the single one, while c1, f1 and f2 belong to the
    // nested Chart and Field.
    EXPECT_EQ(table.Get_Attribute().Count(), 1);
    EXPECT_EQ(table.Get_Chart().Get_Attribute().Get_Item(0).Get_Name(), "c1");
    EXPECT_EQ(table.Get_Field().Get_Cond(), "field/FieldEditTag/EQ/TEXT");
    EXPECT_EQ(table.Get_Field().Get_Attribute().Count(), 2);
}

TEST(XMLQvextensionType, AMissingProjectOffersNoSettingsAndBadBoundsOrFilesThrow)
{
    QTemporaryDir dir;
    const TXMLQvextensionType bare = LoadQvextension(Written(dir, R"(<qv-extension name="Bare"/>)"));
    EXPECT_EQ(bare.Get_Project().Get_Attribute().Count(), 0);
    // The whole chain is called on elements that do not exist; each step must give an empty
    // binding, so callers need no check between steps.
    EXPECT_EQ(bare.Get_Project().Get_Database().Get_Table().Get_Field().Get_Attribute().Count(), 0);

    // Loading accepts a different root element without throwing, so a caller has to ask
    // IsExtension.
    const TXMLQvextensionType other = LoadQvextension(Written(dir, R"(<qv-setting name="Other"/>)"));
    EXPECT_FALSE(other.IsExtension());

    const TXMLQvextensionType bounds = LoadQvextension(
        Written(dir, R"(<qv-extension><Project><Attribute name="n" min="1.5" max="x"/></Project></qv-extension>)"));
    // Bad bounds do not stop the load or the item lookup; the exception comes only when the bound
    // is read. Neither 1.5 nor x is a whole number.
    const auto n = bounds.Get_Project().Get_Attribute().Get_Item(0);
    EXPECT_THROW(n.Get_Min(), std::invalid_argument);
    EXPECT_THROW(n.Get_Max(), std::invalid_argument);

    // The unclosed root makes the text malformed, and a file that was never written fails with the
    // same exception type.
    EXPECT_THROW(LoadQvextension(Written(dir, "<qv-extension>")), EXMLFileError);
    EXPECT_THROW(LoadQvextension(dir.filePath("missing.xml")), EXMLFileError);
}
