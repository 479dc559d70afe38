/*
 * Builds a shown main window over a new project and a scratch database with awkward field names,
 * and takes it all down again after each test. SetUp goes from the database and its tables to the
 * form, the project and the connection, and only then fills the tree and grid, because each step
 * works on what the earlier ones made. The form and the model are also reachable through globals,
 * which SetUp sets and TearDown clears. Lookups read the model through such a global, while
 * focusRow goes through the grid and so needs its rows filled.
 */
#include "SalesProject.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "kwd/KwdProject.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/Grid.h"
#include "support/TestDatabases.h"

#include <QTest>

namespace {

// Doubles the quote character inside a name before wrapping it: tick`name becomes `tick``name` on
// MariaDB, while the other two servers double the double quotes around hi.
QString quoted(ScratchDatabase::Kind kind, const QString& name)
{
    const QString q = kind == ScratchDatabase::MariaDB ? QStringLiteral("`") : QStringLiteral("\"");
    return q + QString(name).replace(q, q + q) + q;
}

QStringList salesSchema(ScratchDatabase::Kind kind)
{
    const auto q = [kind](const QString& name) { return quoted(kind, name); };
    const QString binary = kind == ScratchDatabase::PostgreSQL ? "bytea" : "blob";
    return {
        "CREATE TABLE sales (id integer PRIMARY KEY, " + q("Order Date") + " date, " + q("a=b,c") + " integer, "
            + q("Say \"hi\"") + " varchar(10), " + q("back\\slash") + " varchar(10), amount numeric(10,2), picture "
            + binary + ", customer integer, " + q("Order]Date") + " varchar(10), " + q("tick`name") + " varchar(10))",
        "CREATE TABLE customers (id integer PRIMARY KEY, name varchar(40), region integer)",
        "CREATE TABLE sale_lines (id integer PRIMARY KEY, sale integer, customer integer, parent integer)",
    };
}

} // namespace

// Constructor and destructor are defined here because the header only declares TMainForm, and
// unique_ptr needs the complete class to delete it.
SalesProject::SalesProject() = default;
SalesProject::~SalesProject() = default;

std::string SalesProject::kindName(const ::testing::TestParamInfo<ScratchDatabase::Kind>& info)
{
    return ScratchDatabase::kindName(info.param);
}

void SalesProject::SetUp()
{
    scratch = ScratchDatabase::create(GetParam());
    if (!scratch)
        VEXLON_MISSING(ScratchDatabase::kindName(GetParam()) << " is not configured");
    // exec gives back an error text, so an empty one means the tables were created.
    ASSERT_EQ(scratch->exec(salesSchema(GetParam())), "");
    form = std::make_unique<TMainForm>();
    MainForm = form.get();
    ModelRoot->NewProject("sales");
    ProjectName = "sales";
    ModelProject = ModelRoot->Get_Project();
    scratch->fillDatabasePage(*form);
    form->CheckConnection(true);
    // A failed connection shows up as an error text in the project, and without this check the
    // tests would go on with an empty window.
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");
    form->BrowseData();
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

void SalesProject::TearDown()
{
    // Cleared before the form is destroyed, so the global never points to a deleted window.
    MainForm = nullptr;
    form.reset();
    ProjectName.clear();
    ModelProject.reset();
}

_KWDTablePtr SalesProject::object(const QString& name) const
{
    return ModelProject->Get_Database()->Get_Table(QVariant(name));
}

_KWDFieldPtr SalesProject::field(const QString& table, const QString& name) const
{
    return object(table)->Get_Fields()->Get_Item(QVariant(name));
}

void SalesProject::focusRow(const QString& name)
{
    GridRow* row = form->FindTableRow(name);
    ASSERT_NE(row, nullptr) << name.toStdString();
    form->TableGrid->setFocusedCell(row);
    ASSERT_EQ(form->GetCurrentTable()->Get_TableName(), name);
}

void SalesProject::setReadOnlySetting(const QString& name, const QString& value)
{
    // The settings are reached through props() of the concrete project class, hence the cast from
    // the model's pointer.
    auto* project = dynamic_cast<TKwdProject*>(ModelProject.get());
    ASSERT_NE(project, nullptr);
    project->props().set(name, value);
}
