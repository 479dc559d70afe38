/*
 * Runs texts through CommaTextToList and compares the lists: commas and blanks separate items, and
 * quotes keep blanks inside one item.
 */
#include "platform/CommaText.h"

#include <gtest/gtest.h>

namespace {

struct CommaCase
{
    const char* text;
    QStringList items;
};

TEST(CommaTextToList, SplitsLikeTheOptionLists)
{
    const CommaCase cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a b\t c", {"a", "b", "c"}},
        {" small, \"extra large\",huge ", {"small", "extra large", "huge"}},
        {"a,,b", {"a", "", "b"}},
        {"a, ,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"open", {"open"}},
        {"", {}},
        {"   ", {}},
    };
    for (const CommaCase& c : cases)
        EXPECT_EQ(CommaTextToList(QString::fromUtf8(c.text)), c.items) << '"' << c.text << '"';
    // A zero character in a literal would end the text early, so it is added as a QChar.
    EXPECT_EQ(CommaTextToList(QString("a,b") + QChar(0) + ",c"), QStringList({"a", "b"}));
}

}
