/*
 * Creates and edits custom views, and alters database views, through the one query builder dialog.
 * Both handlers set the dialog's mode, name, text and edit state before Execute and read name and
 * text back afterwards. Editing then goes in a fixed order: rename, store or ALTER the text,
 * synchronize the model, and refresh the tree, the grid and the reports built on the view.
 */
#include "objects/CustomViewCommands.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ShowAgainCatalogue.h"
#include "app/ImageLists.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/frmQueryBuilder.h"
#include "platform/GridRow.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

constexpr int ViewSuggestionMessage = 42;
constexpr int LastMySqlWithoutViews = 50000;

QString groupOf(bool View)
{
    return ObjectTree::GroupCaptionOf(View ? ObjectTree::ViewKind : ObjectTree::CustomViewKind);
}

} // namespace

bool CustomViewCommands::SuggestsDatabaseView(bool IsMySql, const QString& ServerVersion)
{
    if (!ShowAgainFlags[ViewSuggestionMessage])
        return false;
    // For MySQL the limit itself is excluded: 50000 gives false, 50001 gives true.
    return !IsMySql || ServerVersion.trimmed().toInt() > LastMySqlWithoutViews;
}

void CustomViewCommands::setupCustomViewCommands()
{
    TMainForm* f = form();
    if (QAction* add = f->barButton(QStringLiteral("dxBarBtnAddCustomView")))
        QObject::connect(add, &QAction::triggered, f, [this] { dxBarBtnAddCustomViewClick(); });
    // Both buttons share one handler, which tells a custom view from a database view by the type
    // of the selected object.
    for (const char* name : {"dxBarBtnEditCustomView", "dxBarBtnAlterView"})
        if (QAction* edit = f->barButton(QString::fromLatin1(name)))
            QObject::connect(edit, &QAction::triggered, f, [this] { dxBarBtnEditCustomViewClick(); });
}

void CustomViewCommands::dxBarBtnAddCustomViewClick()
{
    TMainForm* f = form();
    if (!frmQueryBuilder || !ModelProject)
        return;
    const TdbType kind = f->PrepareQueryBuilder();
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    const QString version = database ? database->Get_DbServerVersion() : QString();
    if (SuggestsDatabaseView(kind == dbMySQL, version)) {
        const TShowAgainText* text = ShowAgainCatalogue::Find(ViewSuggestionMessage, 0);
        // Only Yes leads to a database view; every other answer goes on to the custom view.
        // Without a catalogue text the question is skipped.
        if (text && f->ShowAgainMessageDlg(ViewSuggestionMessage, text->Kind, text->Text, text->Buttons) == mrYes) {
            f->dxBarBtnAddViewClick();
            return;
        }
    }
    // The dialog object is shared and keeps its state between uses, so everything is set anew. The
    // name box in particular may still be disabled from editing a database view.
    frmQueryBuilder->setQBMode(qbCustomView);
    frmQueryBuilder->setName(f->GetNewName(QStringLiteral("CustomView")));
    frmQueryBuilder->setSQL(QString());
    frmQueryBuilder->setEditMode(false);
    frmQueryBuilder->edName->setEnabled(true);
    if (!frmQueryBuilder->Execute())
        return;
    f->ShowNewObject(frmQueryBuilder->Name(), groupOf(false));
}

void CustomViewCommands::dxBarBtnEditCustomViewClick()
{
    TMainForm* f = form();
    QTreeWidgetItem* selected = f->TreeView1->currentItem();
    if (!frmQueryBuilder || !ModelProject || !selected)
        return;
    const QString N = selected->text(0);
    const _KWDTablePtr object = ProjectObject(N);
    if (!object)
        return;
    // Every way out, a failed ALTER included, gives the selection back.
    BookmarkGuard bookmark(*f);
    const bool view = object->Get_TableType() == QLatin1String("VIEW");
    QString S;
    if (view) {
        // DoView takes the name by reference and may change it, so it gets a copy and N stays the
        // name the node shows.
        QString name = N;
        f->DoView(QStringLiteral("SHOW"), name, S);
        frmQueryBuilder->setQBMode(qbView);
    } else {
        S = object->Get_CustomViewSQL();
        frmQueryBuilder->setQBMode(qbCustomView);
    }
    f->PrepareQueryBuilder();
    frmQueryBuilder->setName(N);
    frmQueryBuilder->setSQL(S);
    frmQueryBuilder->setEditMode(true);
    // A database view keeps its name.
    frmQueryBuilder->edName->setEnabled(!view);
    if (!frmQueryBuilder->Execute())
        return;
    const QString group = groupOf(view);
    const QString name = view ? N : frmQueryBuilder->Name();
    // The model moves report sources, lookups, menus and relationships with the name.
    f->RenameShownObject(group, N, name);
    const QString SQL = frmQueryBuilder->SQL();
    // The rename is already done, so a change of name alone ends here. S is the text the dialog
    // was opened with; if it is unchanged there is nothing to ALTER or synchronize.
    if (SQL == S)
        return;
    if (view) {
        QString viewName = N;
        QString statement = SQL;
        // The model is synchronized only after the ALTER has succeeded, so a refused statement
        // does not touch it.
        if (!f->DoView(QStringLiteral("ALTER"), viewName, statement))
            return;
        ModelRoot->SynchronizeTable(N);
    } else {
        // The new text must be in the model before synchronizing, and the object is addressed by
        // its new name because the rename came first.
        object->Set_CustomViewSQL(SQL);
        ModelRoot->SynchronizeCustomView(name);
    }
    QTreeWidgetItem* node = f->ShowChangedObject(object, group, name);
    if (node && !view)
        ObjectTree::SetNodeImage(node, f->ObjectImageIndex(object));
    if (GridRow* row = f->ObjectRow(group, name))
        row->setImage(ImageLists::mainImage(f->ObjectImageIndex(object)));
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    // Tables are counted from 1. Reports are matched by the new name, which works because the
    // rename has already moved their sources; letter case is ignored, as in the type test.
    for (int i = 1; i <= database->Get_TableCount(); ++i) {
        const _KWDTablePtr table = database->Get_TableByIndex(i);
        if (table->Get_TableType().compare(QLatin1String("REPORT"), Qt::CaseInsensitive) == 0
            && table->Get_ReportSourceTable().compare(name, Qt::CaseInsensitive) == 0)
            f->RefreshReport(table->Get_TableName());
    }
}
