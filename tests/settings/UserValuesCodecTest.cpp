// The user-value list codec: stored texts as the panel and hand-written
// projects hold them, the rows they load as, and the text those rows store.

#include "settings/UserValues.h"

#include <gtest/gtest.h>

namespace {

std::string describe(const TUserValues& values)
{
    std::string text;
    for (const TUserValue& value : values)
        text += "[" + value.Value.toStdString() + "|" + value.Label.toStdString() + "]";
    return text;
}

} // namespace

TEST(UserValuesCodec, StoredTextsLoadAsRowsAndRowsStoreAsQuotedEntries)
{
    struct Case
    {
        const char* stored;
        TUserValues rows;
        const char* storedAgain;
    };
    const Case cases[] = {
        {"", {}, ""},
        {"   \r\n ", {}, ""},
        {"\"1\",\"Yes\"|\"0\",\"No\"", {{"1", "Yes"}, {"0", "No"}}, "\"1\",\"Yes\"|\"0\",\"No\""},
        // Quotes and commas inside parts survive.
        {"\"a,b\",\"say \"\"hi\"\"\"", {{"a,b", "say \"hi\""}}, "\"a,b\",\"say \"\"hi\"\"\""},
        // Hand-written: one entry per line, unquoted parts, blanks around them.
        {"1, Yes\r\n0,No\n2 ,Maybe\r3,\" padded \"", {{"1", "Yes"}, {"0", "No"}, {"2", "Maybe"}, {"3", " padded "}},
         "\"1\",\"Yes\"|\"0\",\"No\"|\"2\",\"Maybe\"|\"3\",\" padded \""},
        // Empty entries are skipped instead of ending the list.
        {"\"1\",\"A\"||\"2\",\"B\"|", {{"1", "A"}, {"2", "B"}}, "\"1\",\"A\"|\"2\",\"B\""},
        {"|\"1\",\"A\"", {{"1", "A"}}, "\"1\",\"A\""},
        // One part is value and label; more than two keep the rest as the label.
        {"red", {{"red", "red"}}, "\"red\",\"red\""},
        {"\"x\",\"y\",\"z\"", {{"x", "y,z"}}, "\"x\",\"y,z\""},
        // A new empty row.
        {"\"\",\"\"", {{"", ""}}, "\"\",\"\""},
    };
    for (const Case& c : cases) {
        const TUserValues rows = DecodeUserValues(QString::fromUtf8(c.stored));
        EXPECT_EQ(describe(rows), describe(c.rows)) << c.stored;
        EXPECT_EQ(EncodeUserValues(rows).toStdString(), c.storedAgain) << c.stored;
        EXPECT_EQ(describe(DecodeUserValues(EncodeUserValues(rows))), describe(rows)) << "round trip of " << c.stored;
    }
    EXPECT_TRUE(IsStorableUserValuePart("a, \"b\""));
    EXPECT_FALSE(IsStorableUserValuePart("a|b"));
}
