// The extension list of a folder and the merging of the global script and
// stylesheet lists.

#include "generation/ExtensionList.h"
#include "generation/ListItems.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a temporary folder of description files, lists it with ListExtensionFolder, and checks
// rows, ids and warnings; a second test runs AddListItems and RemoveListItems over '|'-separated
// lists. Write has to put the files in place before the listing is taken, and Ids then folds each
// row into "id=name" so that one comparison covers ids, names and order. The two tests share no
// state.
void Write(const QTemporaryDir& Dir, const QString& Name, const QByteArray& Contents)
{
    QFile file(Dir.filePath(Name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Contents);
}

QStringList Ids(const TExtensionListing& Listing)
{
    QStringList ids;
    for (const TExtensionRow& row : Listing.Rows)
        ids << row.ID + '=' + row.Name;
    return ids;
}

} // namespace

TEST(ExtensionList, ListsByFileNameAndNumbersDescriptionsWithoutIdByTheirPosition)
{
    QTemporaryDir dir;
    // Written out of name order: the listing must not depend on the file system's order.
    Write(dir, "d.xml", R"(<qv-extension name="Fourth" version="123456789012345678901234" type="T"/>)");
    Write(dir, "b.xml", R"(<qv-setting name="Foreign root"/>)");
    Write(dir, "a.xml", R"(<qv-extension name="First" type="T"><file>a.js</file></qv-extension>)");
    Write(dir, "c.xml", "<qv-extension name=\"Broken\"");
    Write(dir, "e.xml", R"(<qv-extension id="own" name="Fifth"><file>../x</file></qv-extension>)");
    Write(dir, "f.xml", R"(<qv-extension id="gone" name="Sixth"><file>missing.js</file></qv-extension>)");
    Write(dir, "g.xml", R"(<qv-extension id="sub" name="Seventh"><file>sub/a.js</file></qv-extension>)");
    Write(dir, "a.js", "// template");
    Write(dir, "h.txt", R"(<qv-extension name="Not listed"/>)");
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    Write(dir, "sub/a.js", "// below");
    Write(dir, "sub/i.xml", R"(<qv-extension name="In a subfolder"/>)");

    const TExtensionListing listing = ListExtensionFolder(dir.path());
    // Positions count the .xml files in name order, including those that yield no row: a=0, b=1
    // (foreign root), c=2 (broken XML), d=3. So Fourth gets 3, not 1.
    EXPECT_EQ(Ids(listing), QStringList({"0=First", "3=Fourth"}));
    // The version is cut to its first 20 characters; d.xml gives 24.
    EXPECT_EQ(listing.Rows.at(1).Version, "12345678901234567890");
    EXPECT_EQ(listing.Rows.at(0).XmlFile, dir.filePath("a.xml"));
    // sub/a.js exists and is still reported, so a template must lie directly in the listed folder.
    EXPECT_EQ(listing.Warnings,
              QStringList({MissingExtensionFileText("../x", "Fifth"), MissingExtensionFileText("missing.js", "Sixth"),
                           MissingExtensionFileText("sub/a.js", "Seventh")}));
    EXPECT_EQ(listing.Warnings.at(1), "The file \"missing.js\" cannot be found in the extensions folder. The extension "
                                      "\"Sixth\" is not loaded.");

    EXPECT_TRUE(ListExtensionFolder(dir.filePath("none")).Rows.isEmpty());
}

TEST(ExtensionList, GlobalListsKeepTheirOrderAndDropRepeatsIgnoringCase)
{
    struct Case
    {
        const char* List;
        const char* Items;
        const char* Kept;
        const char* Added;
        const char* Removed;
    };
    // Row one: A.js repeats a.js and goes, while the first spelling and the order stay. Row four:
    // shared.js survives removal because Kept names it. The last row has no items, so the list
    // comes back untouched, repeats and blanks included.
    const Case cases[] = {
        {"b.js|a.js|A.js", "c.js", "", "b.js|a.js|c.js", "b.js|a.js"},
        {"jquery.js|bootstrap.js", "x.js|JQUERY.JS", "", "jquery.js|bootstrap.js|x.js", "bootstrap.js"},
        {"a.js||b.js", "|c.js||d.js|", "", "a.js|b.js|c.js|d.js", "a.js|b.js"},
        {"a.js|shared.js", "shared.js", "other.js|Shared.js", "a.js|shared.js", "a.js|shared.js"},
        {"", "c.js", "", "c.js", ""},
        {"keep| as|is|is", "", "", "keep| as|is|is", "keep| as|is|is"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddListItems(c.List, c.Items), c.Added) << c.List << " + " << c.Items;
        EXPECT_EQ(RemoveListItems(c.List, c.Items, c.Kept), c.Removed) << c.List << " - " << c.Items;
    }
    // Removing what was added does not restore the original text: the repeat A.js is already gone.
    EXPECT_EQ(RemoveListItems(AddListItems("b.js|a.js|A.js", "c.js"), "c.js"), "b.js|a.js");
}
