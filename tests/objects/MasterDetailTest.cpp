// Master/detail relationships: the diagram dialog (links loaded and drawn,
// boxes dropped, delete and clear, what comes back) and the Table page's
// panel over the model (order by id, flags, moves, the dialog round trip).

#include "ComboBoxKeys.h"
#include "QStringPrint.h"
#include "SalesProject.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "model/KWDRelationship.h"
#include "objects/frmRelationships.h"
#include "platform/DbDiagram.h"
#include "platform/DiagramBox.h"
#include "platform/DiagramLink.h"
#include "platform/Grid.h"
#include "platform/GridRow.h"
#include "support/GridClicks.h"
#include "support/ModalAnswerer.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QDockWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Renders one record as master(fields) -> detail(fields) and three flag places, so a failed
// comparison can be read as text. "I-D" means Integrity and Delete are set and Update is not. The
// field lists go in as the raw comma texts, which puts their quoting under test as well.
QString describe(const TRelationship& r)
{
    return QStringLiteral("%1(%2) -> %3(%4) %5%6%7")
        .arg(r.MasterTbl, r.MasterFlds, r.DetailTbl, r.DetailFlds)
        .arg(r.Integrity ? "I" : "-", r.Update ? "U" : "-", r.Delete ? "D" : "-");
}

// Reads back what the dialog would hand to its caller, in the dialog's own order, on which the
// expected lists depend. Seq must come back as 0 whatever was loaded: the first case below goes in
// with 4.
QStringList relationshipsOf(const TfrmRelationships& dialog)
{
    TRelationshipList list;
    dialog.GetRelationships(list);
    QStringList texts;
    for (const auto& r : list) {
        EXPECT_EQ(r->Seq, 0);
        texts << describe(*r);
    }
    return texts;
}

// Lists the boxes in diagram order. The "+" marks the itDuplicate box, since both boxes of a table
// related to itself carry the same caption.
QStringList captions(const DbDiagram* diagram)
{
    QStringList texts;
    for (const DiagramBox* box : diagram->boxes())
        texts << box->caption() + (box->tag() == itDuplicate ? "+" : "");
    return texts;
}

// Holds a dialog that is built but not shown. The caption "sales" makes sales the dialog's own
// table, the one allowed a second box. Tests that send mouse events or read action states call
// showDialog first; loading and reading links works without it.
class RelationshipDiagram : public SalesProject
{
protected:
    void SetUp() override
    {
        SalesProject::SetUp();
        // A skip or a fatal failure inside the base SetUp leaves that function alone, so it has to
        // be asked for here before a dialog is built over a project that may not exist.
        if (IsSkipped() || HasFatalFailure())
            return;
        dialog = std::make_unique<TfrmRelationships>();
        dialog->SetCaption("sales");
    }
    void TearDown() override
    {
        // The dialog was built after the project, so it goes before the base class takes the
        // project down.
        dialog.reset();
        SalesProject::TearDown();
    }
    // The mouse helpers need the geometry of an exposed window. The fatal assertion returns from
    // this helper, not from the test that called it.
    void showDialog()
    {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // Mouse events go to the viewport, so the centre of the field line is converted to viewport
    // coordinates. Take the point after the window is shown, when the layout is settled.
    QPoint viewPoint(DiagramBox* box, int line) const
    {
        return dialog->diagRelationships->viewPointOf(box->lineCenter(line));
    }
    // Presses a field line and lets it go over another box's line.
    void drawLink(DiagramBox* from, const QString& fromField, DiagramBox* to, const QString& toField)
    {
        QWidget* viewport = dialog->diagRelationships->viewport();
        const QPoint start = viewPoint(from, from->lineOf(fromField));
        const QPoint end = viewPoint(to, to->lineOf(toField));
        // The button stays down over two moves, a short one off the starting line and one to the
        // target, so the diagram sees a drag and not a press and a release in two distant places.
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        QTest::mouseMove(viewport, start + QPoint(10, 5));
        QTest::mouseMove(viewport, end);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
    }
    // Drags an object of the dialog's tree onto the diagram.
    bool dropObject(const QString& name)
    {
        // False can mean that the tree has no such object, that the diagram refused the drag on
        // entry, or that it refused the drop itself.
        const QList<QTreeWidgetItem*> nodes = dialog->tvTables->findItems(name, Qt::MatchExactly);
        if (nodes.isEmpty())
            return false;
        // The tree's own model makes the data, so the diagram gets what a real drag would carry.
        // The caller owns the result, and it has to outlive both events, which hold a plain
        // pointer to it.
        std::unique_ptr<QMimeData> data(
            dialog->tvTables->model()->mimeData({dialog->tvTables->indexFromItem(nodes.first())}));
        QWidget* viewport = dialog->diagRelationships->viewport();
        const QPoint point(600, 600);
        // The events are sent directly because a real QDrag would run its own event loop. As with
        // a real drag, no drop follows when the enter event is not accepted.
        QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(point), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }

    std::unique_ptr<TfrmRelationships> dialog;
};

} // namespace

TEST_P(RelationshipDiagram, RelationshipsLoadedWithAddLinkComeBackAsDrawn)
{
    struct Case
    {
        const char* what;
        std::vector<TRelationship> loaded;
        QStringList boxes;
        QStringList back;
    };
    // Field lists are paired by position. In the third case "gone" meets "id" and "id" meets
    // "customer", while "name" has no partner; customers has no field "gone", so its pair falls
    // out and one link remains. In the fifth case the second record names the same link in
    // capitals, so neither a box nor a link is added and the first record's flags, IUD, stand.
    const Case cases[] = {
        {"a table related to itself gets a second box",
         {{"sales", "sales", "\"id\"", "\"customer\"", true, false, true, 4}},
         {"sales", "sales+"},
         {"sales(\"id\") -> sales(\"customer\") I-D"}},
        {"two field pairs are one relationship, in link order",
         {{"customers", "sales", "\"region\",\"id\"", "\"id\",\"customer\"", false, true, false, 1}},
         {"customers", "sales"},
         {"customers(\"region\",\"id\") -> sales(\"id\",\"customer\") -U-"}},
        {"a field the table lost loses its pair; lists of different lengths pair what both have",
         {{"customers", "sales", "\"gone\",\"id\",\"name\"", "\"id\",\"customer\"", false, false, false, 1}},
         {"customers", "sales"},
         {"customers(\"id\") -> sales(\"customer\") ---"}},
        {"an object that is not in the project adds no box and no link",
         {{"nowhere", "sales", "\"id\"", "\"id\"", false, false, false, 1}},
         {},
         {}},
        {"boxes are found ignoring case; the same link twice is drawn once",
         {{"customers", "sales", "\"id\"", "\"customer\"", true, true, true, 1},
          {"CUSTOMERS", "Sales", "\"ID\"", "\"CUSTOMER\"", false, false, false, 2}},
         {"customers", "sales"},
         {"customers(\"id\") -> sales(\"customer\") IUD"}},
        {"names with quotes, blanks, '=' and ',' come back quoted",
         {{"sales", "sale_lines", "\"Say \"\"hi\"\"\",\"a=b,c\"", "\"sale\",\"id\"", false, false, false, 1}},
         {"sales", "sale_lines"},
         {"sales(\"Say \"\"hi\"\"\",\"a=b,c\") -> sale_lines(\"sale\",\"id\") ---"}},
    };
    for (const Case& c : cases) {
        // Boxes and links stay in a dialog once added, so a new one is made per case and the
        // fixture's dialog is left alone.
        TfrmRelationships fresh;
        fresh.SetCaption("sales");
        for (const TRelationship& r : c.loaded) {
            TRelationship copy = r;   // the caller may free its record at once
            fresh.AddLink(copy);
        }
        EXPECT_EQ(captions(fresh.diagRelationships), c.boxes) << c.what;
        EXPECT_EQ(relationshipsOf(fresh), c.back) << c.what;
    }
}

TEST_P(RelationshipDiagram, ATableWithoutRelationshipsOpensAloneAndLinksAreDrawnByDraggingFields)
{
    EXPECT_EQ(dialog->windowTitle(), "Master/Detail - sales");
    DiagramBox* sales = dialog->AddTable("sales", itOriginal);
    ASSERT_NE(sales, nullptr);
    // The lookup ignores case and hands back the existing box instead of adding another. An object
    // the project does not have gives null and no box.
    EXPECT_EQ(dialog->AddTable("SALES", itOriginal), sales);
    EXPECT_EQ(dialog->AddTable("nowhere", itOriginal), nullptr);
    showDialog();
    // Clear needs a box on the diagram, Delete needs a selection, and loading a table selects
    // nothing.
    EXPECT_TRUE(dialog->miClear->isEnabled());
    EXPECT_FALSE(dialog->miDelete->isEnabled());
    EXPECT_EQ(relationshipsOf(*dialog), QStringList());

    // The tree lists the project's objects by name; only new objects and the
    // own table once more can be dropped.
    QStringList tree;
    for (int i = 0; i < dialog->tvTables->topLevelItemCount(); ++i)
        tree << dialog->tvTables->topLevelItem(i)->text(0);
    EXPECT_EQ(tree, QStringList({"customers", "sale_lines", "sales"}));
    // AddTable already made the original sales box, so dropping sales makes the itDuplicate one.
    // With both boxes in place a further drop is refused, while customers is refused on its second
    // drop because it gets a single box.
    EXPECT_TRUE(dropObject("customers"));
    EXPECT_FALSE(dropObject("customers"));
    EXPECT_TRUE(dropObject("sales"));
    EXPECT_FALSE(dropObject("sales"));
    EXPECT_EQ(captions(dialog->diagRelationships), QStringList({"sales", "customers", "sales+"}));

    DiagramBox* customers = dialog->FindTable("customers", itOriginal);
    DiagramBox* salesAgain = dialog->FindTable("sales", itDuplicate);
    drawLink(customers, "id", sales, "customer");
    drawLink(customers, "id", sales, "customer");   // the same link again: refused
    drawLink(sales, "id", salesAgain, "customer");
    // Three drags leave two links, as the repeated one adds nothing.
    EXPECT_EQ(dialog->diagRelationships->links().size(), 2);
    // The link drawn last is listed first: the list agrees with the order of the master boxes,
    // sales before customers, and not with the order of drawing. Links drawn by hand start without
    // flags.
    EXPECT_EQ(relationshipsOf(*dialog), QStringList({"sales(\"id\") -> sales(\"customer\") ---",
                                                     "customers(\"id\") -> sales(\"customer\") ---"}));
    EXPECT_TRUE(dialog->miDelete->isEnabled()) << "the box the last drag started from is selected";
}

TEST_P(RelationshipDiagram, DeleteWaitsForItsTimerAndTakesABoxWithItsLinksAndClearEmptiesTheDiagram)
{
    dialog->AddLink({"customers", "sales", "\"id\"", "\"customer\"", false, false, false, 1});
    dialog->AddLink({"sales", "sale_lines", "\"id\"", "\"sale\"", false, false, false, 2});
    showDialog();
    DbDiagram* diagram = dialog->diagRelationships;
    ASSERT_EQ(diagram->links().size(), 2);
    // A click on a link selects it; Delete takes it when the timer fires.
    DiagramLink* link = diagram->links().first();
    QTest::mouseClick(diagram->viewport(), Qt::LeftButton, {}, diagram->viewPointOf(link->midPoint()));
    ASSERT_EQ(diagram->selectedLink(), link);
    EXPECT_TRUE(dialog->miDelete->isEnabled());
    // The spy is set up before Delete is triggered so that the timeout cannot be missed. The 2000
    // ms given to wait are an upper limit; it returns as soon as the timer fires.
    QSignalSpy fired(dialog->Timer1, &QTimer::timeout);
    dialog->miDelete->trigger();
    EXPECT_EQ(diagram->links().size(), 2) << "deleting waits for the timer";
    ASSERT_TRUE(fired.wait(2000));
    EXPECT_EQ(diagram->links().size(), 1);
    // A deleted box takes its links along.
    diagram->selectItem(dialog->FindTable("sales", itOriginal));
    dialog->miDelete->trigger();
    ASSERT_TRUE(fired.wait(2000));
    // The link still left after the first deletion ends at sales, whichever of the two it is, so
    // removing that box empties the link list while the two outer boxes stay.
    EXPECT_EQ(captions(diagram), QStringList({"customers", "sale_lines"}));
    EXPECT_TRUE(diagram->links().isEmpty());
    EXPECT_FALSE(dialog->miDelete->isEnabled());
    dialog->miClear->trigger();
    // Clear takes effect within trigger(), unlike Delete, so nothing is waited for here.
    EXPECT_TRUE(diagram->boxes().isEmpty());
    EXPECT_FALSE(dialog->miClear->isEnabled());
}

TEST_P(RelationshipDiagram, OkIsRefusedWhileOneMasterAndDetailPairIsDrawnTwice)
{
    dialog->AddLink({"sales", "customers", "\"customer\"", "\"id\"", false, false, false, 1});
    ASSERT_TRUE(dropObject("sales"));   // the own table's second box
    // The loaded link joins the original sales box to customers; this one joins the second sales
    // box to the same customers box. Both would come back as a relationship with sales as master
    // and customers as detail, which is what OK has to refuse. The plain numbers are field lines
    // counted from 0.
    dialog->diagRelationships->addLink(dialog->FindTable("sales", itDuplicate), 0, DiagramPointType::One,
                                       dialog->FindTable("customers", itOriginal), 2, DiagramPointType::Infinity);
    ModalAnswerer answerer;
    QStringList boxes;
    // Execute blocks until the dialog closes, so the answer is queued before the call. Inside it,
    // the message box needs its own answer before the click, because click() does not return while
    // that box is open.
    answerer.answer([&](QWidget*) {
        answerer.answerBox("OK", boxes);
        dialog->DialogBtns->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(dialog->isVisible());
        // OK was refused and the dialog is still open, so it is closed here; otherwise Execute
        // would not return.
        dialog->reject();
    });
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(boxes, QStringList({"The relationship of \"sales\" (master) and \"customers\" (detail) is drawn twice. "
                                  "Draw all its links between the same two boxes."}));
}

VEXLON_SALES_ON(RelationshipDiagram, ScratchDatabase::PostgreSQL);

// ---------------------------------------------------------------- the panel

namespace {

// Three relationships join three tables, so a table takes part in two of them and the third must
// stay untouched. Added in the order 7, 3, 5, the ids sort differently from the list: sales shows
// 3 and 7, customers 5 and 7, sale_lines 3 and 5.
class MasterDetail : public SalesProject
{
protected:
    void SetUp() override
    {
        SalesProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        form->dpRelationships->show();
        // Ids on purpose unlike the list positions.
        relate("customers", "sales", {{"id", "customer"}}, 7, true);
        // The two field pairs of this relationship appear as two child rows under its row in the
        // panel.
        relate("sales", "sale_lines", {{"id", "sale"}, {"customer", "customer"}}, 3, false);
        relate("customers", "sale_lines", {{"id", "customer"}}, 5, false);
    }
    // Finds the new relationship again by its names and replaces the id the model gave it. Cascade
    // delete is set opposite to integrity, so the records read "I--" or "--D" and swapped flags
    // would show.
    void relate(const QString& master, const QString& detail, const QList<QPair<QString, QString>>& pairs, int id,
                bool integrity)
    {
        ASSERT_TRUE(ModelProject->AddRelationship(master, detail));
        const _KWDRelationshipPtr r = ModelProject->FindRelationship(master, detail);
        for (const auto& [m, d] : pairs)
            r->AddFieldPair(m, d);
        r->Set_Id(id);
        r->Set_Integrity(integrity);
        r->Set_CascadeDelete(!integrity);
    }
    // The row is focused first because ShowRelationships is given no name: it lists the
    // relationships of the focused object.
    void show(const QString& name)
    {
        focusRow(name);
        form->ShowRelationships(true);
    }
    // Reads the grid, not the model, as master>detail#id in the order shown. Child rows with the
    // field pairs are left out.
    QStringList rows() const
    {
        QStringList texts;
        for (GridRow* row : form->RelationshipRows())
            texts << row->cell("MasterTable") + ">" + row->cell("DetailTable") + "#" + row->cell("Seq");
        return texts;
    }
    // Reads the model itself, whose indexes start at 1. The texts are sorted and carry no ids,
    // because the dialog round trip adds relationships again and may change both their order and
    // their ids.
    QStringList model() const
    {
        QStringList texts;
        for (int i = 1; i <= ModelProject->Get_RelationshipCount(); ++i) {
            const _KWDRelationshipPtr r = ModelProject->Get_Relationship(i);
            QStringList pairs;
            for (int k = 1; k <= r->Get_FieldCount(); ++k)
                pairs << r->Get_MasterField(k) + "=" + r->Get_DetailField(k);
            texts << QStringLiteral("%1>%2 [%3] %4%5%6")
                         .arg(r->Get_MasterTable(), r->Get_DetailTable(), pairs.join(','))
                         .arg(r->Get_Integrity() ? "I" : "-", r->Get_CascadeUpdate() ? "U" : "-",
                              r->Get_CascadeDelete() ? "D" : "-");
        }
        texts.sort();
        return texts;
    }
    // The pair must exist, as the result of the lookup is used unchecked.
    int idOf(const QString& master, const QString& detail) const
    {
        return ModelProject->FindRelationship(master, detail)->Get_Id();
    }
};

} // namespace

TEST_P(MasterDetail, ShowingEveryObjectOfASavedProjectListsItsRelationshipsByIdAndChangesNothing)
{
    QTemporaryDir folder;
    // Saving clears the modified flag that the fixture's changes would leave set, so the check at
    // the end can tell whether showing the panel wrote anything.
    ModelRoot->SaveProject(folder.filePath("sales.vxp"));
    ASSERT_FALSE(ModelRoot->Get_Modified());
    show("sales");
    EXPECT_EQ(rows(), QStringList({"sales>sale_lines#3", "customers>sales#7"}));
    GridRow* first = form->RelationshipRows().first();
    ASSERT_EQ(first->childRows().size(), 2);
    // A child row holds its join condition in the MasterTable column, with names quoted in the
    // database's own way: `sales`.`id` on MariaDB, "sales"."id" on PostgreSQL.
    const QString q = GetParam() == ScratchDatabase::MariaDB ? "`" : "\"";
    EXPECT_EQ(first->childRows().at(0)->cell("MasterTable"), q + "sales" + q + "." + q + "id" + q + " = " + q
                                                                 + "sale_lines" + q + "." + q + "sale" + q);
    EXPECT_EQ(first->childRows().at(1)->cell("MasterTable"), q + "sales" + q + "." + q + "customer" + q + " = " + q
                                                                 + "sale_lines" + q + "." + q + "customer" + q);
    EXPECT_EQ(form->RelationshipRows().last()->cell("Integrity"), "True");
    show("customers");
    EXPECT_EQ(rows(), QStringList({"customers>sale_lines#5", "customers>sales#7"}));
    show("sale_lines");
    EXPECT_EQ(rows(), QStringList({"sales>sale_lines#3", "customers>sale_lines#5"}));
    EXPECT_FALSE(ModelRoot->Get_Modified()) << "showing a panel writes nothing";
}

TEST_P(MasterDetail, MovesSwapTwoIdsAndFlagsAreWrittenAtOnce)
{
    show("sales");
    QAction* up = form->dxBarBtnRelUp;
    QAction* down = form->dxBarBtnRelDown;
    form->dgRelationship->setFocusedCell(form->RelationshipRows().first());
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    // The move exchanges the ids 3 and 7 of the two listed rows. Id 5 lies between them but
    // belongs to a relationship sales has no part in, so it is stepped over.
    down->trigger();
    EXPECT_EQ(rows(), QStringList({"customers>sales#3", "sales>sale_lines#7"}));
    EXPECT_EQ(idOf("customers", "sales"), 3);
    EXPECT_EQ(idOf("sales", "sale_lines"), 7);
    EXPECT_EQ(idOf("customers", "sale_lines"), 5) << "a relationship of other objects keeps its id";
    // The focus travels with the moved row, now the last one, so the two actions change places and
    // the next trigger moves the same row back.
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    up->trigger();
    EXPECT_EQ(rows(), QStringList({"sales>sale_lines#3", "customers>sales#7"}));

    // The order is restored by now, so the first row is sales>sale_lines again, the relationship
    // looked up below.
    GridRow* row = form->RelationshipRows().first();
    ASSERT_TRUE(ClickGridCell(form->dgRelationship, row, "Update"));
    EXPECT_TRUE(ModelProject->FindRelationship("sales", "sale_lines")->Get_CascadeUpdate());
    EXPECT_EQ(row->cell("Update"), "True");
}

TEST_P(MasterDetail, ModifyUnchangedKeepsEveryRelationshipWithItsPairsAndFlags)
{
    show("sales");
    const QStringList before = model();
    ModalAnswerer answerer;
    answerer.answer([&](QWidget* dialog) {
        auto* diagram = qobject_cast<TfrmRelationships*>(dialog);
        ASSERT_NE(diagram, nullptr);
        EXPECT_EQ(diagram->windowTitle(), "Master/Detail - sales");
        diagram->DialogBtns->button(QDialogButtonBox::Ok)->click();
    });
    // trigger() returns after the dialog has closed, so its answer is queued beforehand.
    form->dxBarBtnEditRelationships->trigger();
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_EQ(model(), before);
    // The rows carry the ids the model gave the relationships added again.
    for (GridRow* row : form->RelationshipRows())
        EXPECT_EQ(row->cell("Seq").toInt(), idOf(row->cell("MasterTable"), row->cell("DetailTable")));
    // This relationship does not involve sales, so the round trip leaves it in the model with its
    // id.
    EXPECT_EQ(idOf("customers", "sale_lines"), 5);
}

TEST_P(MasterDetail, ARelationshipTheModelRefusesPutsTheOldOnesBackAndSaysSo)
{
    // A relationship stored with other letter case is not the panel's, but
    // the model takes the names as equal and refuses a second one.
    ASSERT_TRUE(ModelProject->AddRelationship("sale_lines", "SALES"));
    show("sales");
    const QStringList before = model();
    const int id = idOf("sales", "sale_lines");
    ModalAnswerer answerer;
    QStringList boxes;
    answerer.answer([&](QWidget* dialog) {
        auto* diagram = qobject_cast<TfrmRelationships*>(dialog);
        // The dialog does not hold the record stored as "SALES", so it draws this link without
        // complaint. The refusal comes from the model once the dialog is accepted, and the answer
        // to its message box is queued before that.
        diagram->AddLink({"sale_lines", "sales", "\"id\"", "\"id\"", false, false, false, 0});
        answerer.answerBox("OK", boxes);
        diagram->accept();
    });
    form->dxBarBtnEditRelationships->trigger();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().contains("\"sale_lines\" and \"sales\" could not be added")) << boxes.first().toStdString();
    // The list taken before includes the "SALES" record, so it too must have survived. The ids are
    // compared separately below, since model() does not show them.
    EXPECT_EQ(model(), before);
    EXPECT_EQ(idOf("sales", "sale_lines"), id);
    EXPECT_EQ(rows(), QStringList({"sales>sale_lines#3", "customers>sales#7"}));
}

// The panel tests run on both databases because the quoting of names in the child rows differs
// between them.
VEXLON_SALES_ON(MasterDetail, ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB);
