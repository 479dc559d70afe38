/*
 * Checks FormatText against tables of formats, arguments and results, first for directives it
 * fills and then for those it has to leave as written.
 */
#include "platform/FormatText.h"

#include <gtest/gtest.h>

namespace {
struct FormatCase
{
    const char* format;
    QVariantList args;
    const char* expected;
};

TEST(FormatText, Directives)
{
    // An index also sets where the next plain directive goes on: %1:s gives b, %0:s gives a, and
    // the following %s takes argument 1, b again. A star takes its width from the arguments before
    // the value, so %*d with 4 and 7 prints 7 in four columns.
    const FormatCase cases[] = {
        {"Data type of current field is %s but that is %s.", {"Integer", "Text"},
         "Data type of current field is Integer but that is Text."},
        {"100%% sure", {}, "100% sure"},
        {"%d rows, %5d|%-5d|%.3d", {7, 42, 42, 5}, "7 rows,    42|42   |005"},
        {"%x %X", {255, 4096}, "FF 1000"},
        {"%u", {12u}, "12"},
        {"%.1f %f", {2.26, 1.0}, "2.3 1.00"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%1:s %0:s %s", {"a", "b", "c"}, "b a b"},
        {"%*d|%-*s|", {4, 7, 3, "x"}, "   7|x  |"},
        {"%.2s", {"abcdef"}, "ab"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatText(c.format, c.args), QString::fromUtf8(c.expected)) << c.format;
}

// Arguments are inserted as they are, and a directive that cannot be filled
// stays in the text instead of failing or reading past the arguments.
TEST(FormatText, ArgumentsAreNeverDirectivesAndBadDirectivesStay)
{
    // With one argument for two directives, the first is filled and the second stays.
    const FormatCase cases[] = {
        {"Name: %s", {"%s %d %n %%"}, "Name: %s %d %n %%"},
        {"%s and %s", {"one"}, "one and %s"},
        {"%d", {"text"}, "%d"},
        {"%f", {"1.5"}, "%f"},
        {"50% done", {1}, "50% done"},
        {"trailing %", {1}, "trailing %"},
        {"%5:s", {"a"}, "%5:s"},
        {"%q", {1}, "%q"},
        {"%.s", {"a"}, "%.s"},
        {"%s", {}, "%s"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatText(c.format, c.args), QString::fromUtf8(c.expected)) << c.format;
}
}
