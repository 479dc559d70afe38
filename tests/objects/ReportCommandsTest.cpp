// Adding and editing reports through the report wizard, over a real database.
#include "QStringPrint.h"
#include "SalesProject.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ObjectNameList.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/ReportCommands.h"
#include "objects/frmRptWiz.h"
#include "support/ModalAnswerer.h"
#include "workspace/ObjectTree.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TEST(SortDirectionNames, OnlyCodeTwoIsDescendingAndNoCodeReadsOutsideTheTable)
{
    const struct
    {
        int code;
        const char* name;
    } cases[] = {{1, "ASC"}, {2, "DESC"}, {0, "ASC"}, {3, "ASC"}, {-1, "ASC"}, {256, "ASC"}};
    for (const auto& c : cases)
        EXPECT_EQ(ReportCommands::SortDirectionName(c.code), c.name) << c.code;
}

class ReportCommandsOnServer : public SalesProject
{
protected:
    QTreeWidgetItem* reportNode(const QString& name) const
    {
        QTreeWidgetItem* group =
            FindTreeNode(form->TreeView1, form->TreeView1->topLevelItem(0), QStringLiteral("Reports"), false);
        return group ? FindTreeNode(form->TreeView1, group, name, false) : nullptr;
    }
};

TEST_P(ReportCommandsOnServer, CancellingTheWizardAddsNothing)
{
    const int before = ObjectNames->count();
    ModalAnswerer answerer;
    answerer.done(QDialog::Rejected);
    form->dxBarBtnAddReportClick();
    EXPECT_EQ(object("Report1"), nullptr);
    EXPECT_EQ(ObjectNames->count(), before);
}

VEXLON_SALES_ON(ReportCommandsOnServer, ScratchDatabase::PostgreSQL, ScratchDatabase::SQLite);

} // namespace
