/*
 * Drives two linked boxes in a shown graphics view with simulated mouse input and checks what the
 * boxes and the link report and paint. The fixture puts both boxes and the link into one scene
 * before each test. Hit tests work in scene coordinates, and at() turns those into viewport pixels
 * for the mouse. The painting tests grab the viewport and compare images pixel by pixel.
 */
#include "platform/DiagramBox.h"
#include "platform/DiagramLink.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class Diagram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(800, 500);
        master = new DiagramBox("master", {"id", "name"}, false);
        detail = new DiagramBox("detail", {"id", "master_id", "note"}, true);
        scene.addItem(master);
        scene.addItem(detail);
        master->setPos(20, 20);
        detail->setPos(400, 100);
        // Line numbers count from 0, so this joins id of master to master_id of detail.
        link = new DiagramLink(master, 0, detail, 1);
        scene.addItem(link);
        view.show();
        // The mouse events and grabs need a window that is on screen; if it does not appear, the
        // test body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QPoint at(const QPointF& scenePos) const { return view.mapFromScene(scenePos); }

    // Declared before the view that shows it, so it is destroyed after the view. It owns the boxes
    // and the link through addItem, so no test deletes them.
    QGraphicsScene scene;
    QGraphicsView view{&scene};
    DiagramBox* master;
    DiagramBox* detail;
    DiagramLink* link;
};

TEST_F(Diagram, HitTestsFindBoxesLinesCheckBoxesAndLinks)
{
    EXPECT_EQ(DiagramBox::at(&scene, master->lineCenter(1)), master);
    EXPECT_EQ(master->lineAt(master->lineCenter(1)), 1);
    EXPECT_EQ(master->lineAt(master->mapToScene(QPointF(5, 3))), -1);  // the caption
    EXPECT_EQ(DiagramBox::at(&scene, QPointF(300, 400)), nullptr);
    EXPECT_FALSE(master->isOnCheckBox(master->lineAnchor(0, false) + QPointF(10, 0)));  // no check boxes in this box
    EXPECT_TRUE(detail->isOnCheckBox(detail->checkBoxCenter(2)));
    EXPECT_TRUE(detail->isOnCheckBox(detail->lineAnchor(2, false) + QPointF(10, 0)));
    EXPECT_FALSE(detail->isOnCheckBox(detail->lineCenter(2) + QPointF(30, 0)));
    EXPECT_EQ(DiagramLink::at(&scene, link->midPoint()), link);
    // The name is found although its case differs from the master_id given in SetUp.
    EXPECT_EQ(detail->lineOf("MASTER_ID"), 1);
}

TEST_F(Diagram, ALinkFollowsItsBoxesAndClicksTickLines)
{
    // Percent 1 is the end of the path, which lies at the detail box, the one moved next.
    const QPointF before = link->path().pointAtPercent(1);
    detail->setPos(450, 200);
    EXPECT_NE(link->path().pointAtPercent(1), before);
    EXPECT_EQ(link->path().pointAtPercent(1), detail->lineAnchor(1, false));

    QSignalSpy toggled(detail, &DiagramBox::lineToggled);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at(detail->checkBoxCenter(2)));
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.first().at(0).toInt(), 2);
    EXPECT_TRUE(detail->isChecked(2));
}

TEST_F(Diagram, DraggingALineReportsWhereItWasDroppedAndMovingByTheCaptionMovesTheBox)
{
    QSignalSpy dropped(master, &DiagramBox::lineDropped);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at(master->lineCenter(1)));
    // A short move comes before the move to the target, so that the box sees a drag under way
    // before the release.
    QTest::mouseMove(view.viewport(), at(master->lineCenter(1)) + QPoint(30, 30));
    QTest::mouseMove(view.viewport(), at(detail->lineCenter(2)));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at(detail->lineCenter(2)));
    ASSERT_EQ(dropped.count(), 1);
    EXPECT_EQ(dropped.first().at(0).toInt(), 1);
    // The signal carries a scene position, and lineAt of the target box turns it into a line.
    EXPECT_EQ(detail->lineAt(dropped.first().at(1).toPointF()), 2);
    EXPECT_EQ(master->selectedLine(), 1);
    EXPECT_EQ(master->pos(), QPointF(20, 20));  // a line drag does not move the box

    const QPoint caption = at(master->mapToScene(QPointF(40, 5)));
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, caption);
    QTest::mouseMove(view.viewport(), caption + QPoint(50, 40));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, caption + QPoint(50, 40));
    // The view is not scaled, so a pixel is a scene unit: 20 + 50 gives 70 and 20 + 40 gives 60.
    EXPECT_EQ(master->pos(), QPointF(70, 60));
}

// Each check box is drawn by the style once per look and then copied: every
// line must still show the box the style draws for its own state.
TEST_F(Diagram, EachLineShowsTheStylesCheckBoxForItsState)
{
    // Draws the reference straight with the style, on the viewport's base colour, so that the
    // background around the indicator matches the grab too.
    auto expected = [this](bool checked) {
        QStyleOptionButton box;
        box.rect = QRect(0, 0, 13, 13);
        box.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        QImage image(box.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(view.viewport()->palette().color(QPalette::Base));
        QPainter painter(&image);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, view.viewport());
        return image;
    };
    auto shown = [this](int line) {
        QApplication::processEvents();
        const QImage all = view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Half of the 13 pixel box is taken off its centre to reach the top left corner.
        const QPointF corner = detail->checkBoxCenter(line) - QPointF(6.5, 6.5);  // as the box rounds it
        return all.copy(QRect(view.mapFromScene(QPointF(qRound(corner.x()), qRound(corner.y()))), QSize(13, 13)));
    };
    const struct {
        const char* name;
        std::function<void()> change;
        bool ticks[3];
    } cases[] = {
        {"as made", [] {}, {false, false, false}},
        {"one ticked", [this] { detail->setChecked(1, true); }, {false, true, false}},
        {"another ticked", [this] { detail->setChecked(2, true); }, {false, true, true}},
        {"the first unticked again", [this] { detail->setChecked(1, false); }, {false, false, true}},
    };
    for (const auto& c : cases) {
        c.change();
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(shown(line), expected(c.ticks[line])) << c.name << ", line " << line;
    }
}

// A repaint of part of a box draws there what a repaint of the whole box
// draws, whichever of its caption, lines and check boxes the part takes in.
TEST_F(Diagram, APartOfABoxRepaintedLooksAsWhenTheWholeBoxIs)
{
    detail->setChecked(1, true);
    QApplication::processEvents();
    const QSize size = view.viewport()->size();
    // Both images get the same pixel format, so that comparing them compares colours and not
    // storage.
    const QImage whole = view.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect box = view.mapFromScene(detail->sceneBoundingRect()).boundingRect();
    const struct {
        const char* name;
        QRect part;
    } cases[] = {
        {"the caption alone", QRect(box.left(), box.top(), box.width(), 8)},
        {"the caption's lower edge", QRect(box.left(), view.mapFromScene(detail->lineCenter(0)).y() - 14, box.width(), 4)},
        {"one line", QRect(box.left(), view.mapFromScene(detail->lineCenter(1)).y() - 3, box.width(), 6)},
        {"lines and no caption", QRect(box.left(), view.mapFromScene(detail->lineCenter(0)).y(), box.width(), 40)},
        {"across the caption and a line", QRect(box.left() + 3, box.top() + 10, 30, 20)},
    };
    for (const auto& c : cases) {
        QImage part(size, QImage::Format_ARGB32_Premultiplied);
        // A colour foreign to the box makes any pixel the partial repaint leaves out show up as a
        // difference.
        part.fill(Qt::magenta);
        // The target offset equals the region's top left corner, so the part lands on the same
        // pixels as in the whole grab and one rectangle cuts both.
        view.viewport()->render(&part, c.part.topLeft(), QRegion(c.part), QWidget::DrawChildren);
        EXPECT_EQ(part.copy(c.part), whole.copy(c.part)) << c.name;
    }
}

}  // namespace
