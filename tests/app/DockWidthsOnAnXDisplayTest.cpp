// The main window's panels on a real display: the database tree keeps the
// width the user dragged it to when the window is maximised and on the next
// run, and the field panels under the Fields grid show their captions whole.
// The drag is real X input through the server's test extension; these tests
// run in their own ctest entry under xvfb-run.
#include "app/MainForm.h"
#include "platform/SettingsStore.h"
#include "platform/VerticalGrid.h"
#include "settings/FieldDockPanels.h"
#include "support/RealXInput.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DockWidthsOnAnXDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(input.open("drags with real X input"));
        if (IsSkipped())
            return;
        ASSERT_TRUE(folder.isValid());
        previousFile = SettingsStore::fileName();
        SettingsStore::setFileName(folder.filePath("config/Vexlon/15.1.ini"));
    }
    void TearDown() override
    {
        form.reset();
        if (!previousFile.isNull())
            SettingsStore::setFileName(previousFile);
    }

    void start()
    {
        form = std::make_unique<TMainForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        settle();
    }
    void restart()
    {
        ASSERT_TRUE(form->close());
        form.reset();
        start();
    }
    // The window's layout runs on posted requests: let them all through.
    void settle()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }
    int treeWidth() const { return form->dpDatabase->width(); }
    int settingsWidth() const { return form->dpSettings->width(); }

    // The user drags the separator between the tree and the settings, a
    // step at a time as a hand does.
    void dragSeparator(int by)
    {
        const QRect tree(form->dpDatabase->mapTo(form.get(), QPoint()), form->dpDatabase->size());
        const QRect settings(form->dpSettings->mapTo(form.get(), QPoint()), form->dpSettings->size());
        const QPoint from = form->mapToGlobal(QPoint((tree.right() + settings.left()) / 2, tree.center().y()));
        ASSERT_NO_FATAL_FAILURE(input.moveTo(from));
        ASSERT_NO_FATAL_FAILURE(input.pressButton());
        for (int step = 1; step <= 4; ++step) {
            ASSERT_NO_FATAL_FAILURE(input.moveTo(from + QPoint(by * step / 4, 0)));
            settle();
        }
        ASSERT_NO_FATAL_FAILURE(input.releaseButton());
        settle();
    }

    QTemporaryDir folder;
    QString previousFile;
    std::unique_ptr<TMainForm> form;
    RealXInput input;
};

TEST_F(DockWidthsOnAnXDisplay, TheTreeKeepsTheWidthTheUserDraggedItToWhenTheWindowGrowsAndOnTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int first = treeWidth();
    EXPECT_LT(first, form->width() / 4) << "the tree starts narrow";

    ASSERT_NO_FATAL_FAILURE(dragSeparator(150));
    const int dragged = treeWidth();
    EXPECT_NEAR(dragged, first + 150, 4);

    const int settingsBefore = settingsWidth();
    form->resize(form->width() + 600, form->height());
    settle();
    EXPECT_EQ(treeWidth(), dragged) << "a maximised window widens the settings, not the tree";
    EXPECT_NEAR(settingsWidth(), settingsBefore + 600, 4);
    form->resize(form->width() - 800, form->height());
    settle();
    EXPECT_EQ(treeWidth(), dragged) << "nor does a smaller window take it from the tree";

    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(treeWidth(), dragged) << "the next run starts with the width the user gave it";
}

// Under the Fields grid, the View Tag and Edit Tag panels share the width so
// that neither cuts its captions, at the window's first size.
TEST_F(DockWidthsOnAnXDisplay, TheFieldPanelsShowTheirCaptionsWhole)
{
    ASSERT_NO_FATAL_FAILURE(start());
    form->pcMain->setCurrentWidget(form->tsGrids);
    form->PageControl1->setCurrentWidget(form->TabFields);
    settle();
    for (VerticalGrid* grid : {form->vgViewTag, form->vgEditTag}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        ASSERT_TRUE(grid->isVisible());
        const int captionColumn = grid->header()->sectionSize(0);
        for (VerticalGridRow* row : grid->rows()) {
            if (row->isCategory())
                continue;
            int depth = 1;
            for (QTreeWidgetItem* parent = row->parent(); parent; parent = parent->parent())
                ++depth;
            // An elided caption ends in "…", about a character's width.
            const int needed = depth * grid->indentation() + grid->fontMetrics().horizontalAdvance(row->caption())
                               + grid->fontMetrics().averageCharWidth();
            EXPECT_LE(needed, captionColumn) << row->caption().toStdString();
        }
    }
}

} // namespace
