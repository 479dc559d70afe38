// The user levels of the advanced security dialog: the level tree and its
// commands, the permission grid, and keeping every object's security text in
// line with the tree.
#include "objects/frmAdvSecu.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/UserLevelLists.h"
#include "objects/frmUserLevel.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "workspace/CurrentObject.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTreeWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int MaskRole = Qt::UserRole;
// Holds the last accepted name apart from the visible text, so that a refused edit in the tree can
// be put back.
constexpr int NameRole = Qt::UserRole + 1;
const QString Anonymous = QStringLiteral("Anonymous");
const QString Administrator = QStringLiteral("Administrator");
const QString TableColumn = QStringLiteral("Table");

} // namespace

// Works on a copy, because SetObjectName changes the security and the stored entry must stay as it
// is.
TUserLevelList TfrmAdvSecu::parsed(const TObjectSecurity& object) const
{
    TTableSecurity security = object.Security;
    security.SetObjectName(object.Name);
    return security.SecurityAsStringList();
}

// Runs one change over the level list of every object and stores the result as text again. The
// change is called once per object and has to cope with a list that lacks the level it looks for.
// It must not alter FUserLevels itself, as lists and objects are matched by position.
void TfrmAdvSecu::updateObjectLevels(const std::function<void(TUserLevelList&)>& change)
{
    // Every text is read before any is written, so a malformed one changes nothing.
    QList<TUserLevelList> lists;
    for (const TObjectSecurity& object : FUserLevels)
        lists << parsed(object);
    for (int i = 0; i < FUserLevels.size(); ++i) {
        change(lists[i]);
        FUserLevels[i].Security.SetSecurityAsStringList(lists.at(i));
    }
}

// The default levels are kept apart from the objects, so a command that adds, removes or renames a
// level has to call this as well as updateObjectLevels. Changes to an object's permissions leave
// the defaults alone.
void TfrmAdvSecu::updateDefaultLevels(const std::function<void(TUserLevelList&)>& change)
{
    TUserLevelList defaults = FDefaultUserLevels.SecurityAsStringList();
    change(defaults);
    FDefaultUserLevels.SetSecurityAsStringList(defaults);
}

// Brings the object and default texts in line with the tree before returning the objects, so that
// callers get the names and order the user sees. The result is a copy; changing it does not affect
// the dialog.
QList<TObjectSecurity> TfrmAdvSecu::UserLevels()
{
    if (FUserLevels.isEmpty())
        return FUserLevels;
    const QStringList tree = TreeLevelNames();
    // Nothing to line up with before the tree is built.
    if (tree.isEmpty())
        return FUserLevels;
    auto sync = [&tree](TUserLevelList& levels) { SyncLevelList(levels, tree); };
    updateObjectLevels(sync);
    updateDefaultLevels(sync);
    return FUserLevels;
}

// ---------------------------------------------------------------- permission grid

void TfrmAdvSecu::FillPermissionGrid()
{
    // Rebuilds the grid for the level in FLevel. Anonymous takes its masks from FAnonymousUser, an
    // ordinary level from each object's security text, and Administrator shows the object names
    // with empty cells.
    TableGrid->clearRows();
    if (!ObjectNames)
        return;
    const bool anonymous = FLevel == Anonymous;
    const bool administrator = FLevel == Administrator;
    // Rows go kind by kind, tables first; each object's kind is looked up once.
    const int count = int(anonymous ? FAnonymousUser.size() : FUserLevels.size());
    std::vector<std::pair<int, int>> order; // kind, place in the list
    order.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // Only kinds 1 to 6 get a row; an object of another kind is left out of the grid but keeps
        // its permissions.
        const int kind = ObjectNames->kindOf(anonymous ? FAnonymousUser.at(i).Name : FUserLevels.at(i).Name);
        if (kind >= 1 && kind <= 6)
            order.emplace_back(kind, i);
    }
    // The sort is stable, so objects of one kind keep their list order. Kinds 2, 1, 2, 1 at places
    // 0 to 3 come out as places 1, 3, 0, 2.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [kind, i] : order) {
        QString name;
        int mask = 0;
        if (anonymous) {
            name = FAnonymousUser.at(i).Name;
            mask = FAnonymousUser.at(i).Permit;
        } else {
            name = FUserLevels.at(i).Name;
            if (!administrator) {
                // An object whose text does not contain the level is shown with no permissions
                // rather than left out.
                const TUserLevelList levels = parsed(FUserLevels.at(i));
                const int index = IndexOfLevel(levels, FLevel);
                mask = index < 0 ? 0 : levels.at(index).Permit;
            }
        }
        const bool applicable = anonymous || !administrator;
        GridRow* row = TableGrid->addRow();
        row->setCell(TableColumn, name);
        row->setImage(DialogImage(ObjectImageIndex(kind, name)));
        // A cell holds the column's own bit or 0, not a yes or no. With mask 5, the column whose
        // bit is 4 shows "4" and the one whose bit is 2 shows "0".
        for (const QString& column : PermissionColumns)
            row->setCell(column, applicable ? QString::number(mask & PermissionBit(column)) : QString());
    }
    TableGrid->bestFitAllColumns();
}

// Turns a row back into a mask, the reverse of what FillPermissionGrid writes. Every visible
// permission column that is not "0" adds its bit, so cells "4", "0" and "1" give 5. An empty cell
// would count as set, and a hidden column adds nothing.
int TfrmAdvSecu::rowMask(const GridRow* row) const
{
    int mask = 0;
    for (const QString& column : PermissionColumns)
        if (TableGrid->isColumnVisible(column) && row->cell(column) != QLatin1String("0"))
            mask |= PermissionBit(column);
    return mask;
}

void TfrmAdvSecu::storeRowMask(const QString& objectName, int mask)
{
    // Anonymous is not a level inside the security texts; its mask is a plain number in a list of
    // its own.
    if (FLevel == Anonymous) {
        for (TObjectPermission& object : FAnonymousUser)
            if (object.Name == objectName)
                object.Permit = mask;
        return;
    }
    // The defaults are parsed once, before the loop. The object's own levels, the defaults and the
    // new mask then go together into the list that replaces its text.
    const TUserLevelList defaults = FDefaultUserLevels.SecurityAsStringList();
    for (TObjectSecurity& object : FUserLevels)
        if (object.Name == objectName)
            object.Security.SetSecurityAsStringList(RebaseOnDefaultLevels(parsed(object), defaults, FLevel, mask));
}

// Toggles the clicked permission and stores the row's new mask. The Administrator message comes
// before the column test, so a click on the name column shows it too; for other levels, a column
// without a permission bit does nothing.
void TfrmAdvSecu::TableGridMouseUp(GridRow* row, const QString& columnId, Qt::MouseButton button)
{
    const int bit = PermissionBit(columnId);
    if (!row || button != Qt::LeftButton)
        return;
    if (FLevel == Administrator) {
        Dialogs::ShowInformation(QStringLiteral("Administrator level cannot be edited."));
        return;
    }
    if (bit == 0 || FLevel.isEmpty())
        return;
    const QString name = row->cell(TableColumn);
    {
        // The inner block ends the guard right after the table lookup and its message, before the
        // grid and the stored masks are changed.
        BookmarkGuard bookmark(m_form);
        const _KWDDatabasePtr database = ModelProject ? ModelProject->Get_Database() : nullptr;
        const _KWDTablePtr table = database ? database->Get_Table(name) : nullptr;
        if (table && table->Get_TableType() == QLatin1String("REPORT") && bit != UserPermission::List) {
            Dialogs::ShowError(QStringLiteral("Use the 'List' column only for Report or Custom File."));
            return;
        }
    }
    const QString value = row->cell(columnId);
    // The cell must change first, because rowMask reads the new mask from the row. On a page other
    // than the user levels, the click changes the grid but stores nothing.
    row->setCell(columnId, value != QLatin1String("0") ? QStringLiteral("0") : QString::number(bit));
    if (PageControl1->currentWidget() == tsUserLevels)
        storeRowMask(name, rowMask(row));
}

void TfrmAdvSecu::TableGridHeaderMenu(const QString& columnId, const QPoint& globalPos)
{
    const int bit = PermissionBit(columnId);
    if (bit == 0)
        return;
    // The column's bit is kept before the menu opens, because setColumnBit reads it from here once
    // a command is chosen.
    PopupMenu2Tag = bit;
    PopupMenu2->popup(globalPos);
}

// Sets or clears one permission of the current level on all objects. It works on the stored masks
// rather than the cells, so objects without a grid row are changed as well.
void TfrmAdvSecu::setColumnBit(bool set)
{
    if (PageControl1->currentWidget() != tsUserLevels || FLevel.isEmpty() || FLevel == Administrator)
        return;
    const int bit = PopupMenu2Tag;
    // Other bits are kept. With bit 2, setting turns mask 5 into 7, and clearing turns 7 back into
    // 5.
    auto apply = [&](int mask) { return set ? mask | bit : mask & ~bit; };
    if (FLevel == Anonymous) {
        for (TObjectPermission& object : FAnonymousUser)
            object.Permit = apply(object.Permit);
    } else {
        updateObjectLevels([&](TUserLevelList& levels) {
            const int index = IndexOfLevel(levels, FLevel);
            if (index >= 0)
                levels[index].Permit = apply(levels.at(index).Permit);
        });
    }
    // The cells still show the old masks, so the grid is rebuilt from the stored ones.
    FillPermissionGrid();
}

// ---------------------------------------------------------------- level commands

void TfrmAdvSecu::PopupMenu1Popup()
{
    // Level positions start at 0 and the names in TreeLevelNames at position 2. The level at
    // position 2 can be edited in the dialog but neither deleted nor renamed in place; from 3 on,
    // all of these are allowed.
    DeleteUserLevel1->setEnabled(levelPosition(TreeView1->currentItem()) >= 3);
}

void TfrmAdvSecu::AddUserLevel1Click()
{
    // The duplicate check goes against the tree, which every text follows.
    frmUserLevel->UserLevels() = TreeLevelNames();
    QString name;
    int mask = 0;
    if (!frmUserLevel->Execute(name, mask, true))
        return;
    name = name.trimmed();
    // The same name and mask are appended to every object and to the defaults, so all lists stay
    // equally long and in the tree's order.
    auto append = [&](TUserLevelList& levels) { levels.append({name, mask}); };
    updateObjectLevels(append);
    updateDefaultLevels(append);
    // The tree comes after the texts, so a text that cannot be parsed does not leave a node
    // without its level.
    QTreeWidgetItem* node = addLevelNode(name, mask);
    TreeView1->setCurrentItem(node);
}

void TfrmAdvSecu::DeleteUserLevel1Click()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (levelPosition(node) < 3)
        return;
    // Copied before the node is deleted below, since the removal works by name.
    const QString name = node->text(0);
    auto remove = [&name](TUserLevelList& levels) {
        const int index = IndexOfLevel(levels, name);
        if (index >= 0)
            levels.removeAt(index);
    };
    updateObjectLevels(remove);
    updateDefaultLevels(remove);
    // Deleting the item also takes it out of the tree.
    delete node;
}

void TfrmAdvSecu::EditUserLevel1Click()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (levelPosition(node) < 2)
        return;
    const QString oldName = node->text(0);
    // Two levels of one name would merge at the next synchronisation.
    QStringList others = TreeLevelNames();
    // The level's own name is taken out so that it does not clash with itself when only the mask
    // changes. A node at position 4 is entry 2 of the names.
    others.removeAt(levelPosition(node) - 2);
    frmUserLevel->UserLevels() = others;
    QString name = oldName;
    int mask = node->data(0, MaskRole).toInt();
    if (!frmUserLevel->Execute(name, mask, true))
        return;
    name = name.trimmed();
    {
        // Changing an item makes the tree report an edit; the signals are held back so that this
        // change is not handled as one typed into the tree.
        const QSignalBlocker quiet(TreeView1);
        node->setText(0, name);
        node->setData(0, MaskRole, mask);
        node->setData(0, NameRole, name);
    }
    // The new mask goes to the default levels only. Each object keeps the permissions it had under
    // the old name.
    renameLevel(oldName, name, mask, true);
    // Levels are looked up by name, so the old name in FLevel would match nothing and the grid
    // would show no permissions.
    FLevel = name;
    setWindowTitle(QStringLiteral("Advanced Security - User Levels (%1)").arg(name));
}

// Renames a level in every object and in the defaults, keeping its place and the objects' masks.
// The default mask is replaced only when setMask is true, and a list without the old name is left
// alone.
void TfrmAdvSecu::renameLevel(const QString& oldName, const QString& newName, int newDefaultMask, bool setMask)
{
    updateObjectLevels([&](TUserLevelList& levels) {
        const int index = IndexOfLevel(levels, oldName);
        if (index >= 0)
            levels[index].Name = newName;
    });
    updateDefaultLevels([&](TUserLevelList& levels) {
        const int index = IndexOfLevel(levels, oldName);
        if (index < 0)
            return;
        levels[index].Name = newName;
        if (setMask)
            levels[index].Permit = newDefaultMask;
    });
}

bool TfrmAdvSecu::TreeView1Editing(QTreeWidgetItem* node) const
{
    return levelPosition(node) >= 3;
}

// Checks a name typed into the tree and either carries it through to all texts or puts the old one
// back. Returns true only if the level was renamed.
bool TfrmAdvSecu::TreeView1Edited(QTreeWidgetItem* node, const QString& newName)
{
    const int position = levelPosition(node);
    if (position < 0)
        return false;
    // The visible text may already be the new one, so the old name comes from NameRole.
    const QString oldName = node->data(0, NameRole).toString();
    auto keepOld = [&](const QString& message) {
        if (!message.isEmpty())
            Dialogs::ShowError(message);
        const QSignalBlocker quiet(TreeView1);
        node->setText(0, oldName);
        return false;
    };
    if (position < 3)
        return keepOld(QString());
    const QString name = newName.trimmed();
    // The comparison follows trimming, so adding only spaces counts as no change and the text is
    // restored without a message.
    if (name == oldName)
        return keepOld(QString());
    if (name.isEmpty())
        return keepOld(QStringLiteral("Description is blank."));
    // The name becomes part of every object's security text, so a separator or a double quote is
    // refused.
    if (HasLevelSeparator(name) || name.contains(QLatin1Char('"')))
        return keepOld(QStringLiteral("Please use alphanumeric characters only."));
    const QString exists = QStringLiteral("User level \"%1\" already exists.").arg(name);
    if (IsBuiltInLevelName(name))
        return keepOld(exists);
    // Names are compared without regard to case, but the level's own entry is skipped. "Sales" may
    // therefore become "sales", unless another level already has that name.
    const QStringList levels = TreeLevelNames();
    for (int i = 0; i < levels.size(); ++i)
        if (i != position - 2 && levels.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return keepOld(exists);
    {
        const QSignalBlocker quiet(TreeView1);
        node->setText(0, name);
        node->setData(0, NameRole, name);
    }
    // The 0 is not used, since setMask is false: a rename in the tree leaves the default mask
    // alone.
    renameLevel(oldName, name, 0, false);
    FLevel = name;
    setWindowTitle(QStringLiteral("Advanced Security - User Levels (%1)").arg(name));
    return true;
}

// Both ends must be at position 2 or later, so the nodes before that cannot be moved or displaced.
// A node that is no level has a negative position and fails too.
bool TfrmAdvSecu::TreeView1DragOver(QTreeWidgetItem* source, QTreeWidgetItem* target) const
{
    return levelPosition(source) >= 2 && levelPosition(target) >= 2 && source != target;
}

// Only the tree is reordered here; the security texts take over the new order when UserLevels is
// called.
void TfrmAdvSecu::TreeView1DragDrop(QTreeWidgetItem* source, QTreeWidgetItem* target)
{
    if (!TreeView1DragOver(source, target))
        return;
    QTreeWidgetItem* levels = FindUserLevelsNode();
    const QSignalBlocker quiet(TreeView1);
    // The target's index is taken after the source has left, so the source lands directly before
    // it. Dragging A onto C in A, B, C, D leaves B, C, D with C at 1, and gives B, A, C, D.
    levels->takeChild(levels->indexOfChild(source));
    levels->insertChild(levels->indexOfChild(target), source);
    // Only the first levels after the built-in ones are fixed in place.
    for (int i = 0; i < levels->childCount(); ++i) {
        QTreeWidgetItem* child = levels->child(i);
        // A move can carry a level across the limit at place 3, so the flag is cleared and set
        // afresh for every child, by the same limit that TreeView1Editing uses.
        Qt::ItemFlags flags = child->flags() & ~Qt::ItemIsEditable;
        if (i >= 3)
            flags |= Qt::ItemIsEditable;
        child->setFlags(flags);
    }
    // Taking an item out of the tree can make another one current, so the moved level is selected
    // again.
    TreeView1->setCurrentItem(source);
}
