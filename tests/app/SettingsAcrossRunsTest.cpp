// What one run of the program leaves in the settings store and the next run
// finds: each test builds the main window, changes what a user changes, closes
// it as the user does and builds it again over the same settings file.
#include "FixedSchemaSource.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDProject.h"
#include "platform/DropDownComboBox.h"
#include "platform/Grid.h"
#include "platform/MruList.h"
#include "platform/SettingsStore.h"
#include "support/ModalAnswerer.h"
#include "support/TestDatabases.h"
#include "workspace/dmUniDac.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class SettingsAcrossRuns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousFile = SettingsStore::fileName();
        SettingsStore::setFileName(folder.filePath("config/Vexlon/15.1.ini"));
    }
    void TearDown() override
    {
        if (form && !ProjectName.isEmpty())
            form->ClearProj(false);
        form.reset();
        ModelProject.reset();
        SettingsStore::setFileName(previousFile);
    }

    // A start of the program: the window is built and shown.
    void start()
    {
        form = std::make_unique<TMainForm>();
        form->show();
    }
    // The end of a run: the user closes the window, which then goes away.
    void stop()
    {
        ASSERT_TRUE(form->close());
        form.reset();
    }
    void restart()
    {
        ASSERT_NO_FATAL_FAILURE(stop());
        start();
    }

    // A saved project of one table, as another run (or machine) left it.
    QString savedProject(const QString& name)
    {
        const QString file = folder.filePath(name + ".vxp");
        _KWDPtr model = CreateCoKWD(FixedSchemaSource::factory({"orders"}));
        model->NewProject(name);
        model->Connect(name, "PostgreSQL", "", "", false, "", "", "localhost", "", "web", "pw", "", "DIRECT", "", "");
        model->SaveProject(file);
        EXPECT_EQ(model->Get_Project()->Get_ErrorText(), "");
        return file;
    }

    QStringList recentMenuEntries() const
    {
        form->FileMenu->popup(QPoint(0, 0));
        form->FileMenu->hide();
        QStringList entries;
        for (QAction* action : form->MRUList->actions())
            entries << action->text();
        return entries;
    }

    Grid* tables() const { return form->TableGrid; }
    QStringList shownOrder() const { return tables()->visibleColumnIds(); }

    QTemporaryDir folder;
    QString previousFile;
    std::unique_ptr<TMainForm> form;
};

TEST_F(SettingsAcrossRuns, RecentProjectsAreKeptNewestFirst)
{
    const QString first = savedProject("first");
    const QString second = savedProject("second");
    start();
    EXPECT_TRUE(form->MRUList1->items().isEmpty());
    EXPECT_FALSE(form->MRUList->isEnabled());
    for (const QString& file : {first, second}) {
        ModalAnswerer answers;
        answers.chooseFile(file);
        form->FileOpenItem2->trigger();   // Open without Auto Sync...
        EXPECT_EQ(answers.pending(), 0) << "no file dialog came";
    }
    ASSERT_EQ(ProjectName, "second");

    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(form->MRUList1->items(), QStringList({second, first}));
    EXPECT_TRUE(form->MRUList->isEnabled());
    const QStringList menu = recentMenuEntries();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_TRUE(menu.at(0).contains("second.vxp")) << qPrintable(menu.join('|'));
    EXPECT_TRUE(menu.at(1).contains("first.vxp")) << qPrintable(menu.join('|'));

    // Reopening from the list in the new run opens it and moves it to the top,
    // and the run after that still has both.
    form->MRUList->actions().at(1)->trigger();
    EXPECT_EQ(ProjectName, "first");
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(form->MRUList1->items(), QStringList({first, second}));
}

// The recent database, server and connection-string lists of the Database page
// and the connection dialog are read afresh by the next run.
TEST_F(SettingsAcrossRuns, RecentConnectionListsAreKept)
{
    start();
    EXPECT_TRUE(form->ServerMRUList->items().isEmpty());
    // What a run's connections leave behind, written as each list writes itself.
    const struct { const char* section; int capacity; QStringList entries; } lists[] = {
        {"DbMRUList", 10, {"/data/shop.mdb", "/data/old.mdb"}},
        {"ServerMRUList", 10, {"db2.example", "db1.example"}},
        {"ConnStrMRUList", 10, {"Driver=SQLite3;Database=/data/a.db"}},
        {"frmDatabase.MRUList3", 4, {"/data/linked.mdb"}},
        {"frmDatabase.MRUList4", 4, {"DSN=Linked;UID=web"}},
    };
    for (const auto& list : lists) {
        MruList written(list.section, list.capacity);
        for (auto it = list.entries.crbegin(); it != list.entries.crend(); ++it)
            written.add(*it);
        written.save();
    }
    ASSERT_NO_FATAL_FAILURE(restart());

    for (const auto& list : lists) {
        MruList read(list.section, list.capacity);
        read.load();
        EXPECT_EQ(read.items(), list.entries) << list.section;
    }
    EXPECT_EQ(form->MRUList3->items(), lists[0].entries);
    EXPECT_EQ(form->ServerMRUList->items(), lists[1].entries);
    EXPECT_EQ(form->MRUList4->items(), lists[2].entries);
    form->cbDbType->setCurrentText("PostgreSQL");
    form->cbDbServer->showPopup();
    form->cbDbServer->hidePopup();
    EXPECT_NE(form->cbDbServer->findText("db2.example"), -1);
    EXPECT_NE(form->cbDbServer->findText("db1.example"), -1);
}

// The server history is one list for the page and the connection dialog: a
// server the dialog remembered during the run is offered by the page and is
// not lost when the page adds one of its own.
TEST_F(SettingsAcrossRuns, ServerHistoryWrittenByTheDialogIsNotLostByThePage)
{
    {
        MruList earlier("ServerMRUList", 10);
        earlier.add("db1.example");
        earlier.save();
    }
    start();
    ASSERT_EQ(form->ServerMRUList->items(), QStringList({"db1.example"}));
    {
        // The linked-database dialog adds its server (it reads, adds, saves).
        MruList dialogs("ServerMRUList", 10);
        dialogs.load();
        dialogs.add("linked.example");
        dialogs.save();
    }
    form->cbDbType->setCurrentText("PostgreSQL");
    form->cbDbServer->showPopup();
    form->cbDbServer->hidePopup();
    EXPECT_NE(form->cbDbServer->findText("linked.example"), -1) << "the page offers a stale list";

    // The page connects to a server of its own, which it then remembers.
    const ServerAddress pg = TestDatabases::postgres();
    VEXLON_REQUIRE_SERVER(pg, "PostgreSQL");
    auto dataModule = std::make_unique<TdmUniDac>();
    dmUniDac = dataModule.get();
    form->cbDbServer->setEditText(pg.host);
    form->edDbPort->setText(QString::number(pg.port));
    form->edUID->setText(pg.user);
    form->edPWD->setText(pg.password);
    form->cbDbName->setEditText(pg.database);
    form->cbSchema->setEditText("public");
    QTest::mouseClick(form->BtnConnect, Qt::LeftButton);
    dmUniDac = nullptr;
    ASSERT_EQ(ModelRoot->Get_DatabaseCount(), 1) << qPrintable(ModelRoot->Get_Project()->Get_ErrorText());
    form->ClearProj(false);
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(form->ServerMRUList->items(), QStringList({pg.host, "linked.example", "db1.example"}));
}

TEST_F(SettingsAcrossRuns, TablesGridLayoutIsKept)
{
    start();
    const QStringList design = shownOrder();
    ASSERT_GE(design.size(), 5);
    const QString moved = design.at(design.size() - 1);
    const QString widened = design.at(design.size() - 2);
    const QString hidden = design.at(design.size() - 3);
    ASSERT_TRUE(tables()->column(moved).movable);
    ASSERT_TRUE(tables()->column(hidden).hideable);
    // The first movable place: fixed columns lead.
    int firstMovable = 0;
    while (!tables()->column(design.at(firstMovable)).movable)
        ++firstMovable;
    tables()->moveColumn(moved, firstMovable);
    const int width = tables()->columnWidth(widened) + 57;
    tables()->setColumnWidth(widened, width);
    tables()->setColumnVisible(hidden, false);
    const QStringList arranged = shownOrder();
    ASSERT_EQ(arranged.at(firstMovable), moved);

    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(shownOrder(), arranged);
    EXPECT_EQ(tables()->columnWidth(widened), width);
    EXPECT_FALSE(tables()->isColumnVisible(hidden));
    // And once more: a run that changes nothing keeps the layout as it found it.
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(shownOrder(), arranged);
    EXPECT_EQ(tables()->columnWidth(widened), width);
}

// A layout stored by a version that lacked a column: the stored columns keep
// their order, widths and hiding, the new one comes in at its designed place.
TEST_F(SettingsAcrossRuns, TablesGridLayoutSurvivesAColumnAddedLater)
{
    start();
    const QStringList design = shownOrder();
    ASSERT_GE(design.size(), 6);
    const QString hidden = design.at(design.size() - 1);
    const QString widened = design.at(design.size() - 2);
    const QString added = design.at(design.size() - 4);
    tables()->setColumnVisible(hidden, false);
    const int width = tables()->columnWidth(widened) + 33;
    tables()->setColumnWidth(widened, width);
    ASSERT_NO_FATAL_FAILURE(stop());

    SettingsStore store;
    const QStringList names = store.valueNames("Tables");
    ASSERT_EQ(names.size(), 1) << qPrintable(names.join(','));
    QStringList stored = store.readStringList("Tables", names.at(0));
    const qsizetype before = stored.size();
    stored.erase(std::remove_if(stored.begin(), stored.end(),
                                [&](const QString& entry) { return entry.startsWith(added + ':'); }),
                 stored.end());
    ASSERT_EQ(stored.size(), before - 1) << qPrintable(stored.join(','));
    store.writeStringList("Tables", names.at(0), stored);
    store.sync();

    start();
    QStringList expected = design;
    expected.removeAll(hidden);
    EXPECT_EQ(shownOrder(), expected);
    EXPECT_TRUE(tables()->isColumnVisible(added));
    EXPECT_FALSE(tables()->isColumnVisible(hidden));
    EXPECT_EQ(tables()->columnWidth(widened), width);
}

// Dock panels keep where the user put them; the window's size, the page shown
// and the silenced messages start afresh on every run.
TEST_F(SettingsAcrossRuns, DocksAreKeptWhilePagesWindowSizeAndShowAgainFlagsStartAfresh)
{
    start();
    const QSize designed = form->size();
    EXPECT_EQ(form->dockWidgetArea(form->dpSettings), Qt::RightDockWidgetArea);
    form->addDockWidget(Qt::LeftDockWidgetArea, form->dpSettings);
    form->PageControl2->setCurrentIndex(form->PageControl2->count() - 1);
    ASSERT_NE(form->PageControl2->currentWidget(), form->TabDatabase);
    form->PageControl1->setCurrentWidget(form->TabFields);
    form->resize(designed.width() - 200, designed.height() - 150);
    ShowAgainFlags[5] = false;
    ShowAgainFlags[23] = false;

    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(form->dockWidgetArea(form->dpSettings), Qt::LeftDockWidgetArea);
    EXPECT_EQ(form->size(), designed);
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsSettings);
    EXPECT_EQ(form->PageControl2->currentWidget(), form->TabDatabase);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabTables);
    for (int i = 1; i <= ShowAgainMessageCount; ++i)
        EXPECT_TRUE(ShowAgainFlags[i]) << i;
    for (const QString& section : SettingsStore().valueNames(QString()))
        EXPECT_FALSE(section.contains("ShowAgain", Qt::CaseInsensitive)) << qPrintable(section);
}

// A panel the user closed stays closed on the next run, and its button says
// so; the Settings panel, which no button brings back, cannot be closed and
// is shown again even where an older run left it hidden.
TEST_F(SettingsAcrossRuns, ClosedPanelsStartClosedWithTheirButtonsReleased)
{
    start();
    QAction* showTree = form->barButton("dxBarBtnShowTView");
    EXPECT_FALSE(form->dpSettings->features().testFlag(QDockWidget::DockWidgetClosable));
    EXPECT_FALSE(form->dpSettings->toggleViewAction()->isEnabled()) << "the bars' context menu cannot hide it either";
    EXPECT_TRUE(form->dpDatabase->features().testFlag(QDockWidget::DockWidgetClosable));
    form->dpDatabase->close();
    ASSERT_FALSE(showTree->isChecked());
    form->dpSettings->hide();   // as a run that still let it be closed left it

    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_FALSE(form->dpSettings->isHidden());
    EXPECT_TRUE(form->dpDatabase->isHidden());
    showTree = form->barButton("dxBarBtnShowTView");
    EXPECT_FALSE(showTree->isChecked());
    showTree->trigger();
    EXPECT_FALSE(form->dpDatabase->isHidden()) << "one click on \"&Database\" brings the panel back";
    EXPECT_TRUE(showTree->isChecked());

    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_FALSE(form->dpDatabase->isHidden());
    EXPECT_TRUE(form->barButton("dxBarBtnShowTView")->isChecked());
}

// Every value the program writes is written under one spelling: reading a
// section back after a run finds no two names that differ only in case.
TEST_F(SettingsAcrossRuns, NoSettingIsWrittenUnderTwoSpellings)
{
    start();
    form->OpenProjFile(savedProject("shop"), false);
    form->AddToMRU(ProjectFileName);
    tables()->setColumnWidth(shownOrder().last(), 91);
    ASSERT_NO_FATAL_FAILURE(restart());
    form->OpenProjFile(savedProject("other"), false);
    form->AddToMRU(ProjectFileName);
    ASSERT_NO_FATAL_FAILURE(stop());

    QSettings ini(SettingsStore::fileName(), QSettings::IniFormat);
    const QStringList keys = ini.allKeys();
    ASSERT_FALSE(keys.isEmpty());
    QMap<QString, QString> seen;
    for (const QString& key : keys) {
        const QString folded = key.toLower();
        EXPECT_FALSE(seen.contains(folded)) << qPrintable(key) << " and " << qPrintable(seen.value(folded));
        seen.insert(folded, key);
    }
}

} // namespace
