#pragma once

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "support/ScratchDatabase.h"
#include "support/TestDatabases.h"

#include <gtest/gtest.h>

#include <memory>

// The main window over a project whose SQLite database has a user table
// ("users": a key, a required login name, a password, an e-mail address, an
// activated flag, a memo profile, a level, a text parent ID), tables for
// dynamic user levels and an ordinary table. The user table, its login name
// and password fields are chosen; everything else is as a new project has it.
class SecurityProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scratch = ScratchDatabase::create(ScratchDatabase::SQLite);
        if (!scratch)
            VEXLON_MISSING("the SQLite data source is not configured");
        ASSERT_EQ(scratch->exec({"CREATE TABLE users (id integer PRIMARY KEY, login varchar(20) NOT NULL, "
                                 "pwd varchar(20), email varchar(60), activated integer, profile text, "
                                 "lvl integer, parent varchar(10))",
                                 "CREATE TABLE members (uid integer PRIMARY KEY, name varchar(20))",
                                 "CREATE TABLE levels (level_id integer PRIMARY KEY, level_name varchar(20))",
                                 "CREATE TABLE perms (level_id integer, tbl varchar(80), permission integer)",
                                 "CREATE TABLE orders (id integer PRIMARY KEY, owner integer)"}),
                  "");
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject("security");
        ProjectName = "security";
        ModelProject = ModelRoot->Get_Project();
        scratch->connect(ModelRoot);
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        form->BrowseData();
        database = ModelProject->Get_Database();
        ModelProject->Set_SecurityType("Use Table");
        ModelProject->Set_SecurityTable("users");
        ModelProject->Set_LoginNameField("login");
        ModelProject->Set_PasswordField("pwd");
    }
    void TearDown() override
    {
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
        ShowAgainFlags.fill(true);
    }

    _KWDTablePtr table(const QString& name) const { return database->Get_Table(name); }
    _KWDFieldPtr field(const QString& tableName, const QString& fieldName) const
    {
        return table(tableName)->Get_Fields()->Get_Item(fieldName);
    }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
    _KWDDatabasePtr database;
};
