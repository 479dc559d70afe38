/*
 * Adds database views through the query builder and turns custom views into database views. The
 * two toolbar buttons lead to their click handlers once setupViewCommands has connected them. Both
 * paths work on the global project model and the main form's tree, and end by looking up the view
 * under "Views". A conversion changes the database first, then the model, and then the places that
 * refer to the old name.
 */
#include "objects/ViewCommands.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDRelationship.h"
#include "model/KWDTable.h"
#include "objects/frmQueryBuilder.h"
#include "platform/Dialogs.h"
#include "platform/HourglassCursor.h"
#include "workspace/EDatabaseError.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

TqbType ViewCommands::QbTypeOf(TdbType Kind)
{
    switch (Kind) {
    case dbAccess: return qbAccess;
    case dbMSSQL: return qbMSSQL;
    case dbMySQL: return qbMySQL;
    case dbOracle: return qbOracle;
    case dbPostgreSQL: return qbPostgreSQL;
    default: return qbSQL;
    }
}

QString ViewCommands::OdbcDataSourceString(const QString& Dsn, const QString& Uid, const QString& Pwd)
{
    return QStringLiteral("DSN=") + DatabaseKinds::OdbcValue(Dsn) + QStringLiteral(";UID=") + DatabaseKinds::OdbcValue(Uid)
           + QStringLiteral(";PWD=") + DatabaseKinds::OdbcValue(Pwd);
}

// The kind is returned even when there is no query builder or no open database; then the builder
// is simply left as it was.
TdbType ViewCommands::PrepareQueryBuilder()
{
    TMainForm* f = form();
    const TdbType kind = f->GetDbType();
    const _KWDDatabasePtr db = ModelProject ? ModelProject->Get_Database() : nullptr;
    if (!frmQueryBuilder || !db)
        return kind;
    frmQueryBuilder->setQBType(QbTypeOf(kind));
    // An ODBC project connects by its data source name, user and password; the others use the
    // connection string the main form builds.
    if (db->Get_DbType() == QLatin1String("ODBC"))
        frmQueryBuilder->setConnectionString(OdbcDataSourceString(db->Get_DbName(), db->Get_DbUid(), db->Get_DbPwd()));
    else
        frmQueryBuilder->setConnectionString(f->GetConnStr(true));
    return kind;
}

QString ViewCommands::GetNewName(const QString& ABaseName)
{
    // With View1 and View2 taken, View3 is returned. Without a list of object names the first
    // candidate, View1, is accepted.
    for (int n = 1;; ++n) {
        const QString name = ABaseName + QString::number(n);
        if (!ObjectNames || !ObjectNames->contains(name))
            return name;
    }
}

void ViewCommands::setupViewCommands()
{
    TMainForm* f = form();
    // The form is the context object, so the connection ends with it. A button that is not found
    // is skipped.
    if (QAction* create = f->barButton(QStringLiteral("dxBarBtnAddView")))
        QObject::connect(create, &QAction::triggered, f, [this] { dxBarBtnAddViewClick(); });
    if (QAction* convert = f->barButton(QStringLiteral("dxBarBtnConvertCustomView")))
        QObject::connect(convert, &QAction::triggered, f, [this] { dxBarBtnConvertCustomViewClick(); });
}

void ViewCommands::dxBarBtnAddViewClick()
{
    if (!frmQueryBuilder)
        return;
    // The query builder is one global object, so mode, name, SQL and edit state are all set anew
    // before it is shown.
    frmQueryBuilder->setQBMode(qbView);
    PrepareQueryBuilder();
    frmQueryBuilder->setName(GetNewName(QStringLiteral("View")));
    frmQueryBuilder->setSQL(QString());
    frmQueryBuilder->setEditMode(false);
    frmQueryBuilder->edName->setEnabled(true);
    if (!frmQueryBuilder->Execute())
        return;
    // The name is read back after Execute because the name field was enabled and the proposed name
    // may have been changed.
    showNewView(frmQueryBuilder->Name());
}

// The new view in the tree and the grid under "Views", selected.
void ViewCommands::showNewView(const QString& Name)
{
    TMainForm* f = form();
    const _KWDTablePtr table = ModelProject->Get_Database()->Get_Table(Name);
    // A view the model does not know adds no node.
    if (!table)
        return;
    f->AddTableNode(table);
    f->RenumberTables();
    QTreeWidgetItem* group = FindTreeNode(f->TreeView1, f->TreeView1->topLevelItem(0), QStringLiteral("Views"), false);
    if (group)
        FindTreeNode(f->TreeView1, group, Name, true);
    f->UpdateGroupRows();
}

void ViewCommands::dxBarBtnConvertCustomViewClick()
{
    QTreeWidgetItem* node = form()->TreeView1->currentItem();
    if (!node)
        return;
    try {
        convertCustomView(node->text(0));
    } catch (const EDatabaseError& e) {
        Dialogs::ShowError(e.message());
    } catch (const std::exception& e) {
        Dialogs::ShowError(QString::fromUtf8(e.what()));
    }
}

// Every check that can refuse comes before the confirmation, and nothing is changed until it is
// accepted.
void ViewCommands::convertCustomView(const QString& N)
{
    TMainForm* f = form();
    const _KWDTablePtr custom = ModelProject->Get_Database()->Get_Table(N);
    if (!custom)
        return;
    const QString error = custom->Get_ErrorText().trimmed();
    if (!error.isEmpty()) {
        Dialogs::ShowError(QStringLiteral("The Custom View has error, please fix it first.\n\nError: ") + error);
        return;
    }
    QString sql = custom->Get_CustomViewSQL();
    if (sql.trimmed().isEmpty()) {
        Dialogs::ShowError(QStringLiteral("Missing SQL."));
        return;
    }
    if (!Dialogs::ConfirmOkCancel(
            QStringLiteral("Are you sure you want to convert Custom View '%1' to database view? This action cannot be undone.").arg(N)))
        return;
    HourglassCursor hourglass;
    // V starts as the old name and is passed as a variable; the code below uses what it holds
    // after DoView and compares it with N.
    QString V = N;
    if (!f->DoView(QStringLiteral("CREATE"), V, sql))
        return;
    // The model is converted only once the view exists in the database. Whether it worked is read
    // from the project's error text, not from a return value.
    ModelRoot->ConvertCustomViewToView(N, V);
    const QString modelError = ModelProject->Get_ErrorText();
    if (!modelError.isEmpty()) {
        // The project keeps its custom view; the view must not stay behind.
        QString ignored;
        f->DoView(QStringLiteral("DROP"), V, ignored);
        Dialogs::ShowError(modelError);
        return;
    }
    // When the name is unchanged, the references still fit and nothing has to be rewritten.
    if (V != N)
        RepointReferences(N, V);
    f->BrowseData();
    QTreeWidgetItem* group = FindTreeNode(f->TreeView1, f->TreeView1->topLevelItem(0), QStringLiteral("Views"), false);
    if (group)
        FindTreeNode(f->TreeView1, group, V, true);
}

// Names are compared exactly, including case. Each setting is tested on its own, since one view
// may serve in several roles.
void ViewCommands::RepointReferences(const QString& N, const QString& V)
{
    TMainForm* f = form();
    const _KWDDatabasePtr db = ModelProject->Get_Database();
    if (ModelProject->Get_SecurityTable() == N)
        ModelProject->Set_SecurityTable(V);
    if (db->Get_UserLevelTable() == N)
        db->Set_UserLevelTable(V);
    if (db->Get_UserLevelPermissionTable() == N)
        db->Set_UserLevelPermissionTable(V);
    if (ModelProject->Get_AuditTrailTable() == N)
        ModelProject->Set_AuditTrailTable(V);
    {
        BookmarkGuard bookmark(*f);
        // The model's collections count from 1, so the loops run up to and including the count.
        for (int i = 1; i <= db->Get_TableCount(); ++i) {
            const _KWDTablePtr table = db->Get_TableByIndex(i);
            if (table->Get_TableType() == QLatin1String("REPORT") && table->Get_ReportSourceTable() == N)
                table->Set_ReportSourceTable(V);
            const _KWDFieldsPtr fields = table->Get_Fields();
            // A table without a fields object is skipped by the null test in the loop condition.
            for (int k = 1; fields && k <= fields->Get_Count(); ++k)
                if (fields->Get_ItemByIndex(k)->Get_LookupTable() == N)
                    fields->Get_ItemByIndex(k)->Set_LookupTable(V);
        }
    }
    for (int r = 1; r <= ModelProject->Get_RelationshipCount(); ++r) {
        const _KWDRelationshipPtr relation = ModelProject->Get_Relationship(r);
        // Master and detail are tested separately, so a relationship of the view with itself gets
        // both ends renamed.
        if (relation->Get_MasterTable() == N)
            relation->Set_MasterTable(V);
        if (relation->Get_DetailTable() == N)
            relation->Set_DetailTable(V);
    }
}
