// The workspace dialogs as a keyboard user meets them.
#include "app/Globals.h"
#include "app/ObjectNameList.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "workspace/frmLinkTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds PrintTo by looking in the argument type's namespace. QString is in the global
// one, so this stands outside the unnamed namespace; a failed comparison then shows the text in
// quotes.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Gives the dialog an empty project and a name list of its own, with no database behind it; the
// tests put the rows in by hand.
class LinkTableKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ModelRoot = CreateCoKWD();
        ModelRoot->NewProject("links");
        ModelProject = ModelRoot->Get_Project();
        ObjectNames = &names;
    }
    void TearDown() override
    {
        // The global points at a member of this fixture, so it is cleared before the fixture is
        // destroyed.
        ObjectNames = nullptr;
        ModelProject.reset();
        ModelRoot.reset();
    }
    // Rows as the dialog lists a database's tables.
    static void addRows(TfrmLinkTable& dialog, const QStringList& tables)
    {
        for (const QString& table : tables) {
            // Only column 0 gets a text here. The linked name stays empty until the row is ticked.
            auto* item = new QTreeWidgetItem(dialog.tlTables, {table});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
            item->setCheckState(TfrmLinkTable::colTableName, Qt::Unchecked);
        }
    }
    ObjectNameList names;
};

// Space ticks the focused table, F2 edits its linked name whichever column
// has the focus, Return keeps the typed name and Escape drops it.
TEST_F(LinkTableKeys, TableIsTickedAndRenamedFromTheKeyboard)
{
    // Takes the name "orders", so ticking the table of that name has to propose "orders2".
    names.add("orders", 1);
    TfrmLinkTable dialog;
    addRows(dialog, {"customers", "orders"});
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTreeWidget* list = dialog.tlTables;
    QTreeWidgetItem* orders = list->topLevelItem(1);
    list->setFocus();
    list->setCurrentItem(orders, TfrmLinkTable::colTableName);

    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(TfrmLinkTable::StateIndex(orders), 1);
    EXPECT_EQ(orders->text(TfrmLinkTable::colLinkTableName), "orders2");

    // Both columns lead to the same editor. Each round ends with Escape, so the second starts from
    // "orders2" again.
    for (const int column : {TfrmLinkTable::colTableName, TfrmLinkTable::colLinkTableName}) {
        list->setCurrentItem(orders, column);
        QTest::keyClick(list, Qt::Key_F2);
        // The open editor takes the focus, which is how it is found; if F2 opened nothing, the
        // cast of the focused list gives null.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "F2 opens the linked name's editor from column " << column;
        EXPECT_EQ(editor->text(), "orders2");
        // Selects the whole proposal, so the typed text replaces it and is not added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "dropped");
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_EQ(orders->text(TfrmLinkTable::colLinkTableName), "orders2");
        EXPECT_EQ(orders->text(TfrmLinkTable::colTableName), "orders") << "the table name is never edited";
        EXPECT_TRUE(dialog.isVisible()) << "Escape in the editor leaves the dialog open";
    }
    QTest::keyClick(list, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "web_orders");
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits a Return through a queued call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return orders->text(TfrmLinkTable::colLinkTableName) == "web_orders"; }, 5000));
    EXPECT_TRUE(dialog.isVisible()) << "Return in the editor ends the edit only";
    // Pairs of table name and linked name. "customers" was not ticked and is missing from the
    // list.
    EXPECT_EQ(dialog.TickedTables(), (QList<QPair<QString, QString>>{{"orders", "web_orders"}}));
}

} // namespace

