// The "Audit Trail" page on the real window over real databases: the folder
// and table switches, the table list, the column mapping dialog and creating
// the audit trail table on PostgreSQL and MariaDB.

#include "support/ScratchDatabase.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "app/ObjectNameList.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/ProjectDatabaseSession.h"
#include "objects/frmSetting.h"
#include "platform/DropDownComboBox.h"
#include "platform/Grid.h"
#include "platform/VerticalGrid.h"
#include "support/CreateTableNames.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"
#include "workspace/dmUniDac.h"
#include "workspace/frmCreateTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Joins the entries for messages and comparisons. A list of one gives just its own text, so
// comparing the result with a single message also shows that the list holds nothing else.
std::string text(const QStringList& list)
{
    return list.join(" | ").toStdString();
}

// A new project on a scratch database holding the tables orders and
// audit_log and the view v_orders, its tables loaded on demand; the site
// options tab is shown.
class AuditTrailTest : public ::testing::TestWithParam<ScratchDatabase::Kind>
{
protected:
    void SetUp() override
    {
        scratch = ScratchDatabase::create(GetParam());
        if (!scratch)
            VEXLON_MISSING(ScratchDatabase::kindName(GetParam()) << " is not configured");
        ASSERT_EQ(scratch->exec({"CREATE TABLE orders (id integer PRIMARY KEY, note varchar(40))",
                                 "CREATE TABLE audit_log (id integer PRIMARY KEY, stamp varchar(30), who varchar(40))",
                                 "CREATE VIEW v_orders AS SELECT id, note FROM orders"}),
                  "");
        // The data module's global is in place before the window is built, and MainForm before the
        // project is made; TearDown clears them in the reverse order.
        dmUniDac = &dataModule;
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        form->NewProj();
        ProjectName = ModelProject->Get_ProjectName();
        ModelProject->Set_LoadTablesDynamically(true);
        scratch->connect(ModelRoot);
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        form->BrowseData();
        showTab();
    }
    void TearDown() override
    {
        // TearDown runs even after SetUp has been left early, when form may still be null; the
        // test on the model and the project name keeps ClearProj from being called then.
        if (ModelRoot && !ProjectName.isEmpty())
            form->ClearProj(true);
        MainForm = nullptr;
        form.reset();
        ProjectName.clear();
        ModelProject.reset();
        dmUniDac = nullptr;
    }

    void showTab()
    {
        // Going to another tab first makes the button's action a real change of page, so a test
        // can call showTab again after changing the model and see the page filled anew.
        form->PageControl2->setCurrentWidget(form->TabDatabase);
        form->barButton("dxBarBtnCode")->trigger();
        ASSERT_EQ(form->PageControl2->currentWidget(), form->TabASP);
        form->pcGeneralOptions->setCurrentWidget(form->tsAuditTrail);
    }
    static void click(QAbstractButton* button)
    {
        // The click lands 5 pixels from the left edge at half height, (5, 10) for a button 20
        // high, because a check box reacts only over its indicator and text, not over its whole
        // width.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    }
    // The mapping dialog's rows as "caption=value", read while it is open,
    // then closed with the button.
    QStringList openMapping(const QString& button, const std::function<void(TfrmSetting&)>& edit = {})
    {
        QStringList rows;
        ModalAnswerer answers;
        answers.answer([&](QWidget* shown) {
            auto* dialog = qobject_cast<TfrmSetting*>(shown);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Field Names (Audit Trail Table)");
            // The edit runs before the rows are read, so the returned list holds the edited values
            // even when the dialog is then cancelled.
            if (edit)
                edit(*dialog);
            for (const VerticalGridRow* row : dialog->vgSetting->rows())
                rows << row->caption() + "=" + row->valueText();
            ModalAnswerer::findButton(dialog, button)->click();
        });
        click(form->cbAuditTrailTableButton);
        return rows;
    }
    // Clicks the button and answers the one message box that must follow.
    static QStringList boxesAfterClicking(QAbstractButton* button)
    {
        QStringList boxes;
        ModalAnswerer answers;
        answers.answerBox("OK", boxes);
        click(button);
        return boxes;
    }
    QString setting(const char* id) const { return ModelRoot->GetSetting(id).toString(); }
    _KWDTablePtr table(const QString& name) const { return ModelProject->Get_Database()->Get_Table(QVariant(name)); }

    // Members are destroyed in reverse order, so the window goes before the database and the data
    // module it uses.
    TdmUniDac dataModule;
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
};

// Adds nothing of its own; the separate name lets the page tests run on SQLite while the creation
// tests run on PostgreSQL and MariaDB.
class AuditTrailPageTest : public AuditTrailTest
{
};

} // namespace

TEST_P(AuditTrailPageTest, TheStoredSwitchDecidesWhetherTheFolderOrTheTableIsEditable)
{
    // Both starting states are tried: with true the table controls start enabled and the click
    // turns them off, with false the other way round.
    for (const bool toTable : {true, false}) {
        SCOPED_TRACE(toTable);
        ModelProject->Set_AuditTrailToDatabase(toTable);
        showTab();
        auto check = [this](bool table) {
            EXPECT_EQ(form->chkAuditTrailToDb->isChecked(), table);
            EXPECT_EQ(form->edAuditTrailFolder->isEnabled(), !table);
            EXPECT_EQ(form->lbAuditTrailFolder->isEnabled(), !table);
            EXPECT_EQ(form->lbAuditTrailFolderHint->isEnabled(), !table);
            EXPECT_EQ(form->cbAuditTrailTable->isEnabled(), table);
            EXPECT_EQ(form->cbAuditTrailTableButton->isEnabled(), table);
            EXPECT_EQ(form->btnCreateAuditTrailTable->isEnabled(), table);
        };
        check(toTable);
        form->show();
        click(form->chkAuditTrailToDb);
        check(!toTable);
        EXPECT_EQ(ModelProject->Get_AuditTrailToDatabase(), !toTable);
        form->hide();
    }
}

TEST_P(AuditTrailPageTest, TheLogFolderIsStoredCleanShownCleanOnLeavingAndHintedInTheStatusBar)
{
    // Case by case: "logs" gains its closing slash; the second loses its outer spaces and has its
    // backslash turned; the third loses its quotes and the doubled slash; an empty folder stays
    // empty instead of becoming "/".
    const struct { const char* typed; const char* stored; } cases[] = {
        {"logs", "logs/"},
        {"  audit\\trail  ", "audit/trail/"},
        {"\"logs//\"", "logs/"},
        {"", ""},
    };
    form->show();
    // Focus events are sent only in an active window, and the clean-up of the shown text hangs on
    // leaving the field.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    showTab();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        form->edAuditTrailFolder->setFocus();
        form->edAuditTrailFolder->selectAll();
        // Typing replaces the selection by itself, but the empty case types nothing, so the old
        // text has to be deleted first.
        QTest::keyClick(form->edAuditTrailFolder, Qt::Key_Delete);
        QTest::keyClicks(form->edAuditTrailFolder, c.typed);
        EXPECT_EQ(ModelProject->Get_AuditTrailFolder(), c.stored);
        EXPECT_EQ(form->edAuditTrailFolder->text(), c.typed) << "the field keeps what was typed";
        // Moving the focus away triggers the rewrite; until then only the model holds the cleaned
        // path.
        form->chkLogInOutAuditTrail->setFocus();
        EXPECT_EQ(form->edAuditTrailFolder->text(), c.stored);
    }
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form->edAuditTrailFolder, &move);
    EXPECT_EQ(form->statusPanel(3)->text(), "This path should be a subfolder relative to wwwroot, e.g. \"logs/\"");
    EXPECT_TRUE(form->Timer1->isActive());

    click(form->chkLogInOutAuditTrail);
    EXPECT_EQ(ModelProject->Get_AuditTrailLoginLogout(), form->chkLogInOutAuditTrail->isChecked());
}

TEST_P(AuditTrailPageTest, TheTableListOffersLoadedTablesViewsCustomViewsAndLinkedTablesButNoReportsOrFiles)
{
    ModelRoot->AddCustomView("cv_orders", "SELECT id FROM orders", false);
    ModelRoot->AddReport("order_report", "orders");
    // The custom view and the report both get a node like a loaded table, so the report is left
    // out for its kind and not because it was not loaded.
    form->AddTableNode(table("cv_orders"));
    form->AddTableNode(table("order_report"));
    // These two names stand only in the name list, with no table loaded behind them; remote_items
    // must be offered and notes.html left out.
    ObjectNames->add("notes.html", 5);
    ObjectNames->add("remote_items", 6);
    ModelProject->Set_AuditTrailToDatabase(true);
    showTab();
    auto offered = [this] {
        // Opening the popup makes the box fill its list, so each call sees the settings and tables
        // as they are at that moment.
        form->cbAuditTrailTable->showPopup();
        form->cbAuditTrailTable->hidePopup();
        QStringList items;
        for (int i = 0; i < form->cbAuditTrailTable->count(); ++i)
            items << form->cbAuditTrailTable->itemText(i);
        return items;
    };
    const QStringList all = offered();
    EXPECT_EQ(all.value(0), "") << "an empty entry first";
    for (const char* name : {"orders", "audit_log", "v_orders", "cv_orders", "remote_items"})
        EXPECT_TRUE(all.contains(name, Qt::CaseInsensitive)) << name << " in " << text(all);
    for (const char* name : {"order_report", "notes.html"})
        EXPECT_FALSE(all.contains(name, Qt::CaseInsensitive)) << name << " in " << text(all);

    ModelRoot->SetSetting("ShowLoadedTablesOnly", true);
    form->LoadTableOnDemand("audit_log");
    const QStringList loaded = offered();
    EXPECT_TRUE(loaded.contains("audit_log", Qt::CaseInsensitive)) << text(loaded);
    EXPECT_FALSE(loaded.contains("orders", Qt::CaseInsensitive)) << "not loaded: " << text(loaded);

    const int index = form->cbAuditTrailTable->findText("audit_log", Qt::MatchFixedString);
    ASSERT_GE(index, 0);
    form->cbAuditTrailTable->setCurrentIndex(index);
    EXPECT_EQ(ModelProject->Get_AuditTrailTable(), form->cbAuditTrailTable->itemText(index));
    form->cbAuditTrailTable->setEditText("typed_table");
    EXPECT_EQ(ModelProject->Get_AuditTrailTable(), "typed_table");
}

TEST_P(AuditTrailPageTest, TheMappingButtonWithoutATableShowsItsMessageAndNoDialog)
{
    ModelProject->Set_AuditTrailToDatabase(true);
    for (const char* table : {"", "   "}) {
        ModelProject->Set_AuditTrailTable(table);
        showTab();
        EXPECT_EQ(text(boxesAfterClicking(form->cbAuditTrailTableButton)), "Please select the Audit Trail Table first.");
    }
}

TEST_P(AuditTrailPageTest, TheMappingOffersTheTablesColumnsAndIsStoredOnlyOnOk)
{
    form->LoadTableOnDemand("audit_log");
    ModelProject->Set_AuditTrailToDatabase(true);
    ModelProject->Set_AuditTrailTable("audit_log");
    // Two stored names that do not match the table exactly: WHO differs from the column who in
    // case alone, and gone is no column of it.
    ModelRoot->SetSetting("AuditTrailUserField", "WHO");
    ModelRoot->SetSetting("AuditTrailActionField", "gone");
    showTab();

    const QStringList shown = openMapping("Cancel", [](TfrmSetting& dialog) {
        VerticalGridRow* user = dialog.vgSetting->row("AuditTrailUserField");
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->items(), QStringList({"", "id", "stamp", "who"}));
        dialog.vgSetting->row("AuditTrailDateTimeField")->setValue("stamp");
    });
    EXPECT_EQ(shown.size(), 10);
    EXPECT_EQ(shown.value(0), "Id=");
    EXPECT_EQ(shown.value(1), "Date/Time=stamp");
    EXPECT_EQ(shown.value(3), "User=who") << "a stored name is found regardless of case";
    EXPECT_EQ(shown.value(4), "Action=") << "a column the table lacks is cleared";
    EXPECT_EQ(setting("AuditTrailDateTimeField"), "") << "Cancel writes nothing";
    // The dialog showed Action empty, but the stored name is untouched until OK.
    EXPECT_EQ(setting("AuditTrailActionField"), "gone");

    openMapping("OK", [](TfrmSetting& dialog) {
        dialog.vgSetting->row("AuditTrailDateTimeField")->setValue("stamp");
        dialog.vgSetting->row("AuditTrailIdField")->setValue("id");
    });
    EXPECT_EQ(setting("AuditTrailIdField"), "id");
    EXPECT_EQ(setting("AuditTrailDateTimeField"), "stamp");
    // OK stores the table's spelling, so WHO becomes who although the row was not edited.
    EXPECT_EQ(setting("AuditTrailUserField"), "who");
    EXPECT_EQ(setting("AuditTrailActionField"), "") << "the cleared column is stored cleared";
}

TEST_P(AuditTrailPageTest, AMissingOrBrokenStatementFileIsReportedWithoutTheDialog)
{
    ModelProject->Set_AuditTrailToDatabase(true);
    ModelProject->Set_AuditTrailTable("audit_log");
    showTab();
    QTemporaryDir folder;
    // ProgramFolder is global and is pointed at a temporary folder for this test; the saved value
    // goes back at the end for the tests that follow.
    const QString savedProgramFolder = ProgramFolder;
    ProgramFolder = folder.path() + "/";
    const QString file = ProgramFolder + "src/sql.xml";
    ASSERT_TRUE(QDir().mkpath(ProgramFolder + "src"));
    // The three stages at which reading can stop: a null content means no file at all, the second
    // is XML without its closing tags, the third parses but lacks the AuditTrail statement.
    const struct { const char* content; QString message; } cases[] = {
        {nullptr, "File " + file + " not found."},
        {"<sql><statements>", "Failed to load " + file + "."},
        {"<sql><statements><statement id=\"UserLevels\"/></statements></sql>",
         "Statement \"AuditTrail\" not found in " + file + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        QFile::remove(file);
        if (c.content) {
            // The file closes at the end of this block, so its content is written out before the
            // button is clicked.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        EXPECT_EQ(boxesAfterClicking(form->cbAuditTrailTableButton), QStringList({c.message}));
    }
    ProgramFolder = savedProgramFolder;
}

TEST_P(AuditTrailPageTest, AnOdbcSourceCannotCreateTheAuditTable)
{
    ModelProject->Set_AuditTrailToDatabase(true);
    showTab();
    EXPECT_EQ(text(boxesAfterClicking(form->btnCreateAuditTrailTable)), "Database type not supported.");
    EXPECT_EQ(ModelProject->Get_AuditTrailTable(), "");
}

INSTANTIATE_TEST_SUITE_P(Odbc, AuditTrailPageTest, ::testing::Values(ScratchDatabase::SQLite),
                         ScratchDatabase::paramName);

// ---------------------------------------------------------------- creating on the servers

namespace {

// Drives the Create Table dialog by keyboard against a real server. SetUp puts the page into table
// mode, where the create button is enabled, and shows the window; create() then returns the
// message that ends the attempt.
class AuditTableCreationTest : public AuditTrailTest
{
protected:
    // "Create &Table" with the table's and the Id column's names typed in the
    // Create Table dialog; the message boxes that follow are returned.
    QStringList create(const QString& tableName, const QString& idName)
    {
        QStringList boxes;
        ModalAnswerer answers;
        answers.answer([&](QWidget* shown) {
            auto* dialog = qobject_cast<TfrmCreateTable*>(shown);
            ASSERT_NE(dialog, nullptr);
            CreateTableNames::type(*dialog, tableName);
            const QList<GridRow*> rows = dialog->tlNames->allRows();
            QTest::keyClick(CreateTableNames::editor(*dialog), Qt::Key_Return);
            // Return moves on to the next row; typing before the focus is there would go into the
            // wrong name, so the test waits up to two seconds.
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->tlNames->focusedRow() == rows.at(1); }, 2000));
            CreateTableNames::type(*dialog, idName);
            ModalAnswerer::findButton(dialog, "OK")->click();
        });
        // Success, a server error and a refused name each end in one box, so one answer is queued
        // after the dialog's.
        answers.answerBox("OK", boxes);
        click(form->btnCreateAuditTrailTable);
        return boxes;
    }
    void SetUp() override
    {
        AuditTrailTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ModelProject->Set_AuditTrailToDatabase(true);
        showTab();
        form->show();
    }
};

} // namespace

TEST_P(AuditTableCreationTest, TheCreatedTableIsKnownAndItsColumnsAreMappedInLowerCase)
{
    form->cbAuditTrailTable->setEditText("audit_log");
    EXPECT_EQ(text(create("AuditLog", "EntryId")), "Table has been created successfully.");
    EXPECT_TRUE(ModelProject->Get_LoadTablesDynamically()) << "the switch is given back";
    ASSERT_NE(table("auditlog"), nullptr) << "known after the re-read";
    EXPECT_EQ(form->cbAuditTrailTable->currentText(), "auditlog") << "the dialog's name, as the server keeps it";
    EXPECT_EQ(ModelProject->Get_AuditTrailTable(), "auditlog");
    EXPECT_EQ(setting("AuditTrailIdField"), "entryid");
    EXPECT_EQ(setting("AuditTrailDateTimeField"), "datetime");
    EXPECT_EQ(setting("AuditTrailNewValueField"), "newvalue");
    {
        // The block ends the session before the mapping dialog is opened, and the query, declared
        // after it, goes first.
        ProjectDatabaseSession session(*form);
        QSqlQuery query(session.Database());
        QStringList columns;
        // user is a reserved word in PostgreSQL, so the names are quoted; unquoted it would not be
        // read as the column.
        for (const char* column : {"entryid", "datetime", "user", "newvalue"})
            columns << form->QuotedName(column);
        EXPECT_TRUE(query.exec("SELECT " + columns.join(", ") + " FROM " + form->QuotedName("auditlog")))
            << "the mapped columns are the table's";
    }
    const QStringList mapping = openMapping("Cancel");
    EXPECT_EQ(mapping.value(0), "Id=entryid");
    EXPECT_EQ(mapping.value(3), "User=user");
}

TEST_P(AuditTableCreationTest, ATableThatIsThereAlreadyIsReportedAndNothingIsStored)
{
    // Made directly on the server after the project read its tables, so the project does not know
    // it and the refusal comes from the server.
    ASSERT_EQ(scratch->exec({"CREATE TABLE auditlog (x integer)"}), "");
    ModelProject->Set_AuditTrailTable("before");
    ModelRoot->SetSetting("AuditTrailIdField", "old_id");
    const QStringList boxes = create("AuditLog", "EntryId");
    // Must hold before first() is called, which needs a non-empty list. The comparison below
    // covers only the start of the message and leaves the rest open for both servers.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith("Creating the table auditlog failed")) << boxes.first().toStdString();
    EXPECT_TRUE(ModelProject->Get_LoadTablesDynamically());
    EXPECT_EQ(ModelProject->Get_AuditTrailTable(), "before");
    EXPECT_EQ(setting("AuditTrailIdField"), "old_id");
}

TEST_P(AuditTableCreationTest, ANameTheProjectGivesToACustomViewIsRefusedBeforeAnythingIsMade)
{
    // The view exists in the project only, so the server would accept the name; the refusal has to
    // come from a look at the model.
    ModelRoot->AddCustomView("AuditLog", "SELECT id FROM orders", false);
    ModelProject->Set_AuditTrailTable("before");
    const QStringList boxes = create("AuditLog", "EntryId");
    EXPECT_EQ(text(boxes), "The project already has a custom view named \"AuditLog\". Please choose another table name.");
    EXPECT_EQ(ModelProject->Get_AuditTrailTable(), "before");
    // The proof is that the same name can still be created: this statement would fail if the
    // dialog had made the table.
    EXPECT_EQ(scratch->exec({"CREATE TABLE auditlog (x integer)"}), "") << "no table was made";
}

INSTANTIATE_TEST_SUITE_P(Servers, AuditTableCreationTest,
                         ::testing::Values(ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB),
                         ScratchDatabase::paramName);
