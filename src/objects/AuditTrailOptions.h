#pragma once

#include "app/MainFormFeature.h"
#include "app/MainTypes.h"

#include <QList>
#include <QString>

#include <utility>

// The handlers of the "Audit Trail" page of the site options: where the
// generated site writes its audit trail (log files under a folder of the
// site, or a database table), which columns of that table play which part,
// and creating the table in the project database. The controls belong to
// the site options page; this feature answers their events.
//
// The column mapping is kept as project settings, one per field id of the
// statement "AuditTrail" of the statement file.
class AuditTrailOptions : public virtual MainFormFeature
{
public:
    // The status-bar hint of the log file folder.
    static const QString AuditTrailFolderHint;
    // The statement that makes the table; its field ids name the settings.
    static const QString AuditTrailStatement;

    // Answers the page's events (through its seams).
    void setupAuditTrailOptions();

    void edAuditTrailFolderChange();
    void edAuditTrailFolderExit();
    void edAuditTrailFolderMouseMove();
    void chkLogInOutAuditTrailChange();
    // Ticked: the table controls are on and the folder controls off; unticked
    // the other way round. Also run when the tab is shown.
    void chkAuditTrailToDbChange();
    void cbAuditTrailTableDropDown();
    void cbAuditTrailTableChange();
    // The column mapping dialog.
    void cbAuditTrailTableButtonClick();
    void btnCreateAuditTrailTableClick();

    // A name as the kind keeps unquoted names: lower case on MySQL and
    // PostgreSQL, upper case on Oracle, unchanged elsewhere.
    static QString AuditTrailCaseName(const QString& Name, TdbType Kind);

private:
    using FieldNames = QList<std::pair<QString, QString>>;   // field id, column name
    void AuditTrailTableCreated(TdbType Kind, const QString& TableName, const FieldNames& Fields);
};
