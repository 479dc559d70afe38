// Every command of the main window in every state the program can be in:
// whatever the user triggers and then cancels must neither crash nor change
// the project, and every message it shows must be readable.
#include "FixedSchemaSource.h"
#include "app/Globals.h"
#include "app/MainForm.h"
#include "kwd/CoKWD.h"
#include "model/KWD.h"
#include "platform/Dialogs.h"
#include "platform/Grid.h"
#include "platform/GridModel.h"
#include "platform/Shell.h"
#include "workspace/DatabasePage.h"
#include "support/ModalAnswerer.h"
#include "workspace/ObjectTree.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidgetItemIterator>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

namespace {

// The test projects' database password, never to be shown.
const QString Password = QStringLiteral("s3cr3tPW");

// Everything a window shows as text: labels, plain fields, text boxes,
// list entries and tree rows.
QString shownText(QWidget* window)
{
    QStringList texts;
    for (auto* label : window->findChildren<QLabel*>())
        texts << label->text();
    for (auto* line : window->findChildren<QLineEdit*>())
        if (line->echoMode() == QLineEdit::Normal)
            texts << line->text();
    for (auto* edit : window->findChildren<QPlainTextEdit*>())
        texts << edit->toPlainText();
    for (auto* edit : window->findChildren<QTextEdit*>())
        texts << edit->toPlainText();
    for (auto* combo : window->findChildren<QComboBox*>())
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    for (auto* tree : window->findChildren<QTreeWidget*>())
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            for (int c = 0; c < (*it)->columnCount(); ++c)
                texts << (*it)->text(c);
    return texts.join('\n');
}

// Answers every window a command opens the way a user who changed their mind
// does: message boxes with Cancel or No (or their only button), dialogs with
// Escape, other windows closed. Records what each one said.
class CancelEverything
{
public:
    explicit CancelEverything(QWidget* mainWindow = nullptr) : m_mainWindow(mainWindow)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    ~CancelEverything() { closeLooseWindows(); }

    bool agree = false;  // answer questions with Yes or OK instead
    QStringList texts;   // message texts, dialog titles for other dialogs
    QStringList garbled; // texts a user could not read

    // Top-level windows other than the main window that a command left open.
    void closeLooseWindows()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window == m_mainWindow || !window->isVisible() || qobject_cast<QMenu*>(window))
                continue;
            texts << QStringLiteral("window: ") + window->windowTitle();
            window->close();
        }
    }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            note(box->text());
            cancel(box);
            return;
        }
        note(modal->windowTitle());
        if (shownText(modal).contains(Password))
            garbled << modal->windowTitle() + QStringLiteral(" shows the password");
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    void note(const QString& text)
    {
        texts << text;
        static const QRegularExpression placeholder(QStringLiteral("%[sdu0-9]"));
        if (text.trimmed().isEmpty() || text.contains(placeholder) || text.contains(Password))
            garbled << text;
    }
    void cancel(QMessageBox* box) const
    {
        const auto roles = agree ? std::initializer_list<QMessageBox::ButtonRole>{QMessageBox::YesRole,
                                                                                  QMessageBox::AcceptRole}
                                 : std::initializer_list<QMessageBox::ButtonRole>{QMessageBox::RejectRole,
                                                                                  QMessageBox::NoRole};
        for (const auto role : roles) {
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == role) {
                    button->click();
                    return;
                }
            }
        }
        const auto buttons = box->buttons();
        if (buttons.size() == 1)
            buttons.first()->click();
        else
            box->reject();
    }

    QWidget* m_mainWindow;
    QTimer m_timer;
};

// What a cancelled command must leave as it was.
struct ProjectState
{
    QString projectName, fileName, databaseName, caption;
    bool hasProject = false, modified = false;
    QStringList objects;

    static ProjectState now(const TMainForm& form)
    {
        ProjectState state;
        state.projectName = ProjectName;
        state.fileName = ProjectFileName;
        state.databaseName = DatabaseName;
        state.caption = form.windowTitle();
        state.hasProject = ModelRoot->Get_HasProject();
        state.modified = ModelRoot->Get_Modified();
        if (state.hasProject && ModelRoot->Get_Project()->Get_Database()) {
            const _KWDTablesPtr tables = ModelRoot->Get_Project()->Get_Database()->Get_Tables();
            for (int i = 1; i <= tables->Get_Count(); ++i) {
                const _KWDTablePtr table = tables->Get_Item(i);
                state.objects << table->Get_TableName() + '/' + table->Get_TableType() + '/'
                                     + (table->Get_TableGen() ? "gen" : "-");
            }
        }
        return state;
    }
    bool operator==(const ProjectState& other) const
    {
        return projectName == other.projectName && fileName == other.fileName && databaseName == other.databaseName
               && caption == other.caption && hasProject == other.hasProject && modified == other.modified
               && objects == other.objects;
    }
    std::string describe() const
    {
        return QStringLiteral("project '%1' file '%2' db '%3' caption '%4' open %5 modified %6 objects [%7]")
            .arg(projectName, fileName, databaseName, caption)
            .arg(hasProject)
            .arg(modified)
            .arg(objects.join(", "))
            .toStdString();
    }
};

QString field(const QString& name, const QString& attributes = QString())
{
    return QStringLiteral("<Field FieldName=\"%1\" FieldSupported=\"True\" %2/>").arg(name, attributes);
}

QString object(const QString& name, const QString& type, const QString& attributes, const QString& fields)
{
    return QStringLiteral("<Table TableName=\"%1\" TableType=\"%2\" Loaded=\"True\" %3>%4</Table>")
        .arg(name, type, attributes, fields);
}

// One object of each kind the tree shows, a linked table of a linked database
// and one whose linked database is gone.
QString everyKindOfObject()
{
    return object("orders", "TABLE", QString(), field("id", "FieldPrimaryKey=\"True\"") + field("name"))
           + object("open_orders", "VIEW", QString(), field("id"))
           + object("cv_sales", "CUSTOMVIEW", "CustomViewSQL=\"SELECT id FROM orders\"", field("id"))
           + object("sales_report", "REPORT", "ReportSourceTable=\"orders\"", field("id"))
           + object("readme", "REPORT", "ReportType=\"custom\"", QString())
           + object("remote_items", "LINKTABLE", "LinkDatabaseId=\"db2\" LinkTableName=\"items\"", field("code"))
           + object("lost_items", "LINKTABLE", "LinkDatabaseId=\"gone\" LinkTableName=\"items\"", field("code"));
}

class CommandStates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainForm::setModelFactory([] { return CreateCoKWD(FixedSchemaSource::factory({"orders"})); });
        // As the program entry does: windows without a caption of their own
        // (the shared message box) carry the program's title.
        Dialogs::SetApplicationTitle(TMainForm::ApplicationTitle);
        form = std::make_unique<TMainForm>();
        form->show();
    }
    void TearDown() override
    {
        if (form && !ProjectName.isEmpty())
            form->ClearProj(false);
        form.reset();
        TMainForm::setModelFactory({});
        ModelProject.reset();
        Dialogs::SetApplicationTitle(QString());
    }

    QString writeProject(const QString& objects)
    {
        const QString path = dir.filePath(QStringLiteral("shop%1.vxp").arg(++files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<VexlonProject><Project ProjectName=\"shop\"/>"
                                  "<Database DbType=\"MySQL\" DbName=\"shop\" "
                                  "DbConnStr=\"Server=localhost;Database=shop;Uid=web;Pwd=s3cr3tPW\">%1</Database>"
                                  "<LinkDatabase DbId=\"db2\" DbName=\"stock\" DbType=\"MySQL\" "
                                  "DbConnStr=\"Server=localhost;Database=stock;Uid=web;Pwd=s3cr3tPW\"/>"
                                  "</VexlonProject>")
                       .arg(objects)
                       .toUtf8());
        return path;
    }
    void openProject(const QString& objects = everyKindOfObject())
    {
        form->OpenProjFile(writeProject(objects), false);
        ASSERT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
        ASSERT_GT(ModelRoot->Get_DatabaseCount(), 0);
        // The page shows the connection's other values, so a password would be seen too.
        ASSERT_TRUE(shownText(form.get()).contains("localhost"));
    }
    QTreeWidgetItem* node(const QString& group, const QString& name, const QString& fieldName = QString()) const
    {
        QTreeWidget* tree = form->TreeView1;
        QTreeWidgetItem* item = FindTreeNode(tree, tree->topLevelItem(0), group, false);
        if (item && !name.isEmpty())
            item = FindTreeNode(tree, item, name, false);
        if (item && !fieldName.isEmpty())
            item = FindTreeNode(tree, item, fieldName, false);
        return item;
    }
    void select(const QString& group, const QString& name, const QString& fieldName = QString())
    {
        QTreeWidgetItem* item = node(group, name, fieldName);
        ASSERT_NE(item, nullptr) << group.toStdString() << '/' << name.toStdString();
        form->TreeView1->setCurrentItem(item);
    }

    // Commands are listed by their object names; the menus set their
    // enabled state when they open, so each menu is opened first as the user
    // would, then each command is triggered as a shortcut would.
    QList<QAction*> commands() const
    {
        QList<QAction*> result;
        for (QAction* action : form->findChildren<QAction*>()) {
            if (action->objectName().isEmpty() || action->isSeparator() || action->menu())
                continue;
            result << action;
        }
        return result;
    }

    QTemporaryDir dir;
    int files = 0;
    std::unique_ptr<TMainForm> form;
};

// Commands that act at once when the user triggers them (no question to
// cancel): they may change the project, but must not crash or garble. Open
// closes an unchanged project before it asks for the file.
const QStringList ActingCommands = {
    "FileNewItem", "FileOpenItem", "FileOpenItem2", "FileSaveItem", "Close1", "SaveDefault1", "FileExitItem", "dxBarBtnShowLoadedTablesOnly",
    "dxBarBtnSync", "dxBarBtnAutoSync", "dxBarBtnSortTables", "dxBarBtnSyncTable", "FieldGridSelectall",
    "FieldGridUnselectall", "dxBarBtnWordWrap",
    // Database page: connecting replaces the database; the switches are settings.
    "BtnConnect", "chkOracleDirect", "chkURLConnect", "chkDynamicLoad",
    // Showing the HTML page gives a project without theme values its default theme.
    "dxBarBtnHTML", "dxBarBtnHTMLGeneral", "dxBarBtnStyles", "dxBarBtnTbl",
    // The Generate page, when shown, fills a project's missing template and project folder in
    // (the Tools generate commands show it before they run).
    "dxBarBtnGen", "dxBarBtnGenerateAll", "dxBarBtnGenerateLast",
    // The field panels' tag buttons and user-value commands write the current field.
    "dxBarBtnText", "dxBarBtnPwd", "dxBarBtnRadio", "dxBarBtnChkBox", "dxBarBtnSelect", "dxBarBtnTextArea",
    "dxBarBtnFile", "dxBarBtnHidden", "dxBarBtnFmtTxt", "dxBarBtnImage", "dxBarBtnAdd", "dxBarBtnRemove", "dxBarBtnUp",
    "dxBarDown", "dxBarBtnTranslate"};

struct StateCase
{
    const char* name;
    std::function<void(class CommandStatesRun&)> enter;
    // With unsaved changes, closing commands ask first; cancelled, they keep the project.
    bool unsavedChanges = false;
};

const QStringList CommandsClosingTheProject = {"FileNewItem", "FileOpenItem", "FileOpenItem2", "Close1",
                                               "FileExitItem"};

void PrintTo(const StateCase& state, std::ostream* out)
{
    *out << state.name;
}

class CommandStatesRun : public CommandStates
{
public:
    void enterNoProject() {}
    void enterProjectWithoutDatabase() { form->FileNew(); }
    void enterDatabaseNothingSelected()
    {
        openProject();
        form->TreeView1->setCurrentItem(nullptr);
    }
    void enterSelected(const QString& group, const QString& name, const QString& fieldName = QString())
    {
        openProject();
        select(group, name, fieldName);
    }
    void enterUnsavedChanges()
    {
        openProject();
        select("Tables", "orders");
        ModelRoot->Get_Project()->Get_Database()->Get_Table(QVariant("orders"))->Set_TableCaption("Orders");
        ASSERT_TRUE(ModelRoot->Get_Modified());
    }
    void enterAfterClose()
    {
        openProject();
        form->Close1Click();
    }
    void enterAfterFailedOpen()
    {
        const QString path = dir.filePath("broken.vxp");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<VexlonProject><Project ProjectName=\"x\"><Database");
        file.close();
        CancelEverything cancel;
        form->OpenProjFile(path, false);
    }

    void openMenus()
    {
        for (QMenu* menu : form->findChildren<QMenu*>())
            emit menu->aboutToShow();
        form->TreeViewPopupMenuPopup();
    }

    // Triggers each command in the state `enter` makes; a fresh window
    // whenever a command changed the state.
    void runEveryCommand(const StateCase& state, bool forceEnabled, bool agree = false)
    {
        QStringList opened;
        Shell::ScopedOpener opener([&opened](const QUrl& url) {
            opened << url.toString();
            return true;
        });
        QStringList names;
        for (QAction* action : commands())
            names << action->objectName();
        for (QAbstractButton* button : form->TabDatabase->findChildren<QAbstractButton*>())
            if (!button->objectName().isEmpty() && !button->objectName().startsWith("qt_"))
                names << button->objectName();
        bool fresh = false;
        for (const QString& name : names) {
            if (!fresh) {
                restart();
                state.enter(*this);
                openMenus();
                fresh = true;
            }
            QAction* action = form->findChild<QAction*>(name);
            QAbstractButton* button = action ? nullptr : form->TabDatabase->findChild<QAbstractButton*>(name);
            ASSERT_TRUE(action || button) << name.toStdString();
            if (forceEnabled && action)
                action->setEnabled(true);
            if (action ? !action->isEnabled() : !button->isEnabled())
                continue;
            const ProjectState before = ProjectState::now(*form);
            CancelEverything cancel(form.get());
            cancel.agree = agree;
            if (action)
                action->trigger();
            else
                button->click();
            cancel.closeLooseWindows();
            const ProjectState after = ProjectState::now(*form);
            EXPECT_TRUE(cancel.garbled.isEmpty())
                << state.name << ' ' << name.toStdString() << ": " << cancel.garbled.join(" | ").toStdString();
            const bool acts =
                ActingCommands.contains(name) && !(state.unsavedChanges && CommandsClosingTheProject.contains(name));
            if (!acts && !agree)
                EXPECT_TRUE(before == after) << state.name << ' ' << name.toStdString() << "\nbefore "
                                             << before.describe() << "\nafter  " << after.describe();
            expectWindowMatchesProject(std::string(state.name) + ' ' + name.toStdString());
            if (!(before == after) || ActingCommands.contains(name) || !form->isVisible() || agree)
                fresh = false;
        }
    }
    // The caption, the status bar, the tree and the Tables grid tell the
    // state the model is in, whatever command ran last.
    void expectWindowMatchesProject(const std::string& where)
    {
        if (!form->isVisible())
            return;
        const QStringList panels = {form->statusPanel(0)->text(), form->statusPanel(1)->text(),
                                    form->statusPanel(2)->text()};
        EXPECT_FALSE(shownText(form.get()).contains(Password) || form->windowTitle().contains(Password)) << where;
        if (!ModelRoot->Get_HasProject() || ProjectName.isEmpty()) {
            EXPECT_EQ(form->windowTitle(), "Vexlon 2018") << where;
            EXPECT_EQ(panels.join(""), "") << where;
            EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0) << where;
            EXPECT_EQ(form->TableGrid->allRows().size(), 0) << where;
            return;
        }
        EXPECT_TRUE(form->windowTitle().startsWith("Vexlon 2018 - " + ProjectName))
            << where << ": " << form->windowTitle().toStdString();
        if (ModelRoot->Get_DatabaseCount() == 0) {
            EXPECT_EQ(panels.join(""), "") << where;
            EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0) << where;
            return;
        }
        // Opening fills the status bar only once an object or group is
        // selected (connecting adds two blanks); what it shows must never be stale.
        EXPECT_TRUE(panels[0].isEmpty() || panels[0].trimmed() == DatabaseName)
            << where << ": [" << panels[0].toStdString() << "] for [" << DatabaseName.toStdString() << "]";
        const _KWDTablePtr current = form->GetCurrentTable();
        EXPECT_TRUE(panels[1].isEmpty() || (current && panels[1] == current->Get_TableName()))
            << where << ": " << panels[1].toStdString();
    }

    void restart()
    {
        if (form && !ProjectName.isEmpty())
            form->ClearProj(false);
        form.reset();
        ModelProject.reset();
        form = std::make_unique<TMainForm>();
        form->show();
    }
};

const StateCase States[] = {
    {"NoProject", [](CommandStatesRun& t) { t.enterNoProject(); }},
    {"ProjectWithoutDatabase", [](CommandStatesRun& t) { t.enterProjectWithoutDatabase(); }},
    {"NothingSelected", [](CommandStatesRun& t) { t.enterDatabaseNothingSelected(); }},
    {"Table", [](CommandStatesRun& t) { t.enterSelected("Tables", "orders"); }},
    {"Field", [](CommandStatesRun& t) { t.enterSelected("Tables", "orders", "id"); }},
    {"View", [](CommandStatesRun& t) { t.enterSelected("Views", "open_orders"); }},
    {"CustomView", [](CommandStatesRun& t) { t.enterSelected("Custom Views", "cv_sales"); }},
    {"Report", [](CommandStatesRun& t) { t.enterSelected("Reports", "sales_report"); }},
    {"CustomFile", [](CommandStatesRun& t) { t.enterSelected("Custom Files", "readme"); }},
    {"LinkedTable", [](CommandStatesRun& t) { t.enterSelected("Linked Tables", "remote_items"); }},
    {"LinkedTableOfALostDatabase", [](CommandStatesRun& t) { t.enterSelected("Linked Tables", "lost_items"); }},
    {"UnsavedChanges", [](CommandStatesRun& t) { t.enterUnsavedChanges(); }, true},
    {"AfterClose", [](CommandStatesRun& t) { t.enterAfterClose(); }},
    {"AfterAFailedOpen", [](CommandStatesRun& t) { t.enterAfterFailedOpen(); }},
};

class EveryCommand : public CommandStatesRun, public ::testing::WithParamInterface<StateCase>
{
};

TEST_P(EveryCommand, EnabledOnesCancelledLeaveTheProjectAsItWas)
{
    runEveryCommand(GetParam(), false);
}

// A shortcut or a tool-bar button keeps the enabled state the menus gave it
// when they last opened, so any command may run in any state.
TEST_P(EveryCommand, TriggeredAnywayDoNoHarm)
{
    runEveryCommand(GetParam(), true);
}

// Questions answered with Yes: whatever the command did, the window shows it.
TEST_P(EveryCommand, AgreedToLeaveTheWindowTellingTheProject)
{
    runEveryCommand(GetParam(), false, true);
}

INSTANTIATE_TEST_SUITE_P(States, EveryCommand, ::testing::ValuesIn(States),
                         [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Keys a user presses in the tree and the Tables grid; none of them may
// change the project or leave the window telling another state.
const struct
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool acts = false;   // F9 runs the generation, which switches the project's "GenAll" setting
    bool types = false;  // starts an edit of a text cell, which writes through at once
} Keys[] = {
    {"Up", Qt::Key_Up, Qt::NoModifier},          {"Down", Qt::Key_Down, Qt::NoModifier},
    {"Left", Qt::Key_Left, Qt::NoModifier},      {"Right", Qt::Key_Right, Qt::NoModifier},
    {"Home", Qt::Key_Home, Qt::NoModifier},      {"End", Qt::Key_End, Qt::NoModifier},
    {"PageDown", Qt::Key_PageDown, Qt::NoModifier}, {"PageUp", Qt::Key_PageUp, Qt::NoModifier},
    {"Delete", Qt::Key_Delete, Qt::NoModifier},  {"Escape", Qt::Key_Escape, Qt::NoModifier},
    {"Return", Qt::Key_Return, Qt::NoModifier},  {"F2", Qt::Key_F2, Qt::NoModifier},
    {"F3", Qt::Key_F3, Qt::NoModifier},          {"F9", Qt::Key_F9, Qt::NoModifier, true},
    {"Ctrl+F9", Qt::Key_F9, Qt::ControlModifier, true}, {"x", Qt::Key_X, Qt::NoModifier, false, true},
    {"1", Qt::Key_1, Qt::NoModifier, false, true},            {"Asterisk", Qt::Key_Asterisk, Qt::NoModifier, false, true},
    {"Minus", Qt::Key_Minus, Qt::NoModifier, false, true},    {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},
};

QList<QTreeWidgetItem*> allNodes(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> nodes;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
        nodes << node;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return nodes;
}

QString pathOf(const QTreeWidgetItem* node)
{
    QStringList parts;
    for (; node; node = node->parent())
        parts.prepend(node->text(0));
    return parts.join('/');
}

class TreeAndGridKeys : public CommandStatesRun
{
protected:
    void SetUp() override
    {
        CommandStatesRun::SetUp();
        openProject();
        // F9 and Ctrl+F9 reach the generation run; a whole generation for
        // every key on every node would only cost minutes here (the run has
        // tests of its own).
        form->BtnGenerateClick = [] {};
    }
    // The node's object is the model's current object once the node is
    // selected (object and field nodes).
    void expectCurrentObjectFollowsTree(const std::string& where)
    {
        QTreeWidgetItem* node = form->TreeView1->currentItem();
        if (!node || ObjectTree::NodeLevel(node) < 2)
            return;
        QTreeWidgetItem* objectNode = ObjectTree::NodeLevel(node) == 2 ? node : node->parent();
        const _KWDTablePtr current = form->GetCurrentTable();
        EXPECT_EQ(current ? current->Get_TableName() : QString(), objectNode->text(0)) << where;
    }
    // Every cell of the Tables grid, keyed by object (or group) and column.
    QMap<QString, QString> gridCells() const
    {
        QMap<QString, QString> cells;
        Grid* grid = form->TableGrid;
        const QString nameColumn = grid->visibleColumnIds().first();
        for (GridRow* row : grid->allRows())
            for (const QString& column : grid->columnIds())
                cells.insert(row->cell(nameColumn) + '/' + column, row->cell(column));
        return cells;
    }
    // The grid as the user left it equals the grid built afresh from the model.
    void expectGridShowsTheModel(const char* after)
    {
        const QMap<QString, QString> shown = gridCells();
        form->BrowseData();
        form->ShowTableGrid();
        const QMap<QString, QString> model = gridCells();
        for (auto it = model.cbegin(); it != model.cend(); ++it)
            EXPECT_EQ(shown.value(it.key()), it.value()) << after << ": " << it.key().toStdString();
    }
    std::string where(const char* what, const QString& at) const
    {
        return std::string(what) + " at " + at.toStdString();
    }
};

TEST_F(TreeAndGridKeys, KeysOnEveryTreeNodeChangeNothing)
{
    Shell::ScopedOpener opener([](const QUrl&) { return true; });
    const QStringList paths = [this] {
        QStringList list;
        for (QTreeWidgetItem* node : allNodes(form->TreeView1))
            list << pathOf(node);
        return list;
    }();
    for (const auto& key : Keys) {
        for (const QString& path : paths) {
            QTreeWidgetItem* node = nullptr;
            for (QTreeWidgetItem* candidate : allNodes(form->TreeView1))
                if (pathOf(candidate) == path)
                    node = candidate;
            ASSERT_NE(node, nullptr) << path.toStdString();
            form->TreeView1->setCurrentItem(node);
            const ProjectState before = ProjectState::now(*form);
            CancelEverything cancel(form.get());
            QTest::keyClick(form->TreeView1, key.key, key.modifiers);
            cancel.closeLooseWindows();
            const std::string at = where(key.name, path);
            EXPECT_TRUE(cancel.garbled.isEmpty()) << at;
            EXPECT_TRUE(key.acts || before == ProjectState::now(*form)) << at << "\nbefore " << before.describe() << "\nafter  "
                                                            << ProjectState::now(*form).describe();
            expectCurrentObjectFollowsTree(at);
            expectWindowMatchesProject(at);
        }
    }
}

TEST_F(TreeAndGridKeys, DoubleClickingEveryTreeNodeChangesNothing)
{
    for (QTreeWidgetItem* node : allNodes(form->TreeView1)) {
        form->TreeView1->scrollToItem(node);
        const QPoint centre = form->TreeView1->visualItemRect(node).center();
        const ProjectState before = ProjectState::now(*form);
        CancelEverything cancel(form.get());
        QTest::mouseDClick(form->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        cancel.closeLooseWindows();
        const std::string at = where("double click", pathOf(node));
        EXPECT_TRUE(cancel.garbled.isEmpty()) << at;
        EXPECT_TRUE(before == ProjectState::now(*form)) << at;
        expectCurrentObjectFollowsTree(at);
        expectWindowMatchesProject(at);
    }
}

TEST_F(TreeAndGridKeys, KeysOnEveryTablesGridCellChangeNothing)
{
    Shell::ScopedOpener opener([](const QUrl&) { return true; });
    form->ShowTableGrid();
    Grid* grid = form->TableGrid;
    const int rowCount = grid->allRows().size();
    ASSERT_GT(rowCount, 7);
    for (const auto& key : Keys) {
        for (int r = 0; r < rowCount; ++r) {
            for (const QString& column : grid->visibleColumnIds()) {
                GridRow* row = grid->allRows().value(r);
                ASSERT_NE(row, nullptr);
                const QString at = row->cell(grid->visibleColumnIds().first()) + '/' + column;
                const QString cellBefore = row->cell(column);
                grid->setFocusedCell(row, column);
                const ProjectState before = ProjectState::now(*form);
                CancelEverything cancel(form.get());
                QTest::keyClick(grid->view(), key.key, key.modifiers);
                // Whatever the key began, Escape takes it back.
                if (grid->isEditing())
                    QTest::keyClick(grid->openEditorWidget(), Qt::Key_Escape);
                cancel.closeLooseWindows();
                const std::string where = this->where(key.name, at);
                EXPECT_FALSE(grid->isEditing()) << where;
                EXPECT_TRUE(cancel.garbled.isEmpty()) << where;
                if (!key.acts && !key.types) {
                    EXPECT_TRUE(before == ProjectState::now(*form)) << where;
                    EXPECT_EQ(row->cell(column), cellBefore) << where;
                }
                expectWindowMatchesProject(where);
            }
        }
        expectGridShowsTheModel(key.name);
    }
}

// What a cell's editor took is written through as it is typed (Escape keeps
// it); the grid then shows what the model holds.
TEST_F(TreeAndGridKeys, TypingThenEscapeInEveryTablesGridCellKeepsGridAndModelTogether)
{
    form->ShowTableGrid();
    Grid* grid = form->TableGrid;
    for (GridRow* row : grid->allRows()) {
        for (const QString& column : grid->visibleColumnIds()) {
            const QString at = row->cell(grid->visibleColumnIds().first()) + '/' + column;
            grid->setFocusedCell(row, column);
            CancelEverything cancel(form.get());
            if (grid->openEditor(row, column)) {
                QWidget* editor = grid->openEditorWidget();
                ASSERT_NE(editor, nullptr) << at.toStdString();
                QTest::keyClicks(editor, "9z");
                QTest::keyClick(grid->openEditorWidget() ? grid->openEditorWidget() : editor, Qt::Key_Escape);
            }
            cancel.closeLooseWindows();
            const std::string where = this->where("typing, Escape", at);
            EXPECT_FALSE(grid->isEditing()) << where;
            EXPECT_TRUE(cancel.garbled.isEmpty()) << where;
        }
    }
    expectGridShowsTheModel("typing, Escape");
}

// The quick-search default tells its show-again note when its edit ends; the
// note's own event loop must not leave the grid's other view closing an
// editor that is gone.
TEST_F(TreeAndGridKeys, EndingAQuickSearchDefaultEditShowsItsNoteOnce)
{
    for (const Qt::Key endKey : {Qt::Key_Return, Qt::Key_Escape}) {
        form->ShowTableGrid();
        Grid* grid = form->TableGrid;
        GridRow* row = grid->findRow(grid->visibleColumnIds().first(), "orders", nullptr);
        if (!row)
            for (GridRow* group : grid->topLevelRows())
                if (!row)
                    row = grid->findRow(grid->visibleColumnIds().first(), "orders", group);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(grid->openEditor(row, "TableQuickSearchDefColumn"));
        QTest::keyClick(grid->openEditorWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(grid->openEditorWidget(), "abc");
        ModalAnswerer answerer;
        answerer.done(QDialog::Accepted);
        QTest::keyClick(grid->openEditorWidget(), endKey);
        // Return commits through a queued call of the item views.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answerer.answered() == 1 && !grid->isEditing(); }, 5000));
        EXPECT_FALSE(grid->isEditing());
        EXPECT_EQ(ModelRoot->Get_Project()->Get_Database()->Get_Table(QVariant("orders"))->Get_TableBasicSearchDefault(),
                  "abc");
        EXPECT_EQ(row->cell("TableQuickSearchDefColumn"), "abc");
    }
}

// Clicks and double-clicks on every cell of the Tables grid: check cells
// switch, editors open and are left with Escape, and the grid keeps showing
// what the model holds.
TEST_F(TreeAndGridKeys, ClicksAndDoubleClicksOnEveryTablesGridCellKeepGridAndModelTogether)
{
    Shell::ScopedOpener opener([](const QUrl&) { return true; });
    form->ShowTableGrid();
    Grid* grid = form->TableGrid;
    QTreeView* view = grid->view();
    int clicked = 0;
    for (const bool doubleClick : {false, true}) {
        const int rowCount = grid->allRows().size();
        for (int r = 0; r < rowCount; ++r) {
            for (const QString& column : grid->visibleColumnIds()) {
                GridRow* row = grid->allRows().value(r);
                ASSERT_NE(row, nullptr);
                const QModelIndex index = grid->model()->indexOf(row, grid->model()->logicalIndex(column));
                view->scrollTo(index);
                const QRect rect = view->visualRect(index);
                if (rect.isEmpty() || !view->viewport()->rect().contains(rect.center()))
                    continue;   // a column of the frozen band
                ++clicked;
                const std::string at = where(doubleClick ? "double click" : "click",
                                             row->cell(grid->visibleColumnIds().first()) + '/' + column);
                CancelEverything cancel(form.get());
                if (doubleClick)
                    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
                else
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
                if (grid->isEditing())
                    QTest::keyClick(grid->openEditorWidget(), Qt::Key_Escape);
                cancel.closeLooseWindows();
                EXPECT_FALSE(grid->isEditing()) << at;
                EXPECT_TRUE(cancel.garbled.isEmpty()) << at;
                expectWindowMatchesProject(at);
            }
        }
        expectGridShowsTheModel(doubleClick ? "double clicks" : "clicks");
    }
    EXPECT_GT(clicked, 50);
}

// Synchronising removes objects the database no longer has, the selected one
// among them: the window then names no removed object anywhere.
TEST_F(TreeAndGridKeys, SynchronisingAwayTheSelectedObjectLeavesNoTraceOfIt)
{
    for (const char* group : {"Views", "Tables"}) {
        const QString name = QString(group) == "Views" ? "open_orders" : "orders";
        restart();
        openProject(everyKindOfObject() + object("stale", "TABLE", QString(), field("id")));
        select(group, QString(group) == "Views" ? name : "stale");
        const QString selected = form->TreeView1->currentItem()->text(0);
        form->ShowTableGrid();
        select(group, selected);
        ModalAnswerer answerer;
        answerer.clickButton("Yes");   // synchronise
        answerer.clickButton("No");    // no report
        form->findChild<QAction*>("dxBarBtnSync")->trigger();
        EXPECT_EQ(answerer.answered(), 2) << answerer.lastText().toStdString();
        ASSERT_FALSE(ModelRoot->Get_Project()->Get_Database()->TableExists(QVariant(selected))) << group;
        for (QTreeWidgetItem* node : allNodes(form->TreeView1))
            EXPECT_NE(node->text(0), selected) << group;
        EXPECT_NE(form->statusPanel(1)->text(), selected) << group;
        expectWindowMatchesProject(group);
        expectCurrentObjectFollowsTree(group);
    }
}

// Connecting again reads the database afresh; an object it no longer has is
// named nowhere afterwards.
TEST_F(TreeAndGridKeys, ConnectingAgainLeavesNoTraceOfAnObjectTheDatabaseLacks)
{
    restart();
    openProject(everyKindOfObject() + object("stale", "TABLE", QString(), field("id")));
    select("Tables", "stale");
    ASSERT_EQ(form->statusPanel(1)->text(), "stale");
    {
        CancelEverything answers(form.get());
        answers.agree = true;
        form->BtnConnect->click();
    }
    ASSERT_EQ(ModelRoot->Get_Project()->Get_ErrorText(), "");
    ASSERT_FALSE(ModelRoot->Get_Project()->Get_Database()->TableExists(QVariant("stale")));
    for (QTreeWidgetItem* node : allNodes(form->TreeView1))
        EXPECT_NE(node->text(0), "stale");
    EXPECT_NE(form->statusPanel(1)->text(), "stale");
    expectWindowMatchesProject("connect");
}

// A right click on any node, or on empty space, with or without a project,
// pops the context menu up with the items its node allows.
TEST_F(TreeAndGridKeys, RightClickMenuOnEveryNodeFollowsTheNode)
{
    const auto popUp = [this](QTreeWidgetItem* node) {
        form->TreeView1NodeContextMenu(node, QPoint(10, 10));
        form->Timer2Timer();   // the timer's slot, called at once
        QMenu* menu = form->TreeViewPopupMenu;
        const bool shown = menu->isVisible();
        const bool syncEnabled = form->findChild<QAction*>("dxBarBtnSyncTable")->isEnabled();
        const bool addEnabled = form->findChild<QAction*>("dxBarBtnAddView")->isEnabled();
        menu->close();
        return std::make_tuple(shown, syncEnabled, addEnabled);
    };
    for (QTreeWidgetItem* node : allNodes(form->TreeView1)) {
        const std::string at = pathOf(node).toStdString();
        const auto [shown, syncEnabled, addEnabled] = popUp(node);
        EXPECT_TRUE(shown) << at;
        EXPECT_EQ(syncEnabled, ObjectTree::NodeLevel(node) == 2) << at;
        EXPECT_TRUE(addEnabled) << at;
        expectCurrentObjectFollowsTree(at);
    }
    form->Close1Click();
    const auto [shown, syncEnabled, addEnabled] = popUp(nullptr);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(syncEnabled) << "no project";
    EXPECT_FALSE(addEnabled) << "no project";
}

} // namespace
