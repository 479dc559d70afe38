/*
 * Fills a QbColumnGrid and a plain QTableWidget with the same cells, applies the same change to
 * both, and compares images of the two pixel by pixel. One test looks at cells and grid lines, the
 * other at the vertical scroll bar alone. The cases of a test run in order on the same pair of
 * widgets and nothing is reset between them, so each look builds on the ones before it. A change
 * made to one grid must be made to the other too, or the comparison means nothing.
 */
#include "objects/querybuilder/QbColumnGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The query builder's column grid, whose cells and lines are painted the
// short way, beside a plain table in one window (so both are active or
// inactive alike): the two must come out pixel for pixel the same.
class ColumnGridLook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QHBoxLayout(&window);
        // The cast gives both pointers one type, which the braced list needs to be deduced. Using
        // the base type also means that both grids are filled through the same calls.
        for (QTableWidget* grid : {static_cast<QTableWidget*>(&lean), &standard}) {
            grid->setRowCount(40);
            grid->setColumnCount(4);
            layout->addWidget(grid);
            fill(*grid);
        }
        layout->addWidget(&elsewhere);  // holds the focus unless a grid should have it
        window.resize(1000, 420);
        window.show();
        // Images are taken only once the window is on screen, with its layout done. A timeout ends
        // the test here and not in misleading differences later.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The grid as it shows, with the focus (only one grid can have it at a
    // time) or without; or only the part of its cells that a repaint of
    // `part` paints, on magenta.
    QImage shown(QTableWidget& grid, bool focused, const QRect& part)
    {
        (focused ? static_cast<QWidget*>(&grid) : &elsewhere)->setFocus();
        // Delivers the focus change and any pending layout or repaint, so that the image shows the
        // state after the latest change.
        QApplication::processEvents();
        // A null `part` takes the whole widget, with headers, frame and scroll bars; otherwise
        // only the viewport is drawn.
        if (part.isNull())
            return grid.grab().toImage();
        QImage image(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        // The flags leave out the window background, so a pixel the grid fails to paint stays
        // magenta. That shows up gaps which a normal repaint could hide behind what was there
        // before.
        grid.viewport()->render(&image, QPoint(), QRegion(part), QWidget::DrawChildren);
        return image;
    }

    // The table takes ownership of the item and deletes one already in that place. The returned
    // pointer lets the caller go on to set a colour, font or icon.
    static QTableWidgetItem* cell(QTableWidget& grid, int row, int column, const QString& text, Qt::ItemFlags flags)
    {
        auto* item = new QTableWidgetItem(text);
        item->setFlags(flags);
        grid.setItem(row, column, item);
        return item;
    }

    // Setting a check state is what makes a box appear. These cells lack the selectable flag, so a
    // selected row contains cells that are not selected themselves.
    static void check(QTableWidget& grid, int row, int column, Qt::CheckState state, const QString& text = QString())
    {
        cell(grid, row, column, text, Qt::ItemIsEnabled | Qt::ItemIsUserCheckable)->setCheckState(state);
    }

    // Every kind of cell the builder's grid shows, and some it never does
    // (those the style paints).
    static void fill(QTableWidget& grid)
    {
        const Qt::ItemFlags text = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
        check(grid, 0, 0, Qt::Checked);
        cell(grid, 0, 1, QStringLiteral("\"orders\".\"total\""), text);
        cell(grid, 0, 2, QStringLiteral("Descending"), text);
        cell(grid, 0, 3, QString(), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        check(grid, 1, 0, Qt::Unchecked);
        cell(grid, 1, 1, QStringLiteral("an expression far too long for its cell, so the style elides it"), text);
        cell(grid, 1, 2, QStringLiteral("gjpqy ÄÖÜ"), text);
        check(grid, 2, 0, Qt::PartiallyChecked, QStringLiteral("both"));
        cell(grid, 2, 1, QStringLiteral("two\nlines"), text);
        // Selectable but without the enabled flag, so this cell is drawn as disabled inside an
        // enabled grid.
        cell(grid, 3, 1, QStringLiteral("not enabled"), Qt::ItemIsSelectable);
        check(grid, 3, 2, Qt::Checked);
        // Replacing the flags afterwards drops the enabled one but keeps the check state, which
        // gives a ticked box in its disabled look.
        grid.item(3, 2)->setFlags(Qt::ItemIsUserCheckable);
        cell(grid, 4, 1, QStringLiteral("coloured"), text)->setForeground(QColor(200, 0, 0));
        cell(grid, 4, 2, QStringLiteral("on yellow"), text)->setBackground(QColor(250, 240, 120));
        // Starts from the grid's own font so that only the weight differs.
        QFont bold = grid.font();
        bold.setBold(true);
        cell(grid, 5, 1, QStringLiteral("bold"), text)->setFont(bold);
        cell(grid, 5, 2, QStringLiteral("right"), text)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPixmap square(10, 10);
        square.fill(Qt::blue);
        cell(grid, 6, 1, QStringLiteral("icon"), text)->setIcon(QIcon(square));
        cell(grid, 7, 1, QStringLiteral("SUM"), text);
        cell(grid, 7, 2, QStringLiteral("Ascending"), text);
        check(grid, 8, 3, Qt::Checked);
        for (int row = 9; row < grid.rowCount(); ++row) {
            // Every third row is unchecked: row 9 is, 10 and 11 are checked, 12 is unchecked
            // again.
            check(grid, row, 0, row % 3 ? Qt::Checked : Qt::Unchecked);
            // The row number is part of the text, as in "c"."c12" for row 12, so a grid scrolled
            // to a different row cannot look the same by chance.
            cell(grid, row, 1, QStringLiteral("\"c\".\"c%1\"").arg(row), text);
        }
    }

    // The number of pixels that differ, and where the first one is.
    static std::string difference(const QImage& a, const QImage& b)
    {
        // Checked first, because the loops take their bounds from `a` and read `b` at the same
        // points.
        if (a.size() != b.size())
            return "sizes differ";
        // The counter rises only for a pixel that differs, and its old value of 0 marks the first.
        // Rows are scanned from the top, so differences at (9, 2) and (4, 2) give "2 pixels, the
        // first at 4,2".
        int count = 0;
        QPoint first;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                    first = QPoint(x, y);
        // Equal images give an empty string, which the tests compare against, so a failure prints
        // the count and place.
        return count ? std::to_string(count) + " pixels, the first at " + std::to_string(first.x()) + ","
                           + std::to_string(first.y())
                     : std::string();
    }

    // The order of these members matters. The layout makes the others children of `window`, and
    // members are destroyed in reverse order, so each child leaves its parent before `window`
    // goes. Declared after them, `window` would delete children that are not on the heap.
    QWidget window;
    QLineEdit elsewhere;
    QbColumnGrid lean{0, 0};
    QTableWidget standard;
};

TEST_F(ColumnGridLook, EveryCellAndLineLooksAsInAPlainTable)
{
    const struct {
        const char* name;
        std::function<void(QTableWidget&)> apply;
        // Cases that leave out the last two fields get no focus and a null rectangle, which means
        // the whole grid.
        bool focused = false;
        // In viewport coordinates: QRect(37, 45, 211, 77) covers x 37 to 247 and y 45 to 121. The
        // cases that set it change nothing in the grids, only how much is painted.
        QRect part;
    } cases[] = {
        {"as filled", [](QTableWidget&) {}},
        {"rows selected",
         [](QTableWidget& grid) {
             // In this mode each selectRow() adds to the selection; in the default mode the next
             // row would replace the last.
             grid.setSelectionMode(QAbstractItemView::MultiSelection);
             for (int row : {0, 2, 3, 4, 7})
                 grid.selectRow(row);
         }},
        {"the current cell has the focus", [](QTableWidget& grid) { grid.setCurrentCell(7, 1); }, true},
        {"the grid disabled", [](QTableWidget& grid) { grid.setEnabled(false); }},
        {"a palette of its own",
         [](QTableWidget& grid) {
             QPalette palette = grid.palette();
             palette.setColor(QPalette::Text, QColor(0, 90, 0));
             palette.setColor(QPalette::Base, QColor(255, 250, 235));
             palette.setColor(QPalette::Highlight, QColor(120, 0, 120));
             grid.setPalette(palette);
             grid.selectRow(0);
         }},
        {"a larger font",
         [](QTableWidget& grid) {
             QFont font = grid.font();
             font.setPointSize(font.pointSize() * 2);
             grid.setFont(font);
             // Row heights do not follow the font by themselves.
             grid.resizeRowsToContents();
         }},
        {"scrolled down and right",
         [](QTableWidget& grid) {
             grid.setColumnWidth(1, 400);
             grid.verticalScrollBar()->setValue(17);
             grid.horizontalScrollBar()->setValue(60);
         }},
        {"texts shown whole before, now in a column too narrow for them",
         [](QTableWidget& grid) {
             // Back to the left edge, so that the narrowed column is in view.
             grid.horizontalScrollBar()->setValue(0);
             grid.setColumnWidth(1, 70);
         }},
        {"one cell repainted", [](QTableWidget&) {}, false, QRect(100, 60, 100, 30)},
        {"a part across cells repainted", [](QTableWidget&) {}, false, QRect(37, 45, 211, 77)},
        {"rows in alternating colours", [](QTableWidget& grid) { grid.setAlternatingRowColors(true); }},
        {"a style sheet", [](QTableWidget& grid) { grid.setStyleSheet(QStringLiteral("QTableView { color: navy; }")); }},
    };
    for (const auto& look : cases) {
        look.apply(lean);
        look.apply(standard);
        // C++ leaves open which grid is drawn first, so `shown` sets the focus itself each time. A
        // mismatch does not stop the loop, and the name tells which look failed.
        EXPECT_EQ(difference(shown(lean, look.focused, look.part), shown(standard, look.focused, look.part)), "") << look.name;
    }
}

// The scroll bar is drawn once per look and kept: it must still follow every
// change of range, value and state as a plain table's does, including a
// return to a look shown before.
TEST_F(ColumnGridLook, TheScrollBarLooksAsInAPlainTableWhateverRowsComeAndGo)
{
    // The order matters: the value 200 is half of the 400 rows set by the case before it, and
    // "enabled again" only means something after "disabled".
    const struct {
        const char* name;
        std::function<void(QTableWidget&)> apply;
    } cases[] = {
        {"one row more", [](QTableWidget& grid) { grid.setRowCount(41); }},
        {"back to the rows it had", [](QTableWidget& grid) { grid.setRowCount(40); }},
        {"scrolled to the end", [](QTableWidget& grid) { grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum()); }},
        {"ten times the rows", [](QTableWidget& grid) { grid.setRowCount(400); }},
        {"scrolled to the middle", [](QTableWidget& grid) { grid.verticalScrollBar()->setValue(200); }},
        {"back to the top", [](QTableWidget& grid) { grid.verticalScrollBar()->setValue(0); }},
        {"disabled", [](QTableWidget& grid) { grid.setEnabled(false); }},
        {"enabled again", [](QTableWidget& grid) { grid.setEnabled(true); }},
        {"a palette of its own",
         [](QTableWidget& grid) {
             QPalette palette = grid.palette();
             palette.setColor(QPalette::Button, QColor(200, 230, 200));
             grid.setPalette(palette);
         }},
        {"a shorter window", [this](QTableWidget&) { window.resize(1000, 300); }},
    };
    for (const auto& look : cases) {
        // The case that resizes the window acts on both grids at once, so its second call changes
        // nothing.
        look.apply(lean);
        look.apply(standard);
        // Lets the layout and the scroll bars' ranges catch up before the images are taken.
        QApplication::processEvents();
        const QImage ours = lean.verticalScrollBar()->grab().toImage();
        // Below this height the comparison could pass without the drawing in bands being tried at
        // all.
        EXPECT_GE(ours.height(), 96) << look.name << ": tall enough to be drawn in bands";
        EXPECT_EQ(difference(ours, standard.verticalScrollBar()->grab().toImage()), "") << look.name;
    }
}

}  // namespace
