// Field names inside name=value list items and the comma texts that carry
// them between the report wizard and its callers.

#include "objects/ListItemEscape.h"
#include "platform/CommaText.h"

#include <gtest/gtest.h>

namespace {

TEST(ListItems, NamesWithEqualsAndCommasTravelEscapedAndComeBack)
{
    struct Case
    {
        const char* name;
        const char* encoded;
    };
    const Case cases[] = {
        {"a=b,c", "a&#61;b&#44;c"},
        {"Order Date", "Order Date"},
        {"==,,", "&#61;&#61;&#44;&#44;"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeListItem(c.name), c.encoded) << c.name;
        EXPECT_EQ(DecodeListItem(c.encoded), c.name) << c.name;
        const QString item = MakeListItem(c.name, 513);
        EXPECT_EQ(DecodeListItem(ListItemName(item)), c.name);
        EXPECT_EQ(ListItemValue(item), "513");
    }
    // The ampersand is not escaped: a name that already looks escaped changes.
    EXPECT_EQ(DecodeListItem(EncodeListItem("x&#61;y")), "x=y");
}

TEST(ListItems, CommaTextsFollowTheListRules)
{
    struct Case
    {
        QStringList items;
        const char* text;
    };
    const Case cases[] = {
        {{"Order Date=2"}, "\"Order Date=2\""},
        {{"a&#61;b&#44;c=1", "City=256"}, "a&#61;b&#44;c=1,City=256"},
        {{"Country=513", "City=256"}, "Country=513,City=256"},
        {{}, ""},
        {{""}, "\"\""},
        {{"Say \"hi\"=1"}, "\"Say \"\"hi\"\"=1\""},
        {{"tab\there=1"}, "\"tab\there=1\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListToCommaText(c.items), c.text) << c.text;
        EXPECT_EQ(CommaTextToList(c.text), c.items) << c.text;
    }
    // A comma at the very end adds an empty item; blanks outside quotes split.
    EXPECT_EQ(CommaTextToList("a=1,"), QStringList({"a=1", ""}));
    EXPECT_EQ(CommaTextToList(" a=1 , b=2"), QStringList({"a=1", "b=2"}));
    EXPECT_EQ(CommaTextToList("Order Date=2"), QStringList({"Order", "Date=2"}));
}

} // namespace
