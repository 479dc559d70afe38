/*
 * Tests two related bindings: the theme definition, which groups styles into categories with
 * optional bounds, and the theme itself, a flat list of styles with values. Both have a type
 * called TXMLStyleType, so the code qualifies it with its namespace. The tests read the definition
 * under the build folder, then use small in-memory documents for bounds, order, insertion and
 * duplicates. The last one checks that a style still reaches its document after the theme binding
 * is gone.
 */
#include "support/TestFolders.h"
#include "xmlbinding/qvtheme/XMLQvthemeType.h"
#include "xmlbinding/theme/XMLThemeType.h"

#include <QDomDocument>
#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The local document handle ends with this call, so the returned binding has to keep the tree
// alive by itself.
TXMLQvthemeType Definition(const char* xml)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(QByteArray(xml)));
    return TXMLQvthemeType(document.documentElement());
}

// The shipped definition offers every editor kind the theme grid knows,
// with bounds only where a row wants them.
TEST(XMLQvthemeType, ShippedDefinitionHasEveryRowKind)
{
    const TXMLQvthemeType definition = LoadQvtheme(TempInstallFolder::buildFolder() + "themes/theme.xml");
    QSet<QString> types;
    QSet<QString> ids;
    bool boundedInteger = false, unboundedInteger = false, withOptions = false;
    for (int c = 0; c < definition.Count(); ++c) {
        const TXMLCategoryType category = definition.Get_Category(c);
        EXPECT_FALSE(category.Get_Name().isEmpty());
        for (int s = 0; s < category.Count(); ++s) {
            const qvtheme::TXMLStyleType style = category.Get_Style(s);
            // Types are compared without regard to case, so "integer" and "INTEGER" count as one
            // kind.
            const QString type = style.Get_Type().toUpper();
            types.insert(type);
            // The set spans all categories, so an id may not be repeated in another category, nor
            // differ from another only in case. The lower-case lookups at the end rely on this
            // folding.
            EXPECT_FALSE(ids.contains(style.Get_Id().toLower())) << style.Get_Id().toStdString();
            ids.insert(style.Get_Id().toLower());
            if (type == "INTEGER" && style.HasMin() && style.HasMax())
                boundedInteger = style.Get_Min() <= style.Get_Max();
            // A style with just one of the two bounds sets neither integer flag.
            if (type == "INTEGER" && !style.HasMin() && !style.HasMax())
                unboundedInteger = true;
            withOptions = withOptions || !style.Get_Options().isEmpty();
        }
    }
    for (const char* type : {"BOOLEAN", "INTEGER", "DOUBLE", "FLOAT", "COLOR", "FONT", "IMAGE"})
        EXPECT_TRUE(types.contains(type)) << type;
    EXPECT_TRUE(boundedInteger);
    EXPECT_TRUE(unboundedInteger);
    EXPECT_TRUE(withOptions);
    for (const char* id : {"themegridlinewidth", "themebrandprimary", "themelightblue", "themeskinclass"})
        EXPECT_TRUE(ids.contains(id)) << id;
}

TEST(XMLQvthemeType, OptionalBoundsAreReadOnlyWhenPresent)
{
    const TXMLQvthemeType definition = Definition(
        "<qv-theme><category name='C'>"
        "<style id='A' type='integer' min='-3' max=' 7'/>"
        "<style id='B' type='INTEGER'/>"
        "<style id='C' type='INTEGER' min='wide'/>"
        "</category></qv-theme>");
    const TXMLCategoryType category = definition.Get_Category(0);
    const qvtheme::TXMLStyleType bounded = category.Get_Style(0);
    ASSERT_TRUE(bounded.HasMin() && bounded.HasMax());
    EXPECT_EQ(bounded.Get_Min(), -3);
    // The leading space in ' 7' does not prevent the conversion.
    EXPECT_EQ(bounded.Get_Max(), 7);
    const qvtheme::TXMLStyleType open = category.Get_Style(1);
    EXPECT_FALSE(open.HasMin());
    EXPECT_FALSE(open.HasMax());
    EXPECT_EQ(open.Get_Options(), "");
    EXPECT_EQ(open.Get_Name(), "") << "a missing text attribute reads as empty";
    // The style has a min attribute, but "wide" is no number; the error arises on reading it, not
    // when the definition is built.
    EXPECT_THROW(category.Get_Style(2).Get_Min(), std::invalid_argument);
}

// Lists keep document order and duplicates; Add appends, Insert places the
// new item at its index among its own tag, and setters create attributes.
TEST(XMLQvthemeType, AddAndInsertKeepOrderAmongTheirOwnTag)
{
    // The comment node takes up no index. The list grows from First, Last to First, Middle, Last,
    // then gains Appended at the end and Front at the start.
    TXMLQvthemeType definition = Definition("<qv-theme><category name='First'/><!-- note --><category name='Last'/></qv-theme>");
    definition.Insert(1).Set_Name("Middle");
    definition.Add().Set_Name("Appended");
    definition.Insert(0).Set_Name("Front");
    QStringList names;
    for (int i = 0; i < definition.Count(); ++i)
        names << definition.Get_Category(i).Get_Name();
    EXPECT_EQ(names, QStringList({"Front", "First", "Middle", "Last", "Appended"}));
    // Five categories make 0 to 4 the valid indexes, so 5 is the first one past the end.
    EXPECT_THROW(definition.Get_Category(5), std::out_of_range);
    EXPECT_THROW(definition.Get_Category(-1), std::out_of_range);

    qvtheme::TXMLStyleType style = definition.Get_Category(0).Add();
    style.Set_Min(2);
    EXPECT_TRUE(style.HasMin());
    EXPECT_EQ(style.Get_Min(), 2);
}

TEST(XMLThemeType, DuplicateIdsStayInDocumentOrder)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QByteArray(
        "<theme name=' bootstrap '><style id='X' value='1'/><other/><style id='X' value='2'/></theme>")));
    const TXMLThemeType theme(document.documentElement());
    // The spaces around the name are kept: the binding does not trim text attributes.
    EXPECT_EQ(theme.Get_Name(), " bootstrap ");
    ASSERT_EQ(theme.Count(), 2);
    EXPECT_EQ(theme.Get_Style(0).Get_Value(), "1");
    EXPECT_EQ(theme.Get_Style(1).Get_Value(), "2");
}

// The binding outlives the loader's document handle.
TEST(XMLThemeType, BindingKeepsItsDocumentAlive)
{
    // Declared outside the block so that it is the only binding left once the theme is destroyed.
    theme::TXMLStyleType style;
    {
        TXMLThemeType theme = NewTheme();
        style = theme.Add();
        style.Set_Id("ThemeRed");
    }
    EXPECT_EQ(style.Get_Id(), "ThemeRed");
    // Going from the style back up to the root shows that the whole document survived, not just
    // the style element.
    EXPECT_EQ(style.OwnerDocument().documentElement().tagName(), "theme");
}

}
