#pragma once

// A shown main window over a real SQLite project on the table "people"
// (id, name, notes, photo, born, price), with the Fields page in front, and
// helpers to focus a field and reach the field panels.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ShowAgainMessages.h"
#include "kwd/KwdField.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "platform/Grid.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "settings/FieldGridColumns.h"
#include "support/GridClicks.h"
#include "support/TestDatabases.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

class FieldPanelsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SettingsStore().eraseSection("Fields");
        SettingsStore().deleteValue("Settings\\General", "CustomValidationFunctions");
        ShowAgainMessages::ResetShowAgainFlags();
        scratch = ScratchDatabase::create(ScratchDatabase::SQLite);
        if (!scratch)
            VEXLON_MISSING("the SQLite data source is not configured");
        ASSERT_EQ(scratch->exec({"CREATE TABLE people (id INTEGER PRIMARY KEY AUTOINCREMENT, name varchar(40), "
                                 "notes TEXT, photo BLOB, born DATE, price NUMERIC(10,2))"}),
                  "");
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        ModelRoot->NewProject("panels");
        ProjectName = "panels";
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
    }
    void TearDown() override
    {
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
    }

    static _KWDFieldPtr field(const QString& name)
    {
        return ModelProject->Get_Database()->Get_Table(QVariant("people"))->Get_Fields()->Get_Item(QVariant(name));
    }
    static void patch(const QString& name, const char* property, const QVariant& value)
    {
        dynamic_cast<TKwdField&>(*field(name)).props().set(QString::fromLatin1(property), value);
    }
    // Focuses the field's row as a click does; the panels follow.
    void focus(const QString& name)
    {
        form->ShowFieldGrid("people", false);
        GridRow* row = form->FindFieldRow(name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        ASSERT_TRUE(ClickGridCell(form->FieldGrid, row, FGridIdx::FieldNameColumn, Qt::LeftButton));
        ASSERT_EQ(form->GetCurrentField()->Get_FieldName(), name);
    }
    void clickTag(QAction* button)
    {
        QWidget* widget = nullptr;
        for (QToolBar* bar : {form->toolBar("Edit Tag"), form->toolBar("View As")})
            if (bar->actions().contains(button))
                widget = bar->widgetForAction(button);
        ASSERT_NE(widget, nullptr) << button->text().toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    QString enabledTags() const
    {
        QString letters;
        const QString all = "TPRCSAFH";
        const QList<QAction*> buttons = form->toolBar("Edit Tag")->actions();
        for (int i = 0; i < buttons.size(); ++i)
            letters += buttons.at(i)->isEnabled() ? all.at(i) : QChar('-');
        return letters;
    }
    VerticalGridRow* editRow(const QString& name) const { return form->vgEditTag->row(name); }
    // Names (without "vgr") of the shown Edit Tag rows in display order.
    QString shownRows() const
    {
        QStringList names;
        for (VerticalGridRow* row : form->vgEditTag->rows())
            if (row->isRowVisible())
                names << row->name().mid(3);
        return names.join(' ');
    }
    bool shown(const QWidget* panel) const { return form->IsFieldPanelShown(panel); }
    // Types into a text row's editor, key by key, as the user does.
    void type(const QString& rowName, const QString& text)
    {
        VerticalGridRow* row = editRow(rowName);
        ASSERT_TRUE(form->vgEditTag->openEditor(row)) << rowName.toStdString();
        auto* line = qobject_cast<QLineEdit*>(form->vgEditTag->openEditorWidget());
        ASSERT_NE(line, nullptr);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, text);
    }

    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
};

