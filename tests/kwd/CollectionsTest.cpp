// Tables and fields are reached by 1-based number or by name ignoring case;
// the current table and field follow renames and removals.

#include "FakeSchemaSource.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Gives each test its own model, connected to a fake database of three tables, so renames and
// removals in one test do not reach the next.
class CollectionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "2019" is a name that looks like a number.
        db.setObjects({FakeDatabase::object("Orders", {"OrderID:3", "Customer:202", "1:203"}),
                       FakeDatabase::object("Customers", {"CustomerID:202", "City:202"}),
                       FakeDatabase::object("2019", {"ID:3"})});
        // The model reads its schema through this factory, which is how the objects set on db
        // reach it. They therefore have to be set before Connect.
        root = CreateCoKWD(db.factory());
        root->NewProject("shop");
        root->Connect("shopdb", "PostgreSQL", "", "", false, "", "public", "127.0.0.1", "5432", "web", "pw", "",
                      "DIRECT", "", "");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use database
        // without checking it again.
        ASSERT_EQ(root->Get_Project()->Get_ErrorText(), "");
        database = root->Get_Project()->Get_Database();
        ASSERT_TRUE(database);
        ASSERT_EQ(database->Get_TableCount(), 3);
    }

    // Turns a null result into "(none)", so that a lookup that finds nothing can be compared as
    // text like the others.
    static QString nameOf(const _KWDTablePtr& table) { return table ? table->Get_TableName() : "(none)"; }
    static QString nameOf(const _KWDFieldPtr& field) { return field ? field->Get_FieldName() : "(none)"; }

    // Declared first and so destroyed last: the model and its database are released before the
    // fake that supplied the factory.
    FakeDatabase db;
    _KWDPtr root;
    _KWDDatabasePtr database;
};

} // namespace

TEST_F(CollectionsTest, TablesByNumberOrNameIgnoringCase)
{
    // The type of the key decides the kind of lookup. The number 3 is the third table, but the
    // text "3" is a name, and no table has it; the text "2019" does find its table. Numbers
    // outside 1 to 3 find nothing, and neither does part of a name. The names expected for numbers
    // come from Get_TableByIndex, so no table order is assumed.
    const struct
    {
        QVariant key;
        QString expected;
    } cases[] = {
        {QVariant(1), nameOf(database->Get_TableByIndex(1))},
        {QVariant(3), nameOf(database->Get_TableByIndex(3))},
        {QVariant(0), "(none)"},
        {QVariant(4), "(none)"},
        {QVariant(-1), "(none)"},
        {QVariant(qint64(2)), nameOf(database->Get_TableByIndex(2))},
        {QVariant("orders"), "Orders"},
        {QVariant("CUSTOMERS"), "Customers"},
        {QVariant("2019"), "2019"},
        {QVariant("3"), "(none)"},
        {QVariant("Order"), "(none)"},
        {QVariant(""), "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameOf(database->Get_Table(c.key)), c.expected) << qPrintable(c.key.toString());

    QStringList byIndex;
    for (int i = 1; i <= database->Get_Tables()->Get_Count(); ++i)
        byIndex << nameOf(database->Get_Tables()->Get_Item(i));
    EXPECT_EQ(byIndex.size(), 3);
    // The size must still be 3 after duplicates are dropped, which shows that no two numbers lead
    // to the same table.
    byIndex.removeDuplicates();
    EXPECT_EQ(byIndex.size(), 3) << "every table once";
    EXPECT_EQ(nameOf(database->Get_Tables()->Get_Item(0)), "(none)");
    EXPECT_EQ(nameOf(database->Get_TableByIndex(4)), "(none)");
    EXPECT_TRUE(database->TableExists(QVariant("ORDERS")));
    EXPECT_FALSE(database->TableExists(QVariant("Nope")));
}

TEST_F(CollectionsTest, FieldsByNumberOrNameIgnoringCase)
{
    _KWDFieldsPtr fields = database->Get_Table("Orders")->Get_Fields();
    ASSERT_EQ(fields->Get_Count(), 3);
    // The third field is itself named "1", so the number 1 gives OrderID while the text "1" gives
    // that third field. The text "2" finds nothing although there is a second field.
    const struct
    {
        QVariant key;
        QString expected;
    } cases[] = {
        {QVariant(1), "OrderID"}, {QVariant(2), "Customer"}, {QVariant(3), "1"},     {QVariant(0), "(none)"},
        {QVariant(4), "(none)"},  {QVariant("customer"), "Customer"}, {QVariant("ORDERID"), "OrderID"},
        {QVariant("1"), "1"},     {QVariant("2"), "(none)"},        {QVariant("Cust"), "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameOf(fields->Get_Item(c.key)), c.expected) << qPrintable(c.key.toString());
    EXPECT_EQ(nameOf(fields->Get_ItemByIndex(1)), "OrderID");
    EXPECT_EQ(nameOf(fields->Get_ItemByIndex(4)), "(none)");
    EXPECT_TRUE(fields->Exists("CUSTOMER"));
    EXPECT_FALSE(fields->Exists("Nope"));
}

TEST_F(CollectionsTest, TheCurrentTableFollowsRenamesAndRemovals)
{
    _KWDTablesPtr tables = database->Get_Tables();
    EXPECT_EQ(tables->Get_CurrentTableName(), "");
    tables->SelectTable("orders");
    EXPECT_EQ(tables->Get_CurrentTableName(), "Orders") << "the name as the model keeps it";
    tables->SelectTable("Nope");
    EXPECT_EQ(tables->Get_CurrentTableName(), "") << "an unknown name selects nothing";

    tables->SelectTable("Orders");
    // The old name is matched ignoring case, and the selection moves along to the new name instead
    // of being lost.
    tables->RenameTable("ORDERS", "Bills");
    EXPECT_EQ(tables->Get_CurrentTableName(), "Bills");
    EXPECT_EQ(nameOf(database->Get_Table("bills")), "Bills");
    EXPECT_EQ(nameOf(database->Get_Table("Orders")), "(none)");
    // Customers already holds this name in another case, so the table has to stay reachable as
    // Bills.
    tables->RenameTable("Bills", "customers");
    EXPECT_EQ(nameOf(database->Get_Table("Bills")), "Bills") << "a name in use ignoring case is refused";

    // Removing the selected table clears the selection and leaves two of the three tables.
    tables->RemoveTable("bills");
    EXPECT_EQ(tables->Get_CurrentTableName(), "");
    EXPECT_EQ(database->Get_TableCount(), 2);
}

TEST_F(CollectionsTest, TheCurrentFieldFollowsRemovals)
{
    _KWDFieldsPtr fields = database->Get_Table("Orders")->Get_Fields();
    EXPECT_EQ(fields->Get_CurrentFieldName(), "");
    fields->SetCurrentField("CUSTOMER");
    EXPECT_EQ(fields->Get_CurrentFieldName(), "Customer");
    // An unknown name clears the earlier selection instead of keeping it.
    fields->SetCurrentField("Nope");
    EXPECT_EQ(fields->Get_CurrentFieldName(), "");

    ASSERT_TRUE(root->AddCustomField("Orders", "Total", "1"));
    fields->SetCurrentField("total");
    EXPECT_EQ(fields->Get_CurrentFieldName(), "Total");
    // Deleting the field under another spelling must both take it out of the list and clear the
    // selection that pointed to it.
    root->DeleteCustomField("Orders", "TOTAL");
    EXPECT_EQ(fields->Get_CurrentFieldName(), "");
    EXPECT_EQ(nameOf(fields->Get_Item("Total")), "(none)");
}

TEST_F(CollectionsTest, FieldListsFollowOrderChangesMadeOneAfterAnotherInSeveralObjects)
{
    _KWDFieldsPtr orders = database->Get_Table("Orders")->Get_Fields();
    _KWDFieldsPtr customers = database->Get_Table("Customers")->Get_Fields();
    const auto namesOf = [this](const _KWDFieldsPtr& fields) {
        QStringList names;
        for (int i = 1; i <= fields->Get_Count(); ++i)
            names << nameOf(fields->Get_ItemByIndex(i));
        return names;
    };
    ASSERT_EQ(namesOf(orders), QStringList({"OrderID", "Customer", "1"}));
    ASSERT_EQ(namesOf(customers), QStringList({"CustomerID", "City"}));
    // Each step changes orders in one or both lists, with no look in between, then reads both.
    const struct
    {
        std::vector<std::pair<QString, int>> orders;    // field and its new order
        std::vector<std::pair<QString, int>> customers; // field and its new order
        QStringList ordersAfter;
        QStringList customersAfter;
    } steps[] = {
        {{{"OrderID", 10}}, {{"CustomerID", 10}}, {"Customer", "1", "OrderID"}, {"City", "CustomerID"}},
        {{{"Customer", 20}, {"1", 30}}, {}, {"OrderID", "Customer", "1"}, {"City", "CustomerID"}},
        {{}, {{"City", 20}}, {"OrderID", "Customer", "1"}, {"CustomerID", "City"}},
        {{{"1", 1}}, {{"CustomerID", 30}}, {"1", "OrderID", "Customer"}, {"City", "CustomerID"}},
    };
    int step = 0;
    for (const auto& s : steps) {
        ++step;
        // The names are strings, so the field called "1" is found by its name here and not as the
        // first in the list.
        for (const auto& [name, order] : s.orders)
            orders->Get_Item(name)->Set_FieldOrder(order);
        for (const auto& [name, order] : s.customers)
            customers->Get_Item(name)->Set_FieldOrder(order);
        // Customers is read first although orders was changed first, so neither list may rely on
        // being read right after its own change. An untouched list must keep its order, as
        // customers does in step 2.
        EXPECT_EQ(namesOf(customers), s.customersAfter) << "step " << step;
        EXPECT_EQ(namesOf(orders), s.ordersAfter) << "step " << step;
    }
}
