// The tree editor over a small row set: adding, moving, deleting, levels
// and orders written back, the flat-list mode, read-only second texts and
// the "checked items only" filter.

#include "objects/frmDbTree.h"
#include "objects/DbTreeView.h"
#include "platform/MemRows.h"
#include "platform/SettingsStore.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Each test fills rows, opens an editor on them and checks both the tree and the rows. The editor
// is declared after rows and so destroyed before them, which matters because it works on a pointer
// to them.
class DbTreeEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The filter's state is kept in the settings store between editors. Without this reset, a
        // filter left on by an earlier test would hide unticked rows here.
        SettingsStore().writeBool("Settings\\General", "FilterMenuItems", false);
        int nextId = 100;
        // New rows get keys 100, 101 and so on, clear of the small keys the tests give by hand.
        // The counter lives in the lambda's own copy, so it keeps counting after SetUp returns.
        rows.OnNewRecord = [this, nextId](int row) mutable { rows.SetValue(row, "Id", nextId++); };
    }
    // Rows given as "key parent text order [show] [editable]".
    void add(int id, int parent, const QString& text, int order, bool show = true, bool editable = true)
    {
        const int row = rows.Append();
        rows.SetValue(row, "Id", id);
        rows.SetValue(row, "ParentId", parent);
        rows.SetValue(row, "Text", text);
        rows.SetValue(row, "Order", order);
        rows.SetValue(row, "Show", show);
        rows.SetValue(row, "Editable", editable);
        rows.SetValue(row, "Url", text.toLower());
    }
    void open(const QString& parentField = "ParentId")
    {
        // Opening again replaces the editor but keeps the rows, which is how the tests check what
        // was saved or remembered.
        editor = std::make_unique<TfrmDbTree>();
        editor->ItemDescription = "Item";
        editor->ShowCheckBox = true;
        editor->SetDataSource(&rows);
        editor->SetKeyField("Id");
        editor->SetListField("Text");
        editor->SetTextField("Url", "URL");
        editor->SetTextEditableField("Editable");
        // Naming the key field here, or passing a blank name, makes the editor a flat list.
        editor->SetParentField(parentField);
        editor->SetSeqField("Order");
        editor->SetLevelField("Level");
        editor->SetBoolField("Show");
        editor->SetShowCancelButton(true);
        editor->show();
        settle();
    }
    // Runs the pending events, so that work the widgets have queued is done before a test looks at
    // them.
    void settle() { QCoreApplication::processEvents(); }
    // Whether an in-place editor is open in the tree.
    bool editing() const
    {
        // An in-place editor is a line edit inside the viewport. One that has been closed may
        // linger there hidden until it is deleted, so only a visible one counts.
        for (QLineEdit* line : editor->tlMain->viewport()->findChildren<QLineEdit*>())
            if (line->isVisible())
                return true;
        return false;
    }
    void focus(const QString& text)
    {
        const QList<QTreeWidgetItem*> found = editor->tlMain->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // The text must be unique in the whole tree. A failed ASSERT leaves this helper but not
        // the test that called it.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        editor->tlMain->setCurrentItem(found.first());
        settle();
    }
    // The tree as "text" lines indented by depth.
    QStringList tree() const
    {
        QStringList lines;
        // A std::function is used because the lambda calls itself. Each level adds two blanks,
        // which the move test divides out again to get the depth.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int depth) {
            lines << QString(depth * 2, ' ') + node->text(0);
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), depth + 1);
        };
        for (int i = 0; i < editor->tlMain->topLevelItemCount(); ++i)
            walk(editor->tlMain->topLevelItem(i), 0);
        return lines;
    }
    // The rows as "text parent=p order=o level=l", by text.
    QString row(const QString& text) const
    {
        const int r = rows.Find("Text", text);
        return QStringLiteral("parent=%1 order=%2 level=%3")
            .arg(rows.Value(r, "ParentId").toInt())
            .arg(rows.Value(r, "Order").toInt())
            .arg(rows.Value(r, "Level").toInt());
    }
    // The shape gives the moves their different neighbours: A has two children, B has none and C
    // has one.
    void standardTree()
    {
        add(1, -1, "A", 100);
        add(2, 1, "A1", 100);
        add(3, 1, "A2", 200);
        add(4, -1, "B", 200);
        add(5, -1, "C", 300);
        add(6, 5, "C1", 100);
    }

    TMemRows rows{{"Id", "ParentId", "Text", "Order", "Level", "Show", "Editable", "Url"}};
    std::unique_ptr<TfrmDbTree> editor;
};

TEST_F(DbTreeEditorTest, AddingGivesUniqueNamesAndTheNextOrder)
{
    NoDialogExpected silent;
    open();
    editor->miAdd->trigger();
    EXPECT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Value(0, "Text").toString(), "New Item");
    EXPECT_EQ(rows.Value(0, "Order").toInt(), 100);
    EXPECT_EQ(rows.Value(0, "ParentId").toInt(), -1);
    EXPECT_TRUE(rows.Value(0, "Show").toBool());
    editor->miAdd->trigger();
    editor->miAdd->trigger();
    EXPECT_EQ(tree(), QStringList({"New Item", "New Item (2)", "New Item (3)"}));
    // The order is the last sibling's plus 100, so the third item gets 300.
    EXPECT_EQ(row("New Item (3)"), "parent=-1 order=300 level=0");

    // Names are compared ignoring case; a child counts its own siblings.
    rows.SetValue(0, "Text", "NEW ITEM (4)");
    // The row was changed behind the editor's back, so the tree has to be read again before the
    // new text can be found.
    editor->Reload();
    focus("New Item (2)");
    editor->miAddChild->trigger();
    // Parent 101 is the second added row, "New Item (2)". The plain name is free again since row 0
    // was renamed, and the order starts at 100 because the child has no siblings.
    EXPECT_EQ(row("New Item"), "parent=101 order=100 level=0");
    focus("NEW ITEM (4)");
    editor->miAdd->trigger();
    // 2 and 3 are in use and "NEW ITEM (4)" blocks 4 despite its case, so the next free number is
    // 5.
    EXPECT_EQ(rows.Value(rows.Count() - 1, "Text").toString(), "New Item (5)");
}

struct MoveCase
{
    const char* what;
    const char* node;
    // A pointer to member and not an action, because the table is built before the editors are,
    // and each case opens its own.
    QAction* TfrmDbTree::*action;
    QStringList expected;
};

TEST_F(DbTreeEditorTest, MovesFollowTheirRulesAndRenumberTheSiblings)
{
    const MoveCase cases[] = {
        {"up one level: right after the former parent", "A2", &TfrmDbTree::miMoveUpLevel,
         {"A", "  A1", "A2", "B", "C", "  C1"}},
        {"down one level: last child of the previous sibling", "B", &TfrmDbTree::miMoveDownLevel,
         {"A", "  A1", "  A2", "  B", "C", "  C1"}},
        {"down one level of a first child: nothing", "A1", &TfrmDbTree::miMoveDownLevel,
         {"A", "  A1", "  A2", "B", "C", "  C1"}},
        {"down before a neighbour with children: its first child", "B", &TfrmDbTree::miMoveDown,
         {"A", "  A1", "  A2", "C", "  B", "  C1"}},
        {"down before a neighbour without: they change places", "A1", &TfrmDbTree::miMoveDown,
         {"A", "  A2", "  A1", "B", "C", "  C1"}},
        {"down from the last child: before the shallower node", "A2", &TfrmDbTree::miMoveDown,
         {"A", "  A1", "A2", "B", "C", "  C1"}},
        {"up below a deeper node: last child of its parent", "B", &TfrmDbTree::miMoveUp,
         {"A", "  A1", "  A2", "  B", "C", "  C1"}},
        {"up among siblings", "A2", &TfrmDbTree::miMoveUp, {"A", "  A2", "  A1", "B", "C", "  C1"}},
    };
    for (const MoveCase& c : cases) {
        // Every case starts from the same six rows, since the OK of the case before has rewritten
        // them.
        rows.Clear();
        standardTree();
        open();
        focus(c.node);
        (editor.get()->*c.action)->trigger();
        EXPECT_EQ(tree().join(" | ").toStdString(), c.expected.join(" | ").toStdString()) << c.what;
        // OK writes depth, parent and orders 100, 200, ... per parent.
        editor->btnOK->click();
        for (const QString& line : c.expected) {
            const QString text = line.trimmed();
            // "  A1" is four characters long and its text two, so the depth is (4 - 2) / 2 = 1.
            const int depth = (line.size() - text.size()) / 2;
            EXPECT_EQ(rows.Value(rows.Find("Text", text), "Level").toInt(), depth) << c.what << " " << text.toStdString();
        }
        // Orders are grouped by the saved parent and sorted, so a gap or a duplicate among
        // siblings shows up. With A2 moved up a level, the four top nodes must hold 100 to 400 and
        // A1 alone 100.
        QMap<int, QList<int>> orders;
        for (int r = 0; r < rows.Count(); ++r)
            orders[rows.Value(r, "ParentId").toInt()] << rows.Value(r, "Order").toInt();
        for (QList<int>& list : orders) {
            std::sort(list.begin(), list.end());
            for (int i = 0; i < list.size(); ++i)
                EXPECT_EQ(list[i], (i + 1) * 100) << c.what;
        }
    }
    // The buttons follow the focused node.
    rows.Clear();
    standardTree();
    open();
    focus("A1");
    EXPECT_TRUE(editor->miMoveUpLevel->isEnabled());
    // A1 is a first child, so there is no previous sibling to move under.
    EXPECT_FALSE(editor->miMoveDownLevel->isEnabled());
    focus("A");
    // A is the first node at top level, with nothing above it in either sense. C1 below is the
    // last node of the whole tree, so it cannot move down.
    EXPECT_FALSE(editor->miMoveUpLevel->isEnabled());
    EXPECT_FALSE(editor->miMoveUp->isEnabled());
    focus("C1");
    EXPECT_FALSE(editor->miMoveDown->isEnabled());
}

TEST_F(DbTreeEditorTest, FlatListHasNoLevelCommands)
{
    add(1, -1, "A", 100);
    // B names A as its parent, so a tree would indent it. The flat list ignores that and shows
    // both at the same depth.
    add(2, 1, "B", 200);
    for (const QString& parentField : {QString("Id"), QString(""), QString("  ")}) {
        open(parentField);
        EXPECT_TRUE(editor->IsFlatList());
        EXPECT_EQ(tree(), QStringList({"A", "B"}));
        for (QAction* action : {editor->miAddChild, editor->miMoveUpLevel, editor->miMoveDownLevel, editor->miMoveUp,
                                editor->miMoveDown, editor->miFullExpand, editor->miFullCollapse})
            EXPECT_FALSE(action->isVisible()) << action->objectName().toStdString();
        EXPECT_TRUE(editor->miAdd->isVisible());
    }
}

TEST_F(DbTreeEditorTest, ReadOnlySecondTextKeepsItsRowFromDeletion)
{
    // The last argument makes the row not editable. That locks its second text and its deletion,
    // but not its first text.
    add(1, -1, "Orders", 100, true, false);
    add(2, -1, "Custom", 200, true, true);
    open();
    focus("Orders");
    EXPECT_FALSE(editor->miDelete->isEnabled());
    // Column 1 holds the URL and column 0 the item's text.
    editor->tlMain->editItem(editor->tlMain->currentItem(), 1);
    EXPECT_FALSE(editing()) << "its URL cannot be edited";
    editor->tlMain->editItem(editor->tlMain->currentItem(), 0);
    EXPECT_TRUE(editing()) << "its text can";
    focus("Custom");
    EXPECT_TRUE(editor->miDelete->isEnabled());
    editor->tlMain->editItem(editor->tlMain->currentItem(), 1);
    EXPECT_TRUE(editing());
}

TEST_F(DbTreeEditorTest, DeletingAParentAsksAndTakesItsSubtree)
{
    standardTree();
    open();
    focus("A");
    QStringList texts;
    {
        ModalAnswerer answerer;
        answerer.answerBox("No", texts);
        editor->miDelete->trigger();
    }
    // The question counts twice: 2 items below A, and 3 with A itself. After "No" all six rows
    // must still be there.
    EXPECT_EQ(texts, QStringList({"Delete \"A\" and the 2 item(s) below it? 3 items will be removed."}));
    EXPECT_EQ(rows.Count(), 6);
    {
        ModalAnswerer answerer;
        answerer.answerBox("Yes", texts);
        editor->miDelete->trigger();
    }
    EXPECT_EQ(tree(), QStringList({"B", "C", "  C1"}));
    EXPECT_EQ(rows.Count(), 3);
    // A leaf goes without a question.
    NoDialogExpected silent;
    focus("C1");
    editor->miDelete->trigger();
    EXPECT_EQ(rows.Count(), 2);
}

TEST_F(DbTreeEditorTest, OrphanRowsShowAndAreSavedAtTopLevel)
{
    add(1, -1, "A", 100);
    // No row has key 99. The item is shown at top level, before A because 50 sorts before 100, and
    // OK then writes parent -1 and the orders 100 and 200.
    add(2, 99, "Lost", 50);
    open();
    EXPECT_EQ(tree(), QStringList({"Lost", "A"}));
    editor->btnOK->click();
    EXPECT_EQ(row("Lost"), "parent=-1 order=100 level=0");
    EXPECT_EQ(row("A"), "parent=-1 order=200 level=0");
}

TEST_F(DbTreeEditorTest, CheckedItemsOnlyHidesUntickedItemsAndIsRemembered)
{
    add(1, -1, "A", 100);
    add(2, -1, "Hidden", 200, false);
    // This row is ticked itself, but it disappears with its unticked parent.
    add(3, 2, "Under hidden", 100);
    add(4, -1, "C", 300);
    open();
    EXPECT_TRUE(editor->miFilter->isVisible());
    editor->miFilter->trigger();
    EXPECT_EQ(tree(), QStringList({"A", "C"}));
    // New orders and renumbering count the hidden siblings too.
    focus("C");
    editor->miAdd->trigger();
    // The last top-level order is C's 300, so the new item gets 400.
    EXPECT_EQ(row("New Item"), "parent=-1 order=400 level=0");
    focus("C");
    editor->miMoveUp->trigger();
    EXPECT_EQ(tree(), QStringList({"C", "A", "New Item"}));
    // The hidden sibling keeps its slot between the shown ones.
    QList<int> orders;
    // C passes A, its nearest shown neighbour, and the shown items share out the slots around the
    // hidden one: C takes 100, Hidden keeps 200, A moves to 300 and the new item stays at 400.
    for (const char* text : {"C", "Hidden", "A", "New Item"})
        orders << rows.Value(rows.Find("Text", text), "Order").toInt();
    EXPECT_EQ(orders, QList<int>({100, 200, 300, 400}));
    editor->btnOK->click();
    // OK saves rows the filter hides as well, with their real depth.
    EXPECT_EQ(row("Under hidden"), "parent=2 order=100 level=1");

    // The next editor starts with the filter down.
    open();
    EXPECT_TRUE(editor->miFilter->isChecked());
    EXPECT_EQ(tree(), QStringList({"C", "A", "New Item"}));
    // Ticking a node off writes the row.
    focus("A");
    editor->tlMain->currentItem()->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(rows.Value(rows.Find("Text", "A"), "Show").toBool());
    editor->miFilter->trigger();
    // With the filter off all five items are back, including A, which was just unticked.
    EXPECT_EQ(tree().size(), 5);
}

}
