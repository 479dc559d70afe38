// Start-up with the files it reads damaged: the install folder's data files,
// the settings store and its recent-file list. The program names what it
// cannot use and stays usable; nothing hangs on a damaged number.

#include "app/Globals.h"
#include "FixedSchemaSource.h"
#include "app/MainForm.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "model/KWDHistoryItem.h"
#include "model/KWDProject.h"
#include "platform/DropDownComboBox.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/GridRow.h"
#include "platform/MruList.h"
#include "platform/SettingsStore.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestFolders.h"
#include "settings/frmCheckList.h"
#include "workspace/frmCreateTable.h"
#include "workspace/frmDatabase.h"

#include <QCoreApplication>
#include <QEvent>
#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScrollBar>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {
const QString General = QStringLiteral("Settings\\General");
const QString RecentSection = QStringLiteral("ProjectMRUList");

class DamagedDataFiles : public ::testing::Test
{
protected:
    void SetUp() override { clearStore(); }
    void TearDown() override
    {
        form.reset();
        ModelProject.reset();
        TMainForm::setModelFactory({});
        TMainForm::setCommandLineParameters(std::nullopt);
        clearStore();
    }

    static void clearStore()
    {
        QFile::remove(SettingsStore::fileName());
        SettingsStore store;
        for (const QString& section : store.valueNames(QString()))
            store.deleteValue(QString(), section);
        for (const QString& section : {"Settings", "Menu", "ProjectMRUList"})
            store.eraseSection(section);
        store.sync();
    }

    static void appendToStore(const QByteArray& text)
    {
        QFile file(SettingsStore::fileName());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(text);
    }

    QStringList recentMenuEntries() const
    {
        QStringList entries;
        for (QAction* action : form->MRUList->actions())
            entries << action->text();
        return entries;
    }

    std::unique_ptr<TMainForm> form;
};
} // namespace

// Each start-up data file, damaged each way, is named in one message; the
// model and the loads that do not depend on it are there.
TEST_F(DamagedDataFiles, ADamagedInstallDataFileIsNamedAndStartUpGoesOn)
{
    const struct
    {
        const char* file;
        const char* damage;
        QByteArray content; // empty with damage "folder": a folder takes its place
    } cases[] = {
        {"src/vexloncodebase.xml", "empty", ""},
        {"src/vexloncodebase.xml", "malformed", "<gravikcodebase><customscripts"},
        {"src/vexloncodebase.xml", "wrong root", "<?xml version=\"1.0\"?><theme name=\"x\"/>"},
        {"src/vexloncodebase.xml", "folder", ""},
        {"themes/theme.xml", "empty", ""},
        {"themes/theme.xml", "malformed", "<qvtheme><category name=\"a\">"},
        {"themes/theme.xml", "wrong root", "<?xml version=\"1.0\"?><gravikcodebase/>"},
        {"themes/theme.xml", "binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
    };
    for (const auto& c : cases) {
        const std::string context = std::string(c.file) + " " + c.damage;
        TempInstallFolder install;
        ASSERT_TRUE(install.remove(c.file));
        if (std::string(c.damage) == "folder")
            ASSERT_TRUE(QDir(install.path()).mkpath(c.file));
        else
            install.writeFile(c.file, c.content);
        SettingsStore().writeString(General, "GitPath", install.path());
        ModalAnswerer answerer;
        answerer.clickButton("OK");
        form = std::make_unique<TMainForm>();
        EXPECT_EQ(answerer.answered(), 1) << context;
        EXPECT_TRUE(answerer.lastText().contains(QFileInfo(c.file).fileName())) << context << ": "
                                                                                 << answerer.lastText().toStdString();
        EXPECT_NE(ModelRoot, nullptr) << context;
        const bool codeBaseDamaged = QString(c.file).contains("codebase");
        EXPECT_EQ(form->tvEvents->topLevelItemCount() > 0, !codeBaseDamaged) << context;
        EXPECT_GT(form->cbTheme->count(), 0) << context << ": the theme list does not depend on it";
        form.reset();
        ModelProject.reset();
    }
}

// A theme values file that cannot be read is simply not offered; the others are.
TEST_F(DamagedDataFiles, ADamagedThemeValuesFileIsLeftOutOfTheList)
{
    TempInstallFolder install;
    SettingsStore().writeString(General, "GitPath", install.path());
    int shipped = 0;
    {
        NoDialogExpected silent;
        form = std::make_unique<TMainForm>();
        shipped = form->cbTheme->count();
    }
    ASSERT_GT(shipped, 1);
    form.reset();
    install.writeFile("themes/ocean.xml", "<theme name=\"Ocean\"><value");
    install.writeFile("themes/zero.xml", "");
    {
        NoDialogExpected silent;
        form = std::make_unique<TMainForm>();
    }
    EXPECT_EQ(form->cbTheme->count(), shipped - 1);
    EXPECT_EQ(form->cbTheme->findText("Ocean", Qt::MatchFixedString), -1);
}

// A settings file damaged by a crash or a hand edit gives the defaults, not a failure.
TEST_F(DamagedDataFiles, ADamagedSettingsFileGivesTheDefaults)
{
    SettingsStore().writeString(General, "GitPath", TempInstallFolder::buildFolder());
    SettingsStore().sync();
    appendToStore(QByteArray("\n[Settings\\General\nWordWrap=\x01\xff\xfe\n=\n[[]]\n\0\0garbage", 44));
    {
        NoDialogExpected silent;
        form = std::make_unique<TMainForm>();
    }
    EXPECT_NE(ModelRoot, nullptr);
    EXPECT_GT(form->tvEvents->topLevelItemCount(), 0);
    form.reset();
    // The store stays writable afterwards.
    SettingsStore().writeString(General, "Probe", "written");
    SettingsStore().sync();
    EXPECT_EQ(SettingsStore().readString(General, "Probe"), "written");
}

// The recent list as a hand edit or an older version may leave it: a count
// that does not match its entries, empty and repeated entries, a folder.
TEST_F(DamagedDataFiles, OddRecentFileEntriesAreReadWithinTheirBounds)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("a&b.vxp");
    QFile(project).open(QIODevice::WriteOnly);
    const struct
    {
        const char* count;
        QStringList items;
        QStringList expected;
    } cases[] = {
        {"2147483647", {project}, {project}},
        {"-5", {project}, {}},
        {"three", {project}, {}},
        {"6", {"", project, project.toUpper(), project, dir.path()}, {project, dir.path()}},
        {"30", QStringList(30, QString()), {}},
    };
    for (const auto& c : cases) {
        clearStore();
        SettingsStore store;
        store.writeString(RecentSection, "Count", c.count);
        for (int i = 0; i < c.items.size(); ++i)
            store.writeString(RecentSection, QStringLiteral("Item%1").arg(i), c.items[i]);
        store.sync();
        QElapsedTimer timer;
        timer.start();
        MruList list(RecentSection, 10);
        list.load();
        // Generous for a loaded machine; reading up to a damaged count takes hours.
        EXPECT_LT(timer.elapsed(), 30000) << c.count << ": the count alone does not decide how much is read";
        EXPECT_EQ(list.items(), c.expected) << c.count;
    }
}

// Choosing a recent entry that is a folder, not a project file, names it and opens nothing.
TEST_F(DamagedDataFiles, ARecentEntryThatIsAFolderOpensNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("looks-like.vxp");
    ASSERT_TRUE(QDir().mkpath(folder));
    SettingsStore().writeString(General, "GitPath", TempInstallFolder::buildFolder());
    SettingsStore().writeString(RecentSection, "Count", "1");
    SettingsStore().writeString(RecentSection, "Item0", folder);
    SettingsStore().sync();
    {
        NoDialogExpected silent;
        form = std::make_unique<TMainForm>();
    }
    ASSERT_EQ(recentMenuEntries(), QStringList{folder});
    ModalAnswerer answerer;
    answerer.clickButton("OK");
    form->MRUList->actions().first()->trigger();
    EXPECT_EQ(answerer.answered(), 1);
    EXPECT_TRUE(answerer.lastText().contains(QDir::toNativeSeparators(folder))) << answerer.lastText().toStdString();
    EXPECT_TRUE(ProjectName.isEmpty());
    EXPECT_FALSE(ModelRoot->Get_HasProject());
}

// A hand-edited grid layout with absurd widths still gives a grid that can be shown and scrolled.
TEST_F(DamagedDataFiles, AbsurdStoredColumnWidthsLeaveTheTablesGridUsable)
{
    SettingsStore().writeString(General, "GitPath", TempInstallFolder::buildFolder());
    {
        NoDialogExpected silent;
        form = std::make_unique<TMainForm>();
    }
    QStringList layout;
    for (const QString& id : form->TableGrid->columnIds())
        layout << id + (layout.size() % 2 ? ":2147483647:1" : ":-2147483648:1");
    form.reset();
    SettingsStore().writeStringList("Tables", "Columns", layout);
    SettingsStore().sync();
    {
        NoDialogExpected silent;
        form = std::make_unique<TMainForm>();
    }
    form->show();
    Grid* grid = form->TableGrid;
    grid->resize(800, 400);
    grid->grab();
    grid->view()->horizontalScrollBar()->setValue(grid->view()->horizontalScrollBar()->maximum());
    grid->grab();
    for (const QString& id : grid->visibleColumnIds()) {
        EXPECT_GE(grid->columnWidth(id), 0) << qPrintable(id);
        EXPECT_LE(grid->columnWidth(id), 100000) << qPrintable(id);
    }
}

// A settings file that cannot be written (its folder is taken by a file) costs
// the settings of this run, nothing more: start-up and closing go through silently.
TEST_F(DamagedDataFiles, AnUnwritableSettingsFolderDoesNotStopTheProgram)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("Vexlon"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString previous = SettingsStore::fileName();
    SettingsStore::setFileName(dir.filePath("Vexlon/15.1.ini"));
    {
        NoDialogExpected silent;
        form = std::make_unique<TMainForm>();
        EXPECT_NE(ModelRoot, nullptr);
        EXPECT_GT(form->tvEvents->topLevelItemCount(), 0);
        MruList recent(RecentSection, 10);
        recent.add(dir.filePath("a.vxp"));
        recent.save();
        form.reset();
    }
    SettingsStore::setFileName(previous);
    EXPECT_TRUE(QFileInfo(dir.filePath("Vexlon")).isFile()) << "the file in the way is left alone";
}

// A project file edited by hand (or written by a newer version) with values
// the window never writes itself opens without a crash, and the window shows it.
TEST_F(DamagedDataFiles, AHandEditedProjectWithOddValuesOpensInTheWindow)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("shop.vxp");
    {
        _KWDPtr model = CreateCoKWD(FixedSchemaSource::factory({"orders", "customers"}));
        model->NewProject("shop");
        model->Connect("shop", "PostgreSQL", "", "", false, "", "", "localhost", "5432", "web", "pw", "", "DIRECT", "",
                       "");
        ASSERT_EQ(model->Get_Project()->Get_ErrorText(), "");
        model->SaveProject(file);
        ASSERT_EQ(model->Get_Project()->Get_ErrorText(), "");
    }
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray good = saved.readAll();
    saved.close();
    ASSERT_TRUE(good.contains("DbType=\"PostgreSQL\""));
    const struct
    {
        const char* what;
        QByteArray from;
        QByteArray to;
    } cases[] = {
        {"unknown database type", "DbType=\"PostgreSQL\"", "DbType=\"Nonsense\""},
        {"no database type", "DbType=\"PostgreSQL\"", ""},
        {"port out of range", "DbPort=\"5432\"", "DbPort=\"99999999999\""},
        {"Access without a file", "DbType=\"PostgreSQL\"", "DbType=\"ACCESS\" DbPath=\"/nowhere/x.mdb\""},
        {"unknown object type", "TableType=\"TABLE\"", "TableType=\"WEIRD\""},
        {"object type missing", "TableType=\"TABLE\"", ""},
        {"no project element", "<Project ", "<Unknown "},
    };
    SettingsStore().writeString(General, "GitPath", TempInstallFolder::buildFolder());
    TMainForm::setModelFactory([] { return CreateCoKWD(FixedSchemaSource::factory({"orders", "customers"})); });
    {
        NoDialogExpected silent;
        form = std::make_unique<TMainForm>();
    }
    for (const auto& c : cases) {
        QByteArray edited = good;
        ASSERT_TRUE(edited.contains(c.from)) << c.what;
        edited.replace(c.from, c.to);
        QFile target(file);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        target.write(edited);
        target.close();
        {
            NoDialogExpected silent;
            form->OpenProjFile(file, false);
        }
        EXPECT_TRUE(ModelRoot->Get_HasProject()) << c.what;
        EXPECT_FALSE(ProjectName.isEmpty()) << c.what;
        EXPECT_GT(form->TreeView1->topLevelItemCount(), 0) << c.what;
        form->ClearProj(false);
    }
}

// A damaged project given on the command line (a double-click on the file)
// is named in one message; the window opens without a project and can start one.
TEST_F(DamagedDataFiles, ADamagedProjectOnTheCommandLineIsNamedAndTheWindowOpens)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("cut short.vxp");
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<?xml version=\"1.0\"?><VexlonProject format=\"1\"><Project ProjectName=\"shop\"/><Database DbType=");
    damaged.close();
    SettingsStore().writeString(General, "GitPath", TempInstallFolder::buildFolder());
    TMainForm::setCommandLineParameters(QStringList{file});
    TMainForm::setModelFactory([] { return CreateCoKWD(FixedSchemaSource::factory({"orders"})); });
    form = std::make_unique<TMainForm>();
    {
        ModalAnswerer answerer;
        answerer.clickButton("OK");
        form->show();
        // The command line's project opens once the window is on the screen.
        QCoreApplication::sendPostedEvents(form.get(), QEvent::MetaCall);
        EXPECT_EQ(answerer.answered(), 1);
        EXPECT_TRUE(answerer.lastText().contains(QDir::toNativeSeparators(file))) << answerer.lastText().toStdString();
    }
    TMainForm::setCommandLineParameters(std::nullopt);
    EXPECT_TRUE(ProjectName.isEmpty());
    EXPECT_FALSE(ModelRoot->Get_HasProject());
    EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0);
    ModelRoot->NewProject("fresh");
    EXPECT_TRUE(ModelRoot->Get_HasProject()) << "the model still takes a new project";
}

// The statement file of the create-table dialog, damaged in ways its own
// tests leave out: the dialog is not shown and the message names the file.
TEST_F(DamagedDataFiles, ADamagedStatementFileKeepsTheCreateTableDialogClosed)
{
    const QString savedProgramFolder = ProgramFolder;
    const struct
    {
        const char* damage;
        QByteArray content; // "folder": a folder takes the file's place
    } cases[] = {
        {"wrong root", "<?xml version=\"1.0\"?><gravikcodebase><statements/></gravikcodebase>"},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"utf-16 without declaration", QByteArray("\xFF\xFE<\0s\0q\0l\0", 10)},
        {"folder", ""},
    };
    for (const auto& c : cases) {
        TempInstallFolder install;
        ASSERT_TRUE(install.remove("src/sql.xml"));
        if (std::string(c.damage) == "folder")
            ASSERT_TRUE(QDir(install.path()).mkpath("src/sql.xml"));
        else
            install.writeFile("src/sql.xml", c.content);
        ProgramFolder = install.path();
        TfrmCreateTable dialog;
        dialog.AddStatement("AuditTrail");
        ModalAnswerer answerer;
        answerer.clickButton("OK");
        EXPECT_FALSE(dialog.Execute()) << c.damage;
        EXPECT_EQ(answerer.answered(), 1) << c.damage;
        EXPECT_TRUE(answerer.lastText().contains(install.path() + "src/sql.xml")) << c.damage << ": "
                                                                                   << answerer.lastText().toStdString();
        EXPECT_TRUE(dialog.GetSQL(0).isEmpty()) << c.damage;
    }
    ProgramFolder = savedProgramFolder;
}

// A saved version damaged on disk is refused at the revert: the message says
// which version and why, the project file stays as it was and opens again.
TEST_F(DamagedDataFiles, RevertingToADamagedVersionKeepsTheProject)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("rev.vxp");
    SettingsStore().writeString(General, "GitPath", TempInstallFolder::buildFolder());
    {
        NoDialogExpected silent;
        form = std::make_unique<TMainForm>();
    }
    ModelRoot->NewProject("rev");
    ModelRoot->SaveProject(file);
    ModelRoot->Get_Project()->Set_HtmlTitle("second");
    ModelRoot->SaveProject(file);
    ASSERT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
    ASSERT_EQ(ModelRoot->GetProjectHistory(file, 50), 2);
    const QString newest = ModelRoot->Get_Project()->Get_HistoryItem(1)->Get_VersionId().toString();
    QFile version(file + ".history/" + newest);
    ASSERT_TRUE(version.open(QIODevice::WriteOnly | QIODevice::Truncate));
    version.write("<VexlonProject><Project");
    version.close();
    QFile project(file);
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    const QByteArray saved = project.readAll();
    project.close();
    {
        NoDialogExpected silent;
        form->OpenProjFile(file, false);
    }
    ASSERT_EQ(ProjectName, "rev");

    ModalAnswerer answerer;
    answerer.answer([](QWidget* dialog) {
        auto* list = qobject_cast<TfrmCheckList*>(dialog);
        ASSERT_NE(list, nullptr) << dialog->windowTitle().toStdString();
        list->ItemList2->setCurrentRow(0);
        list->DlgButtons->button(QDialogButtonBox::Ok)->click();
    });
    answerer.clickButton("OK"); // revert to that version?
    answerer.clickButton("OK"); // the failure
    QAction* history = nullptr;
    for (QAction* action : form->FileMenu->actions())
        if (action->objectName() == "dxBarBtnHistory")
            history = action;
    ASSERT_NE(history, nullptr);
    history->trigger();
    EXPECT_EQ(answerer.answered(), 3);
    EXPECT_TRUE(answerer.lastText().contains(newest)) << answerer.lastText().toStdString();
    EXPECT_TRUE(answerer.lastText().contains("cannot be opened")) << answerer.lastText().toStdString();
    ASSERT_TRUE(project.open(QIODevice::ReadOnly));
    EXPECT_EQ(project.readAll(), saved);
    EXPECT_EQ(ProjectName, "rev") << "the project closed for the revert is open again";
    EXPECT_EQ(ModelRoot->Get_Project()->Get_HtmlTitle(), "second");
}

// A recent connection string that still carries a password (a hand edit, an
// older settings file) is offered without it.
TEST_F(DamagedDataFiles, ARecentConnectionStringNeverShowsAStoredPassword)
{
    SettingsStore store;
    store.writeString("frmDatabase.MRUList4", "Count", "2");
    store.writeString("frmDatabase.MRUList4", "Item0", "DRIVER=SQLite3;Database=/tmp/a.db;PWD=OldSecret1");
    store.writeString("frmDatabase.MRUList4", "Item1", "Server=h;Password={Old;Secret2};Uid=u");
    store.sync();
    TfrmDatabase dialog;
    dialog.edConnStr->showPopup();
    dialog.edConnStr->hidePopup();
    ASSERT_EQ(dialog.edConnStr->count(), 2);
    for (int i = 0; i < dialog.edConnStr->count(); ++i) {
        const QString entry = dialog.edConnStr->itemText(i);
        EXPECT_FALSE(entry.contains("Secret")) << entry.toStdString();
        EXPECT_TRUE(entry.contains("=")) << entry.toStdString();
    }
    store.eraseSection("frmDatabase.MRUList4");
}

// A caption of megabytes (a paste gone wrong) opens in the window and the
// Tables grid and tree can still be drawn.
TEST_F(DamagedDataFiles, AHugeCaptionOpensAndIsDrawn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("huge.vxp");
    const QString caption = QString(4 * 1024 * 1024, QChar('w'));
    {
        _KWDPtr model = CreateCoKWD(FixedSchemaSource::factory({"orders", "customers"}));
        model->NewProject("huge");
        model->Connect("shop", "PostgreSQL", "", "", false, "", "", "localhost", "5432", "web", "pw", "", "DIRECT", "",
                       "");
        ASSERT_EQ(model->Get_Project()->Get_ErrorText(), "");
        model->Get_Project()->Get_Database()->Get_Table("orders")->Set_TableCaption(caption);
        model->SaveProject(file);
        ASSERT_EQ(model->Get_Project()->Get_ErrorText(), "");
    }
    SettingsStore().writeString(General, "GitPath", TempInstallFolder::buildFolder());
    TMainForm::setModelFactory([] { return CreateCoKWD(FixedSchemaSource::factory({"orders", "customers"})); });
    {
        NoDialogExpected silent;
        form = std::make_unique<TMainForm>();
        form->resize(1000, 700);
        form->show();
        form->OpenProjFile(file, false);
    }
    ASSERT_EQ(ProjectName, "huge");
    form->ShowTableGrid();
    form->grab();
    // A cell is measured (and laid out for drawing) by what it can show, not
    // by the megabytes behind it: that took seconds per repaint.
    Grid* grid = form->TableGrid;
    GridRow* orders = nullptr;
    for (GridRow* row : grid->allRows())
        if (row->cell("TableCaptionColumn") == caption)
            orders = row;
    ASSERT_NE(orders, nullptr);
    QStyleOptionViewItem option;
    option.initFrom(grid->view());
    const QModelIndex cell = grid->model()->indexOf(orders, grid->model()->logicalIndex("TableCaptionColumn"));
    const int measured = grid->view()->itemDelegate()->sizeHint(option, cell).width();
    const int screenfuls = QFontMetrics(option.font).horizontalAdvance(QString(2000, QChar('w'))) + 200;
    EXPECT_GT(measured, 0);
    EXPECT_LE(measured, screenfuls);
    EXPECT_EQ(ModelProject->Get_Database()->Get_Table("orders")->Get_TableCaption().size(), caption.size());
    form->ClearProj(false);
}
