// The model's commands for linked databases and linked tables: what they
// refuse, and that a refusal leaves the project as it was.

#include "FakeSchemaSource.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDDatabases.h"
#include "model/KWDLinkDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a connected project with two tables and one linked database. The same fake
// source stands behind both connections, so its objects and its failWith text apply to the main
// and the linked database alike.
class LinkDatabaseCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202"}),
                       FakeDatabase::object("Customers", {"CustomerID:202", "City:202"})});
        root = CreateCoKWD(db.factory());
        root->NewProject("shop");
        root->Connect("shopdb", "PostgreSQL", "", "", false, "", "", "localhost", "", "web", "pw", "", "DIRECT", "", "");
        ASSERT_EQ(error(), "");
        project = root->Get_Project();
        database = project->Get_Database();
        // The returned id is the handle the later link commands need; an empty one would make the
        // tests below pass or fail for the wrong reason, so SetUp stops here.
        linkId = root->AddLinkDatabase("crm", "MySQL", "", "", false, "", "", "crmhost", "3306", "u", "p", "", "", "",
                                       "");
        ASSERT_FALSE(linkId.isEmpty());
        ASSERT_EQ(error(), "");
    }

    // Asks root for the project on each call and reads the text the last command left there.
    QString error() const { return root->Get_Project()->Get_ErrorText(); }

    FakeDatabase db;
    _KWDPtr root;
    _KWDProjectPtr project;
    _KWDDatabasePtr database;
    QString linkId;
};

TEST_F(LinkDatabaseCommands, LinkedTableIsRefusedWithAReasonAndNothingIsAdded)
{
    // A null databaseId stands for the linkId made in SetUp, which is known only at run time and
    // so can't be written in the table.
    struct Case { QString databaseId; const char* table; const char* linked; const char* message; };
    const Case cases[] = {
        {"no-such-id", "Customers", "CrmCustomers", "Linked database 'no-such-id' not found."},
        {QString(), "Customers", "orders", "Table 'orders' already exists."},   // any case
        {QString(), "Suppliers", "CrmSuppliers", "Table 'Suppliers' not found in the linked database."},
    };
    for (const Case& c : cases) {
        root->AddLinkTable(c.databaseId.isNull() ? linkId : c.databaseId, c.table, c.linked);
        EXPECT_EQ(error(), c.message) << c.linked;
        // Two is the number of tables SetUp loaded, Orders and Customers, so a refused link must
        // not leave even a half-made table.
        EXPECT_EQ(database->Get_TableCount(), 2) << c.linked;
    }
    EXPECT_EQ(database->Get_Table("Orders")->Get_TableType(), "TABLE") << "the clashing object is untouched";

    // Here the id and names are acceptable and the source itself fails: its text must reach the
    // project error unchanged and no table may appear.
    db.failWith = "connection refused";
    root->AddLinkTable(linkId, "Customers", "CrmCustomers");
    EXPECT_EQ(error(), "connection refused");
    EXPECT_FALSE(database->Get_Table("CrmCustomers"));

    db.failWith.clear();
    // The lower-case name still finds Customers in the source, while the new table is looked up by
    // the name given for it.
    root->AddLinkTable(linkId, "customers", "CrmCustomers");
    ASSERT_EQ(error(), "") << "the error of an earlier command is not carried over";
    EXPECT_EQ(database->Get_Table("CrmCustomers")->Get_LinkDatabaseId(), linkId);
}

TEST_F(LinkDatabaseCommands, FailedUpdateKeepsTheStoredValues)
{
    EXPECT_FALSE(root->UpdateLinkDatabase("no-such-id", "crm", "MySQL", "", "", false, "", "", "h", "", "u", "p", "",
                                          "", "", ""));
    EXPECT_EQ(error(), "Linked database 'no-such-id' not found.");

    // Name, host, port and password all differ from the stored ones, so an update that wrote
    // values before trying the connection would show below, for example as port 3307 instead of
    // 3306.
    db.failWith = "access denied";
    root->UpdateLinkDatabase(linkId, "sales", "MySQL", "", "", false, "", "", "newhost", "3307", "u2", "p2", "", "",
                             "", "");
    EXPECT_EQ(error(), "access denied");
    // Looked up by the old id after the failure, which also shows that the entry was neither
    // replaced nor dropped.
    const _KWDLinkDatabasePtr link = project->Get_LinkDatabases()->Get_ItemById(linkId);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Get_DbName(), "crm");
    EXPECT_EQ(link->Get_DbHost(), "crmhost");
    EXPECT_EQ(link->Get_DbPort(), "3306");
    EXPECT_EQ(link->Get_DbPwd(), "p");
    EXPECT_EQ(project->Get_LinkDatabases()->Get_Count(), 1);
}

TEST_F(LinkDatabaseCommands, RemovingAnUnknownDatabaseChangesNothing)
{
    // A linked table has to exist first, otherwise a removal that ignored the id and dropped
    // linked tables would go unnoticed.
    root->AddLinkTable(linkId, "Customers", "CrmCustomers");
    ASSERT_EQ(error(), "");
    root->RemoveLinkDatabase("no-such-id");
    EXPECT_EQ(project->Get_LinkDatabases()->Get_Count(), 1);
    EXPECT_TRUE(database->Get_Table("CrmCustomers"));
}

} // namespace
