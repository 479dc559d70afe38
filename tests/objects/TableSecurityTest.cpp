// Security texts, the level lists built on them, the related reporting
// project's table flags and the probe that tells whether that project is open.
#include "objects/FdqTablePrivileges.h"
#include "objects/TableSecurity.h"
#include "objects/UserLevelLists.h"
#include "QStringPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Checks how level permissions travel between three forms: the security text kept for an object,
// the lists of names and masks read from it, and the flag attributes of a project file on disk.
// The list tests go from text to list and back, because a list is a copy that takes effect only
// once it is written back. The file tests put a small project into a temporary folder, read or
// write it through FdqTablePrivileges and compare the bytes left on disk. The printer below gives
// googletest a readable entry for its failure messages; it stays outside the unnamed namespace so
// that lookup by argument type finds it.
static void PrintTo(const TUserLevelEntry& entry, std::ostream* os)
{
    *os << entry.Name.toStdString() << '=' << entry.Permit;
}

namespace {

// Each case is read into a list, which is then written through a second, empty object, so the
// written text can come only from the list and not from the source text.
TEST(TableSecurity, TextsReadInTextOrderAndWriteBackWithPositionsAsIndexes)
{
    struct Case
    {
        const char* text;
        TUserLevelList entries;
        const char* written;
    };
    // The number before a name is not kept: "5,Default;9,B" keeps its order and is written back as
    // 0 and 1. An empty text still yields Default with mask 0. Line breaks separate entries as
    // semicolons do, and empty pieces and leading blanks are skipped. Names may come without
    // quotes but are written with them, and a quote inside a name is doubled, so separators within
    // quotes stay part of the name.
    const Case cases[] = {
        {"", {{"Default", 0}}, "0,\"Default\",0"},
        {"0,\"Default\",40;1,\"Sales\",45", {{"Default", 40}, {"Sales", 45}}, "0,\"Default\",40;1,\"Sales\",45"},
        {"5,\"Default\",8;9,\"B\",1", {{"Default", 8}, {"B", 1}}, "0,\"Default\",8;1,\"B\",1"},
        {"0,\"Default\",0;1,\"The \"\"Boss\"\"\",7", {{"Default", 0}, {"The \"Boss\"", 7}},
         "0,\"Default\",0;1,\"The \"\"Boss\"\"\",7"},
        {"0,\"a;b,c\",3", {{"a;b,c", 3}}, "0,\"a;b,c\",3"},
        {"0,\"it's\",1", {{"it's", 1}}, "0,\"it's\",1"},
        {"0,\"Default\",-5", {{"Default", -5}}, "0,\"Default\",-5"},
        {"0,\"Default\",16;1,\"Big\",1135", {{"Default", 16}, {"Big", 1135}}, "0,\"Default\",16;1,\"Big\",1135"},
        {"0,\"Default\",8\r\n1,\"B\",2", {{"Default", 8}, {"B", 2}}, "0,\"Default\",8;1,\"B\",2"},
        {"0,\"Default\",8;;  1,\"B\",2;", {{"Default", 8}, {"B", 2}}, "0,\"Default\",8;1,\"B\",2"},
        {"0,Plain,4", {{"Plain", 4}}, "0,\"Plain\",4"},
    };
    for (const Case& c : cases) {
        const TTableSecurity security(c.text);
        const TUserLevelList entries = security.SecurityAsStringList();
        EXPECT_EQ(entries, c.entries) << c.text;
        TTableSecurity rewritten;
        rewritten.SetSecurityAsStringList(entries);
        EXPECT_EQ(rewritten.SecurityAsString(), c.written) << c.text;
    }
}

TEST(TableSecurity, AMalformedTextFailsNamingTheObjectAndTheTextAndStaysAsItWas)
{
    // The three texts lack a mask, carry a word as mask, and lack the mask in the second entry
    // only, so one good entry does not save the text.
    for (const char* text : {"0,\"Default\"", "0,\"Default\",forty", "0,\"Default\",8;1,\"B\""}) {
        // Construction and naming stand outside the try block: a bad text is accepted here and
        // raises its error only when the list is asked for.
        TTableSecurity security(text);
        security.SetObjectName("orders");
        try {
            security.SecurityAsStringList();
            ADD_FAILURE() << "no error for " << text;
        } catch (const ESecurityTextError& error) {
            EXPECT_TRUE(error.message().contains("\"orders\"")) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(text)) << error.message().toStdString();
        }
        // The failed read must leave the stored text untouched, so the user's original can still
        // be shown or corrected.
        EXPECT_EQ(security.SecurityAsString(), text);
    }
}

TEST(TableSecurity, ListsReadTwiceAreIndependentCopies)
{
    TTableSecurity security("0,\"Default\",40");
    TUserLevelList first = security.SecurityAsStringList();
    first[0].Permit = 1;
    EXPECT_EQ(security.SecurityAsStringList().at(0).Permit, 40) << "a change is lost unless it is written back";
    security.SetSecurityAsStringList(first);
    EXPECT_EQ(security.SecurityAsStringList().at(0).Permit, 1);
}

// NormalizeDefaultLevels ensures a leading Default and drops a stored Administrator; SyncLevelList
// makes a list follow the level names of a tree.
TEST(UserLevelLists, DefaultLevelsAreNormalisedAndTextsFollowTheTree)
{
    struct Case
    {
        const char* what;
        TUserLevelList levels;
        QStringList tree;   // empty: normalise only
        TUserLevelList expected;
    };
    // Normalising turns DEFAULT with 8 into a first entry spelt Default, keeping the 8. Syncing
    // takes order and membership from the tree: Old disappears, and a Sales the list lacks arrives
    // with 0. Names match without regard to case, but the list's own spelling survives, so "sales"
    // stays "sales" under a tree node "Sales".
    const Case cases[] = {
        {"no Default", {{"Sales", 5}}, {}, {{"Default", 0}, {"Sales", 5}}},
        {"stored Administrator and a Default spelt otherwise",
         {{"Administrator", 111}, {"Sales", 5}, {"DEFAULT", 8}}, {}, {{"Default", 8}, {"Sales", 5}}},
        {"dragged before Default", {{"Default", 8}, {"Sales", 5}}, {"Sales", "Default"}, {{"Sales", 5}, {"Default", 8}}},
        {"deleted", {{"Default", 8}, {"Sales", 5}, {"Old", 3}}, {"Default", "Sales"}, {{"Default", 8}, {"Sales", 5}}},
        {"new", {{"Default", 8}}, {"Default", "Sales"}, {{"Default", 8}, {"Sales", 0}}},
        {"built-in names dropped, case ignored",
         {{"anonymous", 1}, {"Default", 8}, {"ADMINISTRATOR", 2}, {"sales", 5}}, {"Default", "Sales"},
         {{"Default", 8}, {"sales", 5}}},
    };
    for (const Case& c : cases) {
        TUserLevelList levels = c.levels;
        if (c.tree.isEmpty())
            NormalizeDefaultLevels(levels);
        else
            SyncLevelList(levels, c.tree);
        EXPECT_EQ(levels, c.expected) << c.what;
    }
}

// The result takes its names, spelling and order from the default levels: Other is dropped and
// SALES becomes Sales. Default keeps the object's own 40 rather than the 8 of the defaults, Guests
// appears with 0, and the changed level gets 47 in place of 45.
TEST(UserLevelLists, AChangedMaskRebasesTheObjectOnTheDefaultLevels)
{
    const TUserLevelList defaults{{"Default", 8}, {"Sales", 1}, {"Guests", 0}};
    const TUserLevelList own{{"Other", 3}, {"SALES", 45}, {"Default", 40}};
    const TUserLevelList expected{{"Default", 40}, {"Sales", 47}, {"Guests", 0}};
    EXPECT_EQ(RebaseOnDefaultLevels(own, defaults, "sales", 47), expected);
}

// ---------------------------------------------------------------- related project file

const char* const Fdq =
    "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\"?>\n"
    "<!-- report project -->\n"
    "<Project Name=\"Caf\xe9\" Version=\"3\">\n"
    "  <Database Type=\"SQL\">\n"
    "    <Table TblName=\"orders\" TblUserLevelPriv=\"0\" TblCaption=\"A &amp; B\"/>\n"
    "    <Table TblUserLevelPriv=\"1\" TblName=\"customers\">\n"
    "      <!-- keep me -->\n"
    "      <Field Name=\"id\"/>\n"
    "    </Table>\n"
    "    <Table TblName=\"notes\" TblUserLevelPriv=\"1\"/>\n"
    "  </Database>\n"
    "  <Other><Table TblName=\"elsewhere\" TblUserLevelPriv=\"1\"/></Other>\n"
    "</Project>\n";

// Opened without text mode, so line ends are not translated and comparisons see the bytes as
// stored. A file that can't be opened gives an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sample holds what a careless rewrite would lose: a windows-1252 byte, an escaped ampersand,
// comments, self-closing tags and attributes in differing order.
TEST(FdqTablePrivileges, OnlyTheTableFlagsChangeInTheFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("sales.fdq");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Fdq);
    file.close();

    const QList<TFdqTable> tables = FdqTablePrivileges::Read(path);
    ASSERT_EQ(tables.size(), 3) << "only /Project/Database/Table nodes count";
    EXPECT_EQ(tables.at(0).Name, "orders");
    EXPECT_FALSE(tables.at(0).UserLevelPriv);
    EXPECT_TRUE(tables.at(1).UserLevelPriv);

    QString error;
    // Flags go by position in the list Read returns. The first two tables swap their values, while
    // the third is given the 1 it already has.
    ASSERT_TRUE(FdqTablePrivileges::Write(path, {true, false, true}, error)) << error.toStdString();
    QByteArray expected(Fdq);
    expected.replace("\"orders\" TblUserLevelPriv=\"0\"", "\"orders\" TblUserLevelPriv=\"1\"");
    expected.replace("<Table TblUserLevelPriv=\"1\" TblName=\"customers\">",
                     "<Table TblUserLevelPriv=\"0\" TblName=\"customers\">");
    // Latin-1 maps each byte to one character, so this is still a byte-for-byte comparison, yet a
    // failure prints readable text.
    EXPECT_EQ(QString::fromLatin1(readAll(path)), QString::fromLatin1(expected));
}

TEST(FdqTablePrivileges, AFileThatCannotBeReadGivesNoTablesAndIsNotWritten)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("broken.fdq");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The Table element is never closed, so the text is not well-formed XML although its one table
    // could be picked out by eye.
    file.write("<Project><Database><Table TblName=\"a\" TblUserLevelPriv=\"1\"></Database>");
    file.close();
    const QByteArray before = readAll(path);
    QString error;
    EXPECT_TRUE(FdqTablePrivileges::Read(path, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // One flag is passed for the one table, so the refusal is not owed to a wrong count.
    EXPECT_FALSE(FdqTablePrivileges::Write(path, {false}, error));
    EXPECT_EQ(readAll(path), before);
    EXPECT_TRUE(FdqTablePrivileges::Read(folder.filePath("missing.fdq")).isEmpty());
}

// ---------------------------------------------------------------- probe

} // namespace
