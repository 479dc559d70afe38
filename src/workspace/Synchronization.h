#pragma once

#include "app/MainFormFeature.h"
#include "platform/MessageDlgTypes.h"

#include <QString>

#include <functional>

class QAction;
class QObject;
class QTreeWidgetItem;

// Synchronising the project with its changed database: as a whole, per
// object, or automatically.
class Synchronization : public virtual MainFormFeature
{
public:
    // The Tools menu's commands and the tree context menu's command; found by
    // object name when the window's command set made them, else made here.
    QAction* dxBarBtnSync = nullptr;
    QAction* dxBarBtnAutoSync = nullptr;
    QAction* dxBarBtnSyncTable = nullptr;

    // Whole project: type check, Database page check, compare, ask, sync, report.
    void dxBarBtnSyncClick();
    // The model's synchronisation and the rebuild of tree and grid; true when
    // the model reports no error. Shows nothing.
    bool SynchronizeDB(bool CheckLinkDb);
    // The object selected in the tree. With Sender dxBarBtnSyncTable it
    // compares first and tells the outcome; any other Sender synchronises at
    // once, silently.
    void dxBarBtnSyncTableClick(QObject* Sender);
    void dxBarBtnAutoSyncClick();

    // True when the Database page's kind cannot describe the database the
    // project was made from (stored type key and connection string).
    static bool DatabaseTypeChanged(const QString& PageKind, const QString& StoredType,
                                    const QString& StoredConnStr);

    // The tree's change handling for a node whose object was just
    // synchronised (the tree's Tag is 2 when it runs): rebuilds the object's
    // field nodes, row and pages without loading it again. Set by the tree's
    // owner; without it only the model is brought up to date.
    using TObjectRefresh = std::function<void(QTreeWidgetItem* node)>;
    void setSyncObjectRefresh(TObjectRefresh refresh) { m_objectRefresh = std::move(refresh); }

protected:
    void setupSynchronization();

private:
    int compareWithPageValues();
    void reportSynchronization(bool synchronized);
    void reportCompareFailure();
    void offerReport(const QString& text, TMsgDlgType kind);
    bool synchronizeObject(const QString& name, QTreeWidgetItem* node);
    void selectDatabaseNode();

    TObjectRefresh m_objectRefresh;
    QString m_syncWarning; // what the last synchronisation left out
};
