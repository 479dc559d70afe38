/*
 * Exercises loading and saving of the XML documents through real files in temporary directories,
 * plus parsing straight from a string. WriteFile puts the input bytes on disk, a loader or
 * SaveTheme works on the resulting path, and the checks look at the returned object, the bytes
 * written or the EXMLFileError thrown. Each test makes its own QTemporaryDir, which deletes its
 * contents when it goes out of scope, so the tests can run in any order. Refusal tests call
 * ADD_FAILURE after the call that should throw, so a silent success is reported too.
 */
#include "xmlbinding/EXMLFileError.h"
#include "xmlbinding/XMLFile.h"
#include "xmlbinding/codebase/XMLGravikcodebaseType.h"
#include "xmlbinding/qvtheme/XMLQvthemeType.h"
#include "xmlbinding/theme/XMLThemeType.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& contents)
{
    // The path is only usable while the caller's dir is alive. The QFile destructor flushes and
    // closes on return, so the loader sees the complete contents.
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    return path;
}

// Elements nested `levels` deep.
QByteArray Nested(int levels)
{
    // Nested(2) gives <a><a></a></a>, and Nested(0) gives an empty array.
    return QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
}

struct LoaderCase
{
    const char* loader;
    // The wrapping lambdas drop the loaders' differing return values, so one loop can drive them
    // all.
    std::function<void(const QString&)> load;
    const char* goodRoot;
};

const LoaderCase Loaders[] = {
    {"LoadQvtheme", [](const QString& f) { LoadQvtheme(f); }, "qv-theme"},
    {"LoadTheme", [](const QString& f) { LoadTheme(f); }, "theme"},
    {"LoadCodeBaseDocument", [](const QString& f) { LoadCodeBaseDocument(f); }, "vexlon.codebase"},
};

struct BadFileCase
{
    // Printed in failure messages, but also compared in the loop: the text "missing" selects the
    // case that writes no file.
    const char* what;
    QByteArray contents;    // empty name below means: no file at all
    const char* expectedText;
};

// Every loader refuses a missing, empty, malformed or foreign file with an
// error that names the file, so start-up can tell the user which file is broken.
TEST(XMLFile, LoadersRefuseBadFilesNamingThem)
{
    for (const LoaderCase& loader : Loaders) {
        // For "theme" this is <theme/>; upper-cased below it becomes <THEME/>, which must be
        // refused because XML names are case-sensitive.
        const QByteArray good = QByteArray("<") + loader.goodRoot + "/>";
        // The root element counts as a level, so MaxXMLDepth elements inside it are one too many.
        // The expected text spells out 256, so it has to change together with MaxXMLDepth.
        const BadFileCase cases[] = {
            {"missing", QByteArray(), "not found"},
            {"empty", QByteArray(" "), "Failed to load"},
            {"malformed", QByteArray("<") + loader.goodRoot + "><unclosed></" + loader.goodRoot + ">", "Failed to load"},
            {"wrong root", QByteArray("<something/>"), "root element is \"something\""},
            {"root in other case", good.toUpper(), "expected"},
            {"nested too deep", QByteArray("<") + loader.goodRoot + ">" + Nested(MaxXMLDepth) + "</" + loader.goodRoot + ">",
             "nested more than 256 levels deep"},
        };
        for (const BadFileCase& c : cases) {
            QTemporaryDir dir;
            const QString path = QByteArray(c.what) == "missing" ? dir.filePath("absent.xml")
                                                                  : WriteFile(dir, "bad.xml", c.contents);
            try {
                loader.load(path);
                ADD_FAILURE() << loader.loader << " accepted a " << c.what << " file";
            } catch (const EXMLFileError& e) {
                EXPECT_EQ(e.FileName(), path) << loader.loader << ' ' << c.what;
                EXPECT_TRUE(e.Message().contains(path)) << e.what();
                EXPECT_TRUE(e.Message().contains(c.expectedText)) << e.what();
            }
        }
        // The counterpart to the refusals: a bare root element is enough to load, so the failures
        // above come from the defect in each case.
        QTemporaryDir dir;
        EXPECT_NO_THROW(loader.load(WriteFile(dir, "good.xml", good))) << loader.loader;
    }
}

TEST(XMLFile, ExternalEntitiesAreNeverRead)
{
    QTemporaryDir dir;
    const QString secret = WriteFile(dir, "secret.txt", "TOP-SECRET-CONTENT");
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE theme [<!ENTITY leak SYSTEM \"file://" + secret.toUtf8()
                           + "\">]>\n<theme name=\"x\"><style id=\"a\" value=\"v\">&leak;</style></theme>";
    // The document must still load; an exception here would fail the test.
    const TXMLThemeType theme = LoadTheme(WriteFile(dir, "entity.xml", xml));
    // Stops the test here if the style is absent, since the next line reads index 0.
    ASSERT_EQ(theme.Count(), 1);
    EXPECT_EQ(theme.Get_Style(0).Get_Value(), "v");
    // Searches the whole serialised document, so the text would be found wherever the entity had
    // been expanded.
    EXPECT_FALSE(theme.OwnerDocument().toString().contains("TOP-SECRET")) << theme.OwnerDocument().toString().toStdString();
}

// Nested internal entities must not blow up into gigabytes of text.
TEST(XMLFile, EntityExpansionIsBounded)
{
    // Each entity repeats the one below it ten times: l0 is 3 characters, l1 is 30, and l9 would
    // be 3 billion.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE theme [\n<!ENTITY l0 \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        xml += "<!ENTITY l" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            xml += "&l" + QByteArray::number(level - 1) + ";";
        xml += "\">\n";
    }
    xml += "]>\n<theme name=\"&l9;\"/>";
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "laughs.xml", xml);
    // Either outcome passes: a name cut short of a million characters, or an error naming the
    // file.
    try {
        const TXMLThemeType theme = LoadTheme(path);
        EXPECT_LT(theme.Get_Name().size(), 1000000);
    } catch (const EXMLFileError& e) {
        EXPECT_EQ(e.FileName(), path);
    }
}

TEST(XMLFile, EncodingFollowsDeclarationAndByteOrderMark)
{
    QTemporaryDir dir;
    const QString name = QString::fromUtf8("Ocëan ☂");
    // FF FE marks little-endian UTF-16. utf16() yields code units in host order, so mark and text
    // agree on a little-endian machine; size() counts units of two bytes, hence the doubling.
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = "<theme name=\"" + name + "\"/>";
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // The literal is split after \xEB because a hex escape would otherwise take in the following
    // "a" as another digit.
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><theme name=\"Oc\xEB" "an\"/>";
    EXPECT_EQ(LoadTheme(WriteFile(dir, "utf16.xml", utf16)).Get_Name(), name);
    EXPECT_EQ(LoadTheme(WriteFile(dir, "latin1.xml", latin1)).Get_Name(), QString::fromUtf8("Ocëan"));
}

TEST(XMLFile, SaveWritesIndentedUtf8WithPlainDeclarationAndReplacesTheFile)
{
    QTemporaryDir dir;
    // Starts with unrelated contents, so the prefix check below also shows that saving replaces
    // them.
    const QString path = WriteFile(dir, "out.xml", "old contents that must go");
    TXMLThemeType theme = NewTheme();
    theme.Set_Name(QString::fromUtf8("Grün"));
    theme::TXMLStyleType style = theme.Add();
    style.Set_Id("ThemeBrandPrimary");
    style.Set_Value("#337AB7");
    SaveTheme(theme, path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.startsWith("<?xml version=\"1.0\"?>\n<theme name=\"Grün\">\n  <style ")) << written.toStdString();
    EXPECT_FALSE(written.contains("encoding"));
    EXPECT_EQ(LoadTheme(path).Get_Style(0).Get_Value(), "#337AB7");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
}

TEST(XMLFile, SaveIntoMissingFolderFailsNamingTheFile)
{
    QTemporaryDir dir;
    // None of the three folders exists, and saving must throw instead of creating them.
    const QString path = dir.filePath("no/such/folder/out.xml");
    try {
        SaveTheme(NewTheme(), path);
        ADD_FAILURE() << "saving into a missing folder succeeded";
    } catch (const EXMLFileError& e) {
        EXPECT_EQ(e.FileName(), path);
    }
}

}

// A document nested as deep as 200,000 levels is refused at once, naming its
// source, instead of being built into a tree in quadratic time; the deepest
// nesting allowed still loads.
TEST(XMLFile, NestingDeeperThanAnyRealFileIsRefusedNamingTheFile)
{
    try {
        // With no file involved, the second argument is the name the error has to carry.
        ParseXMLText(QString::fromLatin1("<r>" + Nested(200000) + "</r>"), "settings text");
        ADD_FAILURE() << "a document nested 200,000 levels deep was parsed";
    } catch (const EXMLFileError& e) {
        EXPECT_TRUE(e.Message().contains("settings text")) << e.what();
        EXPECT_TRUE(e.Message().contains("nested more than 256 levels deep")) << e.what();
    }
    EXPECT_NO_THROW(ParseXMLText(QString::fromLatin1(Nested(MaxXMLDepth)), "settings text"));
    QTemporaryDir dir;
    // One level fewer than above, because <theme> itself uses one; the total is exactly
    // MaxXMLDepth.
    EXPECT_NO_THROW(LoadTheme(WriteFile(dir, "deep.xml", "<theme>" + Nested(MaxXMLDepth - 1) + "</theme>")));
}
