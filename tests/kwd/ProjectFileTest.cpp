// A project survives save and open with every kind of value it keeps; saving
// never leaves a half-written file; saved versions can be listed and reverted.

#include "FakeSchemaSource.h"
#include "kwd/CoKWD.h"
#include "kwd/KwdCustomScript.h"
#include "kwd/KwdDatabase.h"
#include "kwd/KwdDatabases.h"
#include "kwd/KwdExtension.h"
#include "kwd/KwdExtensions.h"
#include "kwd/KwdField.h"
#include "kwd/KwdFields.h"
#include "kwd/KwdLinkDatabase.h"
#include "kwd/KwdMenuItem.h"
#include "kwd/KwdMenus.h"
#include "kwd/KwdOutputFile.h"
#include "kwd/KwdOutputFiles.h"
#include "kwd/KwdProject.h"
#include "kwd/KwdRelationship.h"
#include "kwd/KwdTable.h"
#include "kwd/KwdTables.h"
#include "kwd/ProjectFile.h"
#include "kwd/ProjectHistory.h"
#include "model/KWD.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace {

// The property bag of every object a project keeps, under its kind and
// identity ("table Orders", "field Orders.Notes"), so that two projects can be
// compared object by object.
std::map<QString, TPropertyBag*> bagsOf(TKwdProject& project)
{
    // The map is sorted by key, so two projects with the same objects are walked in the same
    // order. The pointers lead into the objects' own bags: writing through them changes the
    // project, and they are good only as long as those objects live.
    std::map<QString, TPropertyBag*> bags;
    // A second object with the same kind and id would replace the first entry, so ids must be
    // unique within a kind. That is why fields and output files carry their table's name as well.
    const auto add = [&bags](const QString& kind, const QString& id, TPropertyBag& bag) {
        bags[kind + QLatin1Char(' ') + id] = &bag;
    };
    add("project", "", project.props());
    // A project without a database still gives the bags of its other objects.
    if (const auto database = project.database()) {
        add("database", "", database->props());
        for (const auto& table : database->tables().ordered()) {
            add("table", table->name(), table->props());
            for (const auto& field : table->fields().all())
                add("field", table->name() + "." + field->name(), field->props());
            for (const auto& file : table->outputFiles().all())
                add("output file", table->name() + "/" + file->Get_Id(), file->props());
        }
    }
    for (const auto& link : project.linkDatabases().all())
        add("link database", link->Get_DbId(), link->props());
    for (const auto& item : project.menus()->all())
        add("menu item", QString::number(item->Get_Id()), item->props());
    // Relationships are keyed by position, counted from 1, so a comparison of two projects also
    // requires them to be in the same order.
    for (size_t i = 0; i < project.relationships().size(); ++i)
        add("relationship", QString::number(i + 1), project.relationships()[i]->props());
    for (const auto& extension : project.extensions().all())
        add("extension", extension->name(), extension->props());
    for (const auto& script : project.customScripts())
        add("custom script", script->keys().join('|'), script->props());
    for (const auto& file : project.otherFiles().all())
        add("other file", file->Get_Id(), file->props());
    return bags;
}

// A value of the row's type that is not its default and differs per object
// (names and ids stay unique). Texts carry what XML must escape.
QVariant nonDefaultValue(const TPropertyDef& def, int salt)
{
    // A nullable row can be null as well as true or false, and the salt decides: salt 3 gives
    // null, salt 4 with a default of false gives true. Neighbouring objects thus cover both the
    // null and the set form.
    if (def.nullable)
        return salt % 2 ? QVariant() : QVariant(!def.defaultValue.toBool());
    switch (def.type().id()) {
    case QMetaType::Bool:
        return !def.defaultValue.toBool();
    case QMetaType::Int:
        // With a default of 0 and salt 3 the value is 1003.
        return def.defaultValue.toInt() + 1000 + salt;
    case QMetaType::LongLong:
        // 2^40 does not fit in 32 bits, so a value cut to an int on its way through the file would
        // come back different.
        return def.defaultValue.toLongLong() + (qint64(1) << 40) + salt;
    case QMetaType::QString:
        // Besides markup characters the text has a control character, a line break of CR LF and a
        // letter outside ASCII. An XML parser turns a plain CR LF into something shorter, so the
        // writer has to encode it for the text to come back unchanged.
        return QString("%1 <&\"'> \x01 \r\n ü %2").arg(def.name).arg(salt);
    default:
        // A row of a type not handled above fails the test, instead of going through it with no
        // value to check.
        ADD_FAILURE() << "no test value for the type of " << qPrintable(def.name);
        return QVariant();
    }
}

bool isSaved(const TPropertyDef& def)
{
    // Transient rows are neither given a test value nor compared after reading.
    return !def.transient;
}

// Gives each test an open project named shop, connected to a fake database with two objects, and a
// temporary folder of its own that is deleted with the fixture.
class ProjectFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The number after the colon is the field's data type: Notes is expected to report 203
        // after reopening.
        db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202", "Notes:203"}),
                       FakeDatabase::object("Customers", {"CustomerID:202", "City:202"})});
        root = CreateCoKWD(db.factory());
        root->NewProject("shop");
        connect();
    }

    void connect()
    {
        // The password contains a semicolon, so that a test can show it comes back whole and is
        // not split there.
        root->Connect("shopdb", "PostgreSQL", "", "", false, "", "public", "127.0.0.1", "5432", "web", "s3cret;x", "",
                      "DIRECT", "", "");
        // ASSERT_EQ only leaves this function. Because SetUp calls it, googletest then skips the
        // test body, so no test goes on with a project that failed to connect.
        ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    }

    QString path(const QString& name) const { return dir.path() + "/" + name; }

    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened gives the same empty result as an empty file. A test that
        // compares two contents should first make sure that one of them is not empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    FakeDatabase db;
    _KWDPtr root;
    QTemporaryDir dir;
};

} // namespace

// Sets one or more values of each kind through the model's interface, saves, closes, reopens and
// reads them back. Several lookups use another letter case than the name was given in ("orders",
// "kestrelport", "captcha"), so they also check that names are found whatever their case.
TEST_F(ProjectFileTest, EverythingTheProjectKeepsComesBackAfterOpening)
{
    _KWDProjectPtr project = root->Get_Project();
    project->Set_UserStyles("body {\n  color: red;\n}\n");
    // This is 2^32; a port kept in 32 bits would come back as 0.
    project->Set_SmtpServerPort(4294967296LL);
    project->Set_RecordsPerPage(-1);
    project->Set_AutoSynchronize(true);
    // The three settings hold a text, a bool and an int, so the file has to keep each value's type
    // along with it.
    root->SetSetting("KestrelPort", "5001");
    root->SetSetting("GenAll", true);
    root->SetSetting("ClearFolder", 1);
    _KWDTablePtr orders = project->Get_Database()->Get_Table("orders");
    ASSERT_TRUE(orders);
    orders->Set_TableCaption("Orders & \"Bills\"");
    orders->SetPropertyValue("TblPageCaption2", "Second page");
    orders->Get_Fields()->Get_Item("Notes")->Set_FieldViewTag("IMAGE");
    orders->Get_Fields()->Get_Item("Notes")->Set_AllowSort(false);
    ASSERT_TRUE(project->AddRelationship("Customers", "Orders"));
    project->FindRelationship("customers", "orders")->AddFieldPair("CustomerID", "Customer");
    project->AddMenuItem(7, "Orders", -1, false, "", "", 8, "", "Orders", false, 0, true, 100, "fa-list");
    project->AddCustomScript("Server", "Table", "Row_Inserting", "C#", "", "Orders", "");
    project->GetCustomScript("Server", "Table", "Row_Inserting", "C#", "", "Orders", "")->Set_Code("x = 1;");
    project->Get_Language()->SetFieldPhrase("fr", "Orders", "Notes", "FldCaption", "Remarques");
    // The extension's name contains a bar, so a key made by joining its parts with bars could not
    // be taken apart again without doubt.
    root->SetFieldExtensionSetting("Ext|1", "Orders", "Notes", "Width", 120);
    root->AddExtension("Captcha", "captcha.js", "captcha.xml");
    project->Get_Extensions()->Get_Item("captcha")->Set_Enabled(true);

    root->SaveProject(path("shop.vxp"));
    ASSERT_EQ(project->Get_ErrorText(), "");
    // A successful save clears the modified mark.
    EXPECT_FALSE(root->Get_Modified());

    // Closing first makes sure that the values checked below come from the file and not from the
    // project still in memory.
    root->CloseProject();
    EXPECT_FALSE(root->Get_HasProject());
    root->OpenProject(path("shop.vxp"), false);
    // The pointer is taken again after opening; the one from before belongs to the closed project.
    // The same goes for the database and the table below.
    project = root->Get_Project();
    ASSERT_EQ(project->Get_ErrorText(), "");
    EXPECT_TRUE(root->Get_HasProject());
    EXPECT_FALSE(root->Get_Modified());
    EXPECT_EQ(project->Get_ProjectName(), "shop");
    EXPECT_EQ(project->Get_UserStyles(), "body {\n  color: red;\n}\n");
    EXPECT_EQ(project->Get_SmtpServerPort(), 4294967296LL);
    EXPECT_EQ(project->Get_RecordsPerPage(), -1);
    EXPECT_TRUE(project->Get_AutoSynchronize());
    EXPECT_EQ(root->GetSetting("kestrelport"), QVariant("5001"));
    EXPECT_EQ(root->GetSetting("GenAll"), QVariant(true));
    EXPECT_EQ(root->GetSetting("ClearFolder"), QVariant(1));
    // A name that was not set gives an invalid variant, which callers can tell from an empty text.
    EXPECT_FALSE(root->GetSetting("NoSuchSetting").isValid());

    _KWDDatabasePtr database = project->Get_Database();
    ASSERT_TRUE(database);
    EXPECT_EQ(root->Get_DatabaseCount(), 1);
    EXPECT_EQ(database->Get_DbPwd(), "s3cret;x");
    EXPECT_EQ(database->Get_DbHost(), "127.0.0.1");
    ASSERT_EQ(database->Get_TableCount(), 2);
    orders = database->Get_Table("Orders");
    EXPECT_EQ(orders->Get_TableCaption(), "Orders & \"Bills\"");
    EXPECT_EQ(orders->GetPropertyValue("TblPageCaption2").toString(), "Second page");
    _KWDFieldsPtr fields = orders->Get_Fields();
    ASSERT_EQ(fields->Get_Count(), 3);
    // ItemByIndex counts from 1, and the fields must keep their order: OrderID first, Notes third.
    EXPECT_EQ(fields->Get_ItemByIndex(1)->Get_FieldName(), "OrderID");
    EXPECT_TRUE(fields->Get_ItemByIndex(1)->Get_FieldPrimaryKey());
    EXPECT_EQ(fields->Get_ItemByIndex(3)->Get_FieldName(), "Notes");
    EXPECT_EQ(fields->Get_ItemByIndex(3)->Get_FieldDataType(), 203);
    EXPECT_EQ(fields->Get_Item("Notes")->Get_FieldViewTag(), "IMAGE");
    // Get_AllowSort returns a variant and not a bool, because the property can also be null.
    EXPECT_EQ(fields->Get_Item("Notes")->Get_AllowSort(), QVariant(false));
    ASSERT_EQ(project->Get_RelationshipCount(), 1);
    EXPECT_EQ(project->Get_Relationship(1)->Get_MasterField(1), "CustomerID");
    EXPECT_EQ(project->Get_Relationship(1)->Get_DetailField(1), "Customer");
    ASSERT_EQ(project->Get_MenuItemCount(), 1);
    EXPECT_EQ(project->Get_MenuItem(1)->Get_IconClass(), "fa-list");
    EXPECT_EQ(project->Get_MenuItem(1)->Get_ParentId(), -1);
    EXPECT_EQ(project->GetCustomScript("server", "table", "row_inserting", "c#", "", "orders", "")->Get_Code(), "x = 1;");
    EXPECT_EQ(project->Get_Language()->GetFieldPhrase("fr", "orders", "notes", "FldCaption"), "Remarques");
    EXPECT_EQ(root->GetFieldExtensionSetting("Ext|1", "Orders", "Notes", "Width"), QVariant(120));
    EXPECT_TRUE(project->Get_Extensions()->Get_Item("Captcha")->Get_Enabled());
}

// Works on the property bags and not on the interface, so a property added to a table of
// definitions is covered without a change here. Each saved row gets a value other than its default
// where it can, since a row lost in the file would otherwise go unnoticed by coming back as its
// default.
TEST_F(ProjectFileTest, EverySavedPropertyOfEveryObjectKindComesBackAfterOpening)
{
    // Two objects of each kind the project file keeps, so that later objects are read too.
    auto project = std::dynamic_pointer_cast<TKwdProject>(root->Get_Project());
    // The cast reaches the implementing class, which has the bags and containers that the
    // interface does not offer.
    ASSERT_TRUE(project);
    ASSERT_TRUE(project->AddRelationship("Customers", "Orders"));
    ASSERT_TRUE(project->AddRelationship("Orders", "Customers"));
    for (const char* id : {"L1", "L2"})
        project->linkDatabases().append(std::make_shared<TKwdLinkDatabase>(id, project->tracker()));
    project->menus()->add(1);
    project->menus()->add(2);
    project->extensions().ensure("Captcha");
    project->extensions().ensure("Charts");
    project->AddCustomScript("Server", "Table", "Row_Inserting", "C#", "", "Orders", "");
    project->AddCustomScript("Client", "Field", "Validate", "C#", "", "Orders", "Notes");
    project->otherFiles().add("@css", "site.css");
    project->otherFiles().add("@js", "site.js");
    // Two files for each of the two tables give four output files in the map.
    for (const auto& table : project->database()->tables().ordered()) {
        table->outputFiles().add("list", "list.cshtml");
        table->outputFiles().add("edit", "edit.cshtml");
    }

    int salt = 0;
    std::set<QString> kinds;
    for (const auto& [id, bag] : bagsOf(*project)) {
        kinds.insert(id.section(' ', 0, 0));
        // The salt grows with each object, so the same row holds a different number or text in
        // each of them, and nullable rows alternate between null and set. Values read into the
        // wrong object would show.
        ++salt;
        for (int row = 0; row < bag->table().size(); ++row) {
            if (isSaved(bag->table().at(row)))
                bag->setAt(row, nonDefaultValue(bag->table().at(row), salt));
        }
    }
    // section keeps what stands before the first space, so "output file Orders/list" counts as
    // "output" and "menu item 1" as "menu".
    EXPECT_EQ(kinds, (std::set<QString>{"project", "database", "table", "field", "output", "link", "menu",
                                         "relationship", "extension", "custom", "other"}))
        << "every kind of object takes part";
    // The keys are made from names and ids, which the loop above may just have changed, so the map
    // has to be built again before saving.
    const std::map<QString, TPropertyBag*> saved = bagsOf(*project);

    root->SaveProject(path("every.vxp"));
    ASSERT_EQ(project->Get_ErrorText(), "");
    // The bags in saved belong to the old project, which the local pointer keeps alive past the
    // close. It has to stay in scope until the comparison is done.
    root->CloseProject();
    root->OpenProject(path("every.vxp"), false);
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    auto reopened = std::dynamic_pointer_cast<TKwdProject>(root->Get_Project());
    const std::map<QString, TPropertyBag*> read = bagsOf(*reopened);

    QStringList savedIds, readIds;
    for (const auto& entry : saved)
        savedIds << entry.first;
    for (const auto& entry : read)
        readIds << entry.first;
    // This has to stop the test on a difference, because read.at(id) below throws for a key that
    // is not there.
    ASSERT_EQ(readIds, savedIds) << "the same objects under the same names";
    int compared = 0;
    for (const auto& [id, bag] : saved) {
        const TPropertyBag& back = *read.at(id);
        for (int row = 0; row < bag->table().size(); ++row) {
            if (!isSaved(bag->table().at(row)))
                continue;
            ++compared;
            EXPECT_TRUE(TPropertyBag::sameValue(back.at(row), bag->at(row)))
                << qPrintable(id) << " " << qPrintable(bag->table().at(row).name) << ": saved "
                << qPrintable(bag->at(row).toString()) << ", read " << qPrintable(back.at(row).toString());
        }
    }
    // Guards against a comparison that passes because it hardly compared anything, for example if
    // most rows were marked transient.
    EXPECT_GT(compared, 1000);
    // Filling in the properties while reading must not count as a change by the user.
    EXPECT_FALSE(root->Get_Modified());
}

TEST_F(ProjectFileTest, AFileInTheSavedFormatOpensWhateverItsOrderAndWhatItDoesNotKnow)
{
    // Projects already saved must keep opening: elements in another order,
    // elements and attributes of newer versions, repeated objects (the first counts).
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<VexlonProject format="1">
    <OtherFiles><OutputFile Id="@css" FileName="site.css" Output="True"/></OtherFiles>
    <Phrase scope="Field" language="fr" owner="Orders" field="Notes" property="FldCaption">Remarques</Phrase>
    <Setting name="KestrelPort" type="int">5001</Setting>
    <FutureElement Anything="1"><Child/></FutureElement>
    <Project ProjectName="old" RecordsPerPage="-1" FutureAttribute="x"/>
    <Project ProjectName="second project element"/>
    <Database DbName="shopdb" DbPwd="pw">
        <Table TableName="Orders" TableType="TABLE" TableCaption="Bills" KeyFields="OrderID">
            <Field FieldName="OrderID" FieldOrder="1" FieldPrimaryKey="True"/>
            <Field FieldName="Notes" FieldOrder="2" AllowSort=""/>
            <Field FieldName="notes" FieldCaption="a second field of that name"/>
            <OutputFile Id="list" FileName="list.cshtml" Output="True"/>
        </Table>
        <Table TableName="ORDERS" TableCaption="a second object of that name"/>
        <Table TableName="" TableCaption="an object without a name"/>
    </Database>
    <LinkDatabase DbId="L1" DbName="archive"/>
    <Relationship MasterTable="Customers" DetailTable="Orders"><Pair master="CustomerID" detail="Customer"/></Relationship>
    <MenuItem Id="7" Text="Orders" ParentId="-1"/>
    <Extension name="Captcha" Enabled="True"/>
    <ExtensionSetting name="[&quot;Captcha&quot;,&quot;&quot;,&quot;&quot;,&quot;Width&quot;]" type="int">120</ExtensionSetting>
    <CustomScript type="Server" level="Table" name="Row_Inserting" language="C#" group="" table="Orders" field="">x = 1;</CustomScript>
</VexlonProject>
)";
    // The text is written by hand and not by SaveProject, so the test does not move along when the
    // writer changes.
    QFile file(path("old.vxp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    // Closing flushes the text to the disk before the model opens the file by its name.
    file.close();

    root->OpenProject(path("old.vxp"), false);
    _KWDProjectPtr project = root->Get_Project();
    ASSERT_EQ(project->Get_ErrorText(), "");
    // The second Project element must not replace the name given by the first.
    EXPECT_EQ(project->Get_ProjectName(), "old");
    EXPECT_EQ(project->Get_RecordsPerPage(), -1);
    // The type attribute decides what the text becomes: "5001" with type int is expected as a
    // number.
    EXPECT_EQ(root->GetSetting("KestrelPort"), QVariant(5001));
    EXPECT_EQ(project->Get_Database()->Get_DbPwd(), "pw");
    // One table is left of three elements: ORDERS repeats Orders when case is ignored, and the
    // third has no name.
    ASSERT_EQ(project->Get_Database()->Get_TableCount(), 1);
    _KWDTablePtr orders = project->Get_Database()->Get_Table("Orders");
    EXPECT_EQ(orders->Get_TableCaption(), "Bills");
    // The field "notes" repeats "Notes", so three elements give two fields.
    ASSERT_EQ(orders->Get_Fields()->Get_Count(), 2);
    EXPECT_TRUE(orders->Get_Fields()->Get_ItemByIndex(1)->Get_FieldPrimaryKey());
    // An empty attribute stands for null here, which is not the same as False.
    EXPECT_TRUE(orders->Get_Fields()->Get_Item("Notes")->Get_AllowSort().isNull());
    // The repeated field is dropped whole: its caption must not end up on the first one.
    EXPECT_EQ(orders->Get_Fields()->Get_Item("Notes")->Get_FieldCaption(), "");
    EXPECT_TRUE(orders->Get_OutputFiles()->Get_Item("list")->Get_Output());
    EXPECT_TRUE(project->Get_OtherFiles()->Get_Item("@css")->Get_Output());
    // The phrase stands before the Database element in the file, so it has to be kept although the
    // table it names has not been read yet.
    EXPECT_EQ(project->Get_Language()->GetFieldPhrase("fr", "Orders", "Notes", "FldCaption"), "Remarques");
    EXPECT_EQ(project->Get_LinkDatabases()->Get_Count(), 1);
    ASSERT_EQ(project->Get_RelationshipCount(), 1);
    EXPECT_EQ(project->Get_Relationship(1)->Get_DetailField(1), "Customer");
    EXPECT_EQ(project->Get_MenuItem(1)->Get_ParentId(), -1);
    EXPECT_TRUE(project->Get_Extensions()->Get_Item("Captcha")->Get_Enabled());
    // The setting's name is a list in brackets, with the extension first and the setting last. The
    // two empty parts between them are those a field's setting would fill with table and field, so
    // this one belongs to the whole project.
    EXPECT_EQ(root->GetProjectExtensionSetting("Captcha", "Width"), QVariant(120));
    EXPECT_EQ(project->GetCustomScript("Server", "Table", "Row_Inserting", "C#", "", "Orders", "")->Get_Code(), "x = 1;");
    EXPECT_FALSE(root->Get_Modified());
}

TEST_F(ProjectFileTest, TextsWithControlCharactersSurviveSaving)
{
    // Pasted texts may hold characters XML cannot carry as they are.
    const QString pasted = QString("a\x01b\x0b") + QChar(0xFFFE) + "c\td\r\ne";
    // The same text goes to four places because they are not stored alike: a table caption is an
    // attribute, while settings and phrases are element text. A parser turns a plain tab or line
    // break in an attribute into a space, but in element text it only shortens CR LF to LF.
    root->Get_Project()->Set_UserStyles(pasted);
    root->Get_Project()->Get_Database()->Get_Table("Orders")->Set_TableCaption(pasted);
    root->SetSetting("Pasted", pasted);
    root->Get_Project()->Get_Language()->SetTablePhrase("fr", "Orders", "TblCaption", pasted);
    root->SaveProject(path("pasted.vxp"));
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    root->OpenProject(path("pasted.vxp"), false);
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "") << "the saved file opens again";
    EXPECT_EQ(root->Get_Project()->Get_UserStyles(), pasted);
    EXPECT_EQ(root->Get_Project()->Get_Database()->Get_Table("Orders")->Get_TableCaption(), pasted);
    EXPECT_EQ(root->GetSetting("Pasted").toString(), pasted);
    EXPECT_EQ(root->Get_Project()->Get_Language()->GetTablePhrase("fr", "Orders", "TblCaption"), pasted);
}

TEST_F(ProjectFileTest, AFailedSaveKeepsTheOldFileWhole)
{
    root->SaveProject(path("shop.vxp"));
    const QByteArray saved = contents(path("shop.vxp"));
    // Without this check the comparison at the end could pass with two empty results.
    ASSERT_FALSE(saved.isEmpty());

    // The target becomes a folder: the write cannot replace it.
    QDir(dir.path()).mkdir("blocked.vxp");
    // The change comes after the good save, so there is something unsaved when the next save
    // fails.
    root->Get_Project()->Set_HtmlTitle("changed");
    root->SaveProject(path("blocked.vxp"));
    EXPECT_NE(root->Get_Project()->Get_ErrorText(), "");
    EXPECT_TRUE(root->Get_Modified()) << "an unsaved change stays unsaved";

    // Saving does not create a folder that is not there; it reports an error.
    root->SaveProject(path("missing-folder/shop.vxp"));
    EXPECT_NE(root->Get_Project()->Get_ErrorText(), "");
    EXPECT_EQ(contents(path("shop.vxp")), saved);
    // No temporary file may stay behind after the two failed saves. Hidden files are asked for
    // because entryList leaves them out otherwise.
    EXPECT_TRUE(QDir(dir.path()).entryList({"*.tmp", "*~"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ProjectFileTest, OpeningWhatIsNotAProjectReportsWhyAndLeavesNoProject)
{
    root->SaveProject(path("good.vxp"));
    const QByteArray good = contents(path("good.vxp"));
    ASSERT_TRUE(good.contains("s3cret")) << "the password is in the file, so a leak would show";
    struct Case
    {
        const char* name;
        std::optional<QByteArray> content; // none: the file does not exist
        const char* problem;               // part of the error text
    };
    // An absent file and an empty one are separate cases with their own messages. The truncated
    // file ends in "s3cr", in the middle of the password. The binary text is given its length of
    // 16, as it would otherwise end at its first zero byte, after 8. The last two files hold a
    // good project and are refused for their extension alone, which is matched whatever its case:
    // ZLT is reported as *.zlt.
    const Case cases[] = {
        {"absent.vxp", std::nullopt, "does not exist"},
        {"empty.vxp", QByteArray(), "empty"},
        {"blank.vxp", QByteArray(" \n\t\n"), "empty"},
        {"broken.vxp", QByteArray("<VexlonProject><Project"), "not valid XML"},
        {"truncated.vxp", good.left(good.indexOf("s3cret") + 4), "not valid XML"},
        {"cut-in-half.vxp", good.left(good.size() / 2), "not valid XML"},
        {"binary.vxp", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not valid XML"},
        {"extra.vxp", good + "<VexlonProject/>", "not valid XML"},
        {"text-before.vxp", "notes " + good.mid(good.indexOf("<VexlonProject")), "Text outside the root element"},
        {"text-after.vxp", good + "notes", "Text outside the root element"},
        {"nul.vxp", QByteArray(good).insert(good.indexOf("<Database"), '\0'), "Invalid XML character"},
        {"unsupported-encoding.vxp", QByteArray(good).replace("UTF-8", "EBCDIC-x"), "Encoding EBCDIC-x is unsupported"},
        {"element-in-setting.vxp",
         QByteArray(good).insert(good.indexOf("<Database"), "<Setting name=\"Port\" type=\"int\">5<b/></Setting>"),
         "Expected character data"},
        {"other.vxp", QByteArray("<?xml version=\"1.0\"?><html/>"), "not a project file"},
        {"gravik.kwd", good, "*.kwd are not supported"},
        {"trellum.ZLT", good, "*.zlt are not supported"},
    };
    for (const Case& c : cases) {
        // A case without content writes no file, so that the open meets a missing one.
        if (c.content) {
            QFile f(path(c.name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.content);
        }
        // Opening a good project before each case gives the failing open something to clear away;
        // the checks for no project and no database below would otherwise pass for lack of one.
        root->OpenProject(path("good.vxp"), false);
        ASSERT_EQ(root->Get_DatabaseCount(), 1) << "a project is open before";

        root->OpenProject(path(c.name), false);
        const QString error = root->Get_Project()->Get_OpenErrorText();
        // The message names the file with the platform's own separators, so the path is converted
        // before the search.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path(c.name)))) << qPrintable(error);
        EXPECT_TRUE(error.contains(c.problem)) << qPrintable(error);
        // A message that quoted the text around the error could show the password to whoever reads
        // it.
        EXPECT_FALSE(error.contains("s3cret")) << qPrintable(error);
        EXPECT_EQ(root->Get_Project()->Get_ErrorText(), error) << "callers read either text";
        EXPECT_FALSE(root->Get_HasProject()) << c.name;
        EXPECT_EQ(root->Get_DatabaseCount(), 0) << c.name << ": nothing of the file or the project before is left";
        EXPECT_FALSE(root->Get_Project()->Get_Database()) << c.name;
        EXPECT_FALSE(root->Get_Modified()) << c.name;
    }
}

TEST_F(ProjectFileTest, NewFilesThatKeepPasswordsAreReadableByTheirOwnerOnlyAndReplacedOnesKeepTheirMode)
{
    const QString file = path("shop.vxp");
    {
        // A file written before (or by another program) with the usual mode.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Group and others may read the old file, which differs from the mode a new file gets, so
        // the two rules can be told apart.
        ASSERT_TRUE(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    const QString newFile = path("new.vxp");
    // Nothing exists under this name yet, so the save has to choose the mode itself.
    root->SaveProject(newFile);
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    root->SaveProject(file);
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    root->SaveProject(file);
    root->SaveDefault();
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    // Two saves give two versions; the text that was there before them adds none. The call also
    // fills the list that Get_HistoryItem reads, so it has to come first.
    ASSERT_EQ(root->GetProjectHistory(file, 50), 2);
    // A version's id is the name of its file in the history folder.
    const QString version = QDir(file + ".history").filePath(root->Get_Project()->Get_HistoryItem(1)->Get_VersionId().toString());
    const QString defaults =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/ProjectDefaults.xml";
    // A mask of the group's and others' bits. Owner bits are left out, so the comparisons below
    // look only at what other accounts may do.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    for (const QString& written : {newFile, version, defaults}) {
        ASSERT_TRUE(QFile::exists(written)) << qPrintable(written);
        const QFile::Permissions mode = QFile::permissions(written);
        EXPECT_TRUE(mode & QFile::ReadOwner) << qPrintable(written);
        EXPECT_FALSE(mode & others) << qPrintable(written);
    }
    // The file that was there keeps the access its owner gave it.
    const QFile::Permissions kept = QFile::ReadGroup | QFile::ReadOther;
    // Masked, the mode must be exactly the two read bits set above: none lost and none added by
    // the two saves.
    EXPECT_EQ(QFile::permissions(file) & others, kept);
    // Item 2 is the older version. Its own file is closed to others, yet the reverted file must
    // keep the mode of the one it replaces.
    ASSERT_TRUE(root->RevertProject(file, root->Get_Project()->Get_HistoryItem(2)->Get_VersionId()));
    EXPECT_EQ(QFile::permissions(file) & others, kept) << "a reverted file too";
}

TEST_F(ProjectFileTest, ModifiedFollowsChangesSavesAndNewProjects)
{
    root->SaveProject(path("shop.vxp"));
    EXPECT_FALSE(root->Get_Modified());
    // The change is made deep in the tree, at a field, and must still reach the mark on the root.
    root->Get_Project()->Get_Database()->Get_Table("Customers")->Get_Fields()->Get_Item("City")->Set_FieldCaption("Town");
    EXPECT_TRUE(root->Get_Modified());
    root->NewProject("fresh");
    // Starting a new project drops the mark together with the change that set it.
    EXPECT_FALSE(root->Get_Modified());
    EXPECT_EQ(root->Get_DatabaseCount(), 0);
    EXPECT_TRUE(root->Get_Project()->Get_ProjectId().startsWith('{'));
}

TEST_F(ProjectFileTest, SavedVersionsAreListedNewestFirstAndCanBeReverted)
{
    const QString file = path("shop.vxp");
    root->Get_Project()->Set_HtmlTitle("first");
    root->SaveProject(file);
    const QByteArray first = contents(file);
    root->Get_Project()->Set_HtmlTitle("second");
    root->SaveProject(file);

    // Items are listed from the newest, but version numbers count from the oldest: item 1 is
    // version 2 and item 2 is version 1.
    ASSERT_EQ(root->GetProjectHistory(file, 50), 2);
    _KWDHistoryItemPtr newest = root->Get_Project()->Get_HistoryItem(1);
    _KWDHistoryItemPtr oldest = root->Get_Project()->Get_HistoryItem(2);
    EXPECT_EQ(newest->Get_Version(), "2");
    EXPECT_EQ(oldest->Get_Version(), "1");
    EXPECT_FALSE(oldest->Get_Date().isEmpty());
    EXPECT_EQ(root->GetProjectHistory(file, 1), 1) << "the maximum limits the list";

    // The call above left a list of one item, so the whole list is asked for again before item 2
    // is used.
    ASSERT_EQ(root->GetProjectHistory(file, 50), 2);
    ASSERT_TRUE(root->RevertProject(file, root->Get_Project()->Get_HistoryItem(2)->Get_VersionId()));
    EXPECT_EQ(contents(file), first);
    root->OpenProject(file, false);
    EXPECT_EQ(root->Get_Project()->Get_HtmlTitle(), "first");
    // The two saves made two versions, and reverting adds the third.
    EXPECT_EQ(root->GetProjectHistory(file, 50), 3) << "the replaced file is kept as a version too";

    // A file without a history gives a count of 0.
    EXPECT_EQ(root->GetProjectHistory(path("never-saved.vxp"), 50), 0);
}

TEST_F(ProjectFileTest, ASaveThatNeverReplacedTheFileAddsNoVersionAndLeavesNothingBehind)
{
    const QString file = path("shop.vxp");
    root->SaveProject(file);
    ASSERT_EQ(root->GetProjectHistory(file, 50), 1);
    // A folder with something in it takes the file's place: the save cannot replace it.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir(dir.path()).mkpath("shop.vxp/inside"));
    root->Get_Project()->Set_HtmlTitle("changed");
    root->SaveProject(file);
    EXPECT_NE(root->Get_Project()->Get_ErrorText(), "");
    // Counts the files on the disk, hidden ones too, so a version or temporary file left by the
    // failed save would show even if the model's own list passed over it.
    EXPECT_EQ(QDir(file + ".history").entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(root->GetProjectHistory(file, 50), 1);
}

// A project whose text runs to megabytes goes to the disk in pieces while it
// is made: the file holds the bytes the text has when made whole, the newest
// history version the same again, and saving over it keeps the earlier save.
TEST_F(ProjectFileTest, ALargeProjectIsSavedByteForByteWithTheSameBytesInItsHistory)
{
    const QString file = path("large.vxp");
    auto project = std::dynamic_pointer_cast<TKwdProject>(root->Get_Project());
    // Orders has three fields and Customers two, so the captions alone come to 5 times 400,000, or
    // 2,000,000 characters. With the markup around them the file is larger than the 2,000,000
    // bytes asserted below.
    const auto captionEveryField = [&](QChar c) {
        for (const QString& table : {QString("Orders"), QString("Customers")}) {
            _KWDFieldsPtr fields = project->Get_Database()->Get_Table(table)->Get_Fields();
            for (int i = 1; i <= fields->Get_Count(); ++i)
                fields->Get_ItemByIndex(i)->Set_FieldCaption(QString(400 * 1000, c));
        }
    };
    QByteArray saves[2];
    for (int save = 0; save < 2; ++save) {
        // The first save is filled with "a" and the second with "b", so the two files differ
        // throughout.
        captionEveryField(QChar('a' + save));
        root->SaveProject(file);
        ASSERT_EQ(project->Get_ErrorText(), "");
        saves[save] = contents(file);
        ASSERT_GT(saves[save].size(), 2 * 1000 * 1000);
        // toXml makes the whole text in memory, which gives the bytes to compare the file with.
        EXPECT_EQ(saves[save], TProjectFile::toXml(*project)) << "save " << save;
        ASSERT_EQ(root->GetProjectHistory(file, 50), save + 1);
        const QString newest = project->Get_HistoryItem(1)->Get_VersionId().toString();
        EXPECT_EQ(contents(QDir(file + ".history").filePath(newest)), saves[save]) << "save " << save;
    }
    // If both saves were equal, the check of the older version below would not show that it still
    // holds the first one.
    EXPECT_NE(saves[0], saves[1]);
    const QString older = project->Get_HistoryItem(2)->Get_VersionId().toString();
    EXPECT_EQ(contents(QDir(file + ".history").filePath(older)), saves[0]);
    // The history is a folder and so is not in this list; a temporary file left beside the project
    // would be.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"large.vxp"});
    EXPECT_EQ(QDir(file + ".history").entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(ProjectFileTest, OnlyTheNewestVersionsAreKept)
{
    const QString file = path("shop.vxp");
    // Three saves more than are kept, so the first three versions have to go.
    const int saves = TProjectHistory::KeptVersions + 3;
    for (int n = 1; n <= saves; ++n) {
        // The word "end" closes the number, so that titleOf can cut out "title 12" without
        // guessing where it stops.
        root->Get_Project()->Set_HtmlTitle(QString("title %1 end").arg(n));
        root->SaveProject(file);
        ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    }
    // The limit of 1000 is meant to be far above the number kept, so the count shows what is there
    // and not what was asked for.
    ASSERT_EQ(root->GetProjectHistory(file, 1000), TProjectHistory::KeptVersions);
    const auto titleOf = [&](int item) {
        const QString id = root->Get_Project()->Get_HistoryItem(item)->Get_VersionId().toString();
        const QByteArray content = contents(QDir(file + ".history").filePath(id));
        const int at = content.indexOf("title ");
        return content.mid(at, content.indexOf(" end", at) - at);
    };
    EXPECT_EQ(titleOf(1), QByteArray("title ") + QByteArray::number(saves));
    // Versions 1 to 3 are gone, so the last item in the list is the fourth save.
    EXPECT_EQ(titleOf(TProjectHistory::KeptVersions), QByteArray("title 4"));
    // Dropped versions must be deleted from the disk, not just left out of the list.
    EXPECT_EQ(QDir(file + ".history").entryList(QDir::Files).size(), TProjectHistory::KeptVersions);
}

TEST_F(ProjectFileTest, VersionsSavedWithinOneMomentAreOrderedByTheirCounter)
{
    // Saves may follow each other faster than the clock ticks: the counter
    // then tells them apart, as a number (10 is newer than 9).
    const QString file = path("shop.vxp");
    // This save creates the history folder that the loop writes into, and the content it copies.
    root->SaveProject(file);
    for (int n = 1; n <= 12; ++n) {
        // The name is made of date, time, milliseconds and counter. A date in the year 2999 puts
        // these twelve ahead of the version just saved, and with everything else equal only the
        // counter can order them.
        QFile version(file + ".history/29991231-235959-999-" + QString::number(n) + ".version");
        ASSERT_TRUE(version.open(QIODevice::WriteOnly));
        version.write(contents(file));
    }
    ASSERT_EQ(root->GetProjectHistory(file, 3), 3);
    // Item 1 must be counter 12, item 2 counter 11 and item 3 counter 10. Sorted as text, 9 would
    // come first.
    for (int item = 1; item <= 3; ++item) {
        EXPECT_EQ(root->Get_Project()->Get_HistoryItem(item)->Get_VersionId().toString(),
                  QString("29991231-235959-999-%1.version").arg(13 - item));
    }
}

TEST_F(ProjectFileTest, TwoCopiesSavingAtOnceEachKeepEveryVersion)
{
    // Two running copies of the program save the same project at the same
    // moments: each version gets a name of its own, none replaces another.
    const QString file = path("shop.vxp");
    root->SaveProject(file);
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    // The save above put the project on the disk but also made a version. Removing the history
    // starts the count at zero.
    QDir(file + ".history").removeRecursively();
    constexpr int SavesPerCopy = 20;
    // Pruning would delete versions while the threads run, and the counts below would then say
    // nothing about names that clash.
    static_assert(2 * SavesPerCopy < TProjectHistory::KeptVersions, "no version is pruned");
    std::atomic<int> ready{0};
    const auto copy = [&](QStringList* errors) {
        // Each thread has a history object of its own, as two programs would; they share only the
        // folder on the disk.
        TProjectHistory history(file);
        ready++;
        // Both threads wait until the other is there, so that their saves overlap and do not run
        // one after the other.
        while (ready < 2) {
        }
        for (int n = 0; n < SavesPerCopy; ++n) {
            QString error;
            // Each thread writes to its own list of errors, so the lists need no lock; they are
            // read after both threads have been joined.
            if (!history.addVersion(error))
                *errors << error;
        }
    };
    QStringList errors[2];
    std::thread first(copy, &errors[0]);
    std::thread second(copy, &errors[1]);
    first.join();
    second.join();
    EXPECT_EQ((errors[0] + errors[1]).join('\n').toStdString(), "");
    const QStringList versions = QDir(file + ".history").entryList(QDir::Files);
    // Forty files mean forty different names: if two versions had shared one, a file would be
    // missing.
    EXPECT_EQ(versions.size(), 2 * SavesPerCopy) << versions.join(' ').toStdString();
    EXPECT_EQ(root->GetProjectHistory(file, 1000), 2 * SavesPerCopy);
}

TEST_F(ProjectFileTest, TwoCopiesSavingOneFileKeepEachSaveAsItsOwnVersion)
{
    // Each copy's saves are in the history as that copy saved them, even when
    // the other copy replaced the file in between; the file is always whole.
    const QString file = path("shop.vxp");
    // A second model with its own project stands for the other running copy.
    _KWDPtr other = CreateCoKWD(db.factory());
    other->NewProject("shop");
    constexpr int SavesPerCopy = 15;
    static_assert(2 * SavesPerCopy < TProjectHistory::KeptVersions, "no version is pruned");
    std::atomic<int> ready{0};
    const auto copy = [&](_KWDPtr model, const QString& name) {
        ready++;
        while (ready < 2) {
        }
        for (int n = 0; n < SavesPerCopy; ++n) {
            // The title names the copy and the save, as in "<first 3>". The angle brackets are
            // escaped in the file and so mark where the title starts and ends.
            model->Get_Project()->Set_HtmlTitle(QString("<%1 %2>").arg(name).arg(n));
            model->SaveProject(file);
        }
    };
    // Each model is used by one thread only until both are joined.
    std::thread first(copy, root, QString("first"));
    std::thread second(copy, other, QString("second"));
    first.join();
    second.join();

    // Cuts out the text between the first escaped pair of brackets. In "&lt;first 3&gt;" the start
    // mark is 4 characters long and the end mark begins at 11, so 11 - 4 = 7 characters are taken:
    // "first 3". The title must therefore be the first text in the file with such a bracket.
    const auto titleIn = [](const QByteArray& content) {
        const int at = content.indexOf("&lt;");
        return QString::fromUtf8(content.mid(at + 4, content.indexOf("&gt;", at) - at - 4));
    };
    QStringList expected;
    for (const char* name : {"first", "second"})
        for (int n = 0; n < SavesPerCopy; ++n)
            expected << QString("%1 %2").arg(name).arg(n);
    QStringList versions;
    const QDir history(file + ".history");
    for (const QString& name : history.entryList(QDir::Files))
        versions << titleIn(contents(history.filePath(name)));
    // The order in which the two copies' saves land differs from run to run, so both lists are
    // sorted first.
    expected.sort();
    versions.sort();
    // Equal lists mean that no save is missing, kept twice or stored with the other copy's
    // content.
    EXPECT_EQ(versions.join(", ").toStdString(), expected.join(", ").toStdString());
    EXPECT_TRUE(expected.contains(titleIn(contents(file)))) << "the file holds one copy's save, whole";
}

TEST_F(ProjectFileTest, AVersionIdCannotReachOutsideTheHistoryFolder)
{
    const QString file = path("shop.vxp");
    root->SaveProject(file);
    // The history folder lies beside this file, so "../secret.txt" leads from there to a file that
    // does exist. Refusing it cannot be put down to a missing file.
    QFile outside(path("secret.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("not a project");
    outside.close();
    const QByteArray saved = contents(file);
    // The last id has the form of a version's name but no such version was saved, and the empty
    // one names no file; both have to be refused like the paths.
    for (const char* id : {"../secret.txt", "../../secret.txt", "/etc/passwd", "", "20260101-000000-000-1.version"}) {
        EXPECT_FALSE(root->RevertProject(file, QString(id))) << id;
        EXPECT_NE(root->Get_ErrorMessage(), "") << id;
    }
    // A refused revert leaves the project file as it was, byte for byte.
    EXPECT_EQ(contents(file), saved);
}

TEST_F(ProjectFileTest, SavedDefaultsApplyToNewProjectsButNotTheirIdentity)
{
    root->Get_Project()->Set_FontName("Verdana");
    // The folder, root and related file are given values so that finding them empty in the next
    // project shows they were left out, and not that they were empty all along.
    root->Get_Project()->Set_ProjectFolder("/home/web/WebSites/shop/");
    root->Get_Project()->Set_ApplicationRoot("/home/web/WebSites/shop/");
    root->Get_Project()->Set_RelatedProjectFile("/home/web/shop-reports.fdq");
    root->SetSetting("UseDotnetWatch", true);
    root->SaveDefault();
    ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
    // The id is noted before NewProject replaces the project, to compare it with the new one.
    const QString firstId = root->Get_Project()->Get_ProjectId();
    root->NewProject("second");
    EXPECT_EQ(root->Get_Project()->Get_FontName(), "Verdana");
    // Settings are part of the defaults, just like properties such as the font.
    EXPECT_EQ(root->GetSetting("UseDotnetWatch"), QVariant(true));
    EXPECT_EQ(root->Get_Project()->Get_ProjectName(), "second");
    EXPECT_NE(root->Get_Project()->Get_ProjectId(), firstId);
    EXPECT_EQ(root->Get_Project()->Get_ProjectFolder(), "") << "a new project never generates into another's folder";
    EXPECT_EQ(root->Get_Project()->Get_ApplicationRoot(), "");
    EXPECT_EQ(root->Get_Project()->Get_RelatedProjectFile(), "");
    // The database connected in SetUp is not carried over with the defaults.
    EXPECT_EQ(root->Get_DatabaseCount(), 0);
}
