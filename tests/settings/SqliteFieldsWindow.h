#pragma once

// A shown main window over a new project on a real SQLite scratch database,
// with one table's Fields page in front: the ground the field panel tests
// stand on.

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

#include <gtest/gtest.h>

#include <memory>

class SqliteFieldsWindow : public ::testing::Test
{
protected:
    // Creates the tables, opens a new project of that name on them and puts
    // the Fields page of `table` in front. Skips without the data source.
    void openProjectOn(const QString& projectName, const QStringList& schema, const QString& table)
    {
        ShowAgainMessages::ResetShowAgainFlags();
        scratch = ScratchDatabase::create(ScratchDatabase::SQLite);
        if (!scratch)
            VEXLON_MISSING("the SQLite data source is not configured");
        ASSERT_EQ(scratch->exec(schema), "");
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject(projectName);
        ProjectName = projectName;
        ModelProject = ModelRoot->Get_Project();
        form->resize(1600, 1000);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        scratch->connect(ModelRoot);
        form->BrowseData();
        QTreeWidgetItem* database = form->TreeView1->topLevelItem(0);
        QTreeWidgetItem* node = nullptr;
        for (int g = 0; database && !node && g < database->childCount(); ++g)
            node = FindTreeNode(form->TreeView1, database->child(g), table, false);
        ASSERT_NE(node, nullptr);
        form->TreeView1->setCurrentItem(node);
        ASSERT_EQ(form->PageControl1->currentWidget(), form->TabFields);
    }
    // True when the set-up ended early: a skip or a failed step.
    bool notOpened() const { return IsSkipped() || HasFatalFailure(); }

    void TearDown() override
    {
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
    }

    static _KWDFieldPtr fieldOf(const QString& table, const QString& name)
    {
        return ModelProject->Get_Database()->Get_Table(QVariant(table))->Get_Fields()->Get_Item(QVariant(name));
    }
    // Focuses the field's row as a click does; the panels follow.
    void focusField(const QString& table, const QString& name, bool rebuildGrid)
    {
        form->ShowFieldGrid(table, rebuildGrid);
        GridRow* row = form->FindFieldRow(name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        ASSERT_TRUE(ClickGridCell(form->FieldGrid, row, FGridIdx::FieldNameColumn, Qt::LeftButton));
        ASSERT_EQ(form->GetCurrentField()->Get_FieldName(), name);
    }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
};
