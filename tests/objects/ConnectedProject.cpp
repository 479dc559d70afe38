/*
 * Gives parameterised tests a project connected to a scratch database. SetUp creates orders with
 * two rows, builds the main window and the query builder, then fills in the connection and reads
 * the tables. The globals for data module, window and dialog are set before the connection is
 * made, and TearDown clears the window's and the dialog's before destroying them.
 */
#include "ConnectedProject.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "objects/frmQueryBuilder.h"
#include "support/TestDatabases.h"

ConnectedProject::ConnectedProject() = default;
ConnectedProject::~ConnectedProject() = default;

void ConnectedProject::SetUp()
{
    scratch = ScratchDatabase::create(GetParam());
    if (!scratch)
        VEXLON_MISSING(ScratchDatabase::kindName(GetParam()) << " is not configured");
    ASSERT_EQ(scratch->exec({"CREATE TABLE orders (id integer PRIMARY KEY, note varchar(40))",
                             "INSERT INTO orders VALUES (1, 'it''s')", "INSERT INTO orders VALUES (2, 'second')"}),
              "");
    dmUniDac = &dataModule;
    form = std::make_unique<TMainForm>();
    MainForm = form.get();
    dialog = std::make_unique<TfrmQueryBuilder>();
    frmQueryBuilder = dialog.get();
    ModelRoot->NewProject("views");
    ProjectName = "views";
    ModelProject = ModelRoot->Get_Project();
    scratch->fillDatabasePage(*form);
    form->CheckConnection(true);
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");
    form->BrowseData();
}

void ConnectedProject::TearDown()
{
    frmQueryBuilder = nullptr;
    dialog.reset();
    MainForm = nullptr;
    form.reset();
    dmUniDac = nullptr;
}

_KWDTablePtr ConnectedProject::object(const QString& name) const
{
    return ModelProject->Get_Database()->Get_Table(name);
}

// GoogleTest calls this for each parameter, so the database kind stands in the test's name.
std::string ConnectedProject::kindName(const ::testing::TestParamInfo<ScratchDatabase::Kind>& info)
{
    return ScratchDatabase::kindName(info.param);
}
