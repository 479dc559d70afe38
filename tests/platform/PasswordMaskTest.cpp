// A password is masked where it stands as a value, never inside other words.
#include "platform/PasswordMask.h"

#include <gtest/gtest.h>

TEST(PasswordMask, MasksThePasswordWhereItStandsAsAValueOnly)
{
    // Letters next to a match rule it out: "tm" stays in "/tmp" and "tmhost" but goes between
    // quotes, braces, spaces or "=" and ";". An empty password masks nothing.
    const struct {
        const char* text;
        const char* password;
        const char* expected;
    } cases[] = {
        {"cannot open /tmp/a.db", "tm", "cannot open /tmp/a.db"},
        {"Pwd=tm;Server=tmhost", "tm", "Pwd=***;Server=tmhost"},
        {"password 'tm' refused", "tm", "password '***' refused"},
        {"PWD={tm};x", "tm", "PWD={***};x"},
        {"login tm failed", "tm", "login *** failed"},
        {"Access denied for user 'vexlon'", "e", "Access denied for user 'vexlon'"},
        {"nothing", "", "nothing"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordMask::masked(c.text, c.password).toStdString(), c.expected) << c.text;
}

TEST(PasswordMask, MasksTheValuesOfPasswordKeys)
{
    // A braced value runs to its closing brace, and "}}" inside it is an escaped brace, so all of
    // {a;b}}c} becomes one mask and its ";" ends nothing. "UID=pwd" stays because pwd is the value
    // there, not the key.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Sales;PWD=Secret1", "Sales;PWD=***"},
        {"DSN=x;pwd = {a;b}}c};UID=u", "DSN=x;pwd = ***;UID=u"},
        {"Jet OLEDB:Database Password=abc", "Jet OLEDB:Database Password=***"},
        {"UID=pwd", "UID=pwd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordMask::withoutPasswordValues(c.text).toStdString(), c.expected) << c.text;
}
