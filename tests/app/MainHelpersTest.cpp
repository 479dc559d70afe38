/*
 * Pins down the small conversion, path, file and settings helpers by calling them directly and
 * comparing results. The text parsers run through tables of input and expected result, so a new
 * edge case is one more row. Most other helpers hand their result back through a QString argument,
 * which several tests reuse between calls to show that the old content is replaced. File tests
 * work in a temporary folder, while the last two touch stored settings and environment variables.
 */
#include "app/MainHelpers.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
struct TextCase
{
    const char* text;
    bool expected;
};

// The spelling decides, not the numeric value: "0" is false, yet "00" and " 0" are true. "1 " is
// false, in line with IsInteger below, which takes leading blanks but no trailing ones.
TEST(MainHelpers, TrueFalseToBool)
{
    const TextCase cases[] = {
        {"True", true}, {"TRUE", true}, {"true", true}, {"1", true}, {"-1", true}, {"00", true},
        {" 1", true}, {" 0", true}, {"7", true}, {"$FF", true},
        {"False", false}, {"yes", false}, {"", false}, {"0", false}, {"1 ", false}, {"1.0", false},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(TrueFalseToBool(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(MainHelpers, IsInteger)
{
    // The range is that of a signed 32-bit number, so 2147483647 passes and 2147483648 does not.
    // Hex digits may follow "$" or "0x", also after a sign, but a bare prefix or sign is no
    // number.
    const TextCase cases[] = {
        {"2147483647", true}, {"2147483648", false}, {"-2147483648", true}, {"-2147483649", false},
        {"$FF", true}, {"0xff", true}, {"0X1A", true}, {"-$10", true}, {"+12", true}, {"  12", true},
        {"12 ", false}, {"", false}, {" ", false}, {"-", false}, {"$", false}, {"0x", false},
        {"1.5", false}, {"1e3", false}, {"abc", false}, {"99999999999999999999999", false},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(IsInteger(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(MainHelpers, IsFloat)
{
    // The decimal separator is a point whatever the locale; digits on one side of it are enough,
    // and an exponent needs digits both before and after the "e".
    const TextCase cases[] = {
        {"1.5e3", true}, {"1.5", true}, {"-.5", true}, {"5.", true}, {" 2E-4", true}, {"42", true},
        {"1,5", false}, {"1.5 ", false}, {"", false}, {".", false}, {"e3", false}, {"1e", false}, {"abc", false},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(IsFloat(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(MainHelpers, LeadingInteger)
{
    // Reading stops at the first character that is no digit. A sign already stops it, so "-5"
    // gives 0, and a number too large for an int ends at 2147483647.
    const struct { const char* text; int expected; } cases[] = {
        {"2018.1.0", 2018}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"-5", 0}, {"15.1", 15}, {"007x", 7},
        {"21474836479", 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingInteger(QString::fromUtf8(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(MainHelpers, BoolToTrueFalseAndIdentity)
{
    QString s;
    BoolToTrueFalse(true, s);
    EXPECT_EQ(s, "True");
    BoolToTrueFalse(false, s);
    EXPECT_EQ(s, "False");
    EXPECT_EQ(IdentityInt(-17), -17);
}

TEST(MainHelpers, ScaleDpiRoundsHalvesAwayFromZero)
{
    // The scale is dpi / 96: 9 at 120 dpi is 11.25 and gives 11, while 10 is 12.5 and gives 13.
    // The negative half goes to -13, which adding 0.5 and rounding down would miss.
    EXPECT_EQ(ScaleDpi(8, 120), 10);
    EXPECT_EQ(ScaleDpi(9, 120), 11);
    EXPECT_EQ(ScaleDpi(10, 120), 13);
    EXPECT_EQ(ScaleDpi(-10, 120), -13);
    EXPECT_EQ(ScaleDpi(37, 96), 37);
}

TEST(MainHelpers, GetLongPathLeavesNonFilesUnchanged)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("demo.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QString longPath;
    for (const QString& path : {dir.path(), QString("\\\\server\\share\\demo.txt"), dir.path() + "/*.txt",
                                dir.path() + "/missing.txt"}) {
        GetLongPath(path, longPath);
        EXPECT_EQ(longPath, path);
    }
    // An existing file is the case that does change: its path comes back absolute and without the
    // "./" step.
    GetLongPath(dir.path() + "/./demo.txt", longPath);
    EXPECT_EQ(longPath, QFileInfo(dir.filePath("demo.txt")).absoluteFilePath());
}

TEST(MainHelpers, GetTempFileCreatesPrivateEmptyFiles)
{
    QString first, second;
    GetTempFile("vexlon", first);
    GetTempFile("vexlon", second);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    const QFileInfo info(first);
    // The file must already exist, empty, when the name is returned, and the caller has to delete
    // it.
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 0);
    EXPECT_TRUE(info.fileName().startsWith("vex"));
    EXPECT_FALSE(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup));
    QFile::remove(first);
    QFile::remove(second);
}

TEST(MainHelpers, LoadUTF8File)
{
    QTemporaryDir dir;
    // The QFile closes when the lambda returns, so the bytes are on disk before LoadUTF8File opens
    // the same path.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    QString text;
    LoadUTF8File(write("unix.txt", "a\nb\n"), text);
    EXPECT_EQ(text, "a\r\nb\r\n");
    // A lone CR, a CRLF pair and a lone LF each become one CRLF; the pair must not be doubled.
    LoadUTF8File(write("mixed.txt", "a\rb\r\nc\n\xC3\xA9"), text);
    EXPECT_EQ(text, QString::fromUtf8("a\r\nb\r\nc\r\n\xC3\xA9"));
    LoadUTF8File(write("empty.txt", ""), text);
    EXPECT_TRUE(text.isEmpty());
    // The byte order mark is kept as the character U+FEFF, so callers see it in front of the text.
    LoadUTF8File(write("bom.txt", "\xEF\xBB\xBFx"), text);
    EXPECT_EQ(text, QString(QChar(0xFEFF)) + "x");
    EXPECT_THROW(LoadUTF8File(dir.filePath("missing.txt"), text), EFOpenError);
}

TEST(MainHelpers, HasToolbarLayoutFollowsTheMenuSection)
{
    SettingsStore store;
    store.eraseSection("Menu");
    EXPECT_FALSE(HasToolbarLayout());
    store.writeString("Menu", "Bar0", "Main");
    // HasToolbarLayout takes no store as argument, so the value is written out before it looks.
    store.sync();
    EXPECT_TRUE(HasToolbarLayout());
    store.eraseSection("Menu");
}

TEST(MainHelpers, ReadLocalMachineStringReadsOdbcFiles)
{
    QTemporaryDir dir;
    QFile ini(dir.filePath("odbcinst.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[SQL Server Native Client 11.0]\nDriver=/opt/sqlncli/libsqlncli.so\n");
    ini.close();
    QFile dsn(dir.filePath("odbc.ini"));
    ASSERT_TRUE(dsn.open(QIODevice::WriteOnly));
    dsn.write("[ODBC Data Sources]\nSales=SQLite3\n");
    dsn.close();
    const QByteArray oldSys = qgetenv("ODBCSYSINI"), oldIni = qgetenv("ODBCINI");
    // ODBCSYSINI names the folder that holds odbcinst.ini, whereas ODBCINI names the data source
    // file itself.
    qputenv("ODBCSYSINI", dir.path().toUtf8());
    qputenv("ODBCINI", dir.filePath("odbc.ini").toUtf8());

    QString value = "stale";
    ReadLocalMachineString("SOFTWARE\\ODBC\\ODBCINST.INI\\SQL Server Native Client 11.0", "Driver", value);
    EXPECT_EQ(value, "/opt/sqlncli/libsqlncli.so");
    ReadLocalMachineString("SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources", "Sales", value);
    EXPECT_EQ(value, "SQLite3");
    // A missing section or an unrelated key must empty the result, so a value from an earlier read
    // cannot pass for a found one.
    ReadLocalMachineString("SOFTWARE\\ODBC\\ODBCINST.INI\\No Such Driver", "Driver", value);
    EXPECT_TRUE(value.isEmpty());
    value = "stale";
    ReadLocalMachineString("SOFTWARE\\ORACLE", "ORACLE_HOME", value);
    EXPECT_TRUE(value.isEmpty());

    qputenv("ODBCSYSINI", oldSys);
    qputenv("ODBCINI", oldIni);
}
}
