// The Menu Editor command on a project opened through the model: loading
// and saving the items, anonymous access through the objects' permission
// masks, Cancel, and the import from a related reporting project.

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "objects/DbTreeView.h"
#include "objects/RelatedProgram.h"
#include "objects/frmDbTree.h"
#include "support/MenuEditorRun.h"
#include "support/ModalAnswerer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Works on a project file written to a temporary folder, with two tables and a menu item for
// either of them. The editor is reached through the main window's command, and the results are
// read back from the global ModelProject.
class MenuEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        form = std::make_unique<TMainForm>();
        const QString objects = QStringLiteral(
            "<Table TableName=\"orders\" TableType=\"TABLE\" Loaded=\"True\"><Field FieldName=\"id\"/></Table>"
            "<Table TableName=\"customers\" TableType=\"TABLE\" Loaded=\"True\"><Field FieldName=\"id\"/></Table>");
        const QString path = write("menu.vxp", QStringLiteral("<VexlonProject><Project ProjectName=\"menutest\"/>"
                                                              "<Database DbType=\"MySQL\" DbConnStr=\"Server=localhost;"
                                                              "Database=shop;Uid=web;Pwd=pw\">%1</Database></VexlonProject>")
                                                   .arg(objects)
                                                   .toUtf8());
        form->OpenProjFile(path, false);
        // Fatal on purpose: the lines below use the tables without checking them. The message
        // carries the model's own error text.
        ASSERT_GT(ModelRoot->Get_DatabaseCount(), 0) << ModelProject->Get_ErrorText().toStdString();
        // Orders starts with bit 8 set (1 | 8 = 9) and customers without it (2). Both masks hold
        // another bit as well, so a save that overwrote the whole mask would be noticed.
        table("orders")->Set_AnonymousPermissions(1 | 8);
        table("customers")->Set_AnonymousPermissions(2);
        // The ids 1 and 7 leave a gap, which tells "highest id plus one" (8) from "number of items
        // plus one" (3) when an item is added.
        ModelProject->AddMenuItem(1, "Orders", -1, false, "", "", 0, "sec1", "orders", false, 0, true, 100, "fa-box");
        ModelProject->AddMenuItem(7, "Customers", -1, false, "", "", 0, "", "customers", false, 0, true, 200, "");
        // Answers come from probeAnswers in turn, and once that list is empty the file counts as
        // not open. The function holds this fixture's pointer, so TearDown has to take it out
        // again.
        RelatedProgram::SetFileOpenProbe([this](const QString&) { return probeAnswers.isEmpty() ? false : probeAnswers.takeFirst(); });
    }
    void TearDown() override
    {
        // The probe is shared by the whole program and would outlive the fixture it points to, so
        // it goes first.
        RelatedProgram::SetFileOpenProbe({});
        // The form is null when SetUp stopped at its first assertion, as TearDown runs even then.
        // ClearProj needs the global project, so it comes before the resets, which leave the next
        // test with empty globals.
        if (form)
            form->ClearProj(true);
        form.reset();
        ModelRoot.reset();
        ModelProject.reset();
    }
    // The file is closed when the QFile goes out of scope, so the contents are on disk before a
    // caller uses the returned path. An existing file of that name is replaced.
    QString write(const QString& name, const QByteArray& contents)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    static _KWDTablePtr table(const QString& name)
    {
        return ModelProject->Get_Database()->Get_Table(QVariant(name));
    }
    // Runs the command; Act works on the open editor, which closes with OK
    // when Act returns true, else with Cancel.
    void edit(std::function<bool(TfrmDbTree&)> Act) { EXPECT_TRUE(RunMenuEditor(*form, Act)); }
    // Searches the captions (column 0) at all depths and expects one match. That check is not
    // fatal: without a match value(0) returns null, and the caller has to test for it before going
    // on.
    static QTreeWidgetItem* node(TfrmDbTree& editor, const QString& text)
    {
        const auto found = editor.tlMain->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << text.toStdString();
        return found.value(0);
    }
    // Captions in the model's own order, with positions counted from 1. Get_MenuItem takes a
    // position here, whereas DeleteMenuItem is given an id.
    QStringList texts() const
    {
        QStringList list;
        for (int i = 1; i <= ModelProject->Get_MenuItemCount(); ++i)
            list << ModelProject->Get_MenuItem(i)->Get_Text();
        return list;
    }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    // One entry is used up per probe call; true means that another program holds the file.
    QList<bool> probeAnswers;
};

// Columns 0 and 1 hold the caption and the URL.
const int AnonymousColumn = 2;

TEST_F(MenuEditorTest, AnonymousTickFollowsBitEightOfTheObjectAndKeepsTheOtherBits)
{
    edit([](TfrmDbTree& editor) {
        EXPECT_EQ(node(editor, "Orders")->checkState(AnonymousColumn), Qt::Checked);
        EXPECT_EQ(node(editor, "Customers")->checkState(AnonymousColumn), Qt::Unchecked);
        EXPECT_EQ(node(editor, "Orders")->text(1), "orders");
        node(editor, "Orders")->setCheckState(AnonymousColumn, Qt::Unchecked);
        node(editor, "Customers")->setCheckState(AnonymousColumn, Qt::Checked);
        return true;
    });
    // Bit 8 alone moves: 9 without it leaves 1, and 2 with it gives 10.
    EXPECT_EQ(table("orders")->Get_AnonymousPermissions(), 1);
    EXPECT_EQ(table("customers")->Get_AnonymousPermissions(), 2 | 8);
    EXPECT_EQ(ModelProject->Get_MenuItem(1)->Get_Security(), "sec1") << "security goes back unchanged";
    EXPECT_EQ(ModelProject->Get_MenuItem(1)->Get_IconClass(), "fa-box");
}

TEST_F(MenuEditorTest, OkSavesNewItemsAndDeletionsCancelKeepsEverything)
{
    // Returning false closes the editor with Cancel, so the item just added must not reach the
    // model.
    edit([](TfrmDbTree& editor) {
        editor.tlMain->setCurrentItem(node(editor, "Customers"));
        editor.miAdd->trigger();
        return false;
    });
    EXPECT_EQ(texts(), QStringList({"Orders", "Customers"}));

    edit([](TfrmDbTree& editor) {
        // Items of project objects cannot be deleted here.
        editor.tlMain->setCurrentItem(node(editor, "Customers"));
        // The actions are brought up to date by hand, so that the check sees the state belonging
        // to the item just made current.
        editor.UpdateMenuEditorButtons();
        EXPECT_FALSE(editor.miDelete->isEnabled());
        editor.miAdd->trigger();
        return true;
    });
    EXPECT_EQ(texts(), QStringList({"Orders", "Customers", "New Menu Item"}));
    const _KWDMenuItemPtr added = ModelProject->Get_MenuItem(3);
    EXPECT_EQ(added->Get_Id(), 8) << "the next id above every loaded one";
    EXPECT_TRUE(added->Get_CustomUrl());
    // An added item has no project object whose mask could hold the permission, so the item itself
    // carries bit 8.
    EXPECT_EQ(added->Get_Anonymous(), 8);
    EXPECT_TRUE(added->Get_Show());
    // Display orders go in steps of 100, so the third item gets 300.
    EXPECT_EQ(added->Get_DisplayOrder(), 300);

    // Shared by both runs below: the first ends with Cancel and must leave the item in the model,
    // the second ends with OK and removes it. The actions are refreshed between selecting and
    // deleting so that miDelete fits the new item.
    const auto deleteAdded = [](TfrmDbTree& editor) {
        editor.tlMain->setCurrentItem(node(editor, "New Menu Item"));
        editor.UpdateMenuEditorButtons();
        editor.miDelete->trigger();
    };
    edit([&](TfrmDbTree& editor) {
        deleteAdded(editor);
        return false;
    });
    EXPECT_EQ(texts(), QStringList({"Orders", "Customers", "New Menu Item"}));
    edit([&](TfrmDbTree& editor) {
        deleteAdded(editor);
        return true;
    });
    EXPECT_EQ(texts(), QStringList({"Orders", "Customers"}));
}

// A menu never edited (or holding typed items only) still has one item per
// project object, which the save keeps; an added item takes the URL typed
// into its cell.
TEST_F(MenuEditorTest, EveryObjectHasItsItemAndANewItemTakesTheUrlTyped)
{
    // The arguments are ids, not positions. With both items gone the menu is empty, and the editor
    // has to make an item for each table itself.
    ModelProject->DeleteMenuItem(1);
    ModelProject->DeleteMenuItem(7);
    table("customers")->Set_TableCaption("Our customers");
    edit([](TfrmDbTree& editor) {
        // Without a caption of its own a table is listed by its name; customers was given one
        // above and appears under it, while its URL remains the table name.
        QTreeWidgetItem* orders = node(editor, "orders");
        QTreeWidgetItem* customers = node(editor, "Our customers");
        if (!orders || !customers)
            return false;
        EXPECT_EQ(orders->text(1), "orders");
        EXPECT_EQ(customers->text(1), "customers");
        EXPECT_EQ(orders->checkState(AnonymousColumn), Qt::Checked) << "bit 8 of the object's mask";
        EXPECT_EQ(customers->checkState(AnonymousColumn), Qt::Unchecked);
        editor.tlMain->setCurrentItem(orders);
        editor.miAdd->trigger();
        // The new item's URL typed into its cell, as a user does.
        QTreeWidget* tree = editor.tlMain;
        // Adding makes the new item the current one, which is how the tests get hold of it.
        QTreeWidgetItem* added = tree->currentItem();
        // A point 5 pixels inside the URL column at half the item's height. Both parts are
        // viewport coordinates, as the clicks are sent to the viewport.
        const QPoint cell(tree->header()->sectionViewportPosition(1) + 5, tree->visualItemRect(added).center().y());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cell);
        QLineEdit* line = nullptr;
        // The cell editor gets the focus some time after the double click, so the loop runs for up
        // to two seconds until a QLineEdit has it. The assignment inside the condition keeps the
        // pointer for the typing below.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (line = qobject_cast<QLineEdit*>(QApplication::focusWidget())); }, 2000))
            << "a double click on the URL opens its editor";
        if (!line)
            return true;
        // Selecting everything makes the typed text replace what the cell held before.
        line->selectAll();
        QTest::keyClicks(line, "https://help.example/faq");
        QTest::keyClick(line, Qt::Key_Return);
        // Qt's item delegate queues the commit when Return is pressed, so pending events have to
        // run before the item's text is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(added->text(1), "https://help.example/faq");
        return true;
    });
    EXPECT_EQ(texts(), QStringList({"orders", "Our customers", "New Menu Item"}));
    // Items made for tables take the table name as URL and are not custom; the typed one is
    // custom. The orders 100, 200 and 300 follow their places in the tree.
    const struct { QString url; bool custom; int order; } expected[] = {
        {"orders", false, 100}, {"customers", false, 200}, {"https://help.example/faq", true, 300}};
    for (int i = 0; i < 3; ++i) {
        const _KWDMenuItemPtr item = ModelProject->Get_MenuItem(i + 1);
        EXPECT_EQ(item->Get_Url(), expected[i].url) << i;
        EXPECT_EQ(item->Get_CustomUrl(), expected[i].custom) << i;
        EXPECT_EQ(item->Get_DisplayOrder(), expected[i].order) << i;
        EXPECT_TRUE(item->Get_Show()) << i;
    }
    EXPECT_EQ(table("orders")->Get_AnonymousPermissions(), 1 | 8) << "the masks stay as they were";
    EXPECT_EQ(table("customers")->Get_AnonymousPermissions(), 2);

    // The model's items come back as they are, and no object gets a second one.
    edit([](TfrmDbTree& editor) {
        // Two table items and the added one. If the tables were given items again on opening,
        // there would be five.
        EXPECT_EQ(editor.tlMain->topLevelItemCount(), 3);
        return false;
    });
}

TEST_F(MenuEditorTest, TheCaptionColumnShowsANewItemsWholeTextAndAnEditedOne)
{
    // Only short captions to start with: the column is fitted to them.
    ModelProject->DeleteMenuItem(1);
    ModelProject->DeleteMenuItem(7);
    edit([](TfrmDbTree& editor) {
        // sizeHintForColumn is protected in QTreeView but public in QAbstractItemView, which is
        // why the tree is cast before it is asked.
        QTreeWidget* tree = editor.tlMain;
        // The column is as wide as its texts need (what the view asks for them).
        const auto shows = [tree](int column) { return tree->columnWidth(column) >= static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(column); };
        editor.miAdd->trigger();
        QTreeWidgetItem* added = tree->currentItem();
        EXPECT_NE(added, nullptr);
        if (!added)
            return false;
        EXPECT_EQ(added->text(0), "New Menu Item");
        EXPECT_TRUE(shows(0)) << tree->columnWidth(0) << " < " << static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0);
        // The text is set from code, with no cell editor involved, and the column has to widen
        // without a further call.
        added->setText(0, "A much longer caption than the column was fitted to before");
        EXPECT_TRUE(shows(0)) << tree->columnWidth(0) << " < " << static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0);
        return false;
    });
}

TEST_F(MenuEditorTest, ImportKeepsEarlierEditsEvenAfterCancel)
{
    const QString fdq = write("Sales.fdq", R"(<Project Version="11.2" ProjID="P9"><Database><Table TblName="sales"/></Database></Project>)");
    ModelProject->Set_RelatedProjectFile(fdq);
    QStringList boxes;
    edit([&](TfrmDbTree& editor) {
        EXPECT_EQ(editor.RelatedProject, fdq);
        QTreeWidgetItem* orders = node(editor, "Orders");
        orders->setText(0, "All Orders");
        ModalAnswerer answerer;
        // The answers are used in the order queued: first the question naming the file, then the
        // note about security settings. Both are queued before the trigger, which returns after
        // the import is finished.
        answerer.answerBox("Yes", boxes);
        answerer.answerBox("OK", boxes);
        editor.miImport->trigger();
        // The editor is still open, so the import must have refreshed its tree as well as the
        // model.
        EXPECT_TRUE(editor.tlMain->findItems("sales", Qt::MatchExactly | Qt::MatchRecursive).size() == 1);
        return false;
    });
    EXPECT_EQ(boxes.value(0), "Import from " + fdq + "?");
    EXPECT_TRUE(boxes.value(1).startsWith("Note that this action may modify the security settings"));
    // The edit made before the import stays although the editor closed with Cancel, because
    // importing stores it first. "Sales" is the group named after the file and "sales" the table
    // inside it.
    EXPECT_EQ(texts(), QStringList({"All Orders", "Customers", "Sales", "sales"}));
    // The third item is the group, and its source is the ProjID of the imported file.
    EXPECT_EQ(ModelProject->Get_MenuItem(3)->Get_Source(), "P9");
}

TEST_F(MenuEditorTest, RelatedProjectsThatCannotBeImportedAreRefused)
{
    struct Case { const char* file; QByteArray contents; QString error; };
    // A missing version is treated like one below 11. The root element is judged apart from the
    // version, so a Report is an unknown file even with version 12.
    const Case cases[] = {
        {"old.fdq", R"(<Project Version="10.2.1" ProjID="P"/>)", "Plenwick 11.0 project (or later) is required."},
        {"nover.fdq", R"(<Project ProjID="P"/>)", "Plenwick 11.0 project (or later) is required."},
        {"other.fdq", R"(<Report Version="12"/>)", "Unknown file."},
        {"text.fdq", "not XML at all", "Unknown file."},
    };
    for (const Case& c : cases) {
        ModelProject->Set_RelatedProjectFile(write(c.file, c.contents));
        QStringList boxes;
        edit([&](TfrmDbTree& editor) {
            ModalAnswerer answerer;
            answerer.answerBox("Yes", boxes);
            answerer.answerBox("OK", boxes);
            editor.miImport->trigger();
            return true;
        });
        // Box 0 is the import question; the error takes the place of the security note. value(1)
        // yields an empty text when no second box came up, so the comparison fails without running
        // past the list.
        EXPECT_EQ(boxes.value(1), c.error) << c.file;
        EXPECT_EQ(texts(), QStringList({"Orders", "Customers"})) << c.file;
    }
}

TEST_F(MenuEditorTest, ImportWaitsWhileTheRelatedProgramHoldsTheFile)
{
    const QString fdq = write("Open.fdq", R"(<Project Version="11"><Database><Table TblName="t"/></Database></Project>)");
    ModelProject->Set_RelatedProjectFile(fdq);
    QStringList boxes;
    // The first true brings up the message, Retry uses the second and brings it up again, and
    // Cancel then ends the import.
    probeAnswers = {true, true};
    edit([&](TfrmDbTree& editor) {
        ModalAnswerer answerer;
        answerer.answerBox("Yes", boxes);
        answerer.answerBox("OK", boxes);
        answerer.answerBox("Retry", boxes);
        answerer.answerBox("Cancel", boxes);
        editor.miImport->trigger();
        return true;
    });
    // The first two boxes are the question and the security note, so the messages about the open
    // file start at index 2.
    EXPECT_EQ(boxes.mid(2), QStringList({"The file is currently opened by Plenwick. Please close it first.",
                                         "The file is currently opened by Plenwick. Please close it first."}));
    EXPECT_EQ(texts(), QStringList({"Orders", "Customers"})) << "Cancel stops";

    // One true is followed by an empty list, which the probe reports as not open, so the retry
    // succeeds.
    probeAnswers = {true};
    boxes.clear();
    edit([&](TfrmDbTree& editor) {
        ModalAnswerer answerer;
        answerer.answerBox("Yes", boxes);
        answerer.answerBox("OK", boxes);
        answerer.answerBox("Retry", boxes);
        editor.miImport->trigger();
        return true;
    });
    EXPECT_EQ(boxes.size(), 3);
    EXPECT_EQ(texts(), QStringList({"Orders", "Customers", "Open", "t"})) << "Retry goes on once the file is free";
}

TEST_F(MenuEditorTest, DeleteImportedFindsTheSourceEvenWithoutTheFile)
{
    const QString fdq = write("Gone.fdq", R"(<Project Version="11" ProjID="G1"><Database><Table TblName="t"/></Database></Project>)");
    // The import goes through the model, without the editor, and remembers the file. The file is
    // then removed, so the items to delete can be found solely by what the project itself has
    // stored.
    ASSERT_TRUE(ModelRoot->ImportRelatedProject(fdq));
    ASSERT_EQ(ModelProject->Get_RelatedProjectFile(), fdq);
    ASSERT_TRUE(QFile::remove(fdq));
    QStringList boxes;
    edit([&](TfrmDbTree& editor) {
        ModalAnswerer answerer;
        // The missing file is reported first, and the question whether to delete still follows.
        answerer.answerBox("OK", boxes);
        answerer.answerBox("Yes", boxes);
        editor.miDeleteImport->trigger();
        EXPECT_TRUE(editor.RelatedProject.isEmpty());
        return false;
    });
    EXPECT_EQ(boxes, QStringList({"Related project file " + fdq + " does not exists.", "Delete imported menu items?"}));
    // The editor closed with Cancel, yet the items and the link to the file are gone: deleting an
    // import takes effect at once.
    EXPECT_EQ(texts(), QStringList({"Orders", "Customers"}));
    EXPECT_EQ(ModelProject->Get_RelatedProjectFile(), "");
}

TEST(MenuEditorWithoutDatabase, CommandDoesNothing)
{
    auto form = std::make_unique<TMainForm>();
    form->FileNewItem->trigger();
    bool opened = false;
    // The hook is called when an editor comes up, so the flag staying false shows that none was
    // opened.
    form->OnEditorReady = [&](TfrmDbTree*) { opened = true; };
    form->dxBarBtnMenuEditorClick();
    EXPECT_FALSE(opened);
    // No fixture tidies up here, so the test follows the same order itself: project, form, then
    // the globals.
    form->ClearProj(true);
    form.reset();
    ModelRoot.reset();
    ModelProject.reset();
}

}

namespace {

TEST_F(MenuEditorTest, AnotherRelatedProjectCanBeChosenOrFoundInTheDocumentsFolder)
{
    const QString first = write("First.fdq", R"(<Project Version="11" ProjID="F"/>)");
    const QString second = write("Second.fdq", R"(<Project Version="11" ProjID="S"><Database><Table TblName="x"/></Database></Project>)");
    ModelProject->Set_RelatedProjectFile(first);
    QStringList boxes;
    edit([&](TfrmDbTree& editor) {
        EXPECT_TRUE(editor.miTranslate->isVisible()) << "Multi-Language opens the multi-language editor";
        ModalAnswerer answerer;
        // First.fdq exists, so the editor offers it. Answering No leads to the file dialog, where
        // Second.fdq is picked, and the security note follows as usual.
        answerer.answerBox("No", boxes);
        answerer.chooseFile(second);
        answerer.answerBox("OK", boxes);
        editor.miImport->trigger();
        EXPECT_EQ(editor.RelatedProject.toStdString(), second.toStdString()) << boxes.join(" / ").toStdString();
        return true;
    });
    EXPECT_EQ(texts(), QStringList({"Orders", "Customers", "Second", "x"}));
    EXPECT_EQ(ModelProject->Get_RelatedProjectFile(), second);

    // Without a related project on disk the dialog starts in the documents folder.
    const QString projects = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Plenwick/Projects";
    // The folder has to exist, as a file dialog cannot start in one that does not.
    ASSERT_TRUE(QDir().mkpath(projects));
    // This file is never written, so there is nothing to offer and the file dialog is the first
    // window to appear.
    ModelProject->Set_RelatedProjectFile(dir.filePath("missing.fdq"));
    QString folder;
    edit([&](TfrmDbTree& editor) {
        ModalAnswerer answerer;
        answerer.answer([&](QWidget* dialog) {
            folder = static_cast<QFileDialog*>(dialog)->directory().absolutePath();
            static_cast<QDialog*>(dialog)->reject();
        });
        editor.miImport->trigger();
        return true;
    });
    // Canonical paths resolve symbolic links, so two spellings of the same folder compare equal.
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(projects).canonicalPath());
}

TEST_F(MenuEditorTest, DroppedItemsTakeTheirNewParentAndPlace)
{
    ModelProject->AddMenuItem(9, "Links", -1, true, "", "", 8, "", "", true, 0, true, 300, "");
    edit([](TfrmDbTree& editor) {
        // What the view's own drop does, then the editor's reaction to it.
        QTreeWidgetItem* customers = node(editor, "Customers");
        QTreeWidgetItem* links = node(editor, "Links");
        // takeTopLevelItem hands the item over without deleting it, and insertChild gives it a new
        // owner. The tree itself reports no drop for this, so OnDropped is called by hand once the
        // item is in its new place.
        editor.tlMain->takeTopLevelItem(editor.tlMain->indexOfTopLevelItem(customers));
        links->insertChild(0, customers);
        editor.tlMain->setCurrentItem(customers);
        editor.tlMain->OnDropped(customers);
        return true;
    });
    // The item keeps its position in the model although the tree now shows it below Links. Its new
    // place is told by parent id, level and display order.
    const _KWDMenuItemPtr customers = ModelProject->Get_MenuItem(2);
    ASSERT_EQ(customers->Get_Text(), "Customers");
    EXPECT_EQ(customers->Get_ParentId(), 9);
    EXPECT_EQ(customers->Get_Level(), 1);
    // The numbering starts again under a parent: Customers is the first child of Links and gets
    // 100, while Links moves from 300 to 200 as the second item at the top.
    EXPECT_EQ(customers->Get_DisplayOrder(), 100);
    EXPECT_EQ(ModelProject->Get_MenuItem(3)->Get_DisplayOrder(), 200) << "Links closes up behind Orders";
}

}
