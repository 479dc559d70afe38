/*
 * Drives the query builder widget as a user would, by clicks, drags, menus and grid edits, and
 * checks the SQL, the diagram and the grid that follow. The fixture gives the builder a small
 * schema and shows it; its helpers then turn box, field and cell numbers into mouse positions.
 * Boxes are counted by their table's place in the FROM clause, and fields from 0. Because an edit
 * refills the grid later, from the event loop, the tests process events between one grid edit and
 * the next.
 */
#include "objects/querybuilder/QueryBuilder.h"
#include "platform/DiagramBox.h"
#include "platform/DiagramLink.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A shop: customers and their orders, related by customer id, and products
// that nothing relates to.
class QueryBuilderWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        builder.setType(qbPostgreSQL);
        builder.resize(1000, 700);
        TQbMetadata& m = builder.metadata();
        // The schema is filled in between lock and unlock, before the builder is shown.
        // doubleClickObject counts on the order of the tables: 0 is customers, 1 is orders.
        m.lock();
        QbMetaObject& customers = m.addTable("", "customers");
        customers.addField("id", ftInteger, 4, true, "int4");
        customers.addField("\"Name\"", ftWideString, 50, false, "varchar");
        // Tables are named by text here, so the relation can be set before orders is added. It is
        // what lets two chosen tables join by themselves.
        customers.addRelation({"id"}, "", "orders", {"customer_id"});
        QbMetaObject& orders = m.addTable("", "orders");
        orders.addField("id", ftInteger, 4, true, "int4");
        orders.addField("customer_id", ftInteger, 4, false, "int4");
        orders.addField("total", ftBCD, 10, false, "numeric");
        QbMetaObject& products = m.addTable("", "products");
        products.addField("id", ftInteger, 4, true, "int4");
        // Looks like a key to orders but has no relation. It also gives the test of bare columns a
        // field that no other table has.
        products.addField("orders_id", ftInteger, 4, false, "int4");
        m.unlock();
        builder.show();
        // Widget geometry is settled only once the window is on screen, and the helpers compute
        // their mouse positions from it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&builder));
    }

    void doubleClickObject(int index)
    {
        QTreeWidget* tree = builder.metadataTree();
        const QRect rect = tree->visualItemRect(tree->topLevelItem(index));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());  // a double click starts with a click
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QPoint viewPoint(const QPointF& scenePos) const { return builder.diagramView()->mapFromScene(scenePos); }

    void clickCheckBox(int source, int line)
    {
        QTest::mouseClick(builder.diagramView()->viewport(), Qt::LeftButton, {}, viewPoint(builder.boxOf(source)->checkBoxCenter(line)));
    }

    // Drags a field of one box onto a field of another.
    void dragField(DiagramBox* from, int fromLine, DiagramBox* to, int toLine)
    {
        QWidget* viewport = builder.diagramView()->viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, viewPoint(from->lineCenter(fromLine)));
        // The first move goes 20 pixels, past Qt's default drag distance of 10, so that the press
        // can count as a drag before the pointer reaches the target.
        QTest::mouseMove(viewport, viewPoint(from->lineCenter(fromLine)) + QPoint(0, 20));
        QTest::mouseMove(viewport, viewPoint(to->lineCenter(toLine)));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, viewPoint(to->lineCenter(toLine)));
    }

    // Opens the diagram's menu at a scene point and chooses an entry.
    void chooseFromMenu(const QPointF& scenePos, const QString& entry)
    {
        const QPoint pos = viewPoint(scenePos);
        // The event is made by hand, with the local point to find what lies under it and the
        // global one for placing a menu. sendEvent returns after the event was handled, so the
        // menu can be asked for at once.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, builder.diagramView()->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(builder.diagramView()->viewport(), &event);
        QMenu* menu = builder.contextMenu();
        ASSERT_NE(menu, nullptr) << "no menu at the point";
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == entry)
                chosen = action;
        // A failed ASSERT leaves only this helper; the calling test runs on with its next line.
        ASSERT_NE(chosen, nullptr) << entry.toStdString();
        chosen->trigger();
        menu->close();
    }

    // Picks from a sort or aggregate cell's list as a user does: a click opens
    // the list, a key chooses the entry it starts.
    void chooseInCell(int row, int column, Qt::Key key)
    {
        QTableWidget* grid = builder.columnGrid();
        const QModelIndex cell = grid->model()->index(row, column);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        // The list is a widget laid over the cell and opened by the click, so it can be looked up
        // only after it.
        auto* list = qobject_cast<QComboBox*>(grid->indexWidget(cell));
        ASSERT_NE(list, nullptr) << "no list in the cell";
        QTest::keyClick(list, key);
        QApplication::processEvents(); // the grid is filled again after each edit
    }

    TQueryBuilder builder;
};

TEST_F(QueryBuilderWidget, TwoRelatedTablesJoinAndTickedFieldsBecomeColumns)
{
    QSignalSpy updated(&builder, &TQueryBuilder::sqlUpdated);
    doubleClickObject(0);
    doubleClickObject(1);
    // No field is ticked yet, which is written as *; the join comes from the relation set up in
    // the metadata.
    EXPECT_EQ(builder.sql().toStdString(),
              "SELECT * FROM \"customers\" INNER JOIN \"orders\" ON \"customers\".\"id\" = \"orders\".\"customer_id\"");
    ASSERT_EQ(builder.links().size(), 1);
    EXPECT_GE(updated.count(), 2);

    clickCheckBox(0, 1);  // "Name"
    clickCheckBox(1, 2);  // total
    EXPECT_EQ(builder.sql().toStdString(),
              "SELECT \"customers\".\"Name\", \"orders\".\"total\" FROM \"customers\" INNER JOIN \"orders\" ON "
              "\"customers\".\"id\" = \"orders\".\"customer_id\"");
    QApplication::processEvents();
    EXPECT_TRUE(builder.boxOf(0)->isChecked(1));

    clickCheckBox(0, 1);  // unticked: the column goes
    EXPECT_EQ(builder.sql().toStdString(),
              "SELECT \"orders\".\"total\" FROM \"customers\" INNER JOIN \"orders\" ON \"customers\".\"id\" = \"orders\".\"customer_id\"");
    EXPECT_EQ(builder.columnGrid()->rowCount(), 2);  // one column and the row that adds one
}

TEST_F(QueryBuilderWidget, TheLinkMenuChangesTheJoinTypeAndRemovesTheJoin)
{
    ASSERT_TRUE(builder.parse("select o.total from customers c join orders o on c.id = o.customer_id"));
    ASSERT_EQ(builder.links().size(), 1);
    chooseFromMenu(builder.linkItem(0)->midPoint(), "Left Outer Join");
    EXPECT_EQ(builder.sql().toStdString(),
              "SELECT \"o\".\"total\" FROM \"customers\" AS \"c\" LEFT JOIN \"orders\" AS \"o\" ON \"c\".\"id\" = \"o\".\"customer_id\"");
    EXPECT_EQ(builder.linkItem(0)->beginLabel(), "*");  // every customer stays

    chooseFromMenu(builder.linkItem(0)->midPoint(), "Remove Link");
    // The tables stay when their join goes, so the second is written as a cross join.
    EXPECT_EQ(builder.sql().toStdString(), "SELECT \"o\".\"total\" FROM \"customers\" AS \"c\" CROSS JOIN \"orders\" AS \"o\"");
    EXPECT_TRUE(builder.links().isEmpty());
}

TEST_F(QueryBuilderWidget, AFieldDroppedOnAFieldOfAnotherBoxJoinsThem)
{
    ASSERT_TRUE(builder.parse("select * from customers, products, orders"));
    // This drags orders.customer_id onto customers.id; the ON text still puts customers first,
    // although the drag began at orders.
    dragField(builder.boxOf(2), 1, builder.boxOf(0), 0);
    // The joined box moves next to the one it joins, so its ON sees it.
    EXPECT_EQ(builder.sql().toStdString(),
              "SELECT * FROM \"customers\" INNER JOIN \"orders\" ON \"customers\".\"id\" = \"orders\".\"customer_id\", \"products\"");
}

TEST_F(QueryBuilderWidget, TheGridAndTheClausesEditTheQuery)
{
    ASSERT_TRUE(builder.parse("select total from orders"));
    QTableWidget* grid = builder.columnGrid();
    // The unquoted Sum is read by PostgreSQL's rule and comes back as "sum", also in ORDER BY,
    // which sorts by the alias.
    grid->item(0, TQueryBuilder::colAlias)->setText("Sum");
    QApplication::processEvents();  // the grid is filled again after each edit
    chooseInCell(0, TQueryBuilder::colAggregate, Qt::Key_S);
    // One column fills row 0, so row 1 is the one that adds a column; text put there makes
    // customer_id the second column.
    grid->item(1, TQueryBuilder::colExpression)->setText("customer_id");
    QApplication::processEvents();
    grid->item(1, TQueryBuilder::colGrouping)->setCheckState(Qt::Checked);
    QApplication::processEvents();
    chooseInCell(0, TQueryBuilder::colSortType, Qt::Key_D);
    builder.havingEdit()->setText("sum(total) > 10");
    // setText does not emit editingFinished, so the test does it in place of Enter or a lost
    // focus. The typed condition goes into the SQL as it stands, without added quotes or capitals.
    emit builder.havingEdit()->editingFinished();
    EXPECT_EQ(builder.sql().toStdString(),
              "SELECT SUM(\"total\") AS \"sum\", \"customer_id\" FROM \"orders\" GROUP BY \"customer_id\" HAVING sum(total) > 10 "
              "ORDER BY \"sum\" DESC");

    // The bracket is never closed, so this is no condition. The edit field still keeps the text,
    // and the user can mend it.
    builder.whereEdit()->setText("total > (1");
    emit builder.whereEdit()->editingFinished();
    EXPECT_FALSE(builder.sql().contains("WHERE"));  // unreadable text leaves the query as it was
    EXPECT_EQ(builder.whereEdit()->text(), "total > (1");
}

TEST_F(QueryBuilderWidget, TheGridHoldsAListOnlyWhileACellIsChosenFrom)
{
    ASSERT_TRUE(builder.parse("select total, customer_id, id from orders"));
    QTableWidget* grid = builder.columnGrid();
    EXPECT_TRUE(grid->findChildren<QComboBox*>().isEmpty());
    EXPECT_EQ(grid->item(1, TQueryBuilder::colAggregate)->text(), "");

    chooseInCell(1, TQueryBuilder::colAggregate, Qt::Key_A); // AVG
    EXPECT_EQ(builder.sql().toStdString(), "SELECT \"total\", AVG(\"customer_id\"), \"id\" FROM \"orders\"");
    EXPECT_EQ(grid->item(1, TQueryBuilder::colAggregate)->text(), "AVG");
    // deleteLater takes effect through a DeferredDelete event, which processEvents does not
    // deliver here, so it is sent by hand before the search for leftover lists.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(grid->findChildren<QComboBox*>().isEmpty()) << "the list goes once the choice is made";

    // The row that adds a column has no sort or aggregate to choose yet.
    const QModelIndex adding = grid->model()->index(3, TQueryBuilder::colSortType);
    // Three columns fill rows 0 to 2, so row 3 is the adding one, and a click there must open
    // nothing.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(adding).center());
    EXPECT_EQ(grid->indexWidget(adding), nullptr);
}

TEST_F(QueryBuilderWidget, ReadingAnotherStatementKeepsTheBoxesAndLinksOfTheTablesThatStay)
{
    ASSERT_TRUE(builder.parse("select c.id from customers c join orders o on c.id = o.customer_id"));
    // Pointers are kept to prove identity: a builder that made new boxes for the same tables would
    // return other addresses, and the position and selection set below would be lost.
    DiagramBox* customers = builder.boxOf(0);
    DiagramBox* orders = builder.boxOf(1);
    DiagramLink* link = builder.linkItem(0);
    orders->setPos(400, 150);
    orders->setSelected(true);
    orders->setSelectedLine(2);

    ASSERT_TRUE(builder.parse("select o.total, p.id from customers c join orders o on c.id = o.customer_id cross join products p"));
    EXPECT_EQ(builder.boxOf(0), customers);
    EXPECT_EQ(builder.boxOf(1), orders);
    EXPECT_EQ(builder.linkItem(0), link);
    EXPECT_EQ(orders->pos(), QPointF(400, 150));
    EXPECT_TRUE(orders->isSelected());
    EXPECT_EQ(orders->selectedLine(), 2);
    // The ticks follow the new columns.
    EXPECT_FALSE(customers->isChecked(0));
    EXPECT_TRUE(orders->isChecked(2));
    EXPECT_TRUE(builder.boxOf(2)->isChecked(0));

    // A table that goes takes its box and links along; the others stay.
    ASSERT_TRUE(builder.parse("select o.total, p.id from orders o, products p"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(builder.boxOf(0), orders);
    EXPECT_TRUE(builder.links().isEmpty());
    // Two boxes and nothing else. items() lists child items too, so a box built with children
    // would change this number.
    EXPECT_EQ(builder.diagramView()->scene()->items().size(), 2);
}

TEST_F(QueryBuilderWidget, ABareColumnTicksTheFieldOfTheOneTableThatHasIt)
{
    ASSERT_TRUE(builder.parse("select total, id, orders_id, \"Name\", o.customer_id, sum(o.id), p.id as pid "
                              "from customers c join orders o on c.id = o.customer_id cross join products p"));
    const struct {
        int source;
        int line;
        bool ticked;
        const char* why;
    } cases[] = {
        {1, 2, true, "total: orders alone has it"},
        {0, 0, false, "id: every table has it"},
        {1, 0, false, "id: every table has it"},
        {2, 0, false, "id: every table has it, and p.id is shown under an alias"},
        {2, 1, true, "orders_id: products alone has it"},
        {0, 1, true, "\"Name\": customers alone has it"},
        {1, 1, true, "o.customer_id: qualified"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(builder.boxOf(c.source)->isChecked(c.line), c.ticked) << c.why;
}

TEST_F(QueryBuilderWidget, ABoxThatMovedToAnotherPlaceInTheFromClauseTicksItsOwnFields)
{
    ASSERT_TRUE(builder.parse("select * from customers, products, orders"));
    DiagramBox* orders = builder.boxOf(2);
    dragField(orders, 1, builder.boxOf(0), 0);  // orders joins customers and moves next to it
    ASSERT_EQ(builder.boxOf(1), orders);
    clickCheckBox(1, 2);  // total
    EXPECT_EQ(builder.sql().toStdString(),
              "SELECT \"orders\".\"total\" FROM \"customers\" INNER JOIN \"orders\" ON \"customers\".\"id\" = "
              "\"orders\".\"customer_id\", \"products\"");
}

TEST_F(QueryBuilderWidget, TheRowNumbersTakeTheWidthAPlainGridGivesThem)
{
    QTableWidget plain(0, TQueryBuilder::colCount);
    plain.resize(builder.columnGrid()->size());
    plain.show();
    // Row numbers get wider with each digit, so the counts sit at the edges: 8 columns and the
    // adding row make 9 rows, 9 make 10, 99 make 100. With 0 the query selects *.
    for (int columns : {0, 8, 9, 99, 150}) {
        QStringList list;
        for (int c = 0; c < columns; ++c)
            list << QStringLiteral("id");
        ASSERT_TRUE(builder.parse(QStringLiteral("select %1 from orders").arg(columns ? list.join(QStringLiteral(", ")) : QStringLiteral("*"))));
        plain.setRowCount(builder.columnGrid()->rowCount());
        EXPECT_EQ(builder.columnGrid()->verticalHeader()->sizeHint(), plain.verticalHeader()->sizeHint()) << columns << " columns";
    }
    QFont large = builder.columnGrid()->font();
    large.setPointSize(large.pointSize() * 3);
    builder.columnGrid()->setFont(large);
    plain.setFont(large);
    EXPECT_EQ(builder.columnGrid()->verticalHeader()->sizeHint(), plain.verticalHeader()->sizeHint()) << "after a font change";
    EXPECT_EQ(builder.columnGrid()->verticalHeader()->sectionsClickable(), plain.verticalHeader()->sectionsClickable());
    EXPECT_EQ(builder.columnGrid()->verticalHeader()->highlightSections(), plain.verticalHeader()->highlightSections());
}

TEST_F(QueryBuilderWidget, TheColumnCaptionsTakeTheHeightAPlainGridGivesThem)
{
    QTableWidget plain(0, TQueryBuilder::colCount);
    QStringList captions;
    // The captions are read from the grid under test, so both headers measure the same texts.
    for (int c = 0; c < TQueryBuilder::colCount; ++c)
        captions << builder.columnGrid()->model()->headerData(c, Qt::Horizontal).toString();
    plain.setHorizontalHeaderLabels(captions);
    plain.show();
    const QHeaderView* ours = builder.columnGrid()->horizontalHeader();
    EXPECT_EQ(ours->sizeHint().height(), plain.horizontalHeader()->sizeHint().height());
    QFont large = builder.columnGrid()->font();
    large.setPointSize(large.pointSize() * 3);
    builder.columnGrid()->setFont(large);
    plain.setFont(large);
    EXPECT_EQ(ours->sizeHint().height(), plain.horizontalHeader()->sizeHint().height()) << "after a font change";
    EXPECT_EQ(ours->sectionsClickable(), plain.horizontalHeader()->sectionsClickable());
    EXPECT_EQ(ours->highlightSections(), plain.horizontalHeader()->highlightSections());
}

TEST_F(QueryBuilderWidget, AStatementItCannotReadLeavesTheBuilderAsItWasAndSaysWhere)
{
    ASSERT_TRUE(builder.parse("select id from orders"));
    QSignalSpy errors(&builder, &TQueryBuilder::sqlError);
    EXPECT_FALSE(builder.parse("select id from orders\nunion select id from products"));
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(builder.lastError().LineNo, 2);
    EXPECT_EQ(builder.lastError().LinePos, 1);
    EXPECT_EQ(builder.lastError().Token, "union");
    EXPECT_EQ(builder.sql().toStdString(), "SELECT \"id\" FROM \"orders\"");
    builder.clear();
    EXPECT_EQ(builder.sql(), "SELECT *");
}

// The grid's texts are reused for the SQL text; what the SQL says must follow
// every change at once, also before the grid is filled again after an edit.
TEST_F(QueryBuilderWidget, TheSqlToldOfAChangeHasTheChangeInIt)
{
    ASSERT_TRUE(builder.parse("select total, customer_id from orders order by customer_id"));
    QStringList told;
    // Sender and receiver live in one thread, so the lambda runs inside setText and reads the SQL
    // before any refill; that is why no processEvents comes before the check of the size.
    QObject::connect(&builder, &TQueryBuilder::sqlUpdated, &builder, [this, &told] { told << builder.sql(); });
    builder.columnGrid()->item(1, TQueryBuilder::colExpression)->setText("id");
    ASSERT_EQ(told.size(), 1);
    // The sort belongs to the column, not to the name, so ORDER BY changes from customer_id to id
    // along with it.
    EXPECT_EQ(told.last().toStdString(), "SELECT \"total\", \"id\" FROM \"orders\" ORDER BY \"id\"");

    builder.setType(qbMySQL);  // another dialect writes the same columns otherwise
    // These names need no quotes in this dialect, so text quoted for PostgreSQL must not be used
    // again.
    EXPECT_EQ(builder.sql().toStdString(), "SELECT total, id FROM orders ORDER BY id");
    EXPECT_EQ(builder.columnGrid()->item(1, TQueryBuilder::colExpression)->text(), "id");
}

}  // namespace
