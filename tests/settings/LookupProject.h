#pragma once

// A small SQLite project for the lookup tests: "people" whose category_id
// picks a row of "categories" from a list.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ShowAgainMessages.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/Grid.h"
#include "platform/GridRow.h"
#include "settings/FieldGridColumns.h"
#include "support/GridClicks.h"
#include "support/TestDatabases.h"

#include <QTest>
#include <QTreeWidget>

#include <ostream>

#include <gtest/gtest.h>

#include <memory>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class LookupProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShowAgainMessages::ResetShowAgainFlags();
        scratch = ScratchDatabase::create(ScratchDatabase::SQLite);
        if (!scratch)
            VEXLON_MISSING("the SQLite data source is not configured");
        ASSERT_EQ(scratch->exec({"CREATE TABLE categories (id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(40), "
                                 "code varchar(10), price NUMERIC(10,2))",
                                 "CREATE TABLE people (id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(40), "
                                 "category_id INTEGER, city varchar(40), region varchar(40), born DATE)"}),
                  "");
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject("lookups");
        ProjectName = "lookups";
        ModelProject = ModelRoot->Get_Project();
        form->resize(1600, 1000);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        scratch->connect(ModelRoot);
        form->BrowseData();
        QTreeWidgetItem* database = form->TreeView1->topLevelItem(0);
        QTreeWidgetItem* node = nullptr;
        for (int g = 0; database && !node && g < database->childCount(); ++g)
            node = FindTreeNode(form->TreeView1, database->child(g), "people", false);
        ASSERT_NE(node, nullptr);
        form->TreeView1->setCurrentItem(node);
        ASSERT_EQ(form->PageControl1->currentWidget(), form->TabFields);
        field("category_id")->Set_FieldEditTag("SELECT");
        field("category_id")->Set_OptionSource("Table");
    }
    void TearDown() override
    {
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
    }

    static _KWDFieldPtr field(const QString& name, const QString& table = "people")
    {
        return ModelProject->Get_Database()->Get_Table(QVariant(table))->Get_Fields()->Get_Item(QVariant(name));
    }
    static void lookup(const QString& name, const QString& table, const QString& link, const QString& display)
    {
        field(name)->Set_LookupTable(table);
        field(name)->Set_LinkField(link);
        field(name)->Set_DisplayField1(display);
    }
    // Focuses the field's row in the Fields grid as a click does; the panels follow.
    void focus(const QString& name)
    {
        form->ShowFieldGrid("people", true);
        GridRow* row = form->FindFieldRow(name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        ASSERT_TRUE(ClickGridCell(form->FieldGrid, row, FGridIdx::FieldNameColumn, Qt::LeftButton));
        ASSERT_EQ(form->GetCurrentField()->Get_FieldName(), name);
    }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
};
