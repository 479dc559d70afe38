#include "workspace/DatabaseConnection.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QTabWidget>
#include <QTreeWidget>

void DatabaseConnection::RemoveDB(bool CloseApp)
{
    TMainForm* mainForm = form();
    if (!ModelRoot || ModelRoot->Get_DatabaseCount() <= 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mainForm->dpDatabase->setEnabled(false);
    try {
        ModelRoot->CloseDatabase();
    } catch (...) {
        mainForm->dpDatabase->setEnabled(true);
        QApplication::restoreOverrideCursor();
        throw;
    }
    mainForm->dpDatabase->setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (CloseApp)
        return;
    DatabaseName.clear();
    mainForm->TreeView1->clear();
    if (ObjectNames)
        ObjectNames->clear();
    mainForm->UpdateStatusBar(true);
    mainForm->pcMain->setCurrentWidget(mainForm->tsSettings);
    mainForm->barButton(QStringLiteral("dxBarBtnViewTag"))->setEnabled(false);
    mainForm->barButton(QStringLiteral("dxBarBtnEditTag"))->setEnabled(false);
}
