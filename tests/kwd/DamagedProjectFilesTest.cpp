// Project files as a developer's disk hands them over: cut short, damaged,
// in another encoding, edited by hand, or in a place that cannot be read or
// written. The model either opens the whole project or none of it, names the
// file when it cannot, and never loses the file it had.

#include "support/EveryPageOn.h"
#include "FakeSchemaSource.h"
#include "FileSizeLimit.h"
#include "SmallFileSystem.h"
#include "kwd/CoKWD.h"
#include "kwd/KwdProject.h"
#include "kwd/ProjectFile.h"
#include "model/KWD.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <map>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DamagedProjectFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202", "Notes:203"}),
                       FakeDatabase::object(QString::fromUtf8("Größe"), {QString::fromUtf8("Maß:202"), "Id:3"})});
        root = CreateCoKWD(db.factory());
        root->NewProject("shop");
        root->Connect("shopdb", "PostgreSQL", "", "", false, "", "public", "127.0.0.1", "5432", "web", "s3cret", "",
                      "DIRECT", "", "");
        ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
        listPagesOnly(root->Get_Project()->Get_Database());
        root->Get_Project()->Get_Database()->Get_Table("Orders")->Set_TableCaption(QString::fromUtf8("Bestellungen é"));
        addOneOfEveryKind();
        root->SaveProject(path("good.vxp"));
        ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
        good = contents(path("good.vxp"));
        ASSERT_FALSE(good.isEmpty());
    }

    // So that damage reaches the reader of every element a project file holds.
    void addOneOfEveryKind()
    {
        _KWDProjectPtr project = root->Get_Project();
        root->SetSetting("KestrelPort", "5001");
        ASSERT_TRUE(project->AddRelationship(QString::fromUtf8("Größe"), "Orders"));
        project->FindRelationship(QString::fromUtf8("Größe"), "Orders")->AddFieldPair("Id", "Customer");
        project->AddMenuItem(7, "Orders", -1, false, "", "", 8, "", "Orders", false, 0, true, 100, "fa-list");
        project->AddCustomScript("Server", "Table", "Row_Inserting", "C#", "", "Orders", "");
        project->GetCustomScript("Server", "Table", "Row_Inserting", "C#", "", "Orders", "")->Set_Code("x = 1;");
        project->Get_Language()->SetFieldPhrase("fr", "Orders", "Notes", "FldCaption", "Remarques");
        root->SetFieldExtensionSetting("Ext|1", "Orders", "Notes", "Width", 120);
        root->AddExtension("Captcha", "captcha.js", "captcha.xml");
    }

    QString path(const QString& name) const { return dir.path() + "/" + name; }

    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void write(const QString& name, const QByteArray& data) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(data), data.size());
    }

    // Opens the good file first, so that a refused file must also drop it.
    void openAfterGood(const QString& name)
    {
        root->OpenProject(path("good.vxp"), false);
        ASSERT_TRUE(root->Get_HasProject());
        root->OpenProject(path(name), false);
    }

    // The open was refused: the error names the file, and nothing of it or of
    // the project before stays open.
    void expectRefused(const QString& name, const std::string& context)
    {
        const QString error = root->Get_Project()->Get_OpenErrorText();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path(name)))) << context << ": " << qPrintable(error);
        EXPECT_FALSE(error.contains("s3cret")) << context;
        EXPECT_FALSE(root->Get_HasProject()) << context;
        EXPECT_EQ(root->Get_DatabaseCount(), 0) << context;
    }

    void expectOpenedWhole(const std::string& context)
    {
        ASSERT_EQ(root->Get_Project()->Get_OpenErrorText().toStdString(), "") << context;
        ASSERT_TRUE(root->Get_HasProject()) << context;
        ASSERT_EQ(root->Get_DatabaseCount(), 1) << context;
        const _KWDDatabasePtr database = root->Get_Project()->Get_Database();
        ASSERT_EQ(database->Get_TableCount(), 2) << context;
        EXPECT_EQ(database->Get_Table("Orders")->Get_TableCaption(), QString::fromUtf8("Bestellungen é")) << context;
        ASSERT_TRUE(database->Get_Table(QString::fromUtf8("Größe"))) << context;
        EXPECT_TRUE(database->Get_Table(QString::fromUtf8("Größe"))->Get_Fields()->Get_Item(QString::fromUtf8("Maß")))
            << context;
    }

    // `good` with a few random edits at or after byte `from`: flipped bits,
    // bytes cut out, copied or inserted, markup characters.
    static QByteArray damagedCopy(const QByteArray& good, std::mt19937& random, int from)
    {
        const auto below = [&random](int n) { return int(random() % unsigned(std::max(1, n))); };
        QByteArray damaged = good;
        for (int edits = 1 + below(3); edits > 0; --edits) {
            const int at = from + below(damaged.size() - from);
            switch (below(5)) {
            case 0: damaged[at] = char(damaged[at] ^ (1 << below(8))); break;
            case 1: damaged.remove(at, 1 + below(40)); break;
            case 2: damaged.insert(at, damaged.mid(below(damaged.size()), below(60))); break;
            case 3: damaged.insert(at, char(below(256))); break;
            default: damaged[at] = "<>\"&/= \0"[below(8)]; break;
            }
        }
        return damaged;
    }

    FakeDatabase db;
    _KWDPtr root;
    QTemporaryDir dir;
    QByteArray good;
};

} // namespace

TEST_F(DamagedProjectFilesTest, AFileCutShortAtAnyElementBoundaryOpensNothing)
{
    const int end = good.lastIndexOf('>') + 1;
    int cuts = 0;
    for (int at = 1; at < end; ++at) {
        if (good[at] != '<' && good[at - 1] != '>')
            continue;
        ++cuts;
        write("cut.vxp", good.left(at));
        openAfterGood("cut.vxp");
        expectRefused("cut.vxp", "cut at byte " + std::to_string(at));
    }
    EXPECT_GT(cuts, 20);
}

TEST_F(DamagedProjectFilesTest, OtherEncodingsAndByteOrderMarksOpenWithTheirTexts)
{
    const QString text = QString::fromUtf8(good);
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QString latinText = text;
    latinText.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
    ASSERT_NE(latinText, text) << "the saved file declares its encoding";
    const struct
    {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"bom.vxp", QByteArray("\xEF\xBB\xBF") + good},
        {"utf16.vxp", QByteArray(utf16(QString(text).replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"")))},
        {"latin1.vxp", latinText.toLatin1()},
    };
    for (const auto& c : cases) {
        write(c.name, c.content);
        root->NewProject("other");
        root->OpenProject(path(c.name), false);
        expectOpenedWhole(c.name);
    }
}

TEST_F(DamagedProjectFilesTest, LatinOneBytesInAFileThatClaimsUtf8AreRefusedNotGarbled)
{
    // A hand edit in a Latin-1 editor: "é" becomes one byte that is not UTF-8.
    QByteArray edited = good;
    edited.replace(QString::fromUtf8("Bestellungen é").toUtf8(), QByteArray("Bestellungen \xE9"));
    ASSERT_NE(edited, good);
    write("latin1-edit.vxp", edited);
    openAfterGood("latin1-edit.vxp");
    expectRefused("latin1-edit.vxp", "Latin-1 byte in UTF-8");
}

// One name given twice in a start tag kept the last value while the name
// checks read the first, so the next saves lost fields or whole tables.
TEST_F(DamagedProjectFilesTest, AnAttributeGivenTwiceInOneElementRefusesTheFileNamingIt)
{
    QByteArray manyAttributes;
    for (int i = 0; i < 40; ++i)
        manyAttributes += "a" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\" ";
    const struct
    {
        const char* name;
        QByteArray anchor;   // the repeat goes right after it
        QByteArray repeated;
        const char* attribute;
    } cases[] = {
        {"field-name.vxp", "FieldName=\"Customer\"", " FieldName=\"Notes\"", "FieldName"},
        {"table-name.vxp", "TableName=\"Orders\"", " TableName=\"Orders\"", "TableName"},
        {"root.vxp", "<VexlonProject", " format=\"1\" format=\"2\"", "format"},
        {"pair.vxp", "master=\"Id\"", " master=\"Id\"", "master"},
        {"unknown-element.vxp", "</Database>", "<Unknown x=\"1\" x=\"1\"/>", "x"},
        {"many-attributes.vxp", "<Table ", manyAttributes + "a39=\"again\" ", "a39"},
        // Names of one length that share their first sixteen characters.
        {"long-names.vxp", "FieldName=\"Customer\"",
         " ExtraSettingNumberOne=\"1\" ExtraSettingNumberTwo=\"2\" ExtraSettingNumberOne=\"3\"", "ExtraSettingNumberOne"},
        {"short-name.vxp", "FieldName=\"Customer\"", " b=\"1\" ab=\"2\" b=\"3\"", "b"},
        // Every kind of element the reader meets, reads without a property bag, or passes over.
        {"database.vxp", "<Database", " d=\"1\" d=\"2\"", "d"},
        {"setting.vxp", "name=\"KestrelPort\"", " name=\"again\"", "name"},
        {"phrase.vxp", "<Phrase", " scope=\"a\" scope=\"b\"", "scope"},
        {"script.vxp", "<CustomScript", " x=\"1\" x=\"2\"", "x"},
        {"extension.vxp", "<Extension ", "y=\"1\" y=\"2\" ", "y"},
        {"extension-setting.vxp", "<ExtensionSetting", " z=\"1\" z=\"2\"", "z"},
        {"menu-item.vxp", "<MenuItem", " Id=\"9\"", "Id"},
        {"relationship.vxp", "<Relationship", " r=\"1\" r=\"2\"", "r"},
        {"inside-table.vxp", "TableType=\"TABLE\">", "<Inner w=\"1\" w=\"2\"/>", "w"},
        {"second-table.vxp", "TableType=\"TABLE\">", "</Table><Table TableName=\"Orders\" q=\"1\" q=\"2\">", "q"},
        {"second-project.vxp", "</Database>", "<Project a=\"1\" a=\"2\"/>", "a"},
    };
    for (const auto& c : cases) {
        QByteArray edited = good;
        const int at = edited.indexOf(c.anchor);
        ASSERT_GE(at, 0) << c.name;
        edited.insert(at + c.anchor.size(), c.repeated);
        write(c.name, edited);
        openAfterGood(c.name);
        expectRefused(c.name, c.name);
        const QString error = root->Get_Project()->Get_OpenErrorText();
        const int line = 1 + edited.left(at).count('\n');
        EXPECT_TRUE(error.contains(QStringLiteral("line %1,").arg(line))) << c.name << ": " << qPrintable(error);
        EXPECT_TRUE(error.contains(QStringLiteral("Attribute %1 is repeated").arg(c.attribute)))
            << c.name << ": " << qPrintable(error);
    }
}

TEST_F(DamagedProjectFilesTest, AttributeNamesThatDifferOnlyInCaseAreTwoAttributes)
{
    QByteArray edited = good;
    edited.replace("TableName=\"Orders\"", "tablename=\"x\" TableName=\"Orders\"");
    ASSERT_NE(edited, good);
    write("case.vxp", edited);
    root->NewProject("other");
    root->OpenProject(path("case.vxp"), false);
    expectOpenedWhole("case.vxp");
}

TEST_F(DamagedProjectFilesTest, HandEditedOddValuesOpenWithTheRestIntact)
{
    const QByteArray tableStart = "<Table ";
    ASSERT_TRUE(good.contains(tableStart));
    const QByteArray huge(8 * 1024 * 1024, 'x');
    QByteArray deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<Unknown a=\"1\">";
    for (int i = 0; i < 20000; ++i)
        deep += "</Unknown>";
    const struct
    {
        const char* name;
        QByteArray inserted;   // put before the anchor
        QByteArray anchor;
        QByteArray attributes; // added to the first table
    } cases[] = {
        {"huge-attribute.vxp", "", tableStart, "Huge=\"" + huge + "\" "},
        {"deep-nesting.vxp", deep, tableStart, ""},
        {"out-of-range.vxp", "", tableStart,
         "ExportCSV=\"maybe\" AnonymousPermissions=\"99999999999999999999\" MultiColumn=\"-1e999\" "},
        // Of two tables whose names differ only in case, the first one counts.
        {"duplicate-table.vxp", "<Table TableName=\"ORDERS\" TableCaption=\"second\"/>", "</Database>", ""},
        {"unknown-things.vxp", "<Whatever x=\"&lt;\"><Field FieldName=\"stray\"/></Whatever><!-- note --><?pi x?>",
         tableStart, "unknown=\"1\" "},
    };
    for (const auto& c : cases) {
        QByteArray edited = good;
        const int at = edited.indexOf(tableStart);
        edited.insert(at + tableStart.size(), c.attributes);
        ASSERT_GE(edited.indexOf(c.anchor), 0) << c.name;
        edited.insert(edited.indexOf(c.anchor), c.inserted);
        write(c.name, edited);
        root->NewProject("other");
        root->OpenProject(path(c.name), false);
        expectOpenedWhole(c.name);
        if (HasFatalFailure())
            return;
        if (std::string(c.name) == "out-of-range.vxp") {
            // Values that do not fit their property read as its default.
            for (const QString& name : {QString("Orders"), QString::fromUtf8("Größe")}) {
                const _KWDTablePtr table = root->Get_Project()->Get_Database()->Get_Table(name);
                EXPECT_FALSE(table->Get_ExportCSV());
                EXPECT_EQ(table->Get_AnonymousPermissions(), 0);
                EXPECT_EQ(table->Get_MultiColumn(), 0);
            }
        }
    }
}

TEST_F(DamagedProjectFilesTest, OfFieldsWhoseNamesDifferOnlyInCaseTheFirstCountsAndNamelessOnesAreLeftOut)
{
    const struct
    {
        const char* name;
        QByteArray inserted; // after the fields of the table Größe
        const char* twin;    // the line that names the twin left out
    } cases[] = {
        {"same-name.vxp", "<Field FieldName=\"Id\" FieldCaption=\"second\"/>", nullptr},
        {"other-case.vxp", "<Field FieldName=\"ID\" FieldCaption=\"second\"/>",
         "Field skipped: Größe.ID (its name differs from Id only in case)"},
        {"folded-letter.vxp", QString::fromUtf8("<Field FieldName=\"MASS\"/><Field FieldName=\"mAß\" "
                                                "FieldCaption=\"second\"/>").toUtf8(),
         "Field skipped: Größe.mAß (its name differs from Maß only in case)"},
        {"no-name.vxp", "<Field FieldCaption=\"second\"/><Field FieldName=\"\" FieldCaption=\"second\"/>", nullptr},
    };
    const QByteArray table = QString::fromUtf8("TableName=\"Größe\"").toUtf8();
    for (const auto& c : cases) {
        QByteArray edited = good;
        const int tableEnd = edited.indexOf("</Table>", edited.indexOf(table));
        ASSERT_GT(tableEnd, 0) << c.name;
        edited.insert(tableEnd, c.inserted);
        write(c.name, edited);
        root->OpenProject(path(c.name), false);
        expectOpenedWhole(c.name);
        if (HasFatalFailure())
            return;
        const _KWDFieldsPtr fields = root->Get_Project()->Get_Database()->Get_Table(QString::fromUtf8("Größe"))->Get_Fields();
        const int extra = std::string(c.name) == "folded-letter.vxp" ? 1 : 0; // "MASS" is a name of its own
        EXPECT_EQ(fields->Get_Count(), 2 + extra) << c.name;
        for (int i = 1; i <= fields->Get_Count(); ++i)
            EXPECT_NE(fields->Get_ItemByIndex(i)->Get_FieldCaption(), "second") << c.name;
        // The user hears of a case twin left out; a plain repeat or a
        // nameless field was never a field of its own.
        const QString told = root->Get_Project()->Get_WarningText();
        EXPECT_EQ(told.isEmpty(), !c.twin) << c.name << " " << told.toStdString();
        if (c.twin)
            EXPECT_TRUE(told.contains(QString::fromUtf8(c.twin))) << c.name << " " << told.toStdString();
    }
}

// Tables and fields left out as case twins are all named, in file order,
// and opening again after a save that dropped them says nothing more.
TEST_F(DamagedProjectFilesTest, OpeningSaysWhichCaseTwinsItLeftOutAndWhatASaveDoesToThem)
{
    QByteArray edited = good;
    edited.insert(edited.indexOf("</Database>"), "<Table TableName=\"ORDERS\" TableType=\"TABLE\"/>"
                                                 "<Table TableName=\"orders\" TableType=\"TABLE\"/>");
    const int ordersEnd = edited.indexOf("</Table>", edited.indexOf("TableName=\"Orders\""));
    ASSERT_GT(ordersEnd, 0);
    edited.insert(ordersEnd, "<Field FieldName=\"notes\"/>");
    write("twins.vxp", edited);

    root->OpenProject(path("twins.vxp"), false);
    expectOpenedWhole("twins.vxp");
    const QString told = root->Get_Project()->Get_WarningText();
    const QStringList lines = {"Object skipped: ORDERS (its name differs from Orders only in case)",
                               "Object skipped: orders (its name differs from Orders only in case)",
                               "Field skipped: Orders.notes (its name differs from Notes only in case)"};
    EXPECT_TRUE(told.contains(lines.join('\n'))) << told.toStdString();
    EXPECT_TRUE(told.contains("Saving the project over this file removes them from it for good.")) << told.toStdString();

    root->SaveProject(path("twins.vxp"));
    root->OpenProject(path("twins.vxp"), false);
    expectOpenedWhole("twins.vxp saved");
    EXPECT_EQ(root->Get_Project()->Get_WarningText(), "");
}

TEST_F(DamagedProjectFilesTest, TextsAFileRepeatsAreKeptOnce)
{
    // Both fields of Größe keep the edit tag the reader met first: one copy, however many fields.
    root->OpenProject(path("good.vxp"), false);
    expectOpenedWhole("good.vxp");
    const _KWDFieldsPtr fields = root->Get_Project()->Get_Database()->Get_Table(QString::fromUtf8("Größe"))->Get_Fields();
    ASSERT_EQ(fields->Get_Count(), 2);
    const QString first = fields->Get_ItemByIndex(1)->Get_FieldEditTag();
    const QString second = fields->Get_ItemByIndex(2)->Get_FieldEditTag();
    ASSERT_EQ(first, second);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.constData(), second.constData());
}

TEST_F(DamagedProjectFilesTest, WhatIsNotAReadableFileIsNamedInTheError)
{
    QDir(dir.path()).mkdir("folder.vxp");
    openAfterGood("folder.vxp");
    expectRefused("folder.vxp", "a folder");

    if (geteuid() != 0) { // the superuser reads every file
        write("locked.vxp", good);
        QFile::setPermissions(path("locked.vxp"), QFile::WriteOwner);
        openAfterGood("locked.vxp");
        expectRefused("locked.vxp", "no read permission");
    }
}

TEST_F(DamagedProjectFilesTest, ASaveThatRunsOutOfSpaceKeepsTheOldFileWhole)
{
    root->Get_Project()->Get_Database()->Get_Table("Orders")->Set_TableCaption(QString(50000, 'n'));
    {
        const FileSizeLimit limit(good.size() + 100);
        root->SaveProject(path("good.vxp"));
    }
    const QString error = root->Get_Project()->Get_ErrorText();
    EXPECT_NE(error, "") << "a save that did not happen is not reported as done";
    EXPECT_TRUE(error.contains(path("good.vxp"))) << qPrintable(error);
    EXPECT_TRUE(root->Get_Modified());
    EXPECT_EQ(contents(path("good.vxp")), good);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"good.vxp"})
        << "no temporary file is left behind";
}

// A save large enough to go to the disk while its text is made, stopped part
// way: the file and its history stay as they were, with no temporary left.
TEST_F(DamagedProjectFilesTest, ALargeSaveThatRunsOutOfSpacePartWayKeepsTheFileAndItsHistoryAsTheyWere)
{
    ASSERT_EQ(root->GetProjectHistory(path("good.vxp"), 50), 1);
    const QStringList versionsBefore = QDir(path("good.vxp.history")).entryList(QDir::Files | QDir::Hidden);
    for (const QString& table : {QString("Orders"), QString::fromUtf8("Größe")}) {
        _KWDFieldsPtr fields = root->Get_Project()->Get_Database()->Get_Table(table)->Get_Fields();
        for (int i = 1; i <= fields->Get_Count(); ++i)
            fields->Get_ItemByIndex(i)->Set_FieldCaption(QString(300 * 1000, 'n'));
    }
    {
        // Five captions of 300 kB: past the first pieces and their flushes,
        // short of the whole text.
        const FileSizeLimit limit(1400 * 1024);
        root->SaveProject(path("good.vxp"));
    }
    const QString error = root->Get_Project()->Get_ErrorText();
    EXPECT_TRUE(error.contains(path("good.vxp"))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << qPrintable(error);
    EXPECT_TRUE(root->Get_Modified());
    EXPECT_EQ(contents(path("good.vxp")), good);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"good.vxp"});
    EXPECT_EQ(QDir(path("good.vxp.history")).entryList(QDir::Files | QDir::Hidden), versionsBefore);
    EXPECT_EQ(root->GetProjectHistory(path("good.vxp"), 50), 1);
}

TEST_F(DamagedProjectFilesTest, OddHistoryFolderContentsAreNotVersions)
{
    const QString history = path("good.vxp.history");
    ASSERT_EQ(root->GetProjectHistory(path("good.vxp"), 50), 1);
    const QString real = root->Get_Project()->Get_HistoryItem(1)->Get_VersionId().toString();
    QDir(history).mkdir("20300101-000000-000-1.version");
    write("good.vxp.history/notes.txt", "not a version");
    write("good.vxp.history/20300101-000000-000-2.version", "damaged");
    write("good.vxp.history/20300101-000000-000-3.version", good.left(good.size() / 2));
    QFile::link("/etc/hostname", history + "/20300101-000000-000-4.version");

    const int count = root->GetProjectHistory(path("good.vxp"), 50);
    for (int i = 1; i <= count; ++i) {
        const QString id = root->Get_Project()->Get_HistoryItem(i)->Get_VersionId().toString();
        if (id == real)
            continue;
        // Reverting to something that is no project would leave a file that cannot be opened.
        EXPECT_FALSE(root->RevertProject(path("good.vxp"), id)) << qPrintable(id);
        EXPECT_EQ(contents(path("good.vxp")), good) << qPrintable(id);
    }
    EXPECT_TRUE(root->RevertProject(path("good.vxp"), real));
    root->OpenProject(path("good.vxp"), false);
    expectOpenedWhole("after reverting to the real version");
}

TEST_F(DamagedProjectFilesTest, AHistoryPathThatIsAFileDoesNotStopSaving)
{
    ASSERT_TRUE(QDir(path("good.vxp.history")).removeRecursively());
    write("good.vxp.history", "in the way");
    root->Get_Project()->Set_HtmlTitle("changed");
    root->SaveProject(path("good.vxp"));
    EXPECT_EQ(root->Get_Project()->Get_ErrorText(), "");
    EXPECT_FALSE(root->Get_Modified());
    EXPECT_TRUE(contents(path("good.vxp")).contains("changed"));
    // Saved, but the user is told that History has no version of it.
    EXPECT_TRUE(root->Get_ErrorMessage().contains("history folder")) << qPrintable(root->Get_ErrorMessage());
    EXPECT_TRUE(root->Get_ErrorMessage().contains("File exists")) << qPrintable(root->Get_ErrorMessage());
}

// Versions hold the project's passwords: a history folder that is a link
// (to a shared folder, say) gets none, and nothing of where it points is
// listed, reverted to or removed. The save itself goes on.
TEST_F(DamagedProjectFilesTest, AHistoryFolderThatIsALinkGetsNoVersionAndTheUserIsTold)
{
    ASSERT_TRUE(QDir(path("good.vxp.history")).removeRecursively());
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    write("shared/20200101-000000-000-1.version", good);
    ASSERT_TRUE(QFile::link(path("shared"), path("good.vxp.history")));
    const QStringList before = QDir(path("shared")).entryList(QDir::Files | QDir::Hidden);

    root->Get_Project()->Set_HtmlTitle("changed");
    root->SaveProject(path("good.vxp"));
    EXPECT_EQ(root->Get_Project()->Get_ErrorText(), "");
    EXPECT_TRUE(contents(path("good.vxp")).contains("changed"));
    const QString told = root->Get_ErrorMessage();
    EXPECT_TRUE(told.contains("history folder " + path("good.vxp.history") + " is a symbolic link")) << qPrintable(told);
    EXPECT_EQ(QDir(path("shared")).entryList(QDir::Files | QDir::Hidden), before) << "nothing written where it points";
    EXPECT_FALSE(contents(path("shared/20200101-000000-000-1.version")).contains("changed"));

    EXPECT_EQ(root->GetProjectHistory(path("good.vxp"), 50), 0) << "what the link reaches is no version of ours";
    EXPECT_FALSE(root->RevertProject(path("good.vxp"), "20200101-000000-000-1.version"));
    EXPECT_TRUE(contents(path("good.vxp")).contains("changed"));
    EXPECT_TRUE(QFileInfo(path("good.vxp.history")).isSymLink());
}

TEST_F(DamagedProjectFilesTest, ASmallSaveOntoAFullFileSystemKeepsTheOldFileAndSaysWhy)
{
    const SmallFileSystem disk(256);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    const QString file = disk.path("shop.vxp");
    root->SaveProject(file);
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    const QByteArray saved = contents(file);
    ASSERT_LT(saved.size(), 18 * 1024) << "small enough to sit in a write buffer until the file is closed";
    ASSERT_TRUE(disk.fill());

    root->Get_Project()->Set_HtmlTitle("changed on a full disk");
    root->SaveProject(file);
    const QString error = root->Get_Project()->Get_ErrorText();
    EXPECT_TRUE(error.contains("No space left on device")) << qPrintable(error);
    EXPECT_TRUE(error.contains(file)) << qPrintable(error);
    EXPECT_TRUE(root->Get_Modified());
    EXPECT_EQ(contents(file), saved);
    EXPECT_EQ(QDir(disk.path("")).entryList(QDir::Files | QDir::Hidden), QStringList({"filler", "shop.vxp"}))
        << "no temporary file is left behind";

    // The same writer keeps the captions export whole or absent.
    EXPECT_FALSE(root->ExportCaptions(disk.path("captions.xml")));
    EXPECT_FALSE(QFileInfo::exists(disk.path("captions.xml")));
}

TEST_F(DamagedProjectFilesTest, AnEmptyVersionLeftByAKilledSaveIsNeitherListedNorCounted)
{
    const QString file = path("good.vxp");
    ASSERT_EQ(root->GetProjectHistory(file, 50), 1);
    // What an older program killed between claiming a version's name and
    // writing it left behind: newer than every real version.
    write("good.vxp.history/29990101-000000-000-1.version", "");
    EXPECT_EQ(root->GetProjectHistory(file, 50), 1);
    EXPECT_NE(root->Get_Project()->Get_HistoryItem(1)->Get_VersionId().toString(), "29990101-000000-000-1.version");

    // A save whose version cannot be written whole leaves no version at all.
    root->Get_Project()->Set_HtmlTitle(QString(50000, 't'));
    {
        const FileSizeLimit limit(good.size() + 100);
        root->SaveProject(path("other.vxp"));
    }
    EXPECT_TRUE(QDir(path("other.vxp.history")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(DamagedProjectFilesTest, APipeADeviceOrAnOversizedFileIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo(QFile::encodeName(path("pipe.vxp")).constData(), 0600), 0);
    openAfterGood("pipe.vxp"); // waited for a writer for ever
    expectRefused("pipe.vxp", "a pipe");
    EXPECT_TRUE(root->Get_Project()->Get_OpenErrorText().contains("not a regular file"));

    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.vxp")));
    openAfterGood("zero.vxp"); // read until memory ran out
    expectRefused("zero.vxp", "a device");

    // A sparse file: large to the reader, nothing on the disk.
    QFile huge(path("huge.vxp"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(300) * 1024 * 1024));
    huge.close();
    openAfterGood("huge.vxp");
    expectRefused("huge.vxp", "an oversized file");
    EXPECT_TRUE(root->Get_Project()->Get_OpenErrorText().contains("256 MB"))
        << qPrintable(root->Get_Project()->Get_OpenErrorText());
}

// Random damage to a real saved project, with a fixed seed so a failure repeats.
TEST_F(DamagedProjectFilesTest, RandomDamageNeverCrashesOrHalfLoads)
{
    std::mt19937 random(20261217);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        const QByteArray damaged = damagedCopy(good, random, 0);
        write("fuzz.vxp", damaged);
        const std::string context = "round " + std::to_string(round);
        root->OpenProject(path("fuzz.vxp"), false);
        if (!root->Get_Project()->Get_OpenErrorText().isEmpty()) {
            ++refused;
            expectRefused("fuzz.vxp", context);
            continue;
        }
        // What opened is a whole project: it saves and opens again to the same file.
        ASSERT_TRUE(root->Get_HasProject()) << context;
        root->SaveProject(path("resaved.vxp"));
        ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "") << context;
        const QByteArray resaved = contents(path("resaved.vxp"));
        root->OpenProject(path("resaved.vxp"), false);
        ASSERT_EQ(root->Get_Project()->Get_OpenErrorText(), "") << context;
        root->SaveProject(path("resaved.vxp"));
        EXPECT_EQ(contents(path("resaved.vxp")), resaved) << context;
    }
    EXPECT_GT(refused, 100) << "the damage reaches the structure";
}

// Entity declarations in a file handed over by someone else: nothing outside
// the file is read into the project, and expansion cannot exhaust memory.
TEST_F(DamagedProjectFilesTest, EntitiesCannotReadOtherFilesOrExplode)
{
    QByteArray laughs = "<!DOCTYPE VexlonProject [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    for (char level = 'b'; level <= 'k'; ++level)
        laughs += QByteArray("<!ENTITY ") + level + " \"" + QByteArray("&").append(char(level - 1)).append(';').repeated(10)
                  + "\">";
    laughs += "]>";
    const QByteArray external = "<!DOCTYPE VexlonProject [<!ENTITY secret SYSTEM \"file://" + path("secret.txt").toUtf8()
                                + "\">]>";
    write("secret.txt", "from-outside");
    const struct
    {
        const char* name;
        QByteArray doctype;
        QByteArray reference;
    } cases[] = {
        {"laughs.vxp", laughs, "&k;"},
        {"external.vxp", external, "&secret;"},
    };
    for (const auto& c : cases) {
        QByteArray edited = good;
        edited.insert(edited.indexOf("<VexlonProject"), c.doctype);
        edited.replace(QString::fromUtf8("Bestellungen é").toUtf8(), c.reference);
        write(c.name, edited);
        QElapsedTimer timer;
        timer.start();
        root->OpenProject(path(c.name), false);
        // Generous: a loaded machine is slow, an expansion without limit takes hours.
        EXPECT_LT(timer.elapsed(), 30000) << c.name;
        if (root->Get_Project()->Get_OpenErrorText().isEmpty()) {
            const QString caption = root->Get_Project()->Get_Database()->Get_Table("Orders")->Get_TableCaption();
            EXPECT_FALSE(caption.contains("from-outside")) << c.name;
            EXPECT_LT(caption.size(), 100000) << c.name;
        } else {
            expectRefused(c.name, c.name);
        }
    }
}

// A project file reached through a link (kept in a synchronised folder, say)
// is saved where the link points; the link stays a link.
TEST_F(DamagedProjectFilesTest, SavingThroughALinkWritesTheFileItPointsTo)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    write("real/shop.vxp", good);
    ASSERT_TRUE(QFile::link(path("real/shop.vxp"), path("shop.vxp")));
    root->OpenProject(path("shop.vxp"), false);
    root->Get_Project()->Set_HtmlTitle("through the link");
    root->SaveProject(path("shop.vxp"));
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    EXPECT_TRUE(QFileInfo(path("shop.vxp")).isSymLink());
    EXPECT_TRUE(contents(path("real/shop.vxp")).contains("through the link"));
}

// Texts pasted from odd sources may hold half of a surrogate pair or
// non-characters; the saved file must still open, whatever becomes of them.
TEST_F(DamagedProjectFilesTest, BrokenUnicodeInTextsStillGivesAFileThatOpens)
{
    const QString odd = QString("a") + QChar(0xD800) + "b" + QChar(0xDFFF) + QChar(0xFDD0) + "c" + QChar(0xFFFF);
    root->Get_Project()->Get_Database()->Get_Table("Orders")->Set_TableCaption(odd);
    root->Get_Project()->Get_Language()->SetTablePhrase("fr", "Orders", "TblCaption", odd);
    root->SetSetting("Pasted", odd);
    root->SaveProject(path("odd.vxp"));
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    root->OpenProject(path("odd.vxp"), false);
    ASSERT_EQ(root->Get_Project()->Get_OpenErrorText().toStdString(), "");
    EXPECT_TRUE(root->Get_HasProject());
    EXPECT_EQ(root->Get_Project()->Get_Database()->Get_Table("Orders")->Get_TableCaption(), odd);
    EXPECT_EQ(root->Get_Project()->Get_Language()->GetTablePhrase("fr", "Orders", "TblCaption"), odd);
    EXPECT_EQ(root->GetSetting("Pasted").toString(), odd);
}

// Saves killed on the way leave their temporary files (holding passwords) in
// the project's folder and its history folder: opening the project removes
// the stale ones of this project, and only those.
TEST_F(DamagedProjectFilesTest, OpeningRemovesTheStaleTemporariesKilledSavesOfThisProjectLeft)
{
    struct Left
    {
        QString name;
        bool stale;
        bool removed;
    };
    const QList<Left> left = {
        {".good.vxp.4fz81k2q.tmp", true, true},
        {"good.vxp.history/.20260101-120000-000-1.version.9xk2.tmp", true, true},
        {".good.vxp.7hq0.tmp", false, false},
        {".other.vxp.4fz81k2q.tmp", true, false},
        {"good.vxp.history/.notes.txt.9xk2.tmp", true, false},
    };
    for (const Left& l : left) {
        write(l.name, "DbPwd=s3cret");
        if (l.stale) {
            const QDateTime old = QDateTime::currentDateTime().addSecs(-AtomicFile::StaleTemporarySeconds - 60);
            QFile file(path(l.name));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
    }
    root->NewProject("other");
    root->OpenProject(path("good.vxp"), false);
    ASSERT_EQ(root->Get_Project()->Get_OpenErrorText(), "");
    for (const Left& l : left)
        EXPECT_EQ(QFile::exists(path(l.name)), !l.removed) << qPrintable(l.name);
}

// A project file the user made read-only is not replaced: the save is
// refused with a message and the project stays modified.
TEST_F(DamagedProjectFilesTest, ASaveOverAReadOnlyFileIsRefusedAndKeepsIt)
{
    const QByteArray before = contents(path("good.vxp"));
    ASSERT_TRUE(QFile::setPermissions(path("good.vxp"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    root->Get_Project()->Set_HtmlTitle("changed");
    root->SaveProject(path("good.vxp"));
    EXPECT_TRUE(root->Get_Project()->Get_ErrorText().contains("the file is read-only"))
        << qPrintable(root->Get_Project()->Get_ErrorText());
    EXPECT_TRUE(root->Get_Modified());
    EXPECT_EQ(contents(path("good.vxp")), before);
    EXPECT_FALSE(QFile::permissions(path("good.vxp")) & QFile::WriteOwner) << "still read-only";
}

TEST_F(DamagedProjectFilesTest, InALargeFileTheFirstProblemInFileOrderCountsAndObjectsKeepTheirOrder)
{
    // Enough objects to be read on several threads; one to a line, so that a
    // problem's line tells which object it is in.
    constexpr int Count = 300;
    constexpr int FirstTableLine = 3;
    const auto tableLine = [](int i, const QByteArray& name, const QByteArray& extra) {
        return "<Table TableName=\"" + name + "\" TableType=\"TABLE\" TableCaption=\"caption " + QByteArray::number(i)
             + "\" KeyFields=\"Id\"" + extra + "><Field FieldName=\"Id\" FieldOrder=\"1\"/>"
             + "<Field FieldName=\"Name\" FieldOrder=\"2\"/></Table>\n";
    };
    const auto nameOf = [](int i) { return QByteArray("T") + QByteArray::number(i).rightJustified(3, '0'); };
    const struct
    {
        const char* name;
        std::map<int, QByteArray> extras; // attributes added to a table's start tag
        int twin;                         // a table named as table 5 ("t005"), or -1
        QByteArray after;                 // an element after the database
        int problemLine;                  // 0: the file opens
        const char* repeated;
    } cases[] = {
        {"in-order.vxp", {}, -1, "", 0, ""},
        {"late-twin.vxp", {}, 290, "", 0, ""},
        {"two-repeats.vxp", {{20, " x=\"1\" x=\"2\""}, {250, " y=\"1\" y=\"2\""}}, -1, "", FirstTableLine + 20, "x"},
        {"repeat-in-late-twin.vxp", {{290, " z=\"1\" z=\"2\""}}, 290, "", FirstTableLine + 290, "z"},
        {"repeat-after-the-database.vxp", {{250, " y=\"1\" y=\"2\""}}, -1, "<LinkDatabase DbId=\"L\" w=\"1\" w=\"2\"/>\n",
         FirstTableLine + 250, "y"},
    };
    for (const auto& c : cases) {
        QByteArray xml = "<VexlonProject format=\"1\">\n<Database DbName=\"big\">\n";
        for (int i = 0; i < Count; ++i) {
            const auto extra = c.extras.find(i);
            xml += tableLine(i, i == c.twin ? QByteArray("t005") : nameOf(i),
                             extra == c.extras.end() ? QByteArray() : extra->second);
        }
        xml += "</Database>\n" + c.after + "</VexlonProject>\n";
        write(c.name, xml);
        openAfterGood(c.name);
        if (c.problemLine > 0) {
            expectRefused(c.name, c.name);
            const QString error = root->Get_Project()->Get_OpenErrorText();
            EXPECT_TRUE(error.contains(QStringLiteral("line %1,").arg(c.problemLine))) << c.name << ": " << qPrintable(error);
            EXPECT_TRUE(error.contains(QStringLiteral("Attribute %1 is repeated").arg(c.repeated)))
                << c.name << ": " << qPrintable(error);
            continue;
        }
        ASSERT_EQ(root->Get_Project()->Get_OpenErrorText().toStdString(), "") << c.name;
        const _KWDDatabasePtr database = root->Get_Project()->Get_Database();
        ASSERT_EQ(database->Get_TableCount(), c.twin >= 0 ? Count - 1 : Count) << c.name;
        int index = 0;
        for (int i = 0; i < Count; ++i) {
            if (i == c.twin)
                continue;
            const _KWDTablePtr table = database->Get_TableByIndex(++index);
            ASSERT_EQ(table->Get_TableName().toStdString(), nameOf(i).toStdString()) << c.name;
            EXPECT_EQ(table->Get_TableCaption(), QStringLiteral("caption %1").arg(i)) << c.name;
            EXPECT_EQ(table->Get_Fields()->Get_Count(), 2) << c.name;
        }
        EXPECT_FALSE(root->Get_Modified()) << c.name;
    }
}

// A large database is parsed a few tables at a time: markup that only looks
// like a table's start or end, or that cannot be cut plainly, changes neither
// what opens nor where a problem is said to be.
TEST_F(DamagedProjectFilesTest, InALargeFileTagsInsideCommentsSectionsAndValuesAreNoObjectsAndProblemsKeepTheirPlace)
{
    constexpr int Count = 400;
    constexpr int FirstTableLine = 3;
    const auto nameOf = [](int i) { return QByteArray("T") + QByteArray::number(i).rightJustified(3, '0'); };
    QByteArray manyFields; // one table far larger than the pieces the database is cut into
    for (int i = 3; i < 600; ++i)
        manyFields += "<Field FieldName=\"F" + QByteArray::number(i) + "\" FieldOrder=\"" + QByteArray::number(i) + "\"/>";
    const QByteArray hidden = "<!-- <Table TableName=\"ghost1\"/></Database> -->"
                              "<Other note='a > b /> \"</Table>\"'><Table TableName=\"ghost2\"/></Other>";
    const struct
    {
        const char* name;
        std::map<int, QByteArray> before; // at the start of a table's line
        std::map<int, QByteArray> inside; // after a table's start tag
        std::map<int, QByteArray> field;  // attributes added to a table's first field
        int problemTable;                 // the table whose line the problem is on; -1: the file opens
        const char* problem;              // the problem, after its column
        const char* problemAt;            // what the column points at in that line
    } cases[] = {
        {"hidden-tags.vxp",
         {{130, hidden}},
         {{132, "<![CDATA[</Table></Database><Table TableName=\"ghost3\">]]>"}, {200, manyFields}},
         {{133, " Note=\"x > y\" Other='\"/>'"}},
         -1, "", ""},
        {"instruction-in-the-database.vxp", {{130, hidden}, {131, "<?keep this?>"}}, {}, {}, -1, "", ""},
        {"repeat-in-a-late-piece.vxp", {{130, hidden}}, {}, {{333, " FieldOrder=\"2\""}}, 333,
         "Attribute FieldOrder is repeated.", "FieldOrder=\"2\""},
        {"broken-tag-in-a-late-piece.vxp", {{130, hidden}}, {}, {{300, " FieldOrder=3"}}, 300,
         "Error parsing element attribute", "3/>"},
    };
    for (const auto& c : cases) {
        QByteArray xml = "<VexlonProject format=\"1\">\n<Database DbName=\"big\">\n";
        QByteArray problemLine;
        for (int i = 0; i < Count; ++i) {
            const auto part = [i](const std::map<int, QByteArray>& parts) {
                const auto found = parts.find(i);
                return found == parts.end() ? QByteArray() : found->second;
            };
            const QByteArray line = part(c.before) + "<Table TableName=\"" + nameOf(i)
                                  + "\" TableType=\"TABLE\" KeyFields=\"Id\">" + part(c.inside)
                                  + "<Field FieldName=\"Id\" FieldOrder=\"1\"" + part(c.field)
                                  + "/><Field FieldName=\"Name\" FieldOrder=\"2\"/></Table>\n";
            if (i == c.problemTable)
                problemLine = line;
            xml += line;
        }
        xml += "</Database>\n</VexlonProject>\n";
        write(c.name, xml);
        openAfterGood(c.name);
        const QString error = root->Get_Project()->Get_OpenErrorText();
        if (c.problemTable >= 0) {
            expectRefused(c.name, c.name);
            const QString where = QStringLiteral("line %1, column %2: %3")
                                      .arg(FirstTableLine + c.problemTable)
                                      .arg(problemLine.indexOf(c.problemAt) + 1)
                                      .arg(QString::fromUtf8(c.problem));
            EXPECT_TRUE(error.contains(where)) << c.name << ": " << qPrintable(error) << " lacks " << qPrintable(where);
            continue;
        }
        ASSERT_EQ(error.toStdString(), "") << c.name;
        const _KWDDatabasePtr database = root->Get_Project()->Get_Database();
        ASSERT_EQ(database->Get_TableCount(), Count) << c.name;
        for (int i = 0; i < Count; ++i) {
            const _KWDTablePtr table = database->Get_TableByIndex(i + 1);
            ASSERT_EQ(table->Get_TableName().toStdString(), nameOf(i).toStdString()) << c.name;
            EXPECT_EQ(table->Get_Fields()->Get_Count(), i == 200 && c.inside.count(i) ? 599 : 2) << c.name << " " << i;
        }
    }
}

// A large database parsed a few tables at a time opens to the same project,
// or is refused with the same words at the same place, as the same file read
// whole: an instruction just inside the root element, which the parser skips,
// makes opening read the copy whole.
TEST_F(DamagedProjectFilesTest, ALargeFileDamagedAnywhereOpensOrFailsAsWhenReadWhole)
{
    const QByteArray firstLine = "<VexlonProject format=\"1\">";
    QByteArray xml = firstLine + "\n<Project ProjectName=\"p\"/>\n<Database DbName=\"big\">\n";
    for (int i = 0; i < 300; ++i) {
        if (i % 37 == 5)
            xml += "<!-- <Table TableName=\"ghost\"/> -->";
        if (i % 41 == 7)
            xml += "<Other a='x>y'><Table TableName=\"ghost\"/></Other>";
        // Some names twice, so that which of two counts is decided across pieces too.
        xml += "<Table TableName=\"T" + QByteArray::number(i % 250) + "\" TableType=\"TABLE\">";
        if (i % 29 == 3)
            xml += "<![CDATA[</Table><x>]]>";
        for (int f = 0; f < 5; ++f)
            xml += "<Field FieldName=\"F" + QByteArray::number(f) + "\" FieldOrder=\"" + QByteArray::number(f) + "\"/>";
        xml += "</Table>\n";
    }
    xml += "</Database>\n<LinkDatabase DbId=\"L\"/>\n</VexlonProject>\n";
    std::mt19937 random(20261218);
    int opened = 0;
    for (int round = 0; round < 400; ++round) {
        const QByteArray damaged = damagedCopy(xml, random, int(firstLine.size()) + 1);
        QByteArray readWhole = damaged;
        readWhole.insert(firstLine.size(), "<?whole?>");
        TKwdProject inPieces;
        TKwdProject whole;
        QString piecesError;
        QString wholeError;
        const bool piecesOpened = TProjectFile::fromXml(damaged, inPieces, piecesError);
        const std::string context = "round " + std::to_string(round) + ": " + piecesError.toStdString();
        ASSERT_EQ(TProjectFile::fromXml(readWhole, whole, wholeError), piecesOpened) << context;
        ASSERT_EQ(piecesError.toStdString(), wholeError.toStdString()) << context;
        if (piecesOpened) {
            ++opened;
            ASSERT_EQ(TProjectFile::toXml(inPieces), TProjectFile::toXml(whole)) << context;
        }
    }
    EXPECT_GT(opened, 20);
    EXPECT_LT(opened, 350) << "the damage reaches the structure";
}
