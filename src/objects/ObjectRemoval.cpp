/*
 * Deletes project objects from the model and the window together, and shows the SQL and error text
 * of the selected one. Both delete paths ask through confirmDelete and then call removeObject,
 * which takes the object out of the model before the window forgets it. Single deletion starts
 * from the selected tree node and, for a database view, needs the DROP to succeed first. Bulk
 * deletion collects the objects with an error text, then asks about them one by one. Table numbers
 * and group rows are brought up to date after the removals.
 */
#include "objects/ObjectRemoval.h"

#include "app/Globals.h"
#include "app/ImageLists.h"
#include "app/MainForm.h"
#include "app/ObjectNameList.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/PaintingHeld.h"
#include "settings/frmProperties.h"

#include <QAction>
#include <QTreeWidget>

#include <utility>
#include <vector>

namespace {

// The kinds after whose removal removeObject refreshes the report images; for other kinds, such as
// a report itself, the images are left alone.
bool refreshesReports(int Kind)
{
    return Kind == ObjectTree::ViewKind || Kind == ObjectTree::CustomViewKind || Kind == ObjectTree::LinkTableKind;
}

} // namespace

QString ObjectRemoval::DeleteQuestion(const QString& Name, int References)
{
    QString question = QStringLiteral("Are you sure you want to delete '") + Name + QStringLiteral("'?");
    // Zero references leave the plain question, 1 gets the singular wording and 3 gives "3
    // settings refer to it". The number is filled into the second literal before it is appended,
    // so a "%1" in the object's name stays as it is.
    if (References == 1)
        question += QStringLiteral("\n\n1 setting refers to it (menu item, lookup table, security, user level or "
                                   "audit trail table): it will be removed or cleared.");
    else if (References > 1)
        question += QStringLiteral("\n\n%1 settings refer to it (menu items, lookup tables, security, user level or "
                                   "audit trail tables): they will be removed or cleared.")
                        .arg(References);
    return question;
}

void ObjectRemoval::setupObjectRemoval()
{
    TMainForm* f = form();
    // An action the form does not have is skipped. The form is the context of each connection, but
    // the handlers capture this, so this object must live as long as the form can call them.
    const auto connect = [f](const char* name, auto handler) {
        if (QAction* action = f->barButton(QString::fromLatin1(name)))
            QObject::connect(action, &QAction::triggered, f, handler);
    };
    // The four commands can share one handler because it works from the selected node, not from
    // the action that was clicked.
    for (const char* name : {"dxBarBtnDeleteCustomView", "dxBarBtnDeleteReport", "dxBarBtnDeleteView",
                             "dxBarBtnDeleteLinkTable"})
        connect(name, [this] { dxBarBtnDeleteCustomViewClick(); });
    connect("dxBarBtnDeleteFile", [this] { dxBarBtnDeleteFileClick(); });
    connect("dxBarBtnDeleteInvalidObjects", [this] { dxBarBtnDeleteInvalidObjectsClick(); });
    connect("dxBarBtnProperties", [this] { ShowObjectProperties(); });
    f->ObjectPageHandlers.CanShowProperties = [this] { return CanShowProperties(); };
    f->dxBarBtnPropertiesClick = [this] { ShowObjectProperties(); };
}

// Uses ModelProject without a check, so callers test it first. References are counted before the
// removal, while they still exist.
bool ObjectRemoval::confirmDelete(const QString& Name)
{
    return Dialogs::ConfirmYesNo(DeleteQuestion(Name, ModelProject->CountObjectReferences(Name)));
}

// The caller passes the kind because it must be found before the object is gone. The report images
// come last, so they are worked out from a model that no longer has the object.
void ObjectRemoval::removeObject(const QString& Name, int Kind)
{
    ModelProject->Get_Database()->Get_Tables()->RemoveTable(Name);
    form()->ForgetShownObject(Name, Kind);
    if (refreshesReports(Kind))
        form()->UpdateReportImages();
}

void ObjectRemoval::dxBarBtnDeleteCustomViewClick()
{
    TMainForm* f = form();
    QTreeWidgetItem* node = f->TreeView1->currentItem();
    // Objects are the nodes at level 2; on a group node, or with nothing selected, the command
    // does nothing.
    if (!node || !ModelProject || ObjectTree::NodeLevel(node) != 2)
        return;
    const QString name = node->text(0);
    if (!confirmDelete(name))
        return;
    // Objects in the view group are dropped in the database first. The others skip this step and
    // lose just their place in the project.
    if (ObjectTree::NodeGroupCaption(node) == ObjectTree::GroupCaptionOf(ObjectTree::ViewKind)) {
        // A view the database keeps (another view needs it, no rights) stays everywhere.
        QString viewName = name;
        QString sql;
        if (!f->DoView(QStringLiteral("DROP"), viewName, sql))
            return;
    }
    // Read before removeObject, while the name is still listed. Without a name list, or when the
    // lookup gives a negative number, the kind becomes 0.
    const int kind = ObjectNames ? qMax(0, ObjectNames->kindOf(name)) : 0;
    removeObject(name, kind);
    f->UpdateStatusBar(false);
    f->RenumberTables();
    f->UpdateGroupRows();
}

void ObjectRemoval::dxBarBtnDeleteFileClick()
{
    // The name list knows a custom file as one: its row and node go from "Custom Files".
    dxBarBtnDeleteCustomViewClick();
}

void ObjectRemoval::dxBarBtnDeleteInvalidObjectsClick()
{
    TMainForm* f = form();
    if (!ModelProject)
        return;
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    // Names and kinds are gathered before anything is removed, because a removal during the count
    // would shift the later indexes: with tables 2 and 3 invalid, removing 2 moves 3 into its
    // place and the loop would go on at 3.
    std::vector<std::pair<QString, int>> invalid;
    {
        BookmarkGuard bookmark(*f);
        // Table indexes run from 1 to the count inclusive; a null database ends the loop at once.
        for (int i = 1; database && i <= database->Get_TableCount(); ++i) {
            const _KWDTablePtr table = database->Get_TableByIndex(i);
            if (table && !table->Get_ErrorText().isEmpty())
                invalid.emplace_back(table->Get_TableName(), ObjectTree::ObjectKindOf(table));
        }
    }
    if (invalid.empty())
        return;
    {
        PaintingHeld tree(f->TreeView1);
        PaintingHeld grid(f->TableGrid);
        // Answering No keeps that object and goes on to the next one.
        for (const auto& [name, kind] : invalid) {
            if (confirmDelete(name))
                removeObject(name, kind);
        }
        f->UpdateGroupRows();
    }
    f->RenumberTables();
}

bool ObjectRemoval::CanShowProperties()
{
    TMainForm* f = form();
    QTreeWidgetItem* node = f->TreeView1->currentItem();
    if (!node || ObjectTree::NodeLevel(node) != 2)
        return false;
    const QString group = ObjectTree::NodeGroupCaption(node);
    // Views and custom views qualify even without an error, since they have SQL to show. Other
    // objects need the error image or a false result from TreeView1CustomDrawItem, which marks a
    // greyed node.
    return group == ObjectTree::GroupCaptionOf(ObjectTree::CustomViewKind)
           || group == ObjectTree::GroupCaptionOf(ObjectTree::ViewKind)
           || ObjectTree::NodeImage(node) == ImageLists::ReportErrorImage || !f->TreeView1CustomDrawItem(node);
}

void ObjectRemoval::ShowObjectProperties()
{
    TMainForm* f = form();
    // Checked here too, so the action and the form's hook can call this whatever is selected.
    if (!CanShowProperties())
        return;
    const _KWDTablePtr table = f->GetCurrentTable();
    if (!table)
        return;
    QString sql;
    QString error;
    // A view's SQL is fetched through DoView, and a failure there opens no dialog; a custom view's
    // SQL comes from the project. The remaining types leave the SQL empty.
    const QString type = table->Get_TableType();
    if (type == QLatin1String("VIEW")) {
        QString name = table->Get_TableName();
        if (!f->DoView(QStringLiteral("SHOW"), name, sql))
            return;
    } else if (type == QLatin1String("CUSTOMVIEW")) {
        sql = table->Get_CustomViewSQL();
        error = table->Get_ErrorText();
    } else if (type == QLatin1String("REPORT")) {
        error = QStringLiteral("Source table error. No pages will be generated for this report.");
    } else if (type == QLatin1String("LINKTABLE")) {
        error = table->Get_ErrorText();
    }
    TfrmProperties properties(f);
    properties.SQL = sql;
    properties.Error = error;
    properties.Execute();
}
