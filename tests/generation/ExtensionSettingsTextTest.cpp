// The settings text of a custom tag: compact JSON in the description's
// order, escapes that JSON parsers read back, numbers alike in every locale.

#include "generation/ExtensionSettingsText.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <gtest/gtest.h>

// Checks the settings text of a custom tag for the order of its pairs, its escapes and its
// numbers. Whole texts are compared, since a parser would hide the order and any blanks, and the
// string and number tests also read the text back with Qt's JSON parser. The number test changes
// the default locale of the whole program and sets it back as its last step.
TEST(ExtensionSettingsText, WritesIdNameAndTheSettingsInOrderWithoutBlanks)
{
    const QString text = WriteSettingsText("x1", "Map",
                                           {{"zoom", TExtSettingKind::Integer, 10},
                                            {"visible", TExtSettingKind::Boolean, true},
                                            {"note", TExtSettingKind::Text, QVariant()}});
    // A Text setting without a value gives null, whether it holds an invalid QVariant or, as in
    // the next call, a null QString. Names are matched by case there: "Name" is kept beside the
    // fixed "name".
    EXPECT_EQ(text, R"({"id":"x1","name":"Map","zoom":10,"visible":true,"note":null})");

    // Own columns and settings named like the first two pairs are not written.
    EXPECT_EQ(WriteSettingsText("x1", "Map",
                                {{"id", TExtSettingKind::Text, "other"},
                                 {"name", TExtSettingKind::Text, "other"},
                                 {"__Id", TExtSettingKind::Integer, 3},
                                 {"Name", TExtSettingKind::Text, "kept"},
                                 {"colour", TExtSettingKind::Color, QColor(0x12, 0xab, 0xef)},
                                 {"ratio", TExtSettingKind::Number, 0.25},
                                 {"empty", TExtSettingKind::Text, QString()}}),
              R"({"id":"x1","name":"Map","Name":"kept","colour":"#12ABEF","ratio":0.25,"empty":null})");
}

TEST(ExtensionSettingsText, StringsWithQuotesAndControlCharactersReadBackUnchanged)
{
    const QString value = QString::fromUtf8("say \"hi\"\nC:\\path\ttab\b\f\r\x01 é");
    const QString text = WriteSettingsText("i", "n", {{"note", TExtSettingKind::Text, value}});
    EXPECT_EQ(text, QString::fromUtf8(R"({"id":"i","name":"n","note":"say \"hi\"\nC:\\path\ttab\b\f\r\u0001 é"})"));
    QJsonParseError error;
    const QJsonObject parsed = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(parsed.value("note").toString(), value);
}

TEST(ExtensionSettingsText, NumbersKeepFifteenDigitsAndAPointWhateverTheLocale)
{
    // Holds the default locale as it was. German writes a decimal comma, so a number formatted by
    // locale would come out as 0,5.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The cases lie on both sides of each change of form: 0.00001 is plain and 0.000001 takes an
    // exponent; 123456789012345 has 15 digits and stays, one digit more is rounded to
    // 1.23456789012346E15.
    const struct
    {
        double Value;
        const char* Text;
    } cases[] = {
        {0.5, "0.5"},
        {-2.75, "-2.75"},
        {100, "100"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {-0.0000012345, "-1.2345E-6"},
        {1234567890123456.0, "1.23456789012346E15"},
        {123456789012345.0, "123456789012345"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {0, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JsonNumber(c.Value), c.Text) << c.Text;
        // Every text is a JSON number that reads back as the value to 15 digits.
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray("[") + c.Text + "]");
        // The brackets are there because QJsonDocument reads only an array or an object at the top
        // level.
        ASSERT_TRUE(document.isArray()) << c.Text;
        // The tolerance grows with the value, so 0 has to read back exactly.
        EXPECT_NEAR(document.array().at(0).toDouble(), c.Value, std::abs(c.Value) * 1e-14) << c.Text;
    }
    EXPECT_EQ(WriteSettingsText("i", "n", {{"f", TExtSettingKind::Number, 0.5}}), R"({"id":"i","name":"n","f":0.5})");
    QLocale::setDefault(saved);
}
