/*
 * Edits the project's menu through a working table, tblMenu, on which the tree dialog operates.
 * Opening the editor fills the table from the stored menu items and adds rows for database objects
 * that have none; SaveMenuItems writes the rows back once the dialog is accepted. Importing from a
 * related project and deleting imported items change the project itself, so both save the table
 * first and reload it afterwards. New rows take their ids from the form's FNewId, which loading
 * keeps above the ids already in use.
 */
#include "objects/MenuEditor.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/MainHelpers.h"
#include "model/KWD.h"
#include "objects/RelatedProgram.h"
#include "xmlbinding/XMLNesting.h"
#include "objects/frmDbTree.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/HourglassCursor.h"

#include <QAction>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

namespace {
// The one bit of an object's anonymous permissions that the menu shows and changes; the other bits
// are preserved.
const int AnonymousBit = 8;
// Lowest version accepted for import. Only its leading integer is compared, so this counts as 11.
const QString RelatedVersion = QStringLiteral("11.0.0");

const QStringList MenuFields = {"Id",     "ParentId", "Url",      "Level",     "DisplayOrder",
                                "Show",   "CustomUrl", "Source",  "ExtUrl",    "Anonymous",
                                "Security", "Type",    "Group",   "Text",      "IconClass"};

// The root element of a related project file; null when it cannot be read
// as XML (with the reason in Error when it is nested too deep to read).
QDomElement RelatedRoot(const QString& FileName, QDomDocument& Document, QString& Error)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return QDomElement();
    const QByteArray content = file.readAll();
    // Nesting is tested before the parser sees the content. Only this test fills Error; a file
    // that cannot be opened or parsed gives a null element with Error empty, so callers have to
    // test the element as well.
    Error = XMLNestingError(content, FileName);
    if (!Error.isEmpty() || !Document.setContent(content))
        return QDomElement();
    return Document.documentElement();
}
}

MenuEditor::MenuEditor()
    : tblMenu(MenuFields)
{
    tblMenu.OnNewRecord = [this](int row) { tblMenuNewRecord(row); };
}

void MenuEditor::setupMenuEditor()
{
    QObject::connect(form()->command(QStringLiteral("dxBarBtnMenuEditor")), &QAction::triggered, form(),
                     [this] { dxBarBtnMenuEditorClick(); });
}

void MenuEditor::tblMenuNewRecord(int Row)
{
    TMainForm* mainForm = form();
    // The row takes the current number and leaves the next one for the row after it.
    tblMenu.SetValue(Row, "Id", mainForm->FNewId++);
    tblMenu.SetValue(Row, "CustomUrl", true);
    tblMenu.SetValue(Row, "Source", QString());
    tblMenu.SetValue(Row, "ExtUrl", QString());
    tblMenu.SetValue(Row, "Anonymous", AnonymousBit);
    tblMenu.SetValue(Row, "Security", QString());
    tblMenu.SetValue(Row, "Group", false);
}

void MenuEditor::AppendItemRow(const _KWDMenuItemPtr& Item, bool AnonymousFromObject)
{
    const int row = tblMenu.Append();
    tblMenu.SetValue(row, "Id", Item->Get_Id());
    tblMenu.SetValue(row, "Text", Item->Get_Text());
    tblMenu.SetValue(row, "ParentId", Item->Get_ParentId());
    tblMenu.SetValue(row, "Url", Item->Get_Url());
    tblMenu.SetValue(row, "CustomUrl", Item->Get_CustomUrl());
    tblMenu.SetValue(row, "Level", Item->Get_Level());
    tblMenu.SetValue(row, "Show", Item->Get_Show());
    tblMenu.SetValue(row, "DisplayOrder", Item->Get_DisplayOrder());
    tblMenu.SetValue(row, "ExtUrl", Item->Get_ExtUrl());
    tblMenu.SetValue(row, "Source", Item->Get_Source());
    tblMenu.SetValue(row, "Group", Item->Get_IsGroup());
    tblMenu.SetValue(row, "IconClass", Item->Get_IconClass());
    tblMenu.SetValue(row, "Security", Item->Get_Security());
    int anonymous = Item->Get_Anonymous();
    // An item with neither a custom URL nor a source stands for a project table, found by its Url.
    // On request the table's permission replaces the item's stored value: a mask of 104 gives 8, a
    // mask of 96 gives 0, and so does a missing table.
    if (AnonymousFromObject && !Item->Get_CustomUrl() && Item->Get_Source().isEmpty()) {
        const _KWDDatabasePtr database = ModelProject->Get_Database();
        const _KWDTablePtr table = database ? database->Get_Table(QVariant(Item->Get_Url())) : nullptr;
        anonymous = table ? table->Get_AnonymousPermissions() & AnonymousBit : 0;
    }
    tblMenu.SetValue(row, "Anonymous", anonymous);
    // After an item with id 12 the next new row gets at least 13. Without this a new row could
    // repeat a stored id, and SaveMenuItems would overwrite that item instead of adding one.
    if (Item->Get_Id() >= form()->FNewId)
        form()->FNewId = Item->Get_Id() + 1;
}

void MenuEditor::AppendObjectRows()
{
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    const _KWDTablesPtr tables = database ? database->Get_Tables() : nullptr;
    if (!tables)
        return;
    // Table names that already have a row, in lower case. Rows with a custom URL or a source do
    // not count, so a table can still get its own row beside them.
    QSet<QString> named;
    int lastOrder = 0;
    for (int row = 0; row < tblMenu.Count(); ++row) {
        if (!tblMenu.Value(row, "CustomUrl").toBool() && tblMenu.Value(row, "Source").toString().isEmpty())
            named << tblMenu.Value(row, "Url").toString().toLower();
        // New rows go to the end of the top level, so only rows without a parent set the starting
        // order.
        if (tblMenu.Value(row, "ParentId").toInt() <= 0)
            lastOrder = std::max(lastOrder, tblMenu.Value(row, "DisplayOrder").toInt());
    }
    // The collection is counted from 1, unlike the rows of tblMenu.
    for (int i = 1; i <= tables->Get_Count(); ++i) {
        const _KWDTablePtr table = tables->Get_Item(i);
        if (!table || named.contains(table->Get_TableName().toLower()))
            continue;
        const QString caption = table->Get_TableCaption();
        // Fields not set below, the Id among them, are left to tblMenuNewRecord.
        const int row = tblMenu.Append();
        tblMenu.SetValue(row, "Text", caption.isEmpty() ? table->Get_TableName() : caption);
        tblMenu.SetValue(row, "Url", table->Get_TableName());
        tblMenu.SetValue(row, "CustomUrl", false);
        tblMenu.SetValue(row, "ParentId", -1);
        tblMenu.SetValue(row, "Level", 0);
        tblMenu.SetValue(row, "Show", true);
        // Raised before it is stored: if the highest top-level order is 250, the new rows get 350,
        // 450 and so on.
        tblMenu.SetValue(row, "DisplayOrder", lastOrder += 100);
        tblMenu.SetValue(row, "Anonymous", table->Get_AnonymousPermissions() & AnonymousBit);
    }
}

void MenuEditor::dxBarBtnMenuEditorClick()
{
    if (!ModelRoot || !ModelRoot->Get_HasProject() || ModelRoot->Get_DatabaseCount() == 0)
        return;
    TMainForm* mainForm = form();
    TfrmDbTree editor(mainForm);
    {
        // Both guards end with this block, before the dialog is shown.
        HourglassCursor hourglass;
        BookmarkGuard bookmark(*mainForm);
        tblMenu.Filter = nullptr;
        tblMenu.Clear();
        // Numbering starts over at each opening; AppendItemRow then lifts it past the stored ids.
        mainForm->FNewId = 1;
        for (int i = 1; i <= ModelProject->Get_MenuItemCount(); ++i)
            AppendItemRow(ModelProject->Get_MenuItem(i), true);
        // Has to follow the stored items: their Urls tell which tables are already named, and
        // their ids have raised FNewId by now.
        AppendObjectRows();
    }
    editor.setWindowTitle(QStringLiteral("Menu Editor"));
    editor.SetShowCancelButton(true);
    editor.ShowCheckBox = true;
    editor.ItemDescription = QStringLiteral("Menu Item");
    // The dialog is given tblMenu itself, not a list of items, so the field names passed below
    // have to be among MenuFields.
    editor.SetDataSource(&tblMenu);
    editor.SetKeyField("Id");
    editor.SetListField("Text");
    editor.SetTextField("Url", QStringLiteral("URL"));
    editor.SetTextEditableField("CustomUrl");
    editor.SetParentField("ParentId");
    editor.SetSeqField("DisplayOrder");
    editor.SetLevelField("Level");
    editor.SetBoolField("Show");
    editor.SetBoolField2("Anonymous", QStringLiteral("Allow Anonymous User"));
    editor.SetBoolField3("Group", QStringLiteral("Group Title"));
    editor.SetIconClassField("IconClass", QStringLiteral("Icon Class Name"));
    editor.SetListFieldCaption(QStringLiteral("Menu Item"));
    editor.SetSourceField("Source");
    editor.NodeImageIndex = 2;
    editor.RelatedProject = ModelProject->Get_RelatedProjectFile();
    // This callback and the next refer to the local editor and are valid only until this method
    // returns.
    editor.OnImport = [this, &editor] { ImportRelatedProject(&editor); };
    editor.OnDeleteImported = [this, &editor] { DeleteImportedItems(&editor); };
    editor.OnTranslate = ShowMenuTextEditor;
    editor.resize(800, 600);
    // Called when the editor is fully set up but not yet shown.
    if (OnEditorReady)
        OnEditorReady(&editor);
    if (editor.Execute())
        SaveMenuItems();
    // tblMenu is a member and outlives the editor, so a filter set during the dialog must not stay
    // behind.
    tblMenu.Filter = nullptr;
}

void MenuEditor::SaveMenuItems()
{
    HourglassCursor hourglass;
    BookmarkGuard bookmark(*form());
    QSet<int> ids;
    for (int row = 0; row < tblMenu.Count(); ++row)
        ids << tblMenu.Value(row, "Id").toInt();
    // A stored item whose id has no row left was removed in the editor. The loop runs from the
    // last item down because a deletion moves up the items behind it; counting upwards would skip
    // one each time.
    for (int i = ModelProject->Get_MenuItemCount(); i >= 1; --i) {
        const int id = ModelProject->Get_MenuItem(i)->Get_Id();
        if (!ids.contains(id))
            ModelProject->DeleteMenuItem(id);
    }
    const _KWDDatabasePtr database = ModelProject->Get_Database();
    for (int row = 0; row < tblMenu.Count(); ++row) {
        const auto v = [this, row](const char* field) { return tblMenu.Value(row, QString::fromLatin1(field)); };
        const int id = v("Id").toInt();
        // Adding and updating take the same arguments, so one call through a member pointer serves
        // both. A change to either parameter list has to be made in the other too.
        const auto write = ModelProject->MenuItemExists(id) ? &_KWDProject::UpdateMenuItem : &_KWDProject::AddMenuItem;
        (ModelProject.get()->*write)(id, v("Text").toString(), v("ParentId").toInt(), v("Group").toBool(),
                                     v("Source").toString(), v("ExtUrl").toString(), v("Anonymous").toInt(),
                                     v("Security").toString(), v("Url").toString(), v("CustomUrl").toBool(),
                                     v("Level").toInt(), v("Show").toBool(), v("DisplayOrder").toInt(),
                                     v("IconClass").toString());
        if (v("CustomUrl").toBool() || !v("Source").toString().isEmpty() || !database)
            continue;
        // An item of a project object carries that object's anonymous access.
        if (const _KWDTablePtr table = database->Get_Table(v("Url"))) {
            // Only the one bit changes: a mask of 104 becomes 96 when access is off, and 96
            // becomes 104 when it is on. If two rows name the same table, the later row decides.
            const int mask = table->Get_AnonymousPermissions();
            table->Set_AnonymousPermissions(v("Anonymous").toInt() == AnonymousBit ? mask | AnonymousBit
                                                                                   : mask & ~AnonymousBit);
        }
    }
}

void MenuEditor::ReloadMenuItems(TfrmDbTree* Editor)
{
    // Import and deletion stay disabled until the table is filled again, as both would save a
    // half-filled table and drop the missing items from the project.
    Editor->miImport->setEnabled(false);
    Editor->miDeleteImport->setEnabled(false);
    {
        HourglassCursor hourglass;
        tblMenu.Clear();
        form()->FNewId = 1;
        const _KWDMenusPtr menus = ModelRoot->Get_Menus();
        // Passing false keeps the anonymous value stored in each item. Tables without a menu item
        // get no row here, unlike when the editor is opened.
        for (int i = 1; i <= menus->Get_Count(); ++i)
            AppendItemRow(menus->Get_Item(i), false);
        Editor->Reload();
    }
    Editor->miImport->setEnabled(true);
    Editor->miDeleteImport->setEnabled(true);
}

// ---------------------------------------------------------------- related project

QString MenuEditor::ChooseRelatedProject(TfrmDbTree* Editor)
{
    const QString current = Editor->RelatedProject;
    QString chosen;
    if (QFileInfo(current).isFile()) {
        // Yes takes the current file, No opens a file dialog in its folder, and any other answer
        // returns an empty name, which ends the import.
        const int answer =
            Dialogs::MessageDlg(QStringLiteral("Import from %1?").arg(current), mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer == mrYes)
            return current;
        if (answer != mrNo)
            return QString();
        chosen = FileDialogs::OpenFile(Editor, QStringLiteral("Import"), QFileInfo(current).absolutePath(),
                                       RelatedProgram::Name() + QStringLiteral(" Project (*.fdq *.FDQ)"));
    } else {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
                               + RelatedProgram::Name() + QStringLiteral("/Projects");
        chosen = FileDialogs::OpenFile(Editor, QStringLiteral("Import"), folder, QString());
    }
    chosen = chosen.trimmed();
    // A cancelled file dialog leaves the remembered path as it was.
    if (!chosen.isEmpty())
        Editor->RelatedProject = chosen;
    return chosen;
}

bool MenuEditor::CheckRelatedProject(const QString& FileName)
{
    if (!QFileInfo(FileName).isFile()) {
        Dialogs::ShowError(QStringLiteral("File %1 does not exists.").arg(FileName));
        return false;
    }
    QDomDocument document;
    QString error;
    const QDomElement root = RelatedRoot(FileName, document, error);
    // A file that is no XML at all is as unknown as one of another kind.
    if (root.isNull() || root.tagName() != QLatin1String("Project")) {
        Dialogs::ShowError(error.isEmpty() ? QStringLiteral("Unknown file.") : error);
        return false;
    }
    // A missing Version counts as 0 and is refused; 10.9 counts as 10 and is refused too, while
    // 11.2 counts as 11 and passes.
    if (LeadingInteger(root.attribute(QStringLiteral("Version"), QStringLiteral("0"))) < LeadingInteger(RelatedVersion)) {
        Dialogs::ShowError(RelatedProgram::Name() + QStringLiteral(" ") + QString::number(LeadingInteger(RelatedVersion))
                           + QStringLiteral(".0 project (or later) is required."));
        return false;
    }
    return true;
}

void MenuEditor::ImportRelatedProject(TfrmDbTree* Editor)
{
    const QString file = ChooseRelatedProject(Editor);
    if (file.isEmpty() || !CheckRelatedProject(file))
        return;
    if (!Dialogs::ConfirmOkCancel(QStringLiteral("Note that this action may modify the security settings and "
                                                 "compatibility properties of the %1 project. Continue?")
                                      .arg(RelatedProgram::Name())))
        return;
    // Asks again until the file is closed or the user gives up. The menu items have not been saved
    // yet, so giving up leaves them unchanged.
    while (RelatedProgram::IsFileOpen(file))
        if (Dialogs::MessageDlg(QStringLiteral("The file is currently opened by ") + RelatedProgram::Name()
                                    + QStringLiteral(". Please close it first."),
                                mtError, mbRetry | mbCancel)
            != mrRetry)
            return;
    // The import works on the project and not on tblMenu, and the reload below clears the table,
    // so edits made so far would be lost without this.
    SaveMenuItems();
    bool imported = false;
    {
        HourglassCursor hourglass;
        imported = ModelRoot->ImportRelatedProject(file);
    }
    if (!imported)
        Dialogs::ShowError(ModelRoot->Get_ErrorMessage());
    // Also runs after a failed import, so that the table shows what the project now holds.
    ReloadMenuItems(Editor);
}

void MenuEditor::DeleteImportedItems(TfrmDbTree* Editor)
{
    const QString file = Editor->RelatedProject;
    QString source;
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        QDomDocument document;
        QString ignored; // an unreadable file only leaves the default source
        const QDomElement root = RelatedRoot(file, document, ignored);
        if (!root.isNull() && root.tagName() == QLatin1String("Project")) {
            // Imported items are found by their source: the project's ProjID, or the program's
            // name when that is empty.
            source = root.attribute(QStringLiteral("ProjID"));
            if (source.isEmpty())
                source = RelatedProgram::Name();
        }
    } else {
        Dialogs::ShowWarning(file.isEmpty() ? QStringLiteral("Related project file does not exists.")
                                            : QStringLiteral("Related project file %1 does not exists.").arg(file));
        // Without the file, the first menu item that has a source supplies it.
        const _KWDMenusPtr menus = ModelRoot->Get_Menus();
        for (int i = 1; i <= menus->Get_Count() && source.isEmpty(); ++i)
            source = menus->Get_Item(i)->Get_Source();
    }
    // The source is empty when the file cannot be read, is of another kind, or no item has a
    // source. Nothing is then deleted and no question is asked.
    if (source.isEmpty() || !Dialogs::ConfirmYesNo(QStringLiteral("Delete imported menu items?")))
        return;
    // Saved first for the same reason as in the import: the reload rebuilds the table from the
    // project.
    SaveMenuItems();
    ModelProject->Set_RelatedProjectFile(QString());
    // Cleared along with the project's own path, so the next import starts with the file dialog
    // instead of offering the old file.
    Editor->RelatedProject.clear();
    ModelRoot->Get_Menus()->DeleteBySource(source);
    ReloadMenuItems(Editor);
}
