/*
 * Carries the copy command from the menu action to the refreshed views. The click handler asks for
 * both names, lets ModelRoot do the copying, then has RefreshCopiedObject bring the target's tree
 * node and grid row up to date. A failure text from the model is kept until that is done and shown
 * last.
 */
#include "settings/TableSettingsCopy.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/frmSetting.h"
#include "platform/Dialogs.h"
#include "platform/HourglassCursor.h"
#include "platform/PaintingHeld.h"
#include "platform/VerticalGrid.h"
#include "workspace/ObjectTree.h"

#include <QAction>
#include <QStringList>
#include <QTreeWidget>

void TableSettingsCopy::setupTableSettingsCopy()
{
    QObject::connect(form()->command(QStringLiteral("dxBarBtnCopyTableSettings")), &QAction::triggered, form(),
                     [this] { dxBarBtnCopyTableSettingsClick(); });
}

void TableSettingsCopy::dxBarBtnCopyTableSettingsClick()
{
    if (!ModelRoot || !ModelRoot->Get_HasProject())
        return;
    TMainForm* mainForm = form();
    SettingDialogScope dialog;
    dialog->setWindowTitle(QStringLiteral("Copy Table Settings"));
    dialog->SetHelp(QStringLiteral("tools.htm#copyt"));
    QStringList names = mainForm->LoadedTables().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The empty entry comes first in both lists, so either row can stand without a choice.
    names.insert(0, QString());
    dialog->rSourceTable->setItems(names);
    dialog->rTargetTable->setItems(names);
    // The dialog refuses an empty or identical pair before it closes.
    if (!dialog->Execute())
        return;
    const QString source = dialog->rSourceTable->valueText();
    const QString target = dialog->rTargetTable->valueText();
    QString error;
    {
        // The inner block ends the hourglass and the painting hold before the error box opens.
        HourglassCursor hourglass;
        PaintingHeld treeUpdate(mainForm->TreeView1);
        ModelRoot->CopyTableSettings(source, target);
        // Read straight after the copy, so the text belongs to it and not to the model calls of
        // the refresh.
        error = ModelProject->Get_ErrorText();
        RefreshCopiedObject(target);
    }
    if (!error.isEmpty())
        Dialogs::ShowError(error);
}

void TableSettingsCopy::RefreshCopiedObject(const QString& Target)
{
    TMainForm* mainForm = form();
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    // An empty or unknown target gives no table, and nothing is refreshed.
    const _KWDTablePtr table = database && !Target.isEmpty() ? database->Get_Table(Target) : nullptr;
    if (!table)
        return;
    QTreeWidgetItem* node = mainForm->FindTableNode(table, true);
    const QString group = ObjectTree::GroupCaptionOf(ObjectTree::ObjectKindOf(table));
    // The inner search finds the group's row at the top level, the outer one the object below it.
    GridRow* row = FindGridNode(mainForm->TableGrid, table->Get_TableName(),
                                FindGridNode(mainForm->TableGrid, group, nullptr));
    mainForm->UpdateTableNode(table, node, row);
}
