#include "kwd/JsonStream.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Every text comes back from a JSON parser as it went in: quotes,
// backslashes, control characters, non-ASCII letters and characters beyond
// the basic plane, as a value and as a member name; a text longer than the
// stream's first room makes it grow mid-document.
TEST(JsonStream, TextsComeBackFromAParserAsTheyWentIn)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("a \"quoted\" \\ back\\slash"),
        QStringLiteral("tab\tnew\nline\rreturn\bback\fform") + QChar(0x01) + QChar(0x1f),
        QStringLiteral("Grüße, Ελληνικά, 日本語"),
        QString::fromUcs4(U"emoji \U0001F600 and \U00010348"),
        QStringLiteral("</script>{{Name}}"),
        QStringLiteral("\"quoted\" Grüße \x01").repeated(2000),
    };
    for (const QString& text : texts) {
        TJsonStream json;
        json.beginObject();
        json.member(text, text);
        json.member(QLatin1String("n"), 42);
        json.member(QLatin1String("b"), true);
        json.key(QByteArray("Name\"Odd"));
        json.beginArray();
        json.value(QVariant());
        json.value(QVariant(2.5));
        json.endArray();
        json.endObject();
        const QByteArray bytes = json.takeBytes();
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(bytes, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << bytes.toStdString();
        EXPECT_EQ(object.value(text).toString(), text) << bytes.left(200).toStdString();
        EXPECT_EQ(object.value("n").toInt(), 42);
        EXPECT_EQ(object.value("b").toBool(), true);
        EXPECT_EQ(object.value("Name\"Odd").toArray(), QJsonArray({QJsonValue(), 2.5}));
    }
}

// A lone half of a surrogate pair is no character: it is written as the
// replacement character, so the document stays valid UTF-8.
TEST(JsonStream, ALoneSurrogateBecomesTheReplacementCharacter)
{
    TJsonStream json;
    json.beginArray();
    json.value(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"));
    json.endArray();
    QJsonParseError error;
    const QJsonArray array = QJsonDocument::fromJson(json.takeBytes(), &error).array();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    EXPECT_EQ(array.at(0).toString(), QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b"));
}

} // namespace
