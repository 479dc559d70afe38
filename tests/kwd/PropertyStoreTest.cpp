// The property store behind every typed member: conversions of by-name
// writes, the by-name keys, Null values, and the lists kept as one text.

#include "kwd/DelimitedText.h"
#include "kwd/KwdField.h"
#include "kwd/KwdTable.h"
#include "kwd/XmlText.h"
#include "kwd/XmlWriter.h"
#include "model/EModelError.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// The tracker made here is held by the table alone, so a test using this helper cannot ask whether
// the project was marked as modified. Tests about change marking build their own tracker and keep
// a pointer to it.
std::shared_ptr<TKwdTable> makeTable()
{
    return std::make_shared<TKwdTable>("Orders", "TABLE", std::make_shared<TChangeTracker>());
}

} // namespace

// Writes by name are read through typed getters and the reverse, so the test passes only if both
// routes share one stored value.
TEST(PropertyStore, ByNameKeysReachTheTypedMembers)
{
    auto table = makeTable();
    table->SetPropertyValue("TblAdd", true);
    table->SetPropertyValue("tblcaption", "Order list"); // keys ignore case
    EXPECT_TRUE(table->Get_TableAdd());
    EXPECT_EQ(table->Get_TableCaption(), "Order list");
    table->Set_TableFilter("x > 1");
    EXPECT_EQ(table->GetPropertyValue("TblFilter").toString(), "x > 1");
    // The member name works too (settings files name properties so).
    EXPECT_EQ(table->GetPropertyValue("TableFilter").toString(), "x > 1");
}

// An invalid expected value stands for an exception, so this table cannot describe a write that
// succeeds and leaves a Null behind.
struct ConversionCase
{
    const char* key;
    QVariant written;
    QVariant expected; // invalid: the write must fail
};

TEST(PropertyStore, ByNameWritesConvertToTheDeclaredTypeOrFail)
{
    // "True" and "false" show that either capitalisation is taken, and -1 that a number other than
    // 0 counts as true. 99999999999 is above 2147483647, the largest 32-bit int, and has to fail
    // instead of wrapping round. A bool turned into text must read "True", whereas Qt's own
    // conversion would give "true".
    const ConversionCase cases[] = {
        {"TblAdd", QVariant("True"), QVariant(true)},
        {"TblAdd", QVariant("false"), QVariant(false)},
        {"TblAdd", QVariant(-1), QVariant(true)},
        {"TblAdd", QVariant(0), QVariant(false)},
        {"TblAdd", QVariant("maybe"), QVariant()},
        {"TblExtSearchFldPerRow", QVariant("12"), QVariant(12)},
        {"TblExtSearchFldPerRow", QVariant(" 3 "), QVariant(3)},
        {"TblExtSearchFldPerRow", QVariant("abc"), QVariant()},
        {"TblExtSearchFldPerRow", QVariant("99999999999"), QVariant()},
        {"TblCaption", QVariant(true), QVariant("True")},
        {"TblCaption", QVariant(42), QVariant("42")},
    };
    for (const ConversionCase& c : cases) {
        // A new table for each case keeps cases independent: " 3 " cannot pass or fail because of
        // the 12 written before it.
        auto table = makeTable();
        // Read before the write, because a failing case is judged by comparing the value
        // afterwards with this one.
        const QVariant before = table->GetPropertyValue(c.key);
        if (c.expected.isValid()) {
            table->SetPropertyValue(c.key, c.written);
            // Whole QVariants are compared, not their texts, so a "12" stored as text would not
            // match the int 12.
            EXPECT_EQ(table->GetPropertyValue(c.key), c.expected) << c.key << " " << qPrintable(c.written.toString());
        } else {
            EXPECT_THROW(table->SetPropertyValue(c.key, c.written), EModelError) << c.key;
            EXPECT_EQ(table->GetPropertyValue(c.key), before) << "a failed write changes nothing";
        }
    }
}

TEST(PropertyStore, UnknownAndReadOnlyNamesFailClearly)
{
    auto table = makeTable();
    try {
        table->GetPropertyValue("TblNoSuchThing");
        // FAIL() returns from the test at once, so the read-only checks below are not reached if
        // the unknown key reads as something.
        FAIL() << "an unknown key must not read as empty";
    } catch (const EModelError& e) {
        EXPECT_TRUE(e.message().contains("TblNoSuchThing"));
    }
    // TableName is a known name here, unlike the key above, but its value comes from the
    // constructor and a by-name write has to throw.
    EXPECT_THROW(table->SetPropertyValue("TableName", "Other"), EModelError);
    EXPECT_EQ(table->Get_TableName(), "Orders");
}

// Both objects are tried with reads and writes, because a key could be refused on one path and
// slip through on the other. The caption keys with 0 and -2 have a valid beginning but no valid
// page number, so matching the beginning alone is not enough.
TEST(PropertyStore, EveryUnknownKeyFailsWithItsNameWhetherReadOrWritten)
{
    auto table = makeTable();
    TKwdField field(std::make_shared<TChangeTracker>());
    struct Case
    {
        const char* object;
        const char* key;
        bool write;
    };
    const Case cases[] = {
        {"table", "TblNoSuchThing", false}, {"table", "TblNoSuchThing", true},
        {"table", "TblPageCaption0", false}, {"table", "TblPageCaption0", true}, // pages count from 1
        {"table", "TblPageCaption-2", true}, {"table", "", false},
        {"field", "FldNoSuchThing", false}, {"field", "FldNoSuchThing", true},
        {"field", "TblCaption", true}, // a table key is not a field key
    };
    for (const Case& c : cases) {
        // The texts are compared through QLatin1String because == on two const char pointers
        // compares addresses, not characters.
        const bool onTable = QLatin1String(c.object) == QLatin1String("table");
        try {
            if (onTable && c.write)
                table->SetPropertyValue(c.key, "x");
            else if (onTable)
                table->GetPropertyValue(c.key);
            else if (c.write)
                field.SetPropertyValue(c.key, "x");
            else
                field.GetPropertyValue(c.key);
            // ADD_FAILURE records the failure and goes on, so one run reports all keys that
            // wrongly succeed. FAIL() would stop at the first.
            ADD_FAILURE() << c.object << " " << c.key << " (write " << c.write << ") did not fail";
        } catch (const EModelError& e) {
            // The key is part of the expected phrase, so a message naming another key fails. For
            // the empty key the phrase simply ends after the colon and blank.
            EXPECT_TRUE(e.message().contains(QStringLiteral("Unknown property name: %1").arg(c.key)))
                << qPrintable(e.message());
        }
    }
    // The captions of all pages share one text, so a write to page 0 or -2 that got as far as
    // storing "x" would show up here.
    EXPECT_EQ(table->Get_TablePageCaption(), "") << "no failed write changed a value";
}

TEST(PropertyStore, NameOnlyKeysAreKeptWithoutTypedMembers)
{
    auto table = makeTable();
    // Read before anything is written: "Tabs" is the default of a key that has no getter of its
    // own.
    EXPECT_EQ(table->GetPropertyValue("TblMultiPageType").toString(), "Tabs");
    table->SetPropertyValue("TblMultiPageAdd", "True");
    // The text "True" comes back as a bool, so keys without typed members still have a declared
    // type that writes are converted to.
    EXPECT_EQ(table->GetPropertyValue("TblMultiPageAdd"), QVariant(true));
}

TEST(PropertyStore, FieldPhraseKeysAndNullableChecks)
{
    TKwdField field(std::make_shared<TChangeTracker>());
    field.SetPropertyValue("FldCaption", "Customer");
    field.SetPropertyValue("FldTagLnkDisp3", "City");
    EXPECT_EQ(field.Get_FieldCaption(), "Customer");
    EXPECT_EQ(field.Get_DisplayField3(), "City");

    // AllowSort may read as Null; a by-name Null write is kept as Null.
    field.Set_AllowSort(true);
    EXPECT_EQ(field.Get_AllowSort(), QVariant(true));
    // An empty QVariant is the Null here. The value was true just before, so the Null read next
    // must come from this write and not from a field that started out as Null.
    field.SetPropertyValue("AllowSort", QVariant());
    EXPECT_TRUE(field.Get_AllowSort().isNull());
}

TEST(PropertyStore, ChangesMarkTheProjectOnlyWhenAValueChanges)
{
    auto tracker = std::make_shared<TChangeTracker>();
    TKwdTable table("Orders", "TABLE", tracker);
    // Clears whatever mark building the table may have left, so the checks below see the effect of
    // the setters alone.
    tracker->markSaved();
    table.Set_TableAdd(table.Get_TableAdd());
    EXPECT_FALSE(tracker->modified()) << "writing the same value is no change";
    // Negating the current value makes a real change whatever the default is, so the test survives
    // a changed default.
    table.Set_TableAdd(!table.Get_TableAdd());
    EXPECT_TRUE(tracker->modified());
}

TEST(PropertyStore, AValueSetBackToItsDefaultIsAChangeAndIsNoLongerSaved)
{
    auto tracker = std::make_shared<TChangeTracker>();
    TKwdTable table("Orders", "TABLE", tracker);
    // Captures the table by reference and uses a new writer per call, so each call shows the
    // attributes as they are at that moment. An element is opened first because attributes need
    // one to belong to.
    const auto saved = [&table] {
        TXmlWriter writer;
        writer.writeStartElement(QLatin1String("Table"));
        table.props().writeAttributes(writer);
        return QString::fromUtf8(writer.finish());
    };
    // The default is read, not assumed. It is also the value that must later disappear from the
    // saved text.
    const bool initial = table.Get_TableAdd();
    table.Set_TableAdd(!initial);
    // A second value that differs from its default, there to show that taking TableAdd out of the
    // saved text leaves its neighbours alone.
    table.Set_RecPerPage(50);
    EXPECT_TRUE(saved().contains("TableAdd=")) << qPrintable(saved());
    // Without this reset the earlier writes would already have set the mark, and the check after
    // the next write would prove nothing.
    tracker->markSaved();
    table.Set_TableAdd(initial);
    EXPECT_TRUE(tracker->modified());
    EXPECT_EQ(table.Get_TableAdd(), initial);
    // A value equal to its default is left out of the attributes. The equals sign in the searched
    // text keeps longer names such as TableAddCaptcha from matching.
    EXPECT_FALSE(saved().contains("TableAdd=")) << qPrintable(saved());
    EXPECT_TRUE(saved().contains("RecPerPage=\"50\"")) << "the other values stay";
}

TEST(PropertyStore, PageCaptionsAreOneDelimitedText)
{
    auto table = makeTable();
    // Page 2 is written while page 1 has no caption yet, so the store has to hold the first place
    // open until the next line fills it.
    table->SetPropertyValue("TblPageCaption2", "Second page");
    table->SetPropertyValue("TblPageCaption1", "First");
    // "Second page" is quoted because a blank outside quotes separates entries too; unquoted it
    // would read back as two pages.
    EXPECT_EQ(table->Get_TablePageCaption(), "First|\"Second page\"");
    EXPECT_EQ(table->GetPropertyValue("TblPageCaption2").toString(), "Second page");
    // A page past the end of the list reads as empty text and does not throw, unlike page 0, which
    // is an unknown name.
    EXPECT_EQ(table->GetPropertyValue("TblPageCaption3").toString(), "");
}

TEST(DelimitedText, RoundTripsLabelsThatNeedQuotes)
{
    // The labels hold a blank, a quote, the delimiter and a tab, each of which would split or end
    // an entry if written bare. The empty first label checks that an entry without characters
    // keeps its place.
    const QStringList cases[] = {
        {"A", "B"},
        {"two words", "x"},
        {"say \"hi\"", "a|b"},
        {"", "after empty"},
        {"tab\there"},
    };
    for (const QStringList& labels : cases) {
        const QString text = JoinDelimitedText(labels, '|');
        EXPECT_EQ(SplitDelimitedText(text, '|'), labels) << qPrintable(text);
    }
    // Outside quotes a blank separates entries too.
    EXPECT_EQ(SplitDelimitedText("a b|c", '|'), (QStringList{"a", "b", "c"}));
    // An empty text means no entries. QString::split would return one empty entry here.
    EXPECT_TRUE(SplitDelimitedText("", '|').isEmpty());
}

TEST(XmlText, EveryCharacterComesBackAndPlainTextsStayAsTheyAre)
{
    EXPECT_EQ(XmlSafeText("C:\\path\\a.vxp"), "C:\\path\\a.vxp");
    EXPECT_EQ(XmlSafeText("tab\tand\nlines"), "tab\tand\nlines");
    QString every;
    // Runs from 1 to 0x7F, so the control characters are covered and U+0000 is not.
    for (char16_t c = 1; c < 0x80; ++c)
        every += QChar(c);
    // U+E000 and U+E0FF are private-use characters that XML allows, while XML 1.0 forbids U+FFFE
    // and U+FFFF. All four have to come back as themselves, and U+E000 is added once more so that
    // it also stands last in the text.
    every += QChar(0xE000);
    every += QChar(0xE0FF);
    every += QChar(0xFFFE);
    every += QChar(0xFFFF);
    every += QChar(0xE000);
    EXPECT_EQ(XmlRestoredText(XmlSafeText(every)), every);
    for (QChar c : XmlSafeText(every)) {
        // A carriage return is left out of the carried characters on purpose: an XML parser turns
        // a bare one into a newline, so it must not appear in the stored text as it is.
        const bool carried = c.unicode() >= 0x20 || c == '\t' || c == '\n';
        EXPECT_TRUE(carried && c.unicode() < 0xFFFE) << int(c.unicode());
    }
}

namespace {

// The by-name keys the grids and panels use, with the typed member each reaches.
#define KEY(key, member) ByNameKey{key, [](auto& o) { return QVariant(o.Get_##member()); }}

// KEY expands to ByNameKey{...}, so a test has to alias that name to this template for its own
// object type before it lists keys. The generic lambda in the macro then becomes the typed reader
// for that type.
template <class Object>
struct ByNameKeyOf
{
    const char* key;
    std::function<QVariant(Object&)> typed;
};

// A value of the same type that differs from the current one.
QVariant otherValue(const QVariant& current, const char* key)
{
    // The type of the current value decides: true becomes false, 5 becomes 12, and other types get
    // a text such as "FldAlt value". With the key inside the text, a write that lands on another
    // text member does not look right by chance.
    switch (current.metaType().id()) {
    case QMetaType::Bool:
        return !current.toBool();
    case QMetaType::Int:
        return current.toInt() + 7;
    default:
        return QString(key) + " value";
    }
}

template <class Object>
void expectKeysReachTheirMembers(Object& object, const std::vector<ByNameKeyOf<Object>>& keys)
{
    for (const auto& k : keys) {
        // Checked before any write to this key, so the value must agree on both routes from the
        // start.
        EXPECT_EQ(object.GetPropertyValue(k.key), k.typed(object)) << k.key;
        // Built from the typed value, so it has the member's own type and the round trip does not
        // depend on a conversion.
        const QVariant written = otherValue(k.typed(object), k.key);
        object.SetPropertyValue(k.key, written);
        EXPECT_EQ(k.typed(object), written) << k.key;
        EXPECT_EQ(object.GetPropertyValue(k.key), written) << k.key;
    }
}

} // namespace

TEST(PropertyStore, EveryTableKeyOfTheGridsReachesItsTypedMember)
{
    auto table = makeTable();
    using ByNameKey = ByNameKeyOf<TKwdTable>;
    // The second argument of KEY is the getter's name without Get_, so TableGen calls
    // Get_TableGen. A misspelt member fails to compile, while a misspelt key fails when the test
    // runs.
    const std::vector<ByNameKey> keys = {
        KEY("TblGen", TableGen),
        KEY("TblCaption", TableCaption),
        KEY("TblFilter", TableFilter),
        KEY("TblDefault", TableDefault),
        KEY("TblInlineAdd", TableInlineAdd),
        KEY("TblInlineCopy", TableInlineCopy),
        KEY("TblInlineEdit", TableInlineEdit),
        KEY("TblGridAdd", TableGridAdd),
        KEY("TblGridEdit", TableGridEdit),
        KEY("TblDetailAdd", TableDetailAdd),
        KEY("TblDetailEdit", TableDetailEdit),
        KEY("TblDetailView", TableDetailView),
        KEY("TblShowMultipleDetails", TableShowMultipleDetails),
        KEY("TblDetailShowCount", TableDetailShowCount),
        KEY("TblShowBlankListPage", TableShowBlankListPage),
        KEY("TblDisplayRowCount", TableDisplayRowCount),
        KEY("TblBasicSearch", TableBasicSearch),
        KEY("TblBasicSearchDefault", TableBasicSearchDefault),
        KEY("TblExtendedBasicSearch", TableExtendedBasicSearch),
        KEY("TblExtSearchFldPerRow", TableExtSearchFldPerRow),
        KEY("TblSearch", TableSearch),
        KEY("TblModalSearch", TableModalSearch),
        KEY("TblSearchHighlight", TableSearchHighlight),
        KEY("TblView", TableView),
        KEY("TblModalView", TableModalView),
        KEY("TblAdd", TableAdd),
        KEY("TblCopy", TableCopy),
        KEY("TblAddCaptcha", TableAddCaptcha),
        KEY("TblAddConfirm", TableAddConfirm),
        KEY("TblModalAdd", TableModalAdd),
        KEY("TblDelete", TableDelete),
        KEY("TblInlineDelete", TableInlineDelete),
        KEY("TblEdit", TableEdit),
        KEY("TblEditCaptcha", TableEditCaptcha),
        KEY("TblEditConfirm", TableEditConfirm),
        KEY("TblCheckConcurrentUpdate", TableCheckConcurrentUpdate),
        KEY("TblModalEdit", TableModalEdit),
        KEY("TblMultiUpdate", TableMultiUpdate),
        KEY("TblMultiUpdateConfirm", TableMultiUpdateConfirm),
        KEY("TblModalUpdate", TableModalUpdate),
        KEY("TblAuditTrail", TableAuditTrail),
        KEY("TblSendMailOnAdd", TableSendMailOnAdd),
        KEY("TblSendMailOnEdit", TableSendMailOnEdit),
        KEY("TblSendMailOnDelete", TableSendMailOnDelete),
    };
    expectKeysReachTheirMembers(*table, keys);
}

TEST(PropertyStore, EveryFieldKeyOfThePanelsReachesItsTypedMember)
{
    TKwdField field(std::make_shared<TChangeTracker>());
    using ByNameKey = ByNameKeyOf<TKwdField>;
    // Several keys do not resemble their member: FldAlt reaches ImageAlt, and the first display
    // field is FldTagLnkDisplay while the others are numbered from 2.
    const std::vector<ByNameKey> keys = {
        KEY("FldCaption", FieldCaption),
        KEY("FldTitle", FieldTitle),
        KEY("FldErrMsg", ErrorMsg),
        KEY("FldAlt", ImageAlt),
        KEY("FldTagLnkDisplay", DisplayField1),
        KEY("FldTagLnkDisp2", DisplayField2),
        KEY("FldTagLnkDisp3", DisplayField3),
        KEY("FldTagLnkDisp4", DisplayField4),
        KEY("FldDTFormat", DTFormat),
    };
    expectKeysReachTheirMembers(field, keys);
}
#undef KEY
