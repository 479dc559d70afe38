// Connecting, comparing and synchronising with the database, and the commands
// that add the developer's own objects, through the model's schema seam.

#include "FakeSchemaSource.h"
#include "FileSizeLimit.h"
#include "kwd/CoKWD.h"
#include "kwd/SchemaSync.h"
#include "model/KWD.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


namespace {

// Each test starts with a project connected to three objects. The model reads them through the
// fake's factory, so a test plays the server by changing db: setObjects replaces what the next
// read finds, and failWith makes reads fail with that text until it is cleared.
class SynchronizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A field is written as its name, a colon and its data type number. The first field of
        // Orders is read back as its key, which the key field checks below rely on.
        db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202", "Notes:203"}),
                       FakeDatabase::object("Customers", {"CustomerID:202", "City:202"}),
                       FakeDatabase::object("OpenOrders", {"OrderID:3"}, "VIEW")});
        root = CreateCoKWD(db.factory());
        root->NewProject("shop");
        root->Connect("shopdb", "PostgreSQL", "", "", false, "", "", "localhost", "", "web", "pw", "", "DIRECT", "", "");
        // A fatal failure in SetUp keeps the test body from running, so the tests need not check
        // the handles set below. error() already works here because it goes through root and not
        // through project.
        ASSERT_EQ(error(), "");
        // These two handles stay with this project. A test that calls NewProject or OpenProject
        // must ask root again or assign them anew, or it would look at the project from before.
        project = root->Get_Project();
        database = project->Get_Database();
    }

    // Asks root each time, so it tells of the project that is open now, while table() below looks
    // in the database handle the fixture holds.
    QString error() const { return root->Get_Project()->Get_ErrorText(); }
    _KWDTablePtr table(const QString& name) const { return database->Get_Table(name); }

    // A file that cannot be opened gives an empty text, so a missing report fails the checks on
    // its content.
    static QString readFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Declared first and so destroyed last: members go in reverse order, and the fake outlives the
    // model that reads from it.
    FakeDatabase db;
    _KWDPtr root;
    _KWDProjectPtr project;
    _KWDDatabasePtr database;
};

} // namespace

TEST_F(SynchronizeTest, ConnectReadsTheObjectsWithTheirFieldsAndKeepsTheConnectionValues)
{
    EXPECT_EQ(root->Get_DatabaseCount(), 1);
    EXPECT_EQ(database->Get_DbmsName(), "FakeSQL");
    EXPECT_EQ(database->Get_QuoteStart(), "\"");
    EXPECT_EQ(project->Get_SqlQuoteStyle(), "Double") << "the style word the program reads";
    // lastConnection holds what the fake was last asked to connect with, which shows that user and
    // password reach the source.
    EXPECT_EQ(db.lastConnection.dbUid, "web");
    EXPECT_EQ(db.lastConnection.dbPwd, "pw");
    ASSERT_EQ(database->Get_Tables()->Get_Count(), 3);
    EXPECT_EQ(database->Get_Tables()->Get_Item(1)->Get_TableName(), "Orders");
    EXPECT_EQ(table("OpenOrders")->Get_TableType(), "VIEW");
    EXPECT_TRUE(table("Orders")->Get_Loaded());
    EXPECT_EQ(table("Orders")->Get_KeyFields(), "OrderID");
    // The name was stored as Customers, so this lookup ignores case.
    EXPECT_TRUE(database->TableExists("customers"));
    EXPECT_FALSE(database->TableExists("Nothing"));
    EXPECT_EQ(database->Get_Table(2)->Get_TableName(), "Customers") << "a number picks by position";
    // A position past the end gives a null handle and not an error.
    EXPECT_FALSE(database->Get_Table(99));
}

TEST_F(SynchronizeTest, AFailedConnectReportsTheReasonAndKeepsTheProjectWithoutDatabase)
{
    // A fresh project has no database yet; in the fixture's project the count would already be 1.
    root->NewProject("other");
    db.failWith = "could not connect to server";
    root->Connect("x", "MySQL", "", "", false, "", "", "h", "", "u", "p", "", "", "", "");
    EXPECT_EQ(error(), "could not connect to server");
    EXPECT_EQ(root->Get_DatabaseCount(), 0);
}

TEST_F(SynchronizeTest, SynchronizeFollowsTheDatabaseAndKeepsTheDevelopersSettings)
{
    // Both captions sit on objects that survive the change below, so losing one could only come
    // from the synchronisation itself.
    table("Orders")->Get_Fields()->Get_Item("Customer")->Set_FieldCaption("Client");
    table("Customers")->Set_TableCaption("Clients");
    // One relationship joins two tables that stay, the other ends at the view about to be dropped,
    // so both outcomes can be seen.
    ASSERT_TRUE(project->AddRelationship("Customers", "Orders"));
    ASSERT_TRUE(project->AddRelationship("Orders", "OpenOrders"));
    root->AddCustomView("Recent", "SELECT OrderID, Customer FROM Orders", false);
    ASSERT_EQ(error(), "");

    // The database changes: a field added, a field and a view dropped, a table added.
    db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202", "Shipped:135"}),
                   FakeDatabase::object("Customers", {"CustomerID:202", "City:202"}),
                   FakeDatabase::object("Invoices", {"InvoiceID:3"})});
    // Four differences are certain: Shipped added, Notes gone, OpenOrders gone and Invoices added.
    // The check is a lower bound, so further differences counted for the same change do not break
    // it.
    EXPECT_GE(root->CompareDatabase(), 4);
    EXPECT_EQ(root->CompareTable("Customers"), 0);
    // Notes gone and Shipped added.
    EXPECT_GE(root->CompareTable("Orders"), 2);

    root->Synchronize(false);
    ASSERT_EQ(error(), "");
    // Zero after the synchronisation means that it dealt with whatever the comparison counts.
    EXPECT_EQ(root->CompareDatabase(), 0);
    EXPECT_EQ(table("Orders")->Get_Fields()->Get_Item("Customer")->Get_FieldCaption(), "Client");
    EXPECT_EQ(table("Customers")->Get_TableCaption(), "Clients");
    EXPECT_FALSE(table("Orders")->Get_Fields()->Get_Item("Notes"));
    // Notes held position 3. With it gone, OrderID and Customer keep 1 and 2, and the new field
    // comes next.
    EXPECT_EQ(table("Orders")->Get_Fields()->Get_Item("Shipped")->Get_FieldOrder(), 3);
    EXPECT_TRUE(table("Invoices"));
    EXPECT_FALSE(table("OpenOrders"));
    EXPECT_TRUE(table("Recent")) << "custom views are the developer's, not the database's";
    EXPECT_TRUE(project->FindRelationship("Customers", "Orders"));
    EXPECT_FALSE(project->FindRelationship("Orders", "OpenOrders")) << "a relationship to a dropped view goes";

    // The path is copied now because the next Synchronize gives the project another report.
    const QString reportFile = project->Get_SyncReportFile();
    const QString report = readFile(reportFile);
    EXPECT_TRUE(report.contains("Object added: Invoices"));
    EXPECT_TRUE(report.contains("Object removed: OpenOrders"));
    EXPECT_TRUE(report.contains("Field removed: Orders.Notes"));
    EXPECT_TRUE(report.contains("Field added: Orders.Shipped"));
    root->Synchronize(false);
    EXPECT_FALSE(QFile::exists(reportFile)) << "only the latest report is kept";
    const QString latest = project->Get_SyncReportFile();
    EXPECT_TRUE(QFile::exists(latest));
    // The fixture still holds its project and database handles here, so the file has to go with
    // root and cannot wait for the last handle.
    root.reset();
    EXPECT_FALSE(QFile::exists(latest)) << "and it goes with the model";
}

TEST_F(SynchronizeTest, AFailedSynchronisationNamesTheDatabaseAndChangesNothing)
{
    db.failWith = "server closed the connection";
    // A comparison that could not be made gives -1, so that it is not taken for 0, which means no
    // differences.
    EXPECT_EQ(root->CompareDatabase(), -1);
    EXPECT_EQ(error(), "server closed the connection");
    root->Synchronize(true);
    EXPECT_EQ(error(), "server closed the connection");
    // With linked databases a project can have several connections; this value tells which of them
    // the error belongs to.
    EXPECT_EQ(root->Get_ErrorDbVar(), database->Get_DbVar());
    EXPECT_EQ(database->Get_TableCount(), 3);
}

TEST_F(SynchronizeTest, OpeningWithSynchronisationUpdatesOnlyAProjectThatAsksForIt)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("sync-open.vxp");
    root->SaveProject(file);
    // From here the number of tables shows whether a synchronisation ran: 3 as saved, or 1 as the
    // database now has it.
    db.setObjects({FakeDatabase::object("Orders", {"OrderID:3"})});
    root->OpenProject(file, true);
    EXPECT_EQ(root->Get_Project()->Get_ErrorText(), "");
    EXPECT_EQ(root->Get_Project()->Get_Database()->Get_TableCount(), 3) << "the project's switch is off";
    EXPECT_TRUE(root->Get_Project()->Get_SyncReportFile().isEmpty());

    // Synchronising on opening takes both this switch in the saved project and true as the second
    // argument. The openings before and after this line leave out one of them in turn, and the
    // third has both.
    root->Get_Project()->Set_AutoSynchronize(true);
    root->SaveProject(file);
    root->OpenProject(file, false);
    EXPECT_EQ(root->Get_Project()->Get_Database()->Get_TableCount(), 3) << "opened without synchronisation";
    EXPECT_TRUE(root->Get_Project()->Get_SyncReportFile().isEmpty());
    root->OpenProject(file, true);
    EXPECT_EQ(root->Get_Project()->Get_ErrorText(), "");
    EXPECT_EQ(root->Get_Project()->Get_Database()->Get_TableCount(), 1);
    EXPECT_FALSE(root->Get_Project()->Get_SyncReportFile().isEmpty());
    QFile::remove(root->Get_Project()->Get_SyncReportFile());

    db.failWith = "gone";
    root->OpenProject(file, true);
    // The reason is kept in a text for opening, apart from the error text, because the project
    // itself was read and remains usable.
    EXPECT_EQ(root->Get_Project()->Get_OpenErrorText(), "gone") << "the project opens; the failure is told";
    EXPECT_TRUE(root->Get_HasProject());
    QFile::remove(file);
    QDir(file + ".history").removeRecursively();
}

// The report offered after a comparison or synchronisation tells of that
// one, never of an earlier one.
TEST_F(SynchronizeTest, AFailureLeavesNoEarlierReportToOffer)
{
    db.setObjects({FakeDatabase::object("Orders", {"OrderID:3"})});
    root->Synchronize(false);
    const QString earlier = project->Get_SyncReportFile();
    // Without this the later check that the file is gone would also pass if it had never been
    // written.
    ASSERT_TRUE(QFile::exists(earlier));

    db.failWith = "server closed the connection";
    // The comparison fails before it has anything to report, yet it must still clear the path and
    // delete the file, or the old report would pass for its result.
    EXPECT_EQ(root->CompareDatabase(), -1);
    EXPECT_EQ(project->Get_SyncReportFile(), "");
    EXPECT_FALSE(QFile::exists(earlier));

    // The same again for Synchronize, which needs one success first so that there is a report to
    // lose.
    db.failWith.clear();
    root->Synchronize(false);
    const QString latest = project->Get_SyncReportFile();
    ASSERT_TRUE(QFile::exists(latest));
    db.failWith = "server closed the connection";
    root->Synchronize(true);
    EXPECT_EQ(error(), "server closed the connection");
    EXPECT_EQ(project->Get_SyncReportFile(), "");
    EXPECT_FALSE(QFile::exists(latest));
}

TEST_F(SynchronizeTest, CustomViewsTakeTheirColumnsFromTheQuery)
{
    // Set before the view is made, since the view copies the settings as it is added.
    table("Orders")->Get_Fields()->Get_Item("Customer")->Set_FieldCaption("Client");
    // The last argument asks for the settings of the fields to be copied; the other tests pass
    // false.
    root->AddCustomView("Recent", "SELECT OrderID, Customer FROM Orders", true);
    ASSERT_EQ(error(), "");
    _KWDTablePtr view = table("Recent");
    EXPECT_EQ(view->Get_TableType(), "CUSTOMVIEW");
    ASSERT_EQ(view->Get_Fields()->Get_Count(), 2);
    EXPECT_EQ(view->Get_Fields()->Get_Item("Customer")->Get_FieldCaption(), "Client") << "settings copied";

    view->Set_CustomViewSQL("not a query");
    root->SynchronizeCustomView("Recent");
    // The reason is put both on the project and on the view, so a caller can show it from either.
    EXPECT_EQ(error(), "syntax error");
    EXPECT_EQ(view->Get_ErrorText(), "syntax error");

    root->AddCustomView("Orders", "SELECT OrderID FROM Orders", false);
    EXPECT_NE(error(), "") << "a custom view cannot replace a table";
}

TEST_F(SynchronizeTest, SynchronisingOneObjectFollowsItsKindNotATableOfItsName)
{
    // Three kinds of object without a database table of their own: a custom view, a report with a
    // source table and a report without one.
    root->AddCustomView("Recent", "SELECT OrderID, Customer FROM Orders", false);
    root->AddReport("OrderReport", "Orders");
    root->AddReport("Page", "");
    ASSERT_EQ(error(), "");
    table("Recent")->Get_Fields()->Get_Item("Customer")->Set_FieldCaption("Client");
    // The database now has tables named like the developer's own objects.
    db.schema.objects << FakeDatabase::object("Recent", {"Id:3"}) << FakeDatabase::object("OrderReport", {"Id:3"})
                      << FakeDatabase::object("Page", {"Id:3"});

    for (const char* name : {"Recent", "OrderReport", "Page"}) {
        // The database table of the same name has the single field Id. Looking it up by name would
        // count differences here and bring in Id below.
        EXPECT_EQ(root->CompareTable(name), 0) << name;
        root->SynchronizeTable(name);
        EXPECT_EQ(error(), "") << name;
        EXPECT_FALSE(table(name)->Get_Fields()->Get_Item("Id")) << name << ": no table's fields";
    }
    EXPECT_EQ(table("Recent")->Get_TableType(), "CUSTOMVIEW");
    EXPECT_EQ(table("Recent")->Get_Fields()->Get_Count(), 2);
    EXPECT_EQ(table("Recent")->Get_Fields()->Get_Item("Customer")->Get_FieldCaption(), "Client");
    // The three fields of Orders, its source table.
    EXPECT_EQ(table("OrderReport")->Get_Fields()->Get_Count(), 3);

    // A custom view follows its query, a report its source table.
    table("Recent")->Set_CustomViewSQL("SELECT OrderID, Customer, Notes FROM Orders");
    // The query now selects one column more than the view holds, and the comparison sees that
    // before anything is synchronised.
    EXPECT_GE(root->CompareTable("Recent"), 1);
    root->SynchronizeTable("Recent");
    EXPECT_TRUE(table("Recent")->Get_Fields()->Get_Item("Notes"));
    EXPECT_EQ(table("Recent")->Get_Fields()->Get_Item("Customer")->Get_FieldCaption(), "Client");
    // This field exists only in the project and not in the database. That the report gets it shows
    // that a report follows the project's own table.
    ASSERT_TRUE(root->AddCustomField("Orders", "Total", "1"));
    EXPECT_GE(root->CompareTable("OrderReport"), 1);
    // The report is brought up to date through this call too, although it is not a linked table.
    root->SynchronizeLinkTable("OrderReport");
    EXPECT_TRUE(table("OrderReport")->Get_Fields()->Get_Item("Total"));

    // Without such tables nothing is "not found" either.
    db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202", "Notes:203"})});
    for (const char* name : {"Recent", "OrderReport", "Page"}) {
        // Now the database has only Orders. A lookup by the object's own name would fail here,
        // where in the first loop it would have found the wrong table.
        root->SynchronizeTable(name);
        EXPECT_EQ(error(), "") << name;
    }
}

TEST_F(SynchronizeTest, CustomFieldsReportsAndCopiedSettings)
{
    ASSERT_TRUE(root->AddCustomField("Orders", "Total", "Price * Qty"));
    // The handle is kept while the field is updated, so the checks through it show that the change
    // is made in place.
    _KWDFieldPtr total = table("Orders")->Get_Fields()->Get_Item("Total");
    EXPECT_EQ(total->Get_FieldSQL(), "Price * Qty");
    EXPECT_FALSE(root->AddCustomField("Orders", "total", "1")) << "names are unique ignoring case";
    EXPECT_NE(error(), "");
    EXPECT_TRUE(root->UpdateCustomField("Orders", "Total", ""));
    // An empty expression is stored as the SQL literal for an empty text, which keeps the field
    // selectable; a blank place in the column list would not be valid SQL.
    EXPECT_EQ(total->Get_FieldSQL(), "''");
    EXPECT_FALSE(root->UpdateCustomField("Orders", "Customer", "1")) << "a database field is no custom field";
    root->Synchronize(false);
    EXPECT_TRUE(table("Orders")->Get_Fields()->Get_Item("Total")) << "synchronising keeps custom fields";
    root->DeleteCustomField("Orders", "Total");
    EXPECT_FALSE(table("Orders")->Get_Fields()->Get_Item("Total"));

    root->AddReport("OrderReport", "Orders");
    ASSERT_EQ(error(), "");
    EXPECT_EQ(table("OrderReport")->Get_TableType(), "REPORT");
    EXPECT_EQ(table("OrderReport")->Get_ReportType(), "");
    EXPECT_EQ(table("OrderReport")->Get_Fields()->Get_Count(), 3);
    root->AddReport("Page", "");
    // The report type depends on the source: empty for a report that has a table, custom for one
    // that has none.
    EXPECT_EQ(table("Page")->Get_ReportType(), "custom");

    // One setting of the table and one of a field are changed, so that the copy shows where it
    // stops.
    table("Orders")->Set_TableAdd(false);
    table("Orders")->Get_Fields()->Get_Item("Notes")->Set_FieldWidth("200");
    root->CopyTableSettings("Orders", "OrderReport");
    EXPECT_FALSE(table("OrderReport")->Get_TableAdd());
    EXPECT_EQ(table("OrderReport")->Get_Fields()->Get_Item("Notes")->Get_FieldWidth(), "")
        << "field settings are not table settings";
    EXPECT_EQ(table("OrderReport")->Get_TableType(), "REPORT") << "what the object is stays";
    EXPECT_EQ(table("OrderReport")->Get_ReportSourceTable(), "Orders");

    table("Customers")->Get_Fields()->Get_Item("City")->Set_FieldCaption("Town");
    root->CopyFieldSettings("Customers", "City", "Orders", "Customer");
    EXPECT_EQ(table("Orders")->Get_Fields()->Get_Item("Customer")->Get_FieldCaption(), "Town");
    EXPECT_EQ(table("Orders")->Get_Fields()->Get_Item("Customer")->Get_FieldName(), "Customer");
    // A new caption on the source, so that a copy made by the next call would show as Village.
    table("Customers")->Get_Fields()->Get_Item("City")->Set_FieldCaption("Village");
    root->CopyFieldSettings("Customers", "", "Orders", "Customer");
    EXPECT_EQ(error(), "");
    EXPECT_EQ(table("Orders")->Get_Fields()->Get_Item("Customer")->Get_FieldCaption(), "Town")
        << "a target row without source copies nothing";
}

TEST_F(SynchronizeTest, RenamingAndRemovingObjectsCarriesTheirReferences)
{
    ASSERT_TRUE(project->AddRelationship("Customers", "Orders"));
    // Phrases are stored under the table's name, so a rename has to move them, or the translation
    // would be lost without any error.
    project->Get_Language()->SetTablePhrase("de", "Orders", "TblCaption", "Bestellungen");
    database->Get_Tables()->SelectTable("orders");
    // Selected as orders and read back as Orders: the current name takes the stored spelling,
    // whatever the caller typed.
    EXPECT_EQ(database->Get_Tables()->Get_CurrentTableName(), "Orders");
    database->Get_Tables()->RenameTable("Orders", "Sales");
    EXPECT_EQ(database->Get_Tables()->Get_CurrentTableName(), "Sales");
    EXPECT_TRUE(project->FindRelationship("Customers", "Sales"));
    EXPECT_EQ(project->Get_Language()->GetTablePhrase("de", "Sales", "TblCaption"), "Bestellungen");
    // Names are compared without regard to case, so customers clashes with Customers and Sales
    // keeps its name.
    database->Get_Tables()->RenameTable("Sales", "customers");
    EXPECT_TRUE(table("Sales")) << "a rename onto another object's name is refused";
    database->Get_Tables()->RemoveTable("Customers");
    // The only relationship ran from Customers to Sales, so removing one end removes it. Sales
    // stays the current table, as it was not the one removed.
    EXPECT_EQ(project->Get_RelationshipCount(), 0);
    EXPECT_EQ(database->Get_Tables()->Get_CurrentTableName(), "Sales");
}

TEST_F(SynchronizeTest, HandlesKeptPastTheProjectStayUsable)
{
    // A dialog may still hold the tables of a project that was closed meanwhile.
    _KWDTablesPtr tables = database->Get_Tables();
    // The fixture's handles have to be let go first; while they held the project and its database,
    // closing would not leave the tables on their own.
    project.reset();
    database.reset();
    root->CloseProject();
    // Renaming and removing normally also carry the project's relationships and phrases along, so
    // both calls have to cope with there being no project to update.
    tables->RenameTable("Orders", "Sales");
    tables->RemoveTable("Customers");
    // Three tables less the one removed.
    EXPECT_EQ(tables->Get_Count(), 2);
    // root still hands out a project object after closing, so callers can ask it without a null
    // check.
    EXPECT_EQ(root->Get_Project()->Get_RelationshipCount(), 0);
}

TEST_F(SynchronizeTest, LinkedDatabasesAndTheirTables)
{
    // The id returned is what later calls use to name this connection, and an empty one means
    // failure.
    const QString id = root->AddLinkDatabase("crm", "MySQL", "", "", false, "", "", "crmhost", "3306", "u", "p", "",
                                             "DIRECT", "", "");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(project->Get_LinkDatabases()->Get_ItemById(id)->Get_DbHost(), "crmhost");
    // The second argument is the table's name in the other database, the third its name in this
    // project.
    root->AddLinkTable(id, "Customers", "CrmCustomers");
    ASSERT_EQ(error(), "");
    EXPECT_EQ(table("CrmCustomers")->Get_TableType(), "LINKTABLE");
    EXPECT_EQ(table("CrmCustomers")->Get_LinkDatabaseId(), id);
    EXPECT_EQ(table("CrmCustomers")->Get_Fields()->Get_Count(), 2);
    // The fake has Customers but no CrmCustomers, so a lookup under the project's own name would
    // end in an error.
    root->SynchronizeLinkTable("CrmCustomers");
    EXPECT_EQ(error(), "") << "a linked table is read under its name in the other database";

    EXPECT_TRUE(root->UpdateLinkDatabase(id, "crm", "MySQL", "", "", false, "", "", "newhost", "", "u", "p", "", "",
                                         "", ""));
    // The update keeps the entry at its position, now with the new host.
    EXPECT_EQ(project->Get_LinkDatabases()->Get_Item(1)->Get_DbHost(), "newhost");
    root->RemoveLinkDatabase(id);
    EXPECT_EQ(project->Get_LinkDatabases()->Get_Count(), 0);
    // A linked table could not be read again without its connection.
    EXPECT_FALSE(table("CrmCustomers")) << "its tables go with it";

    db.failWith = "access denied";
    EXPECT_TRUE(root->AddLinkDatabase("crm", "MySQL", "", "", false, "", "", "h", "", "u", "p", "", "", "", "")
                    .isEmpty());
    EXPECT_EQ(error(), "access denied");
}

TEST_F(SynchronizeTest, LinkedDatabasesAndTablesRefuseEmptyNames)
{
    const QString id = root->AddLinkDatabase("crm", "MySQL", "", "", false, "", "", "crmhost", "3306", "u", "p", "",
                                             "DIRECT", "", "");
    ASSERT_FALSE(id.isEmpty());
    struct Case { const char* table; const char* linked; };
    // Covers an empty name in the project, an empty name in the other database, and a name of
    // blanks only. The id is valid each time, so nothing but the names can be the cause.
    for (const Case& c : {Case{"Customers", ""}, Case{"", "CrmCustomers"}, Case{"Customers", "  "}}) {
        root->AddLinkTable(id, c.table, c.linked);
        EXPECT_NE(error(), "") << c.table << "/" << c.linked;
    }
    EXPECT_EQ(database->Get_TableCount(), 3) << "nothing was added";
    EXPECT_TRUE(root->AddLinkDatabase(" ", "MySQL", "", "", false, "", "", "h", "", "u", "p", "", "", "", "")
                    .isEmpty());
    EXPECT_NE(error(), "");
    EXPECT_FALSE(root->UpdateLinkDatabase(id, "", "MySQL", "", "", false, "", "", "h", "", "u", "p", "", "", "", ""));
    EXPECT_NE(error(), "");
    // The refused call carried the host h. Finding crmhost shows that the name is checked before
    // any value is stored.
    EXPECT_EQ(project->Get_LinkDatabases()->Get_Item(1)->Get_DbHost(), "crmhost") << "left as it was";
}

TEST_F(SynchronizeTest, ObjectsWithoutKeyFieldsWarnWhenSwitchedOnForGeneration)
{
    EXPECT_EQ(table("Orders")->Get_GenerateMessage(), "");
    TSchemaObject log = FakeDatabase::object("Log", {"At:135", "Text:203"});
    // The fake's fields may come marked as keys, so the mark is taken off each of them to get a
    // table without one.
    for (TSchemaField& field : log.fields)
        field.primaryKey = false;
    db.setObjects({log});
    root->Synchronize(false);
    ASSERT_TRUE(table("Log"));
    EXPECT_TRUE(table("Log")->Get_GenerateMessage().contains("Log")) << "a table without a key";
    // The key fields named in the project are enough; the database still reports none for this
    // table.
    table("Log")->Set_KeyFields("At");
    EXPECT_EQ(table("Log")->Get_GenerateMessage(), "") << "the developer named one";
}

TEST_F(SynchronizeTest, TablesLoadedOnDemandReadTheirFieldsWhenFirstNeeded)
{
    // A second project replaces the fixture's, as loading on demand has to be switched on before
    // Connect.
    root->NewProject("big");
    root->Get_Project()->Set_LoadTablesDynamically(true);
    root->Connect("shopdb", "PostgreSQL", "", "", false, "", "", "", "", "", "", "", "", "", "");
    ASSERT_EQ(error(), "");
    // table() reads this handle, so it has to be moved to the new project or the checks below
    // would look at the old tables, which are loaded.
    database = root->Get_Project()->Get_Database();
    ASSERT_EQ(database->Get_TableCount(), 3);
    EXPECT_FALSE(table("Orders")->Get_Loaded());
    EXPECT_EQ(table("Orders")->Get_Fields()->Get_Count(), 0);
    EXPECT_FALSE(database->TableExists("Orders")) << "only loaded objects count";

    root->LoadTable("Orders");
    ASSERT_EQ(error(), "");
    EXPECT_TRUE(table("Orders")->Get_Loaded());
    EXPECT_EQ(table("Orders")->Get_Fields()->Get_Count(), 3);
    EXPECT_TRUE(database->TableExists("orders"));
    // Customers and OpenOrders are not loaded and hold no fields, yet they count as equal: an
    // unloaded object is compared by its presence only.
    EXPECT_EQ(root->CompareDatabase(), 0);

    // Customers changes too, from City to Phone. As it is not loaded, that must not be counted,
    // which is why the next check asks for exactly 3.
    db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202"}),
                   FakeDatabase::object("Customers", {"CustomerID:202", "Phone:202"}),
                   FakeDatabase::object("Invoices", {"InvoiceID:3"})});
    EXPECT_EQ(root->CompareDatabase(), 3) << "a field gone from a loaded table, a view gone, a table added";
    root->Synchronize(false);
    ASSERT_EQ(error(), "");
    EXPECT_EQ(table("Orders")->Get_Fields()->Get_Count(), 2);
    // Loading stays the job of LoadTable; a synchronisation that read whole tables would undo the
    // gain of loading on demand.
    EXPECT_FALSE(table("Customers")->Get_Loaded()) << "synchronising loads nothing new";
    EXPECT_FALSE(table("Invoices")->Get_Loaded());
    EXPECT_FALSE(table("OpenOrders"));
    QFile::remove(root->Get_Project()->Get_SyncReportFile());
}

TEST_F(SynchronizeTest, FieldsAreWalkedInTheirFieldOrder)
{
    _KWDFieldsPtr fields = table("Orders")->Get_Fields();
    // The Fields grid dragged Notes to the front.
    fields->Get_Item("Notes")->Set_FieldOrder(1);
    // The other two move down one, so the orders remain 1 to 3 without a duplicate.
    fields->Get_Item("OrderID")->Set_FieldOrder(2);
    fields->Get_Item("Customer")->Set_FieldOrder(3);
    // The index follows FieldOrder and not the order in which the fields were read, where OrderID
    // came first.
    EXPECT_EQ(fields->Get_ItemByIndex(1)->Get_FieldName(), "Notes");
    EXPECT_EQ(fields->Get_ItemByIndex(3)->Get_FieldName(), "Customer");

    // The database still lists Notes third and adds a column after it, so its own order differs
    // from the developer's.
    db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202", "Notes:203", "Added:135"}),
                   FakeDatabase::object("Customers", {"CustomerID:202", "City:202"}),
                   FakeDatabase::object("OpenOrders", {"OrderID:3"}, "VIEW")});
    root->Synchronize(false);
    EXPECT_EQ(fields->Get_ItemByIndex(1)->Get_FieldName(), "Notes") << "synchronising keeps the developer's order";
    EXPECT_EQ(fields->Get_ItemByIndex(4)->Get_FieldName(), "Added");
    // The new field goes after the highest order in use, 3, and takes no number already given.
    EXPECT_EQ(fields->Get_ItemByIndex(4)->Get_FieldOrder(), 4);
    QFile::remove(project->Get_SyncReportFile());
}

TEST_F(SynchronizeTest, DatabaseListComesOneNameALine)
{
    EXPECT_EQ(root->GetDatabaseList("MySQL", "h", "3306", "u", "p", "", "", "", ""), "one\ntwo");
    // The password given to this call reaches the source, in place of the one from the fixture's
    // connection.
    EXPECT_EQ(db.lastConnection.dbPwd, "p");
}

TEST(SynchronizationReport, AReportThatCannotBeWrittenWholeIsNoReport)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray tempFolder = qgetenv("TMPDIR");
    // Qt takes the temporary folder from TMPDIR on Unix, so the reports land in an empty folder of
    // the test's own, where a leftover can be seen.
    qputenv("TMPDIR", folder.path().toUtf8());
    const QStringList lines = {"Object added: Invoices", "Field removed: Orders.Notes"};
    QString cutShort;
    {
        // The first line alone has 22 characters, so 16 bytes cannot hold even that. The block
        // ends the limit before the second report is written.
        FileSizeLimit limit(16);
        cutShort = TSchemaSync::writeReport("shop", lines);
    }
    const QString whole = TSchemaSync::writeReport("shop", lines);
    // Put back before the checks, because a failed ASSERT returns at once and would leave the
    // variable pointing at a deleted folder. A null value means it was not set, which differs from
    // being set to an empty text.
    if (tempFolder.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tempFolder);

    EXPECT_TRUE(cutShort.isEmpty()) << cutShort.toStdString();
    ASSERT_TRUE(whole.startsWith(folder.path())) << whole.toStdString();
    // The folder must hold exactly one file, the whole report, so the one cut short has to have
    // been deleted and not just left unreported.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).join(' ').toStdString(),
              QFileInfo(whole).fileName().toStdString())
        << "nothing is left of the report cut short";
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The last line is the first to go missing when writing stops early, so its presence with the
    // line end shows the report is complete.
    EXPECT_TRUE(file.readAll().endsWith("Field removed: Orders.Notes\n"));
}

// A new user's first site can change data: the tables and views that Connect
// and Synchronize bring in start with their view, add, edit and delete pages
// on where the database lets their columns be written, and a view none of
// whose columns can be written gets its view page only. Objects the project
// already holds keep the pages the developer chose.
TEST_F(SynchronizeTest, NewObjectsStartWithThePagesTheDatabaseLetsThemHave)
{
    // Turns the four switches into one text, so a failed check shows all of them together. A true
    // switch prints as 1 and a false one as 0, and an object that does not exist gives missing
    // instead of a null access.
    const auto pages = [this](const QString& name) {
        const _KWDTablePtr t = table(name);
        if (!t)
            return QString("missing");
        return QString("view %1, add %2, edit %3, delete %4")
            .arg(t->Get_TableView()).arg(t->Get_TableAdd()).arg(t->Get_TableEdit()).arg(t->Get_TableDelete());
    };
    const QString all = "view 1, add 1, edit 1, delete 1";
    EXPECT_EQ(pages("Orders"), all);
    EXPECT_EQ(pages("OpenOrders"), all) << "a view whose columns can be written";

    // Two switches are turned off and two left on, so the later check can tell a kept choice from
    // a reset to the starting values.
    table("Customers")->Set_TableAdd(false);
    table("Customers")->Set_TableView(false);
    TSchemaObject totals = FakeDatabase::object("Totals", {"Total:5"}, "VIEW");
    // With no attributes the view's only column is not marked as one that can be written, unlike
    // the column of OpenOrders above.
    totals.fields[0].attributes = 0;
    db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202"}),
                   FakeDatabase::object("Customers", {"CustomerID:202", "City:202"}),
                   FakeDatabase::object("Invoices", {"InvoiceID:3"}), totals});
    root->Synchronize(false);
    ASSERT_EQ(error(), "");
    EXPECT_EQ(pages("Customers"), "view 0, add 0, edit 1, delete 1") << "the developer's choice stays";
    EXPECT_EQ(pages("Invoices"), all);
    // The view page needs no writable column, so it stays on while the three pages that change
    // data start off.
    EXPECT_EQ(pages("Totals"), "view 1, add 0, edit 0, delete 0");
}
