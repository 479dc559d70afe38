// The query builder dialog on the real servers, offscreen: database views
// and custom views made through it, its refusals, and running statements.
#include "support/ScratchDatabase.h"

#include "QStringPrint.h"

#include "app/Globals.h"
#include "app/MainForm.h"
#include "model/KWD.h"
#include "model/KWDDatabase.h"
#include "model/KWDFields.h"
#include "model/KWDProject.h"
#include "model/KWDTable.h"
#include "objects/DatabaseViews.h"
#include "objects/frmQueryBuilder.h"
#include "objects/querybuilder/QueryBuilder.h"
#include "support/ModalAnswerer.h"
#include "support/NoDialogExpected.h"
#include "support/TestDatabases.h"
#include "workspace/dmUniDac.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tab positions in the dialog's Pages widget. They are compared with currentIndex and passed to
// setCurrentIndex, so they must follow the order of the tabs.
enum { PageBuilder, PageSQL, PageResult };

// Runs each test once per kind of database. SetUp points the program's globals at objects owned by
// the fixture and connects a new project through the main form. The tests queue what should happen
// inside the modal dialog before opening it, since the opening call returns only after the dialog
// has closed.
class QueryBuilderDialog : public ::testing::TestWithParam<ScratchDatabase::Kind>
{
protected:
    void SetUp() override
    {
        scratch = ScratchDatabase::create(GetParam());
        if (!scratch)
            VEXLON_MISSING(ScratchDatabase::kindName(GetParam()) << " is not configured");
        ASSERT_EQ(scratch->exec({"CREATE TABLE orders (id integer PRIMARY KEY, note varchar(40))",
                                 "INSERT INTO orders VALUES (1, 'first')", "INSERT INTO orders VALUES (2, 'second')"}),
                  "");
        // The data module's global is set before the form is constructed, and the dialog's global
        // before any command of the form can open it.
        dmUniDac = &dataModule;
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        dialog = std::make_unique<TfrmQueryBuilder>();
        frmQueryBuilder = dialog.get();
        ModelRoot->NewProject("views");
        ProjectName = "views";
        ModelProject = ModelRoot->Get_Project();
        // The connection is entered on the form's database page and then checked, as opposed to
        // being put straight into the model. BrowseData comes last because it needs a working
        // connection to find orders.
        scratch->fillDatabasePage(*form);
        form->CheckConnection(true);
        ASSERT_EQ(ModelProject->Get_ErrorText(), "");
        form->BrowseData();
    }

    // Undoes SetUp in reverse. Each window's global is cleared before the window is destroyed, and
    // the data module's global stays set until both windows are gone.
    void TearDown() override
    {
        frmQueryBuilder = nullptr;
        dialog.reset();
        MainForm = nullptr;
        form.reset();
        dmUniDac = nullptr;
    }

    // The answerer hands over a plain QWidget. The result is null if some other window came up in
    // place of the query builder.
    static TfrmQueryBuilder* builder(QWidget* widget) { return qobject_cast<TfrmQueryBuilder*>(widget); }

    // Writes SQL on the SQL page as the user types it.
    static void typeSql(TfrmQueryBuilder* d, const QString& sql)
    {
        // The page is switched first, so that whatever the change of page does to the editor is
        // over before the text goes in. The modified flag is set by hand to mark the text as the
        // user's own.
        d->Pages->setCurrentIndex(PageSQL);
        d->mmSQL->setText(sql);
        d->mmSQL->setModified(true);
    }

    static void clickOk(TfrmQueryBuilder* d) { d->DialogButtons->button(QDialogButtonBox::Ok)->click(); }

    // Opens the dialog for a new custom view and runs `inside` while it shows.
    bool newCustomView(const QString& sql, const std::function<void(TfrmQueryBuilder*)>& inside, ModalAnswerer& answerer)
    {
        dialog->setQBMode(qbCustomView);
        form->PrepareQueryBuilder();
        dialog->setName(form->GetNewName("CustomView"));
        dialog->setSQL(sql);
        dialog->setEditMode(false);
        answerer.answer([inside](QWidget* w) { inside(builder(w)); });
        return dialog->Execute();
    }

    _KWDTablePtr object(const QString& name) const { return ModelProject->Get_Database()->Get_Table(name); }

    // Declared first and therefore destroyed last, after the form and the dialog that use it
    // through dmUniDac.
    TdmUniDac dataModule;
    std::unique_ptr<ScratchDatabase> scratch;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TfrmQueryBuilder> dialog;
};

// Goes through the main form's command instead of newCustomView, so it also covers the suggested
// name View1 and the refresh of the project tree.
TEST_P(QueryBuilderDialog, CreateViewMakesTheViewInTheDatabaseAndTheProject)
{
    ModalAnswerer answerer;
    answerer.answer([](QWidget* w) {
        TfrmQueryBuilder* d = builder(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "View - View1");
        EXPECT_EQ(d->Pages->currentIndex(), PageBuilder);  // a new view starts on the builder
        EXPECT_EQ(d->FQueryBuilder->metadataTree()->topLevelItemCount(), 1);  // orders
        d->edName->setText("OrderNotes");
        // The line break and the final semicolon are there on purpose: a statement typed this way
        // must still be usable as the body of a view.
        typeSql(d, "SELECT id,\n  note FROM orders;");
        clickOk(d);
    });
    form->dxBarBtnAddViewClick();
    // One answered window means that no message box came up besides the query builder.
    EXPECT_EQ(answerer.answered(), 1);
    // The name has to be quoted because of its capitals: PostgreSQL turns unquoted names into
    // lower case and would look for another view.
    EXPECT_EQ(scratch->exec({"SELECT note FROM " + form->QuotedName("OrderNotes")}), "");
    ASSERT_NE(object("OrderNotes"), nullptr);
    EXPECT_EQ(object("OrderNotes")->Get_TableType(), "VIEW");
    EXPECT_EQ(object("OrderNotes")->Get_Fields()->Get_Count(), 2);
    ASSERT_NE(form->TreeView1->currentItem(), nullptr);
    EXPECT_EQ(form->TreeView1->currentItem()->text(0), "OrderNotes");
    EXPECT_EQ(form->TreeView1->currentItem()->parent()->text(0), "Views");
}

// All four attempts happen in one opening of the dialog, so each refusal must leave it open and
// usable for the next. The answer to each message box is queued right before the click that causes
// it.
TEST_P(QueryBuilderDialog, CustomViewsAreCheckedBeforeTheModelTakesThem)
{
    QStringList texts;
    ModalAnswerer answerer;
    // A name clashing by case, a name with a quote, then SQL the database refuses.
    const bool accepted = newCustomView(QString(), [&](TfrmQueryBuilder* d) {
        d->edName->setText("ORDERS");
        typeSql(d, "SELECT id FROM orders");
        answerer.answerBox("OK", texts);
        clickOk(d);
        d->edName->setText("say \"hi\"");
        answerer.answerBox("OK", texts);
        clickOk(d);
        d->edName->setText("Broken");
        // The column does not exist, so the name check passes and the database itself refuses the
        // statement. Its wording differs between servers, which is why only a non-empty text is
        // expected further down.
        typeSql(d, "SELECT nothing FROM orders");
        answerer.answerBox("OK", texts);
        clickOk(d);
        EXPECT_TRUE(d->isVisible());
        d->edName->setText("Good");
        typeSql(d, "SELECT id, note AS label FROM orders");
        clickOk(d);
    }, answerer);
    EXPECT_TRUE(accepted);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.at(0), "The name \"ORDERS\" already exists.");
    EXPECT_EQ(texts.at(1), DatabaseViews::NameCharactersMessage);
    EXPECT_FALSE(texts.at(2).isEmpty());
    // A refused view must leave nothing behind in the model. The accepted one has two fields, and
    // its SQL is stored as typed, alias included.
    EXPECT_EQ(object("Broken"), nullptr);
    ASSERT_NE(object("Good"), nullptr);
    EXPECT_EQ(object("Good")->Get_Fields()->Get_Count(), 2);
    EXPECT_EQ(object("Good")->Get_CustomViewSQL(), "SELECT id, note AS label FROM orders");
}

TEST_P(QueryBuilderDialog, SqlTheBuilderCannotShowOpensOnTheSqlPageAndIsStoredUnchanged)
{
    const QString sql = "SELECT id FROM orders WHERE id = 1 UNION SELECT id FROM orders WHERE id = 2";
    QStringList warnings;
    ModalAnswerer answerer;
    // Queued before newCustomView adds its own answer, because the warning needs its answer first.
    answerer.answerBox("OK", warnings);  // the parser's warning comes as the dialog opens
    const bool accepted = newCustomView(sql, [&](TfrmQueryBuilder* d) {
        EXPECT_EQ(d->Pages->currentIndex(), PageSQL);
        d->edName->setText("Both");
        clickOk(d);
    }, answerer);
    EXPECT_TRUE(accepted);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith("The SQL cannot be parsed and displayed visually by query builder.")) << warnings.first().toStdString();
    EXPECT_TRUE(warnings.first().contains("UNION")) << warnings.first().toStdString();
    ASSERT_NE(object("Both"), nullptr);
    // The user confirmed without touching the text, so it must come back character for character
    // and not as something the builder has put together again.
    EXPECT_EQ(object("Both")->Get_CustomViewSQL(), sql);
}

TEST_P(QueryBuilderDialog, ExecuteShowsRowsRefusesASelectWithoutFromAndConfirmsOtherStatements)
{
    QStringList texts;
    ModalAnswerer answerer;
    newCustomView(QString(), [&](TfrmQueryBuilder* d) {
        // A SELECT without FROM is refused with a message. The statement is written in lower case,
        // so the check must not depend on the case of the keyword.
        typeSql(d, "select 1");
        answerer.answerBox("OK", texts);
        d->tbExecute->trigger();

        // The box that is answered here follows an update that really ran: the query further down
        // reads the changed note.
        typeSql(d, "UPDATE orders SET note = 'changed' WHERE id = 2");
        answerer.answerBox("OK", texts);
        d->tbExecute->trigger();

        typeSql(d, "SELECT id, note FROM orders ORDER BY id");
        d->tbExecute->trigger();
        EXPECT_EQ(d->Pages->currentIndex(), PageResult);
        auto* model = qobject_cast<QSqlQueryModel*>(d->ResultGrid->model());
        EXPECT_EQ(model->rowCount(), 2);
        // Row 1 and column 1 count from zero, so this is the note of the order with id 2. The
        // ORDER BY makes that position certain.
        EXPECT_EQ(model->index(1, 1).data().toString(), "changed");

        d->tbClear->trigger();
        EXPECT_FALSE(d->Pages->isTabVisible(PageResult));
        EXPECT_EQ(d->mmSQL->text(), "");
        // The dialog must be closed from inside, otherwise Execute would not return. Nothing is to
        // be created here, so the result of newCustomView is not used.
        d->reject();
    }, answerer);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.at(0), "SELECT statement must contain a FROM clause.");
    EXPECT_EQ(texts.at(1), GetParam() == ScratchDatabase::SQLite ? "SQL executed." : "SQL has been executed successfully.");
}

// The name of the database kind becomes the suffix of each test name, in place of the plain index
// that googletest would use.
INSTANTIATE_TEST_SUITE_P(Servers, QueryBuilderDialog,
                         ::testing::Values(ScratchDatabase::PostgreSQL, ScratchDatabase::MariaDB, ScratchDatabase::SQLite),
                         [](const auto& info) { return std::string(ScratchDatabase::kindName(info.param)); });

}  // namespace
