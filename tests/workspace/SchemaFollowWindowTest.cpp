// What the window tells when the project cannot follow its database: names
// left out at Connect, and a synchronisation that could not read a view.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "support/ModalAnswerer.h"
#include "support/TestDatabases.h"

#include <QAction>
#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives a real main window over a scratch database and checks the texts of the boxes it raises.
// start() creates the database, applies the schema and points the window and the global project
// variables at it. A test then runs a window command while a ModalAnswerer, given its answers
// beforehand, clicks the named button and collects the text. The globals outlive a test, so
// TearDown() puts them back to empty.
class SchemaFollowWindow : public ::testing::Test
{
protected:
    // Opens the window on a new project over a scratch database holding `schema`.
    bool start(ScratchDatabase::Kind kind, const QStringList& schema)
    {
        // Null when this kind of server is not configured; the false returned then lets the test
        // report that before it touches the scratch database or the window.
        scratch = ScratchDatabase::create(kind);
        if (!scratch)
            return false;
        // exec() returns the error text, empty on success. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_EQ(scratch->exec(schema), "");
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject("follow");
        ProjectName = "follow";
        DatabaseName.clear(); // no database to replace: Connect asks nothing first
        ModelProject = ModelRoot->Get_Project();
        scratch->fillDatabasePage(*form);
        EXPECT_EQ(form->cbDbType->currentText(), scratch->pageKind());
        return true;
    }

    void TearDown() override
    {
        // The global holds a plain pointer to the window owned by `form`, so it is cleared before
        // the window is destroyed.
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ProjectFileName.clear();
        DatabaseName.clear();
        ModelProject.reset();
    }

    _KWDTablePtr table(const QString& name) const
    {
        return ModelRoot->Get_Project()->Get_Database()->Get_Table(name);
    }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
};

TEST_F(SchemaFollowWindow, ConnectTellsEveryObjectAndFieldLeftOutForDifferingOnlyInCase)
{
    // The quotes keep the letter case: unquoted, PostgreSQL would fold both names to upper and
    // refuse the second table.
    if (!start(ScratchDatabase::PostgreSQL, {"CREATE TABLE \"UPPER\" (id int)", "CREATE TABLE \"upper\" (id int)",
                                             "CREATE TABLE spaced (\"a b\" int, \"A B\" int)"}))
        VEXLON_MISSING("PostgreSQL is not configured");
    QStringList texts;
    ModalAnswerer answerer;
    answerer.answerBox("OK", texts);
    form->BtnConnectClick();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains("Object skipped: upper (its name differs from UPPER only in case)"))
        << texts.first().toStdString();
    EXPECT_TRUE(texts.first().contains("Field skipped: spaced.A B (its name differs from a b only in case)"))
        << texts.first().toStdString();
    // The lookup ignores letter case, so the stored name is compared as well to tell which of the
    // two tables was kept.
    ASSERT_TRUE(table("UPPER"));
    EXPECT_EQ(table("UPPER")->Get_TableName(), "UPPER");
}

TEST_F(SchemaFollowWindow, ASynchronisationThatCannotReadAViewSaysItDidNotCompleteAndKeepsItsFields)
{
    if (!start(ScratchDatabase::MariaDB,
               {"CREATE TABLE people (id int PRIMARY KEY, first_name varchar(20), last_name varchar(20))",
                "CREATE VIEW people_names AS SELECT id, first_name, last_name FROM people"}))
        VEXLON_MISSING("MariaDB is not configured");
    ASSERT_TRUE(form->CheckConnection(true));
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");
    form->BrowseData();
    table("people_names")->Get_Fields()->Get_Item(QStringLiteral("first_name"))->Set_FieldCaption("Given name");
    // MariaDB keeps the old column name in the view's definition, so the view can no longer be
    // read while people itself still can.
    ASSERT_EQ(scratch->exec({"ALTER TABLE people RENAME COLUMN last_name TO surname"}), "");

    QStringList texts;
    ModalAnswerer answerer;
    // Yes starts the synchronisation; No declines what the second box offers, and that second text
    // is the one examined.
    answerer.answerBox("Yes", texts);
    answerer.answerBox("No", texts);
    form->dxBarBtnSync->trigger();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].contains("did not complete for people_names")) << texts[1].toStdString();
    EXPECT_FALSE(texts[1].contains("successfully")) << texts[1].toStdString();
    EXPECT_EQ(table("people_names")->Get_Fields()->Get_Count(), 3);
    EXPECT_EQ(table("people_names")->Get_Fields()->Get_Item(QStringLiteral("first_name"))->Get_FieldCaption(),
              "Given name");
    ASSERT_TRUE(table("people")->Get_Fields()->Get_Item(QStringLiteral("surname"))) << "the rest was synchronised";
}

} // namespace
