// The file selection dialog of a generation run: which objects it lists,
// ticking files with the mouse, what it stores in the project on every close,
// its checks on Generate, and the pictures of its files.

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/qvMessageLabel.h"
#include "generation/GenerateImageList.h"
#include "generation/frmGenerate.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDField.h"
#include "model/KWDFields.h"
#include "model/KWDOutputFile.h"
#include "model/KWDOutputFiles.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "model/KWDTables.h"
#include "platform/SettingsStore.h"
#include "support/GenerationWindow.h"
#include "support/ModalAnswerer.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using TCheck = TfrmGenerate::TCheck;
using TCell = TfrmGenerate::TCell;

// Drives the file selection dialog as a user would and compares its tree with the project behind
// it. The fixture opens an SQLite project of three tables, of which notes has no primary key. A
// test prepares the model, lets runDialog open the dialog, clicks and closes it inside the lambda,
// and then reads from the model what was stored. The last test needs no window and checks which
// picture a file name gets.
class FileSelectionDialogTest : public GenerationWindow
{
protected:
    void SetUp() override
    {
        GenerationWindow::SetUp();
        openSqliteProject({"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)",
                           "CREATE TABLE orders (id INTEGER PRIMARY KEY, item INTEGER)",
                           "CREATE TABLE notes (body TEXT)"});
        // Brings the lists of output files up to date with the tables just opened. A test that
        // adds objects later has to do this again before it opens the dialog.
        ModelRoot->RefreshOutputFiles();
    }

    // Looks the table up anew at each call, so a test reads the state the model holds after the
    // dialog has closed.
    _KWDTablePtr table(const QString& name) { return ModelProject->Get_Database()->Get_Table(name); }

    // Opens the dialog, lets `act` drive it, and returns what Execute said.
    bool runDialog(const std::function<void(TfrmGenerate&)>& act)
    {
        TfrmGenerate dialog(*form, form.get());
        ModalAnswerer answers;
        // Execute comes back only once the dialog is closed, so the answer is queued before it.
        // The lambda passed as act has to close the dialog itself, with Cancel or Generate.
        answers.answer([&](QWidget*) { act(dialog); });
        const bool result = dialog.Execute();
        // A pending answer means that act never ran, and then the result says nothing about the
        // dialog.
        EXPECT_EQ(answers.pending(), 0);
        return result;
    }

    static QTreeWidgetItem* node(TfrmGenerate& dialog, const QString& name)
    {
        // Without the recursive flag findItems looks at top-level items only, so a file of the
        // same name is not found by mistake. When nothing matches, value(0) gives null.
        const auto found = dialog.tlGenerate->findItems(name, Qt::MatchExactly, TfrmGenerate::colFilename);
        return found.value(0);
    }

    static QTreeWidgetItem* file(QTreeWidgetItem* parent, const QString& id)
    {
        // Goes through the direct children and compares ids such as "list" or "csproj", not the
        // file names shown. The result is null when the object has no such file, which clickCell
        // reports as a failure.
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(TfrmGenerate::colID) == id)
                return parent->child(i);
        return nullptr;
    }

    // A real click in the cell's middle.
    static void clickCell(TfrmGenerate& dialog, QTreeWidgetItem* item, int column)
    {
        // A failed assertion leaves only this helper; the lambda that called it goes on with its
        // next line.
        ASSERT_NE(item, nullptr);
        QTreeWidget* tree = dialog.tlGenerate;
        // A child of a collapsed parent has no rectangle to click on, so the parent is opened
        // first. It stays open afterwards, which matters to a test that checks the expanded nodes.
        if (item->parent())
            item->parent()->setExpanded(true);
        tree->scrollToItem(item);
        const QRect row = tree->visualItemRect(item);
        // The header gives the column's left edge in viewport coordinates, the row gives only the
        // height. A column that starts at 200 and is 80 wide is clicked at 240.
        const int x = tree->header()->sectionViewportPosition(column) + tree->header()->sectionSize(column) / 2;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, row.center().y()));
    }

    static QVector<TCell> column(QTreeWidgetItem* parent, int column)
    {
        // Collects one column of the direct children in tree order. A file the column does not
        // apply to gives an empty cell, which is not the same as an unticked one.
        QVector<TCell> cells;
        for (int i = 0; i < parent->childCount(); ++i)
            cells << TfrmGenerate::Cell(parent->child(i), column);
        return cells;
    }
};

} // namespace

// The three tables stand for three cases: items is generated, notes is not but has a chosen file,
// and orders is neither. Only orders is left out of the tree, and the other files come last.
TEST_F(FileSelectionDialogTest, ListsGeneratedObjectsAndThoseWithChosenFilesThenOtherFiles)
{
    table("orders")->Set_TableGen(false);
    table("notes")->Set_TableGen(false);
    table("notes")->Set_OutputSettings("list=1");
    QStringList none;
    const _KWDOutputFilesPtr orderFiles = table("orders")->Get_OutputFiles();
    // The list counts from 1. Each file of orders is switched off by its id, so that files with
    // the ids list and model would give "list=0,model=0".
    for (int i = 1; i <= orderFiles->Get_Count(); ++i)
        none << orderFiles->Get_Item(i)->Get_Id() + "=0";
    table("orders")->Set_OutputSettings(none.join(','));
    // Confirms that the model took both settings before the dialog is judged by them.
    ASSERT_FALSE(table("notes")->Get_SelectedOutput().isEmpty());
    ASSERT_TRUE(table("orders")->Get_SelectedOutput().isEmpty());

    runDialog([&](TfrmGenerate& dialog) {
        QStringList names;
        for (int i = 0; i < dialog.tlGenerate->topLevelItemCount(); ++i)
            names << dialog.tlGenerate->topLevelItem(i)->text(TfrmGenerate::colFilename);
        EXPECT_EQ(names, QStringList({"items", "notes", "Other files"}));
        QTreeWidgetItem* items = node(dialog, "items");
        EXPECT_EQ(TfrmGenerate::ImageIndex(items), TGenerateImageList::TableImage);
        EXPECT_EQ(items->text(TfrmGenerate::colID), "TABLE");
        // The node has one child for each output file of the table, whether that file is ticked or
        // not.
        EXPECT_EQ(items->childCount(), table("items")->Get_OutputFiles()->Get_Count());
        EXPECT_EQ(node(dialog, "notes")->text(TfrmGenerate::colRemark),
                  "* NOTE: NO PRIMARY KEY. Only add/list/search page will be generated.");
        QTreeWidgetItem* other = node(dialog, "Other files");
        EXPECT_EQ(other->text(TfrmGenerate::colID), "OTHER");
        EXPECT_EQ(TfrmGenerate::ImageIndex(other), TGenerateImageList::PlainFileImage);
        EXPECT_EQ(other->childCount(), ModelProject->Get_OtherFiles()->Get_Count());
        EXPECT_EQ(TfrmGenerate::ImageIndex(file(other, "csproj")), TGenerateImageList::ProjectImage);
        dialog.btnCancel->click();
    });
}

// The note on a custom view follows what the site makes of it: nothing when
// its key is set, and without a key its list and search only, as the site
// never writes a custom view.
TEST_F(FileSelectionDialogTest, ACustomViewsNoteFollowsItsKeyAndNeverOffersAnAddPage)
{
    ModelRoot->AddCustomView("keyed", "SELECT id, name FROM items", false);
    ModelRoot->AddCustomView("unkeyed", "SELECT name FROM items", false);
    ASSERT_EQ(ModelProject->Get_ErrorText(), "");
    // Only keyed selects the id column that can be marked as its key; unkeyed selects just the
    // name and stays without one.
    table("keyed")->Get_Fields()->Get_Item("id")->Set_FieldPrimaryKey(true);
    // The views were added after the refresh in SetUp, so their files have to be listed now.
    ModelRoot->RefreshOutputFiles();
    runDialog([&](TfrmGenerate& dialog) {
        EXPECT_EQ(node(dialog, "keyed")->text(TfrmGenerate::colRemark), "");
        EXPECT_EQ(node(dialog, "unkeyed")->text(TfrmGenerate::colRemark),
                  "* NOTE: NO PRIMARY KEY. Only list/search page will be generated.");
        // The table notes has no key either, but its note still offers the add page; that is the
        // difference between a table and a custom view.
        EXPECT_EQ(node(dialog, "notes")->text(TfrmGenerate::colRemark),
                  "* NOTE: NO PRIMARY KEY. Only add/list/search page will be generated.");
        dialog.btnCancel->click();
    });
}

TEST_F(FileSelectionDialogTest, TickingAnObjectTicksItsFilesAndOneFileUntickedMakesItMixed)
{
    const bool chosen = runDialog([&](TfrmGenerate& dialog) {
        // Unticks everything first, so that the states below follow from the clicks alone and not
        // from the project's defaults.
        dialog.miOutputNone->trigger();
        QTreeWidgetItem* items = node(dialog, "items");
        ASSERT_EQ(TfrmGenerate::Cell(items, TfrmGenerate::colGenerate), TCheck::False);

        clickCell(dialog, items, TfrmGenerate::colGenerate);
        EXPECT_EQ(TfrmGenerate::Cell(items, TfrmGenerate::colGenerate), TCheck::True);
        for (const TCell& cell : column(items, TfrmGenerate::colGenerate))
            EXPECT_EQ(cell, TCheck::True);

        // The object's cell sums up its files: True when all are ticked, False when none is, Null
        // when they differ. Unticking this one file therefore changes two cells.
        QTreeWidgetItem* list = file(items, "list");
        clickCell(dialog, list, TfrmGenerate::colGenerate);
        EXPECT_EQ(TfrmGenerate::Cell(list, TfrmGenerate::colGenerate), TCheck::False);
        EXPECT_EQ(TfrmGenerate::Cell(items, TfrmGenerate::colGenerate), TCheck::Null) << "mixed, not unticked";

        // No header/footer on the object: only its pages take it, the data model has none.
        clickCell(dialog, items, TfrmGenerate::colNoHeaderFooter);
        QTreeWidgetItem* model = file(items, "model");
        // An empty cell says that the column does not apply to this file, and the click on it
        // below must not turn it into a tick.
        EXPECT_EQ(TfrmGenerate::Cell(model, TfrmGenerate::colNoHeaderFooter), std::nullopt);
        EXPECT_EQ(TfrmGenerate::Cell(list, TfrmGenerate::colNoHeaderFooter), TCheck::True);
        clickCell(dialog, model, TfrmGenerate::colNoHeaderFooter);
        EXPECT_EQ(TfrmGenerate::Cell(model, TfrmGenerate::colNoHeaderFooter), std::nullopt) << "does not apply";

        // A mixed Output becomes ticked when clicked.
        clickCell(dialog, items, TfrmGenerate::colGenerate);
        EXPECT_EQ(TfrmGenerate::Cell(list, TfrmGenerate::colGenerate), TCheck::True);
        // The click on the mixed object ticked list again, so it is unticked once more. The stored
        // result then differs from a plain "all files" and shows that single ticks are kept.
        clickCell(dialog, list, TfrmGenerate::colGenerate);
        QTest::mouseClick(dialog.btnGenerate, Qt::LeftButton);
    });
    ASSERT_TRUE(chosen);

    const _KWDOutputFilesPtr files = table("items")->Get_OutputFiles();
    // Output and no header/footer are stored apart: list is not generated, yet keeps its other
    // tick.
    EXPECT_FALSE(files->Get_Item("list")->Get_Output());
    EXPECT_TRUE(files->Get_Item("list")->Get_NoHeaderFooter());
    EXPECT_TRUE(files->Get_Item("model")->Get_Output());
    // A cell that does not apply is stored as false, although the object above it was ticked.
    EXPECT_FALSE(files->Get_Item("model")->Get_NoHeaderFooter());
    // Splitting at the commas compares whole ids, so "list" cannot match a part of a longer one.
    const QStringList selected = table("items")->Get_SelectedOutput().split(',');
    EXPECT_FALSE(selected.contains("list"));
    EXPECT_TRUE(selected.contains("model"));
    EXPECT_FALSE(ModelProject->Get_OtherFiles()->Get_Item("csproj")->Get_Output()) << "unselected with the rest";
}

TEST_F(FileSelectionDialogTest, CancelStoresTheTicksTheExpandedNodesAndThePlace)
{
    const bool chosen = runDialog([&](TfrmGenerate& dialog) {
        QTreeWidgetItem* orders = node(dialog, "orders");
        clickCell(dialog, file(orders, "list"), TfrmGenerate::colGenerate);
        node(dialog, "Other files")->setExpanded(true);
        node(dialog, "items")->setExpanded(true);
        // The click above opened orders to reach its file, so it is collapsed after the click and
        // not before.
        orders->setExpanded(false);
        dialog.resize(640, 400);
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    // Cancel gives up the run but not the changes: Execute returns false, and the unticked file is
    // in the model all the same.
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(table("orders")->Get_OutputFiles()->Get_Item("list")->Get_Output());
    EXPECT_FALSE(table("orders")->Get_GenerateExpanded());
    EXPECT_TRUE(table("items")->Get_GenerateExpanded());
    EXPECT_TRUE(ModelProject->Get_OtherFilesExpanded());
    EXPECT_FALSE(SettingsStore().readBinary("GenerateForm", "Geometry").isEmpty());

    // The next opening shows what was stored.
    runDialog([&](TfrmGenerate& dialog) {
        // runDialog builds a new dialog each time, so what shows here was read from the project
        // and the settings and not left over in a window.
        QTreeWidgetItem* orders = node(dialog, "orders");
        EXPECT_FALSE(orders->isExpanded());
        EXPECT_EQ(TfrmGenerate::Cell(file(orders, "list"), TfrmGenerate::colGenerate), TCheck::False);
        // One file of orders is off and the rest are on, so the object itself comes back as mixed.
        EXPECT_EQ(TfrmGenerate::Cell(orders, TfrmGenerate::colGenerate), TCheck::Null);
        EXPECT_EQ(dialog.size(), QSize(640, 400));
        dialog.btnCancel->click();
    });
}

TEST_F(FileSelectionDialogTest, GenerateAsksWhenNothingOrNoTableIsChosenAndRemembersShowAgain)
{
    for (const char* name : {"items", "orders", "notes"})
        table(name)->Set_TableGen(false);
    // The flag belongs to the whole program. True lets the question appear, the ticked box in it
    // makes the flag false, and the last line sets it to true again for the tests that follow.
    ShowAgainFlags[26] = true;
    const QString question = "No tables are selected to generate. The default page will have no table to "
                             "display.\r\nDo you want to continue?";
    QStringList texts;
    const bool chosen = runDialog([&](TfrmGenerate& dialog) {
        dialog.miOutputNone->trigger();
        // A second answerer for the boxes that Generate opens over the dialog; the one in
        // runDialog is already spent on the dialog itself.
        ModalAnswerer inner;
        QStringList boxes;
        inner.answerBox("OK", boxes);
        QTest::mouseClick(dialog.btnGenerate, Qt::LeftButton);
        EXPECT_EQ(boxes, QStringList{"No file is selected."});
        ASSERT_TRUE(dialog.isVisible()) << "the dialog stays open";

        // With the other files ticked the check for "no file" passes, and the question about
        // tables is the next to come.
        clickCell(dialog, node(dialog, "Other files"), TfrmGenerate::colGenerate);
        inner.answer([&](QWidget* box) {
            // The text is noted for the first of the two questions only, hence the single entry
            // expected at the end.
            texts << box->findChild<TqvMessageLabel*>("MessageLabel")->text();
            ModalAnswerer::findButton(box, "No")->click();
        });
        QTest::mouseClick(dialog.btnGenerate, Qt::LeftButton);
        ASSERT_TRUE(dialog.isVisible()) << "No keeps it open";
        inner.answer([&](QWidget* box) {
            box->findChild<QCheckBox*>("ShowAgainBox")->setChecked(true);
            ModalAnswerer::findButton(box, "Yes")->click();
        });
        QTest::mouseClick(dialog.btnGenerate, Qt::LeftButton);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(texts, QStringList{question});
    // The box is stored the other way round: ticked gives false. The second run still has no table
    // chosen and would ask again if the flag were true.
    EXPECT_FALSE(ShowAgainFlags[26]);

    // Silenced: Generate closes at once.
    EXPECT_TRUE(runDialog([&](TfrmGenerate& dialog) { QTest::mouseClick(dialog.btnGenerate, Qt::LeftButton); }));
    ShowAgainFlags[26] = true;
}

TEST_F(FileSelectionDialogTest, HeaderMenuSelectsAColumnAndSpaceTicksTheCurrentFile)
{
    runDialog([&](TfrmGenerate& dialog) {
        // TreeTag tells the menu action which column to fill. It is set by hand here in place of a
        // click on the header, and the action puts it back to 0.
        dialog.TreeTag = TfrmGenerate::colNoHeaderFooter;
        dialog.miSelectAll->trigger();
        EXPECT_EQ(dialog.TreeTag, 0);
        QTreeWidgetItem* items = node(dialog, "items");
        EXPECT_EQ(TfrmGenerate::Cell(file(items, "list"), TfrmGenerate::colNoHeaderFooter), TCheck::True);
        EXPECT_EQ(TfrmGenerate::Cell(file(items, "model"), TfrmGenerate::colNoHeaderFooter), std::nullopt);
        // Files without this column are left out of the sum, so items counts as fully ticked
        // although model has an empty cell.
        EXPECT_EQ(TfrmGenerate::Cell(items, TfrmGenerate::colNoHeaderFooter), TCheck::True);

        QTreeWidgetItem* list = file(items, "list");
        // Space acts on the current cell, so the column is given along with the item. The test
        // compares before and after because it does not set the file's tick itself.
        dialog.tlGenerate->setCurrentItem(list, TfrmGenerate::colGenerate);
        const TCell before = TfrmGenerate::Cell(list, TfrmGenerate::colGenerate);
        QTest::keyClick(dialog.tlGenerate, Qt::Key_Space);
        EXPECT_NE(TfrmGenerate::Cell(list, TfrmGenerate::colGenerate), before);
        dialog.btnCancel->click();
    });
}

TEST(GenerateImageList, FileNamesGetTheirPicturesAndUnknownKindsOneEach)
{
    // A known extension decides first: "copy x.htm" is HTML. With an unknown one, a name that
    // begins with "copy" in either case gets the copy picture, and "of copy.abc" gets none. The
    // dot in "folder.d/README" belongs to the folder, so the file has no extension.
    const struct {
        const char* name;
        int image;
    } cases[] = {
        {"copy x.htm", TGenerateImageList::HtmlImage},  {"copy x.cs", TGenerateImageList::CSharpImage},
        {"copy x", TGenerateImageList::PlainFileImage}, {"a.JPG", TGenerateImageList::PictureImage},
        {"of copy.abc", TGenerateImageList::NoImage},   {"Copy of.abc", TGenerateImageList::CopyImage},
        {"Views/x/xList.cshtml", TGenerateImageList::RazorImage}, {"site.scss", TGenerateImageList::StyleImage},
        {"appsettings.json", TGenerateImageList::ScriptImage},  {"folder.d/README", TGenerateImageList::PlainFileImage},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TGenerateImageList::KnownFileImage(c.name), c.image) << c.name;

    TGenerateImageList images;
    // Asking for an unknown extension adds a picture, so the numbers depend on the order of these
    // calls: weird takes the first free one, WEIRD shares it, other takes the next. Two additions
    // give the count of first + 2.
    const int first = images.FileImage("a.weird");
    EXPECT_EQ(first, TGenerateImageList::FirstAddedImage);
    EXPECT_EQ(images.FileImage("b.WEIRD"), first) << "one picture per extension";
    EXPECT_EQ(images.FileImage("c.other"), first + 1);
    EXPECT_EQ(images.Count(), first + 2);
    EXPECT_FALSE(images.Icon(TGenerateImageList::HtmlImage).isNull());
}
