// The project file's XML writer writes exactly what Qt's stream writer with
// auto-formatting writes, so files saved before and after read and compare
// the same; it only writes it faster.

#include "kwd/XmlWriter.h"

#include <gtest/gtest.h>

#include <QXmlStreamWriter>

#include <limits>
#include <random>
#include <vector>

namespace {

// One writer call held as data, so the same script can be replayed through both writers. Start
// uses only the name, Text only the value, Attribute both and End neither, which is why the tables
// below fill the unused places with {}.
struct Step
{
    enum Kind { Start, Attribute, Text, End } kind;
    QString name;
    QString value;
};

// Gives the reference text. Elements that a script leaves open need no End steps, because
// writeEndDocument closes whatever is still open, innermost first.
QByteArray withQt(const std::vector<Step>& steps)
{
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::Start: w.writeStartElement(step.name); break;
        case Step::Attribute: w.writeAttribute(step.name, step.value); break;
        case Step::Text: w.writeCharacters(step.value); break;
        case Step::End: w.writeEndElement(); break;
        }
    }
    w.writeEndDocument();
    return xml;
}

// Replays the same steps through TXmlWriter. Names pass through toLatin1(), so a script may only
// use Latin-1 names, while values go in as full QStrings.
QByteArray withOurs(const std::vector<Step>& steps)
{
    std::vector<QByteArray> names; // the writer keeps views of element names
    names.reserve(steps.size());
    TXmlWriter w;
    for (const Step& step : steps) {
        // The view made on the next line points into these bytes. A temporary would be gone after
        // its statement, so each array is kept in the vector, which is declared before the writer
        // and outlives it, past finish().
        names.push_back(step.name.toLatin1());
        const QLatin1String name(names.back());
        switch (step.kind) {
        case Step::Start: w.writeStartElement(name); break;
        case Step::Attribute: w.writeAttribute(name, step.value); break;
        case Step::Text: w.writeCharacters(step.value); break;
        case Step::End: w.writeEndElement(); break;
        }
    }
    return w.finish();
}

// One value with everything that needs care: the five markup characters, tab, a lone line feed, a
// CR LF pair, and letters of two, three and four UTF-8 bytes. The last one is a surrogate pair in
// the QString.
const QString Awkward = QString::fromUtf8("<a & \"b\" 'c' > \t tab\nline\r\nend é 中 ") + QString::fromUcs4(U"\U0001F600");

} // namespace

TEST(XmlWriter, WritesWhatQtsWriterWritesForEveryShapeOfDocument)
{
    using S = Step;
    // Each case aims at one decision of the formatting: whether an element closes as an empty tag,
    // and whether a tag goes on a new indented line or stays beside text. The first and third
    // leave elements open on purpose, so the closing done by the end of the document is compared
    // too.
    const struct
    {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"one empty root", {{S::Start, "Root", {}}}},
        {"attributes and empty children",
         {{S::Start, "Root", {}}, {S::Attribute, "format", "1"}, {S::Start, "A", {}}, {S::Attribute, "x", Awkward},
          {S::End, {}, {}}, {S::Start, "B", {}}, {S::End, {}, {}}, {S::End, {}, {}}}},
        {"nested three deep, closed by the end of the document",
         {{S::Start, "Root", {}}, {S::Start, "Database", {}}, {S::Start, "Table", {}}, {S::Start, "Field", {}}}},
        {"texts, empty text, and elements after them",
         {{S::Start, "Root", {}}, {S::Start, "Setting", {}}, {S::Attribute, "name", "n"}, {S::Text, {}, Awkward},
          {S::End, {}, {}}, {S::Start, "Empty", {}}, {S::Text, {}, ""}, {S::End, {}, {}}, {S::Start, "After", {}},
          {S::End, {}, {}}}},
        {"an element right after text on its line",
         {{S::Start, "Root", {}}, {S::Start, "Mixed", {}}, {S::Text, {}, "before"}, {S::Start, "Inner", {}},
          {S::End, {}, {}}, {S::Text, {}, "after"}, {S::End, {}, {}}, {S::End, {}, {}}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withOurs(c.steps).toStdString(), withQt(c.steps).toStdString()) << c.what;
}

// Random documents over the characters project texts hold once made safe.
TEST(XmlWriter, RandomDocumentsComeOutByteForByteTheSame)
{
    // The seed is fixed, so a failing round number names the same document on the next run.
    std::mt19937 random(14);
    // Gives 0 to n - 1. The argument must be positive, as 0 would divide by zero.
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    // Held as UTF-32 so that the two characters beyond 16 bits are picked whole. Picking from
    // UTF-16 units could take half of a pair, which the writer refuses as an error.
    const std::u32string alphabet = U"ab <>&\"'=\t\n\r;#é€中\U0001F600\U00010348";
    const auto text = [&] {
        std::u32string t;
        // The length is drawn once, from 0 to 11, so empty values occur as well.
        for (int n = below(12); n > 0; --n)
            t += alphabet[size_t(below(int(alphabet.size())))];
        return QString::fromStdU32String(t);
    };
    for (int round = 0; round < 400; ++round) {
        std::vector<Step> steps{{Step::Start, "Root", {}}};
        int depth = 1;
        // An attribute may only follow its element's start tag or another attribute. This flag
        // tracks that, and depth counts the open elements, starting with Root.
        bool inStartTag = true;
        for (int n = 1 + below(30); n > 0; --n) {
            const int choice = below(4);
            // When the start tag is already closed, choice 0 falls through to the last branch and
            // ends an element, as choice 3 does.
            if (choice == 0 && inStartTag) {
                steps.push_back({Step::Attribute, "a" + QString::number(below(1000)), text()});
            } else if (choice == 1) {
                steps.push_back({Step::Start, "E" + QString::number(below(5)), {}});
                ++depth;
                inStartTag = true;
            } else if (choice == 2) {
                steps.push_back({Step::Text, {}, text()});
                // Set for an empty text too, so no attribute ever follows a text step.
                inStartTag = false;
            } else if (depth > 1) {
                // Root is never ended here. That keeps a script from ending more than it started
                // or from starting a second root. For example, Start, End, End after Root gives
                // only one End step, and the other is dropped.
                steps.push_back({Step::End, {}, {}});
                --depth;
                inStartTag = false;
            }
        }
        const QByteArray ours = withOurs(steps);
        ASSERT_EQ(ours.toStdString(), withQt(steps).toStdString()) << "round " << round;
    }
}

TEST(XmlWriter, TextXmlCannotCarryGivesNoDocumentAtAll)
{
    // A high surrogate with nothing after it, a low surrogate with nothing before it, a control
    // character and the noncharacter U+FFFF. Each goes through both the attribute and the text
    // path below.
    const QString cannot[] = {QString("a") + QChar(0xD800), QString(QChar(0xDC00)) + "b", QString("bell\x07"),
                              QString(QChar(0xFFFF))};
    for (const QString& value : cannot) {
        for (bool asAttribute : {true, false}) {
            TXmlWriter w;
            w.writeStartElement(QLatin1String("Root"));
            if (asAttribute)
                w.writeAttribute(QLatin1String("x"), value);
            else
                w.writeCharacters(value);
            // The error is known right after the write, before finish() is called, and finish()
            // then returns nothing rather than the part already written.
            EXPECT_TRUE(w.hasError());
            EXPECT_TRUE(w.finish().isEmpty()) << qPrintable(value.toHtmlEscaped());
        }
    }
}

// A large document is handed on in pieces of whole elements while it is made
// (so it can go to the disk meanwhile), and the pieces are the document,
// however often the writer's memory grew on the way.
TEST(XmlWriter, ThePiecesHandedOnWhileWritingAreTheDocument)
{
    std::vector<QByteArray> pieces;
    TXmlWriter w(16);
    // The bytes are copied into a QByteArray, so a piece stays as it was handed over whatever the
    // writer does with its memory later.
    w.setOutput([&](const char* data, qsizetype size) { pieces.emplace_back(data, size); });
    w.writeStartElement(QLatin1String("Root"));
    for (int table = 0; table < 300; ++table) {
        w.writeStartElement(QLatin1String("Table"));
        w.writeAttribute(QLatin1String("Name"), QString("T%1 ").arg(table) + Awkward);
        for (int field = 0; field < 20; ++field) {
            w.writeStartElement(QLatin1String("Field"));
            // Each caption is 200 letters, 'a' to 't' by field. 300 tables of 20 fields give
            // 1,200,000 bytes of captions alone, which is above the 1,048,576 asserted below.
            w.writeAttribute(QLatin1String("Caption"), QString(200, QChar('a' + field)));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    const QByteArray document = w.finish();
    ASSERT_GT(document.size(), 1024 * 1024);
    // With a single piece the loop below would check nothing; three give at least two inner
    // boundaries.
    ASSERT_GE(pieces.size(), 3u);
    // The last piece is left out because it ends with the root's closing tag. Every other one must
    // stop after a Field, which closes as an empty tag, or after a Table.
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
        EXPECT_TRUE(pieces[i].endsWith("/>") || pieces[i].endsWith("</Table>")) << "piece " << i;
    QByteArray handedOn;
    for (const QByteArray& piece : pieces)
        handedOn += piece;
    EXPECT_EQ(handedOn, document);
}

// Names made ready once are copied in whole blocks and values are written
// straight into the document; each name length around a block's end, with
// each kind of value, gives what Qt's writer gives for the same text, also
// where the writer's memory grows in the middle of an attribute.
TEST(XmlWriter, PreparedNamesGiveWhatQtsWriterWritesForEveryKindOfValue)
{
    // Only Text uses the text member. Truth shares number with Number, where 0 stands for false
    // and anything else for true.
    struct Value
    {
        enum Kind { Text, Number, Truth } kind;
        QString text;
        qint64 number = 0;
    };
    // The texts put the first character that needs care at the start, after a short plain run,
    // after 300 plain letters, or nowhere. The smallest qint64 is among the numbers because its
    // positive counterpart does not fit the type, so writing it by negating first would overflow.
    const std::vector<Value> values{
        {Value::Text, "plain"},
        {Value::Text, ""},
        {Value::Text, "plain then <&\">"},
        {Value::Text, "plain then\ttab"},
        {Value::Text, "é first"},
        {Value::Text, QString(300, QChar('x')) + QChar(0x4E2D)},
        {Value::Text, Awkward},
        {Value::Number, {}, std::numeric_limits<qint64>::min()},
        {Value::Number, {}, std::numeric_limits<qint64>::max()},
        {Value::Number, {}, std::numeric_limits<int>::min()},
        {Value::Number, {}, 0},
        {Value::Number, {}, -1},
        {Value::Truth, {}, 1},
        {Value::Truth, {}, 0},
    };
    // The script for Qt and the calls on the writer are built side by side, so each writer call
    // below needs its matching step.
    std::vector<Step> steps{{Step::Start, "Root", {}}};
    TXmlWriter w(16);
    w.writeStartElement(QLatin1String("Root"));
    for (int length = 1; length <= 40; ++length) {
        const QString name = QString(length, QChar('n'));
        // The bytes from toLatin1() are gone after this statement, yet the prepared name is used
        // for all the values that follow. The next line checks that it still holds the name.
        const TXmlAttributeName prepared(QLatin1String(name.toLatin1()));
        ASSERT_EQ(prepared.name(), name);
        steps.push_back({Step::Start, "E", {}});
        w.writeStartElement(QLatin1String("E"));
        // All 14 values go on one element under the same attribute name. That is no valid XML, but
        // only the two texts are compared and nothing parses them.
        for (const Value& value : values) {
            switch (value.kind) {
            case Value::Text:
                w.writeAttribute(prepared, value.text);
                steps.push_back({Step::Attribute, name, value.text});
                break;
            case Value::Number:
                w.writeNumberAttribute(prepared, value.number);
                steps.push_back({Step::Attribute, name, QString::number(value.number)});
                break;
            case Value::Truth:
                w.writeTruthAttribute(prepared, value.number != 0);
                steps.push_back({Step::Attribute, name, value.number ? "True" : "False"});
                break;
            }
        }
        steps.push_back({Step::End, {}, {}});
        w.writeEndElement();
    }
    EXPECT_EQ(w.finish().toStdString(), withQt(steps).toStdString());
}

// The one-pass way for plain values writes them or leaves no trace.
TEST(XmlWriter, APlainAttributeIsWrittenOnlyWhenItsValueNeedsNoReference)
{
    const struct
    {
        QString value;
        // What writePlainAttribute must return. The limit is ASCII, not only the need for a
        // reference: U+007F is still plain, while é is refused. An apostrophe is plain, but > is
        // not. The last value fails only at its 41st character, after a long run that could
        // already have been copied.
        bool plain;
    } cases[] = {{"", true},          {"Field12", true},        {"FORMATTED TEXT ~!@#$%^*()'=", true},
                 {QString(QChar(0x7F)), true}, {"a<b", false}, {"a&b", false}, {"say \"x\"", false},
                 {"a>b", false},      {"tab\t", false},         {"line\n", false},
                 {"é", false},        {QString(40, 'a') + QChar(0xE000), false}};
    for (const auto& c : cases) {
        const TXmlAttributeName name(QLatin1String("Caption"));
        TXmlWriter plainFirst;
        plainFirst.writeStartElement(QLatin1String("E"));
        EXPECT_EQ(plainFirst.writePlainAttribute(name, c.value), c.plain) << qPrintable(c.value);
        // The fallback a caller uses after a refusal. Had the refused call left even part of the
        // attribute behind, the text would differ from the one the general writer makes below.
        if (!c.plain)
            plainFirst.writeAttribute(name, c.value);
        TXmlWriter general;
        general.writeStartElement(QLatin1String("E"));
        general.writeAttribute(QLatin1String("Caption"), c.value);
        EXPECT_EQ(plainFirst.finish().toStdString(), general.finish().toStdString()) << qPrintable(c.value);
    }
}
